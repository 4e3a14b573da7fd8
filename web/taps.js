// What a tap (or a click) on the screen, or on the on-screen key row, types: the page
// hands the program key codes, as a keyboard would.
//
// The program reads a move as two digits, row then column, each with an echoing read;
// every other read it makes takes any key. So a tap on a grid cell types the cell's
// two digits when the latest read echoed, and Space otherwise, as does a tap anywhere
// else on the screen.

// The grid's cells on the 640x480 screen: cell (row, col) spans x 270+30*col to
// 300+30*col and y 120+30*row to 150+30*row.
const GRID_LEFT = 270;
const GRID_TOP = 120;
const CELL = 30;

const SPACE = 32;
const DIGIT_0 = 48;

// The cell at screen pixel (x, y), as { row, col }, or null off the grid.
export function cellAt(x, y) {
  const col = Math.floor((x - GRID_LEFT) / CELL);
  const row = Math.floor((y - GRID_TOP) / CELL);
  return row >= 0 && row < 3 && col >= 0 && col < 3 ? { row, col } : null;
}

// The keys a tap at screen pixel (x, y) types, as [ascii, scan] pairs, given the kind
// of the program's latest key read ('echo', 'plain' or null before the first).
export function tapKeys(x, y, lastKeyRead) {
  const cell = lastKeyRead === 'echo' ? cellAt(x, y) : null;
  return cell ? [[DIGIT_0 + cell.row, 0], [DIGIT_0 + cell.col, 0]] : [[SPACE, 0]];
}

// The on-screen key row: what each button says and the key it types.
export const KEY_ROW = [
  { label: '0', key: [48, 0] },
  { label: '1', key: [49, 0] },
  { label: '2', key: [50, 0] },
  { label: 'Enter', key: [13, 0] },
  { label: 'Esc', key: [27, 0] },
  { label: 'Space', key: [32, 0] },
];
