// The page's key mapping: the keyboard-buffer entry each browser key event gives.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

// The page loads keymap.js as a module of its own; imported from its text, it is one
// here too, whatever a Node makes of a .js file in a folder without a package.json.
const source = readFileSync(new URL('../../src/platform/web/page/keymap.js', import.meta.url), 'utf8');
const { dosKey } = await import('data:text/javascript,' + encodeURIComponent(source));

function press(key, code, modifiers = {}) {
  return {
    key, code, ctrlKey: false, altKey: false, shiftKey: false, metaKey: false, isComposing: false,
    getModifierState: (name) => name === 'AltGraph' && Boolean(modifiers.altGraph),
    ...modifiers,
  };
}
const plain = (ascii) => ({ ascii, scan: 0 });
const extended = (scan) => ({ ascii: 0, scan });

const cases = [
  // what is pressed                                  what the program reads
  ['digit', press('1', 'Digit1'), plain(49)],
  ['letter', press('a', 'KeyA'), plain(97)],
  ['shifted letter', press('A', 'KeyA', { shiftKey: true }), plain(65)],
  ['space', press(' ', 'Space'), plain(32)],
  ['layout character (AZERTY 1 key)', press('&', 'Digit1'), plain(38)],
  ['accented letter in code page 437', press('é', 'Digit2'), plain(130)],
  ['character the PC does not have', press('€', 'KeyE', { altGraph: true }), null],
  ['AltGr character reported as Ctrl+Alt', press('@', 'KeyQ', { ctrlKey: true, altKey: true }), plain(64)],
  ['keypad digit with Num Lock on', press('7', 'Numpad7'), plain(55)],
  ['keypad arrow with Num Lock off', press('ArrowUp', 'Numpad8'), extended(72)],
  ['keypad Home with Num Lock off', press('Home', 'Numpad7'), extended(71)],
  ['Enter', press('Enter', 'Enter'), plain(13)],
  ['keypad Enter', press('Enter', 'NumpadEnter'), plain(13)],
  ['Escape', press('Escape', 'Escape'), plain(27)],
  ['Backspace', press('Backspace', 'Backspace'), plain(8)],
  ['Tab', press('Tab', 'Tab'), plain(9)],
  ['Shift+Tab', press('Tab', 'Tab', { shiftKey: true }), plain(9)],
  ['Ctrl+A', press('a', 'KeyA', { ctrlKey: true }), plain(1)],
  ['Ctrl+Z', press('z', 'KeyZ', { ctrlKey: true }), plain(26)],
  ['Ctrl+letter on a Cyrillic layout', press('ф', 'KeyA', { ctrlKey: true }), plain(1)],
  ['Ctrl+digit', press('1', 'Digit1', { ctrlKey: true }), null],
  ['Alt+A', press('a', 'KeyA', { altKey: true }), extended(30)],
  ['Alt+1', press('1', 'Digit1', { altKey: true }), extended(120)],
  ['Up', press('ArrowUp', 'ArrowUp'), extended(72)],
  ['Down', press('ArrowDown', 'ArrowDown'), extended(80)],
  ['Left', press('ArrowLeft', 'ArrowLeft'), extended(75)],
  ['Right', press('ArrowRight', 'ArrowRight'), extended(77)],
  ['Home', press('Home', 'Home'), extended(71)],
  ['End', press('End', 'End'), extended(79)],
  ['Page Up', press('PageUp', 'PageUp'), extended(73)],
  ['Page Down', press('PageDown', 'PageDown'), extended(81)],
  ['Insert', press('Insert', 'Insert'), extended(82)],
  ['Delete', press('Delete', 'Delete'), extended(83)],
  ['F1', press('F1', 'F1'), extended(59)],
  ['F10', press('F10', 'F10'), extended(68)],
  ['F11', press('F11', 'F11'), extended(133)],
  ['F12', press('F12', 'F12'), extended(134)],
  ['Shift alone', press('Shift', 'ShiftLeft', { shiftKey: true }), null],
  ['Ctrl+Home', press('Home', 'Home', { ctrlKey: true }), extended(71)],
  ['Alt+Left', press('ArrowLeft', 'ArrowLeft', { altKey: true }), extended(75)],
  ['Alt with a key that has no Alt code', press('-', 'Minus', { altKey: true }), null],
  ['keypad middle key with Num Lock off', press('Clear', 'Numpad5'), null],
  ['keypad operator', press('+', 'NumpadAdd'), plain(43)],
  ['Meta+letter (the system\'s)', press('a', 'KeyA', { metaKey: true }), null],
  ['dead key of a composed character', press('Dead', 'BracketLeft'), null],
  ['Ctrl+Alt+letter', press('a', 'KeyA', { ctrlKey: true, altKey: true }), plain(97)],
  ['while an input method composes', press('a', 'KeyA', { isComposing: true }), null],
  ['key a PC does not have', press('AudioVolumeUp', 'AudioVolumeUp'), null],
];

test('browser keys map to the codes a PC program reads', () => {
  for (const [name, event, expected] of cases) {
    assert.deepEqual(dosKey(event), expected, name);
  }
});
