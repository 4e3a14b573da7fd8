// When a finger on the game's area is a tap: it lifts where it came down (within a few
// CSS px), no second finger came while it was down, and it is not the second tap of a
// double tap (on the same thing: a cell, the same button; quick taps on two cells are
// two taps). A pinch, a swipe and a double tap are gestures, and a gesture never
// plays: the first finger of a pinch would otherwise be a move at once, and the second
// tap of a double tap on the title the first move.
export const TAP_SLOP = 10;           // CSS px a finger may move and still tap
// A tap on the same thing this soon after the last one, and this close to it, is the
// second of a double tap: sooner than a player presses again after seeing what the
// first press did.
export const DOUBLE_TAP_MS = 300;
export const DOUBLE_TAP_SLOP = 40;

export function tapRule() {
  const fingers = new Map();  // pointerId -> where it came down, and whether it is still a tap
  let lastTap = null;         // where and when the last finger lifted that was a tap
  const far = (a, b, distance) => Math.hypot(a.x - b.x, a.y - b.y) > distance;
  return {
    down(id, x, y) {
      const gesture = fingers.size > 0;
      for (const finger of fingers.values()) finger.tap = false;
      fingers.set(id, { x, y, tap: !gesture });
    },
    move(id, x, y) {
      const finger = fingers.get(id);
      if (finger && far(finger, { x, y }, TAP_SLOP)) finger.tap = false;
    },
    // Whether the finger's lift is a tap; `on` names what it lifted on.
    up(id, x, y, ms, on = null) {
      const finger = fingers.get(id);
      fingers.delete(id);
      if (!finger || !finger.tap || far(finger, { x, y }, TAP_SLOP)) return false;
      const second = lastTap !== null && lastTap.on === on && ms - lastTap.ms < DOUBLE_TAP_MS &&
        !far(lastTap, { x, y }, DOUBLE_TAP_SLOP);
      lastTap = { x, y, ms, on };
      return !second;
    },
    cancel(id) { fingers.delete(id); },
  };
}

// Hands `element`'s taps to `onTap(event)`: a touch when it lifts as a tap, a mouse or a
// pen at once, as it comes down. `rule` is shared by every element of one area, so a
// pinch across two of them is one gesture; `onWhat(event)` names what a tap is on, for
// telling a double tap (the element itself unless told).
export function watchTaps(element, rule, onTap, onWhat = () => element) {
  element.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'touch') rule.down(event.pointerId, event.clientX, event.clientY);
    else if (event.isPrimary && event.button === 0) onTap(event);
  });
  element.addEventListener('pointermove', (event) => {
    if (event.pointerType === 'touch') rule.move(event.pointerId, event.clientX, event.clientY);
  });
  element.addEventListener('pointerup', (event) => {
    if (event.pointerType === 'touch' &&
        rule.up(event.pointerId, event.clientX, event.clientY, event.timeStamp, onWhat(event))) {
      onTap(event);
    }
  });
  element.addEventListener('pointercancel', (event) => rule.cancel(event.pointerId));
}
