// Which key presses the page keeps from the browser while the game's screen has focus,
// and what it does with them. The page keeps only the keys the game reads: printable
// characters, Enter, Esc, Backspace, the arrows and F1-F12, which then do nothing
// in the browser (no scrolling, no reload on F5). Alt+Enter switches full screen and
// Ctrl+F5 saves a picture of the screen, as on the desktop; neither reaches the game.
// Everything else stays with the browser and never reaches the game: shortcuts with
// Ctrl, Alt or Meta (Ctrl+R, Ctrl+L...), Tab and Shift+Tab (the keyboard's ways in and
// out of the screen: a page must never trap the keyboard), Home, End, Page Up, Page
// Down, Insert, Delete.
import { dosKey } from './keymap.js';

const ARROWS = new Set([72, 80, 75, 77]);
const F_KEYS = new Set([59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134]);
const CONTROL_KEYS = new Set(['Enter', 'NumpadEnter', 'Escape', 'Backspace']);

function altGraph(event) {
  return (event.ctrlKey && event.altKey) ||
    (typeof event.getModifierState === 'function' && event.getModifierState('AltGraph'));
}

// What a keydown means to the page while the screen has focus: { action: 'fullscreen' },
// { action: 'screenshot' }, { action: 'key', key } with the keyboard-buffer entry for
// the game, or null for a key the browser keeps.
export function pageKey(event) {
  const { code } = event;
  const enter = code === 'Enter' || code === 'NumpadEnter';
  if (enter && event.altKey && !event.ctrlKey && !event.metaKey) return { action: 'fullscreen' };
  if (code === 'F5' && event.ctrlKey && !event.altKey && !event.metaKey) return { action: 'screenshot' };

  const key = dosKey(event);
  if (!key || event.metaKey) return null;
  if (key.ascii >= 32) {
    // A character; with AltGr it is still one (typed on Ctrl+Alt on some systems).
    return (event.ctrlKey || event.altKey) && !altGraph(event) ? null : { action: 'key', key };
  }
  if (event.ctrlKey || event.altKey) return null;
  if (key.ascii !== 0) {
    if (!CONTROL_KEYS.has(code)) return null;
    return { action: 'key', key };
  }
  return ARROWS.has(key.scan) || F_KEYS.has(key.scan) ? { action: 'key', key } : null;
}
