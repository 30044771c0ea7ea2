// Where the picture goes on the page's stage, in device pixels: the same
// rule as the desktop's fullscreen (platform/picture_placement.cpp), in
// integers throughout, every size and corner rounded down, checked against
// the same table of cases (tests/support/placement_cases.txt).
//   whole pixels: the largest whole factor N that fits, each picture pixel
//                 an exact N x N block;
//   fill:         the largest rectangle of the picture's shape that fits,
//                 drawn at the whole factor K at least its scale and
//                 smoothed down, so each device pixel mixes only the
//                 picture pixels its square covers.
// The page uses it to report the placement; the intro's renderer places
// the picture on the canvas by the same rule.
// The rule takes whole pixels where they fill at least 85% of the limiting
// side.  On a stage smaller than the picture both modes shrink it to fit,
// keeping its shape, as the desktop does.
// `chosen` is 'whole' or 'fill' to hold a mode in place of the rule.
function invitroPlacement(areaWidth, areaHeight, pictureWidth, pictureHeight, chosen) {
  var empty = { mode: 'whole', factor: 0, x: 0, y: 0, width: 0, height: 0 };
  if (!(areaWidth > 0 && areaHeight > 0 && pictureWidth > 0 && pictureHeight > 0)) return empty;
  var n = Math.min(Math.floor(areaWidth / pictureWidth), Math.floor(areaHeight / pictureHeight));
  var filled = 20 * pictureWidth * n >= 17 * areaWidth || 20 * pictureHeight * n >= 17 * areaHeight;
  var mode = chosen || (n >= 1 && filled ? 'whole' : 'fill');
  var placed = { mode: mode, factor: 0, x: 0, y: 0, width: 0, height: 0 };
  if (mode === 'whole' && n >= 1) {
    placed.factor = n;
    placed.width = pictureWidth * n;
    placed.height = pictureHeight * n;
  } else {
    if (areaWidth * pictureHeight <= areaHeight * pictureWidth) {
      placed.width = areaWidth;
      placed.height = Math.floor(areaWidth * pictureHeight / pictureWidth);
    } else {
      placed.height = areaHeight;
      placed.width = Math.floor(areaHeight * pictureWidth / pictureHeight);
    }
    if (mode === 'fill') {
      placed.factor = Math.max(1, Math.ceil(placed.width / pictureWidth),
                               Math.ceil(placed.height / pictureHeight));
    }
  }
  placed.x = Math.floor((areaWidth - placed.width) / 2);
  placed.y = Math.floor((areaHeight - placed.height) / 2);
  return placed;
}
