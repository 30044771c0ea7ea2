/*
 * Writes a frame of packed colours as an 8-bit RGB PNG through libpng. WriteFramePng unpacks the
 * colours into one contiguous RGB buffer plus a table of row pointers into it, then opens the
 * file, and WriteRows drives libpng over those rows.
 */
#include "tools/capture/frame_png.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace invitro::capture {
namespace {

// Everything libpng may jump out of lives in plain C objects owned by the
// caller, so its error path skips no destructor.
bool WriteRows(std::FILE* file, png_bytep* rows, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by longjmp back to here, so this one cleanup serves both a missing info
  // struct and any later failure.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, 1);  // frames are many; speed over size
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteFramePng(const std::string& path, std::span<const Colour> pixels, int width, int height) {
  // The span must hold exactly width times height colours: 640x480 needs 307200.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height) {
    return false;
  }
  std::vector<png_byte> rgb(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    rgb[3 * i] = static_cast<png_byte>(RedOf(pixels[i]));
    rgb[3 * i + 1] = static_cast<png_byte>(GreenOf(pixels[i]));
    rgb[3 * i + 2] = static_cast<png_byte>(BlueOf(pixels[i]));
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) rows[y] = &rgb[static_cast<std::size_t>(y) * width * 3];
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = WriteRows(file, rows.data(), width, height);
  // fclose runs even after libpng failed, and a failed close also makes the result false.
  ok = (std::fclose(file) == 0) && ok;
  return ok;
}

}  // namespace invitro::capture
