// The page's rules, without a browser: how large the screen is shown, what a tap hands in,
// and which keys the page keeps from the browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { screenBox } from '../../src/platform/web/page/scaling.js';
import { cellAt, cellInput, nearestCell, padPresses, tapInput } from '../../src/platform/web/page/taps.js';
import { pageKey } from '../../src/platform/web/page/page_keys.js';

test('the screen fills its box, at a whole multiple of device pixels when that is close', () => {
  const cases = [
    // box (CSS px), device pixel ratio, mode       width (CSS px)  multiple
    ['1080p window, fill', 1920, 933, 1, 'fill', 1244, 0],
    ['1080p window, sharp', 1920, 933, 1, 'sharp', 640, 1],
    ['exactly twice', 1280, 960, 1, 'fill', 1280, 2],
    ['a little over twice: still twice', 1400, 1000, 1, 'fill', 1280, 2],
    ['2.4 times: twice is 83 % of it', 1536, 1152, 1, 'fill', 1280, 2],
    ['2.6 times: twice is 77 %, so fill', 1664, 1248, 1, 'fill', 1664, 0],
    ['laptop at 125 %, fill', 1280, 680, 1.25, 'fill', 905.6, 0],
    ['laptop at 125 %, sharp', 1280, 680, 1.25, 'sharp', 512, 1],
    ['phone, 3 device pixels a CSS pixel', 390, 700, 3, 'fill', 389.3333333333333, 0],
    ['phone, sharp: one multiple of 640 device pixels', 390, 700, 3, 'sharp', 213.33333333333334, 1],
    ['smaller than the screen: shrinks even when sharp', 400, 300, 1, 'sharp', 400, 0],
  ];
  for (const [name, width, height, ratio, mode, expectedWidth, multiple] of cases) {
    const box = screenBox(width, height, ratio, mode);
    assert.ok(Math.abs(box.width - expectedWidth) < 1e-9, `${name}: width ${box.width}`);
    assert.equal(box.multiple, multiple, `${name}: multiple`);
    assert.ok(Math.abs(box.height * 4 - box.width * 3) < 1e-9, `${name}: 4:3`);
    assert.ok(box.left + box.width <= width + 1e-9 && box.top + box.height <= height + 1e-9, `${name}: fits`);
    for (const edge of [box.left, box.top, box.width, box.height]) {
      const device = edge * ratio;
      assert.ok(Math.abs(device - Math.round(device)) < 1e-6, `${name}: ${edge} is on a device pixel`);
    }
    assert.ok(Math.abs(box.left - (width - box.width) / 2) <= 1 / ratio, `${name}: centred`);
  }
});

test('a tap hands the program its cell, or beside the grid a press that names none', () => {
  const PRESS = 0x20000;
  const cases = [
    // where (screen pixels)             what the program gets
    ['top left cell', 271, 121, cellInput(0, 0)],
    ['middle cell', 315, 165, cellInput(1, 1)],
    ['bottom right cell, last pixel', 359, 209, cellInput(2, 2)],
    ['row 2, column 0', 280, 200, cellInput(2, 0)],
    ['row 0, column 2', 350, 130, cellInput(0, 2)],
    ['just left of the grid', 269, 165, PRESS],
    ['just right of the grid', 360, 165, PRESS],
    ['just above the grid', 315, 119, PRESS],
    ['elsewhere on the screen', 40, 400, PRESS],
  ];
  for (const [name, x, y, input] of cases) assert.equal(tapInput(x, y), input, name);
  assert.equal(cellInput(2, 1), 0x10000 | 0x21, 'the codes of page_input.h');
  assert.deepEqual(cellAt(300, 150), { row: 1, col: 1 }, 'a shared edge belongs to the next cell');
  assert.deepEqual(nearestCell(267.6, 165), { row: 1, col: 0, left: 270, top: 150 }, 'a near miss on the left');
  assert.deepEqual(nearestCell(500, 10), { row: 0, col: 2, left: 330, top: 120 }, 'far off, the corner');
});

test('a controller hands its A, B and Start presses with the d-pad and the stick, each once', () => {
  const pad = (pressed, axes = [0, 0]) => ({
    axes, buttons: Array.from({ length: 17 }, (_, n) => ({ pressed: pressed.includes(n) })),
  });
  const code = (button, dpad, x, y) => 0x40000000 | (button << 24) | (dpad << 16) | (x << 8) | y;
  const cases = [
    // what is held                      held before  codes handed
    ['A alone', pad([0]), [], [code(0, 0, 128, 128)]],
    ['A with the d-pad up-left', pad([0, 12, 14]), [], [code(0, 5, 128, 128)]],
    ['A with the stick down-right', pad([0], [1, 1]), [], [code(0, 0, 255, 255)]],
    ['A held on: nothing more', pad([0]), [0], []],
    ['B and Start', pad([1, 9]), [], [code(1, 0, 128, 128), code(2, 0, 128, 128)]],
    ['another button', pad([3]), [], []],
  ];
  for (const [name, state, before, codes] of cases) {
    assert.deepEqual(padPresses(state, new Set(before)).codes, codes, name);
  }
});

function press(key, code, modifiers = {}) {
  return {
    key, code, ctrlKey: false, altKey: false, shiftKey: false, metaKey: false, isComposing: false,
    getModifierState: (name) => name === 'AltGraph' && Boolean(modifiers.altGraph),
    ...modifiers,
  };
}

test('the page keeps the keys the game reads and leaves the browser its shortcuts', () => {
  const game = (ascii, scan = 0) => ({ action: 'key', key: { ascii, scan } });
  const cases = [
    // what is pressed                                   what the page does
    ['digit', press('1', 'Digit1'), game(49)],
    ['shifted letter', press('A', 'KeyA', { shiftKey: true }), game(65)],
    ['Space', press(' ', 'Space'), game(32)],
    ['AltGr character', press('@', 'KeyQ', { ctrlKey: true, altKey: true }), game(64)],
    ['Enter', press('Enter', 'Enter'), game(13)],
    ['keypad Enter', press('Enter', 'NumpadEnter'), game(13)],
    ['Esc', press('Escape', 'Escape'), game(27)],
    ['Backspace', press('Backspace', 'Backspace'), game(8)],
    ['Tab: the way to the next control', press('Tab', 'Tab'), null],
    ['arrow', press('ArrowDown', 'ArrowDown'), game(0, 80)],
    ['keypad arrow with Num Lock off', press('ArrowLeft', 'Numpad4'), game(0, 75)],
    ['F1', press('F1', 'F1'), game(0, 59)],
    ['F5', press('F5', 'F5'), game(0, 63)],
    ['F12', press('F12', 'F12'), game(0, 134)],
    ['Alt+Enter: full screen', press('Enter', 'Enter', { altKey: true }), { action: 'fullscreen' }],
    ['Alt+keypad Enter: full screen', press('Enter', 'NumpadEnter', { altKey: true }), { action: 'fullscreen' }],
    ['Ctrl+F5: a picture', press('F5', 'F5', { ctrlKey: true }), { action: 'screenshot' }],
    ['Ctrl+R', press('r', 'KeyR', { ctrlKey: true }), null],
    ['Ctrl+L', press('l', 'KeyL', { ctrlKey: true }), null],
    ['Ctrl+M is not Enter', press('m', 'KeyM', { ctrlKey: true }), null],
    ['Alt+F', press('f', 'KeyF', { altKey: true }), null],
    ['Alt+Left', press('ArrowLeft', 'ArrowLeft', { altKey: true }), null],
    ['Ctrl+Tab', press('Tab', 'Tab', { ctrlKey: true }), null],
    ['Shift+Tab', press('Tab', 'Tab', { shiftKey: true }), null],
    ['Meta+digit', press('1', 'Digit1', { metaKey: true }), null],
    ['Ctrl+Shift+F5', press('F5', 'F5', { ctrlKey: true, shiftKey: true }), { action: 'screenshot' }],
    ['Alt+F4', press('F4', 'F4', { altKey: true }), null],
    ['Page Down', press('PageDown', 'PageDown'), null],
    ['Home', press('Home', 'Home'), null],
    ['Delete', press('Delete', 'Delete'), null],
    ['Shift alone', press('Shift', 'ShiftLeft', { shiftKey: true }), null],
  ];
  for (const [name, event, expected] of cases) {
    assert.deepEqual(pageKey(event), expected, name);
  }
});
