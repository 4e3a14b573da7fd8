// The text screen of text mode (what shows while the program's display is closed), in
// an element of the page: 80 columns of 25 rows, written like a PC console.

const COLUMNS = 80;
const ROWS = 25;

export function createTextScreen(element) {
  let lines = [''];
  let column = 0;
  const render = () => { if (element) element.textContent = lines.join('\n'); };
  return {
    clear() {
      lines = [''];
      column = 0;
      render();
    },
    // A line break goes to the start of the next line, a carriage return to the start
    // of this one, a long line wraps at 80 columns and the screen scrolls after 25 rows.
    write(text) {
      for (const ch of text) {
        let row = lines.length - 1;
        if (ch === '\n') {
          lines.push('');
          column = 0;
        } else if (ch === '\r') {
          column = 0;
        } else if (ch === '\b') {
          if (column > 0) column--;
        } else if (ch === '\t') {
          column = Math.min(COLUMNS, (Math.floor(column / 8) + 1) * 8);
        } else if (ch >= ' ') {
          if (column >= COLUMNS) {
            lines.push('');
            row++;
            column = 0;
          }
          const line = lines[row].padEnd(column, ' ');
          lines[row] = line.slice(0, column) + ch + line.slice(column + 1);
          column++;
        }
        if (lines.length > ROWS) lines.splice(0, lines.length - ROWS);
      }
      render();
    },
    lines: () => lines.slice(),
  };
}
