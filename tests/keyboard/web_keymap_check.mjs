// The web page's key map gives, for every key of the PC key-code table, the codes the
// table holds. Usage: node web_keymap_check.mjs KEYMAP_JS PC_KEYS_JSON_PROGRAM
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

const [keymapFile, tableProgram] = process.argv.slice(2);
// The page loads keymap.js as a module of its own; imported from its text, it is one
// here too, whatever package settings the folder around it has.
const source = readFileSync(keymapFile, 'utf8');
const { dosKey } = await import('data:text/javascript,' + encodeURIComponent(source));
const table = JSON.parse(execFileSync(tableProgram, { encoding: 'utf8' }));

// The browser's name (KeyboardEvent.code and .key) of each named key of the table.
const BROWSER = {
  enter: ['Enter', 'Enter'], esc: ['Escape', 'Escape'], space: ['Space', ' '],
  tab: ['Tab', 'Tab'], backspace: ['Backspace', 'Backspace'],
  up: ['ArrowUp', 'ArrowUp'], down: ['ArrowDown', 'ArrowDown'], left: ['ArrowLeft', 'ArrowLeft'],
  right: ['ArrowRight', 'ArrowRight'], home: ['Home', 'Home'], end: ['End', 'End'],
  pgup: ['PageUp', 'PageUp'], pgdn: ['PageDown', 'PageDown'], ins: ['Insert', 'Insert'],
  del: ['Delete', 'Delete'],
};
for (let n = 1; n <= 12; ++n) BROWSER[`f${n}`] = [`F${n}`, `F${n}`];

function press(code, key, modifiers = {}) {
  return {
    code, key, ctrlKey: false, altKey: false, shiftKey: false, metaKey: false, isComposing: false,
    getModifierState: () => false, ...modifiers,
  };
}

let checked = 0;
for (const [name, expected] of Object.entries(table.named)) {
  assert.ok(BROWSER[name], `the table's key ${name} has no browser key in this check`);
  const [code, key] = BROWSER[name];
  assert.deepEqual(dosKey(press(code, key)), expected, name);
  ++checked;
}
table.altLetters.forEach((expected, k) => {
  const letter = String.fromCharCode(97 + k);
  assert.deepEqual(dosKey(press(`Key${letter.toUpperCase()}`, letter, { altKey: true })), expected, `Alt+${letter}`);
  ++checked;
});
table.altDigits.forEach((expected, digit) => {
  assert.deepEqual(dosKey(press(`Digit${digit}`, `${digit}`, { altKey: true })), expected, `Alt+${digit}`);
  ++checked;
});
console.log(`${checked} keys of the PC table map alike in the web page`);
