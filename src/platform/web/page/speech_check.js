// Whether the browser's speech can be heard here: a speech synthesis with a voice.
// A browser may list its voices only a moment after the page asks (Chromium's come with
// the voiceschanged event); one that has none, as Chromium and Firefox without a speech
// engine installed, says nothing at all when asked to speak.

export const SPEECH_UNAVAILABLE =
  'Speech is unavailable in this browser: it has no voice. A screen reader reads what the game says from the page.';

const VOICES_WAIT_MS = 1500;   // for the first voiceschanged, where none has come
const SETTLE_MS = 250;         // after it, for the list to fill

let heard = null;  // a promise of the answer, once asked

function hasVoices(synthesis) {
  try {
    return synthesis.getVoices().length > 0;
  } catch {
    return false;
  }
}

// Resolves to true when the browser has a voice to speak with.
export function speechHeard(synthesis = window.speechSynthesis) {
  if (!synthesis || typeof synthesis.speak !== 'function' || typeof synthesis.getVoices !== 'function') {
    return Promise.resolve(false);
  }
  if (hasVoices(synthesis)) return Promise.resolve(true);
  heard ??= new Promise((resolve) => {
    const settle = () => setTimeout(() => resolve(hasVoices(synthesis)), SETTLE_MS);
    const timer = setTimeout(() => resolve(hasVoices(synthesis)), VOICES_WAIT_MS);
    synthesis.addEventListener?.('voiceschanged', () => { clearTimeout(timer); settle(); }, { once: true });
  }).then((answer) => {
    // No voice yet: a later question looks again (one may be installed meanwhile).
    if (!answer) heard = null;
    return answer;
  });
  return heard;
}
