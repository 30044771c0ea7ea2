// Encodes every picture with the chunk layout the intro knows it by, and
// lays them out on the contact sheet.
#include "art.h"
#include "ico_writer.h"
#include "png_writer.h"

namespace invitro::art {

// Each entry pairs the role name that main.cpp matches against --only and the sources list with
// the file name and the encoded bytes. The chunk lists are written in exactly the order given, so
// reordering them changes the files' bytes.
std::vector<PictureFile> EncodeAllPictures() {
  std::vector<PictureFile> files;
  files.push_back({"typewriter-font", "typewriter_font.png",
                   EncodePalettePng(PaintTypewriterFont(), GreyRamp(),
                                    {Chunk::Srgb, Chunk::Gamma, Chunk::Palette, Chunk::PhysicalSize, Chunk::Text})});
  files.push_back({"scroller-font", "scroller_font.png",
                   EncodeRgbPng(PaintScrollerFont(), {Chunk::Gamma, Chunk::PhysicalSize, Chunk::Text})});
  files.push_back({"splash", "splash.png", EncodePalettePng(PaintSplash(), SplashPalette(), {Chunk::Text, Chunk::Palette})});
  files.push_back({"logo", "logo.png", EncodeRgbPng(PaintLogo(), {Chunk::Gamma, Chunk::PhysicalSize, Chunk::Text})});
  return files;
}

namespace {

// The two canvases have the same width and height, so pixel i of one is pixel i of the other, and
// each index is simply looked up in the palette.
RgbCanvas ToRgb(const IndexCanvas& canvas, const std::vector<Rgb>& palette) {
  RgbCanvas out(canvas.width, canvas.height, {});
  for (std::size_t i = 0; i < canvas.pixels.size(); ++i) out.pixels[i] = palette[canvas.pixels[i]];
  return out;
}

// Copies a width x height piece of source at (sx, sy) onto sheet at (dx, dy),
// each pixel grown to zoom x zoom.
void Blit(RgbCanvas& sheet, const RgbCanvas& source, int sx, int sy, int width, int height, int dx, int dy, int zoom) {
  for (int y = 0; y < height * zoom; ++y) {
    for (int x = 0; x < width * zoom; ++x) {
      // Integer division maps each sheet pixel back to its source pixel: with zoom 3, sheet
      // columns 0 to 2 all read column sx. Source pixels past the source's edge are skipped, so
      // the paper shows there.
      const int px = sx + x / zoom, py = sy + y / zoom;
      if (source.Inside(px, py)) sheet.Set(dx + x, dy + y, source.At(px, py));
    }
  }
}

// A font strip cut into its cells and set in rows, enlarged, with a gap
// between cells so each cell's edges show.
int BlitCells(RgbCanvas& sheet, const RgbCanvas& strip, int cellWidth, int cells, int perRow, int zoom, int left,
              int top) {
  const int gap = 3;
  for (int cell = 0; cell < cells; ++cell) {
    // Cells fill rows left to right. Cell n lands in row n / perRow and column n % perRow, and
    // each step is the enlarged cell plus the gap.
    const int row = cell / perRow, column = cell % perRow;
    Blit(sheet, strip, cell * cellWidth, 0, cellWidth, strip.height, left + column * (cellWidth * zoom + gap),
         top + row * (strip.height * zoom + gap), zoom);
  }
  // This rounds up: for example, 43 cells at 11 per row take 4 rows. The value returned includes
  // the trailing gap.
  const int rows = (cells + perRow - 1) / perRow;
  return top + rows * (strip.height * zoom + gap);
}

}  // namespace

RgbCanvas PaintIcon(int size) {
  // The icon is a 256-pixel square of the splash whose top-left corner is at (222, 60).
  constexpr int Cut = 256, Left = 222, Top = 60;
  const RgbCanvas splash = ToRgb(PaintSplash(), SplashPalette());
  RgbCanvas icon(size, size, {});
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Each icon pixel averages a box of splash pixels. At size 16 every box is 16 x 16. At size
      // 48 the box edges fall at 0, 5, 10, 16, …, so boxes are 5 or 6 wide. At size 256 each box
      // is one pixel.
      const int x0 = x * Cut / size, x1 = (x + 1) * Cut / size;
      const int y0 = y * Cut / size, y1 = (y + 1) * Cut / size;
      int r = 0, g = 0, b = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const Rgb c = splash.At(Left + sx, Top + sy);
          r += c.r;
          g += c.g;
          b += c.b;
        }
      }
      const int n = (x1 - x0) * (y1 - y0);
      // Adding n / 2 before dividing rounds the average to the nearest integer rather than down.
      icon.At(x, y) = {static_cast<std::uint8_t>((r + n / 2) / n), static_cast<std::uint8_t>((g + n / 2) / n),
                       static_cast<std::uint8_t>((b + n / 2) / n)};
    }
  }
  return icon;
}

std::vector<std::uint8_t> EncodeIcon() {
  // EncodeIco stores the 16, 32 and 48 pixel icons as bitmaps and the 256 pixel one as PNG, and it
  // writes the width 256 as the byte 0.
  return EncodeIco({PaintIcon(16), PaintIcon(32), PaintIcon(48), PaintIcon(256)});
}

RgbCanvas PaintContactSheet(const SheetPictures& brought) {
  const Rgb paper{44, 44, 54};
  RgbCanvas sheet(1300, 742, paper);
  // Each picture read from its file replaces the painted one. The logo is doubled, and the splash
  // is shown at its own size.
  Blit(sheet, brought.logo ? *brought.logo : PaintLogo(), 0, 0, LogoWidth, LogoHeight, 20, 20, 2);
  Blit(sheet, brought.splash ? *brought.splash : ToRgb(PaintSplash(), SplashPalette()), 0, 0, SplashWidth,
       SplashHeight, 20, 240, 1);
  // The typewriter font is laid out as 43 cells, 11 per row, at three times size, from (680, 240).
  // The scroller font's 45 cells, 9 per row at double size, start 12 pixels below where these rows
  // end.
  const int below =
      BlitCells(sheet, brought.typewriterFont ? *brought.typewriterFont : ToRgb(PaintTypewriterFont(), GreyRamp()),
                TypewriterFontCellSize, 43, 11, 3, 680, 240);
  BlitCells(sheet, brought.scrollerFont ? *brought.scrollerFont : PaintScrollerFont(), ScrollerFontCellWidth, 45, 9,
            2, 680, below + 12);
  return sheet;
}

}  // namespace invitro::art
