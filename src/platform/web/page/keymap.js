// What a key press means to the PC program: the entry it puts in the keyboard buffer.
// A character key gives its code (code page 437, as the PC's keyboard driver does); a
// key without a character gives either a control code (Enter, Esc, Backspace, Tab,
// Ctrl+letter) or, as an extended key, 0 and then its scan code.
//
// Characters come from KeyboardEvent.key, which knows the user's layout, Shift and
// Caps Lock; the other keys from KeyboardEvent.code, the key's place on the keyboard.

// Keys that give a control code.
const CONTROL = {
  Enter: 13, NumpadEnter: 13, Escape: 27, Backspace: 8, Tab: 9,
};

// Extended keys: their scan codes.
const EXTENDED = {
  ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77,
  Home: 71, End: 79, PageUp: 73, PageDown: 81, Insert: 82, Delete: 83,
  F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
  F11: 133, F12: 134,
};

// Alt with a letter or digit: the scan code of the key, which a PC delivers as an
// extended key (Alt+A is 0, 30; Alt+1 is 0, 120).
const ALT_SCAN = {
  KeyQ: 16, KeyW: 17, KeyE: 18, KeyR: 19, KeyT: 20, KeyY: 21, KeyU: 22, KeyI: 23,
  KeyO: 24, KeyP: 25, KeyA: 30, KeyS: 31, KeyD: 32, KeyF: 33, KeyG: 34, KeyH: 35,
  KeyJ: 36, KeyK: 37, KeyL: 38, KeyZ: 44, KeyX: 45, KeyC: 46, KeyV: 47, KeyB: 48,
  KeyN: 49, KeyM: 50,
  Digit1: 120, Digit2: 121, Digit3: 122, Digit4: 123, Digit5: 124, Digit6: 125,
  Digit7: 126, Digit8: 127, Digit9: 128, Digit0: 129,
};

// Code page 437 above 127, by Unicode character: the PC's own accented letters and
// symbols, so that a player's é types the same code it typed on DOS.
const CP437_HIGH =
  'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»' +
  '░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀' +
  'αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';

function characterCode(ch) {
  const code = ch.codePointAt(0);
  if (code >= 32 && code < 127) return code;
  const high = CP437_HIGH.indexOf(ch);
  return high >= 0 ? 128 + high : null;
}

function isCharacter(key) {
  return [...key].length === 1;
}

const plain = (ascii) => ({ ascii, scan: 0 });
const extended = (scan) => ({ ascii: 0, scan });

// The keyboard-buffer entry for a keydown event, or null for a key the program does
// not get (a modifier alone, a system shortcut, a key a PC does not have).
export function dosKey(event) {
  const { key, code } = event;
  if (event.metaKey || event.isComposing) return null;

  // The grey keys and the control keys mean the same with any modifier held.
  if (EXTENDED[code] !== undefined) return extended(EXTENDED[code]);
  if (CONTROL[code] !== undefined) return plain(CONTROL[code]);
  // With Num Lock off, a keypad key reports its digit's place in `code` and what it
  // does in `key` ("ArrowUp", "Home", ...); with it on, `key` is its character.
  if (code.startsWith('Numpad') && EXTENDED[key] !== undefined) return extended(EXTENDED[key]);

  // AltGr types characters: browsers report it as AltGraph, or as Ctrl and Alt together.
  const altGr = (event.ctrlKey && event.altKey) ||
    (typeof event.getModifierState === 'function' && event.getModifierState('AltGraph'));
  if (event.altKey && !altGr) {
    return ALT_SCAN[code] !== undefined ? extended(ALT_SCAN[code]) : null;
  }
  if (!isCharacter(key)) return null;
  if (event.ctrlKey && !altGr) {
    // The letter as the layout names it; on a layout without Latin letters, the
    // letter of the key's place.
    let letter = key.toLowerCase();
    if (!(letter >= 'a' && letter <= 'z')) letter = /^Key[A-Z]$/.test(code) ? code[3].toLowerCase() : '';
    return letter ? plain(letter.charCodeAt(0) - 96) : null;
  }
  const ascii = characterCode(key);
  return ascii === null ? null : plain(ascii);
}
