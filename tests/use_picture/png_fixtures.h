// PNG files of every kind a paint program writes, made with libpng here.
#pragma once

#include <png.h>

#include <cstdint>
#include <vector>

namespace invitro::testing {

using Bytes = std::vector<std::uint8_t>;

struct PngSpec {
  int width = 0;
  int height = 0;
  int colourType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  bool interlaced = false;
  Bytes samples;                  // packed rows as libpng writes them, without filter bytes
  std::vector<png_color> palette;
  Bytes paletteAlpha;             // tRNS for a palette picture
  bool trnsColour = false;        // tRNS for a grey or RGB picture:
  png_color_16 trns{};            //   this colour is transparent
};

inline void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

inline Bytes WritePng(const PngSpec& spec) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width), static_cast<png_uint_32>(spec.height), spec.bitDepth,
               spec.colourType, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty()) png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
  if (!spec.paletteAlpha.empty()) {
    png_set_tRNS(png, info, spec.paletteAlpha.data(), static_cast<int>(spec.paletteAlpha.size()), nullptr);
  }
  if (spec.trnsColour) png_set_tRNS(png, info, nullptr, 0, &spec.trns);
  png_write_info(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  std::vector<png_bytep> rows;
  for (int y = 0; y < spec.height; ++y) {
    rows.push_back(const_cast<png_bytep>(spec.samples.data()) + rowBytes * static_cast<std::size_t>(y));
  }
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// An 8-bit RGBA picture, every pixel given.
inline Bytes RgbaPng(int width, int height, const Bytes& rgba) {
  return WritePng({width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, rgba, {}, {}, false, {}});
}

// An 8-bit RGB picture of one colour, with the pixels at `spots` another.
inline Bytes FlatRgbPng(int width, int height, png_color ground,
                        const std::vector<std::pair<int, int>>& spots = {}, png_color spot = {}) {
  Bytes rgb;
  for (int i = 0; i < width * height; ++i) rgb.insert(rgb.end(), {ground.red, ground.green, ground.blue});
  for (const auto& [x, y] : spots) {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    rgb[at] = spot.red, rgb[at + 1] = spot.green, rgb[at + 2] = spot.blue;
  }
  return WritePng({width, height, PNG_COLOR_TYPE_RGB, 8, false, rgb, {}, {}, false, {}});
}

}  // namespace invitro::testing
