// The sharp fill's rule, checked on a screenshot: each device pixel inside
// the picture's rectangle is a mix of only the picture pixels its own
// square covers (each picture pixel a solid square), within a tolerance for
// the engines' rounding; a device pixel inside one picture pixel is that
// pixel's colour.  Outside the rectangle the stage is black.
//
// shot, picture: { width, height, data } as pngjs reads them (RGBA).
// rect: { x, y, width, height } in the shot's pixels.
export function sharpFillDifferences(shot, rect, picture, tolerance = 3) {
  let broken = 0;
  let mixes = 0;
  let first = null;
  const sx = picture.width / rect.width;
  const sy = picture.height / rect.height;
  for (let py = 0; py < shot.height; ++py) {
    for (let px = 0; px < shot.width; ++px) {
      const s = (py * shot.width + px) * 4;
      const shown = [shot.data[s], shot.data[s + 1], shot.data[s + 2]];
      const dx = px - rect.x;
      const dy = py - rect.y;
      let low = [0, 0, 0];
      let high = [0, 0, 0];
      let covered = 1;
      if (dx >= 0 && dy >= 0 && dx < rect.width && dy < rect.height) {
        // The picture pixels under this device pixel's square.
        const x0 = Math.floor(dx * sx);
        const x1 = Math.min(picture.width - 1, Math.ceil((dx + 1) * sx) - 1);
        const y0 = Math.floor(dy * sy);
        const y1 = Math.min(picture.height - 1, Math.ceil((dy + 1) * sy) - 1);
        low = [255, 255, 255];
        high = [0, 0, 0];
        covered = (x1 - x0 + 1) * (y1 - y0 + 1);
        for (let y = y0; y <= y1; ++y) {
          for (let x = x0; x <= x1; ++x) {
            const p = (y * picture.width + x) * 4;
            for (let c = 0; c < 3; ++c) {
              low[c] = Math.min(low[c], picture.data[p + c]);
              high[c] = Math.max(high[c], picture.data[p + c]);
            }
          }
        }
      }
      const within = [0, 1, 2].every((c) =>
        shown[c] >= low[c] - tolerance && shown[c] <= high[c] + tolerance);
      if (!within) {
        if (!first) first = { x: px, y: py, shown, low, high };
        ++broken;
      } else if (covered > 1 && [0, 1, 2].some((c) => low[c] !== high[c]) &&
                 [0, 1, 2].some((c) => shown[c] !== low[c] && shown[c] !== high[c])) {
        ++mixes;
      }
    }
  }
  return { broken, mixes, first };
}
