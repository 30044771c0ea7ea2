// libpng reports errors with longjmp, so the frame that calls setjmp
// (WriteRaw) holds only C structs and raw buffers owned by its caller.
#include "embedded_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <map>

#include "platform/picture.h"

namespace invitro::tools {
namespace {

// Holds everything the libpng write needs in plain C types, so the setjmp frame in WriteRaw holds
// nothing with a destructor. libpng gets a pointer to it as both its io and its error pointer, and
// the error text lands in message.
struct RawWrite {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<std::uint8_t>* out = nullptr;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int colourType = 0;
  png_color palette[256] = {};
  int paletteSize = 0;
  png_bytepp rows = nullptr;
  char message[256] = {};
};

// libpng's write callback appends each run of encoded bytes to the caller's vector, so the whole
// PNG ends up in memory.
extern "C" void UsePictureWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* raw = static_cast<RawWrite*>(png_get_io_ptr(png));
  raw->out->insert(raw->out->end(), data, data + length);
}

// There is nothing to flush, because the bytes go straight into the vector.
extern "C" void UsePictureFlush(png_structp) {}

// Copies libpng's message, cut to fit the buffer, then jumps back to the setjmp in WriteRaw, which
// then returns false.
extern "C" void UsePictureWriteError(png_structp png, png_const_charp message) {
  auto* raw = static_cast<RawWrite*>(png_get_error_ptr(png));
  std::snprintf(raw->message, sizeof raw->message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings are dropped; only errors stop the write.
extern "C" void UsePictureWriteWarning(png_structp, png_const_charp) {}

// Returns false if libpng reports an error at any step after setjmp; the caller still destroys the
// structs.
bool WriteRaw(RawWrite* raw) {
  png_structp png = raw->png;
  png_infop info = raw->info;
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, raw, UsePictureWrite, UsePictureFlush);
  // Uses the highest zlib level, so the embedded file is as small as this encoder makes it.
  png_set_compression_level(png, 9);
  // Always writes 8 bits per sample, never interlaced, and adds a PLTE chunk only for palette
  // pictures.
  png_set_IHDR(png, info, raw->width, raw->height, 8, raw->colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (raw->colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, raw->palette, raw->paletteSize);
  png_write_info(png, info);
  png_write_image(png, raw->rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::optional<EmbeddedPng> EncodeEmbeddedPng(int width, int height, const std::vector<Colour>& pixels,
                                             std::string* error) {
  // The palette in the colours' order, so the bytes depend on nothing else.
  std::map<Colour, int> indices;
  // std::map keeps colours sorted by value, so palette indices follow colour order and not the
  // order in which colours first appear.
  for (const Colour c : pixels) indices.emplace(c, 0);
  // More than 256 distinct colours cannot fit a PNG palette, so such pictures are written as RGB.
  const bool palette = indices.size() <= 256;
  EmbeddedPng result;
  result.colourType = palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB;

  RawWrite raw;
  raw.out = &result.bytes;
  raw.width = static_cast<png_uint_32>(width);
  raw.height = static_cast<png_uint_32>(height);
  raw.colourType = result.colourType;
  const std::size_t channels = palette ? 1 : 3;
  std::vector<png_byte> data(static_cast<std::size_t>(width) * height * channels);
  if (palette) {
    for (auto& [colour, index] : indices) {
      // Gives indices 0, 1, 2 and so on in map order; three colours, for example, end with
      // paletteSize 3.
      index = raw.paletteSize++;
      raw.palette[index] = {static_cast<png_byte>(RedOf(colour)), static_cast<png_byte>(GreenOf(colour)),
                            static_cast<png_byte>(BlueOf(colour))};
    }
    for (std::size_t i = 0; i < pixels.size(); ++i) data[i] = static_cast<png_byte>(indices.at(pixels[i]));
  } else {
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      data[i * 3] = static_cast<png_byte>(RedOf(pixels[i]));
      data[i * 3 + 1] = static_cast<png_byte>(GreenOf(pixels[i]));
      data[i * 3 + 2] = static_cast<png_byte>(BlueOf(pixels[i]));
    }
  }
  // Each row pointer points into the one contiguous buffer, and consecutive rows are width ×
  // channels bytes apart.
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = &data[static_cast<std::size_t>(y) * width * channels];
  raw.rows = rows.data();

  // Passes raw as the error pointer so that UsePictureWriteError can fill raw.message.
  raw.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &raw, UsePictureWriteError, UsePictureWriteWarning);
  raw.info = raw.png != nullptr ? png_create_info_struct(raw.png) : nullptr;
  const bool written = raw.info != nullptr && WriteRaw(&raw);
  // The structs are destroyed whether or not the write succeeded.
  png_destroy_write_struct(&raw.png, &raw.info);
  // If struct creation failed, raw.message was never filled, and the error text ends after the
  // prefix.
  if (!written) {
    *error = std::string("libpng could not write the picture: ") + raw.message;
    return std::nullopt;
  }
  // The bytes are accepted only if the intro's DecodePng gives back the same size and exactly the
  // same pixels.
  const std::optional<Picture> decoded = DecodePng(result.bytes);
  if (!decoded || decoded->width != width || decoded->height != height || decoded->pixels != pixels) {
    *error = "the written picture does not decode to the converted pixels with the intro's own decoder";
    return std::nullopt;
  }
  // Counts the distinct colours, in the RGB case as well.
  result.colours = static_cast<int>(indices.size());
  return result;
}

}  // namespace invitro::tools
