// How large the 640x480 screen is shown in a box of the page, in CSS pixels.
//
// A whole multiple of the screen in device pixels keeps every pixel an equal square.
// When the largest such multiple is much smaller than the box (a 1920x969 window holds
// 1.9 times the screen, so the multiple is 1), the screen fills the box instead, with
// nearest-neighbour sampling: hard-edged pixels, though not all of one size.
export const WIDTH = 640;
export const HEIGHT = 480;

export const MODES = ['fill', 'sharp'];

// A whole multiple at least this share of the largest fit is preferred to filling.
export const SHARP_ENOUGH = 0.8;

// The screen's place in a box of `boxWidth` x `boxHeight` CSS pixels on a display of
// `ratio` device pixels to the CSS pixel: { width, height, left, top } in CSS pixels,
// every edge on a device pixel, and `multiple`, the whole multiple shown, or 0 when the
// screen is filled to a size between multiples. In 'sharp' mode only a whole multiple
// is shown, unless not even one fits.
export function screenBox(boxWidth, boxHeight, ratio, mode) {
  const deviceWidth = Math.floor(boxWidth * ratio);
  const deviceHeight = Math.floor(boxHeight * ratio);
  const fit = Math.min(deviceWidth / WIDTH, deviceHeight / HEIGHT);
  const multiple = Math.floor(fit);
  const whole = multiple >= 1 && (mode === 'sharp' || multiple >= SHARP_ENOUGH * fit);
  let width, height;
  if (whole) {
    width = WIDTH * multiple;
    height = HEIGHT * multiple;
  } else {
    // The largest 4:3 size in whole device pixels that fits.
    width = Math.max(4, Math.min(deviceWidth, Math.floor((deviceHeight * 4) / 3)));
    width -= width % 4;
    height = (width * 3) / 4;
  }
  const left = Math.floor((deviceWidth - width) / 2);
  const top = Math.floor((deviceHeight - height) / 2);
  return {
    width: width / ratio,
    height: height / ratio,
    left: Math.max(0, left) / ratio,
    top: Math.max(0, top) / ratio,
    multiple: whole ? multiple : 0,
  };
}
