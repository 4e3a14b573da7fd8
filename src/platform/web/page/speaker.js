// The PC speaker, as a square wave through WebAudio: the page plays the tones the
// program starts and stops (web/program.js hands them over), wherever the program runs.

const VOLUME = 0.12;        // a square wave at full scale is painfully loud
const RAMP_SECONDS = 0.003; // time constant of the gain's glide: no click at either end
const REST_MS = 100;        // silence this long, and the audio stops rendering

// One speaker a run. The audio context is made at a key press or a tap (`wake()`, the
// user gesture a page needs to make sound) and runs only while a tone sounds: a running
// context renders silence all the time, which is most of what a page waiting for a key
// would cost.
export function createSpeaker() {
  let audio = null;
  let oscillator = null;
  let gain = null;
  let toneHz = 0;  // the tone that sounds (or would, unmuted)
  let sounding = false;
  let muted = false;
  let restTimer = null;

  function wake() {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return;
    if (!audio) {
      audio = new AudioContextClass();
      gain = audio.createGain();
      gain.gain.value = 0;
      gain.connect(audio.destination);
      oscillator = audio.createOscillator();
      oscillator.type = 'square';
      oscillator.connect(gain);
      oscillator.start();
    }
    if (sounding) {
      if (audio.state === 'suspended') audio.resume();
    } else {
      rest();
    }
  }

  function rest() {
    if (restTimer !== null) clearTimeout(restTimer);
    restTimer = setTimeout(() => {
      restTimer = null;
      if (!sounding && audio && audio.state === 'running') audio.suspend();
    }, REST_MS);
  }

  function glideTo(level) {
    const at = audio.currentTime;
    const param = gain.gain;
    if (param.cancelAndHoldAtTime) param.cancelAndHoldAtTime(at);
    else { param.cancelScheduledValues(at); param.setValueAtTime(param.value, at); }
    param.setTargetAtTime(level, at, RAMP_SECONDS);
  }

  function sound(hz) {
    wake();
    if (!audio) return;
    oscillator.frequency.setValueAtTime(hz, audio.currentTime);
    glideTo(VOLUME);
  }

  return {
    wake,
    tone(hz) {
      sounding = true;
      toneHz = hz;
      if (!muted) sound(hz);
    },
    silence() {
      sounding = false;
      if (!audio) return;
      glideTo(0);
      rest();
    },
    // Muting during a tone silences it at once; unmuting lets the rest of it be heard.
    setMuted(value) {
      muted = Boolean(value);
      if (!sounding) return;
      if (!muted) sound(toneHz);
      else if (audio) glideTo(0);
    },
    close() {
      if (!audio) return;
      this.silence();
      const closing = audio;
      setTimeout(() => closing.close(), 100);
    },
  };
}
