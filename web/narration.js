// What a player who plays by ear hears of the page: the narrator's sentences (from the
// program) in a live region, polite but for the result, which is assertive; with the
// Speak switch on, also spoken through the browser's own speech, for players without a
// screen reader. The switch is remembered, as Mute is.
const SPEAK_KEY = 'tictactoe.speak';
const KEPT = 4;  // sentences left in the region: a screen reader's user can read back a few

export function createNarration({ polite, urgent, speakButton, remembered, remember }) {
  let speaking = remembered(SPEAK_KEY) === 'yes';

  function showSpeaking() {
    speakButton.setAttribute('aria-pressed', String(speaking));
    speakButton.textContent = speaking ? 'Speaking' : 'Speak';
  }
  showSpeaking();
  speakButton.addEventListener('click', () => {
    speaking = !speaking;
    remember(SPEAK_KEY, speaking ? 'yes' : 'no');
    if (!speaking) window.speechSynthesis?.cancel();
    showSpeaking();
  });

  function say(text, isUrgent) {
    if (isUrgent) {
      urgent.textContent = text;
    } else {
      const line = document.createElement('p');
      line.textContent = text;
      polite.append(line);
      while (polite.childElementCount > KEPT) polite.firstElementChild.remove();
    }
    const speech = window.speechSynthesis;
    if (!speaking || !speech || typeof SpeechSynthesisUtterance !== 'function') return;
    if (isUrgent) speech.cancel();
    speech.speak(new SpeechSynthesisUtterance(text));
  }

  // A new run starts with nothing said.
  function clear() {
    polite.replaceChildren();
    urgent.textContent = '';
  }

  return { say, clear, get speaking() { return speaking; } };
}
