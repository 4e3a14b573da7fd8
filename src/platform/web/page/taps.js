// What a tap (or a click) on the screen, a press on the cell pad or on the key row, and
// a game controller's press hand the program: keys, and entries, which the program's
// key read that takes them turns into keys (page_input.h, entry_keys.h): a cell types
// its row and column digits at a move's reads and Space at any other read; a tap beside
// the grid types nothing at a move's read and Space at any other.

// The grid's cells on the 640x480 screen: cell (row, col) spans x 270+30*col to
// 300+30*col and y 120+30*row to 150+30*row.
const GRID_LEFT = 270;
const GRID_TOP = 120;
export const CELL = 30;

// The codes of page_input.h.
const CELL_INPUT = 0x10000;
const PRESS_INPUT = 0x20000;
const PAD_INPUT = 0x40000000;

// The cell at screen pixel (x, y), as { row, col }, or null off the grid.
export function cellAt(x, y) {
  const col = Math.floor((x - GRID_LEFT) / CELL);
  const row = Math.floor((y - GRID_TOP) / CELL);
  return row >= 0 && row < 3 && col >= 0 && col < 3 ? { row, col } : null;
}

// The cell nearest to screen pixel (x, y), and its box on the screen.
export function nearestCell(x, y) {
  const clamp = (n) => Math.min(2, Math.max(0, n));
  const row = clamp(Math.floor((y - GRID_TOP) / CELL));
  const col = clamp(Math.floor((x - GRID_LEFT) / CELL));
  return { row, col, left: GRID_LEFT + CELL * col, top: GRID_TOP + CELL * row };
}

export const cellInput = (row, col) => CELL_INPUT | (row << 4) | col;

// What a tap at screen pixel (x, y) hands the program.
export function tapInput(x, y) {
  const cell = cellAt(x, y);
  return cell ? cellInput(cell.row, cell.col) : PRESS_INPUT;
}

// A controller's press of the Gamepad API's standard buttons 0 (A), 1 (B) and 9
// (Start), with its d-pad (12-15) and left stick as they are at that moment; any
// other button hands nothing. The program's mapping, shared with the desktop, makes
// the entry of it.
const PAD_BUTTONS = [[0, 0], [1, 1], [9, 2]];
export function padPresses(pad, before) {
  const held = (n) => Boolean(pad.buttons[n]?.pressed);
  const dpad = (held(12) ? 1 : 0) | (held(13) ? 2 : 0) | (held(14) ? 4 : 0) | (held(15) ? 8 : 0);
  const axis = (n) => (Math.round(Math.max(-1, Math.min(1, pad.axes[n] || 0)) * 127) + 128) & 255;
  const codes = [];
  for (const [button, code] of PAD_BUTTONS) {
    if (held(button) && !before.has(button)) {
      codes.push(PAD_INPUT | (code << 24) | (dpad << 16) | (axis(0) << 8) | axis(1));
    }
  }
  return { codes, held: new Set(PAD_BUTTONS.map(([button]) => button).filter(held)) };
}

// The key row beside the pad: what each button says and the key it types.
export const KEY_ROW = [
  { label: 'Enter', key: [13, 0] },
  { label: 'Esc', key: [27, 0] },
  { label: 'Space', key: [32, 0] },
];

// The name of a pad's cell, its mark spelled out: "row 1, column 2, O".
export function cellName(row, col, mark) {
  return `row ${row}, column ${col}, ${mark === 'X' || mark === 'O' ? mark : 'empty'}`;
}
