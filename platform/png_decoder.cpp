// DecodePng: libpng reading from a span of memory.
//
// libpng reports errors with longjmp.  The frame that calls setjmp
// (ReadPixels) therefore holds no C++ object with a destructor: it works only
// on plain C structs and on raw buffers whose owner (RawDecode) lives in the
// caller's frame, which the longjmp never crosses.  The caller frees the
// buffers and builds the Picture once libpng is done.
#include "platform/picture.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace invitro {
namespace {

// Nothing larger than this is ever decoded: no side above 16384 pixels and
// no more than 4096 x 4096 pixels in all, checked before any pixel memory is
// allocated.
constexpr png_uint_32 MaxSide = 16384;
constexpr std::size_t MaxPixels = std::size_t{4096} * 4096;

// Where the read callback is in the caller's bytes.
struct MemoryReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

// Raw results of a decode; owned by DecodePng's frame, never by the frame
// that calls setjmp.
struct RawDecode {
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_bytep rgb = nullptr;        // height rows of width * 3 bytes
  png_bytepp rows = nullptr;      // height row pointers into rgb
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  // Palette pictures are read as one index byte per pixel and expanded
  // afterwards, so an index beyond the palette is seen and refused.
  bool indexed = false;
  int paletteSize = 0;
  png_color palette[256] = {};
};

extern "C" void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader == nullptr || count > reader->size - reader->position) {
    png_error(png, "read past the end of the picture");
  }
  std::memcpy(out, reader->data + reader->position, count);
  reader->position += count;
}

extern "C" void OnPngError(png_structp png, png_const_charp /*message*/) {
  png_longjmp(png, 1);
}

extern "C" void OnPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// Reads header, transformations and pixels into raw.  Returns false on any
// libpng error.  Only C structs and raw pointers in this frame.
bool ReadPixels(RawDecode* raw) {
  png_structp png = raw->png;
  png_infop info = raw->info;
  if (setjmp(png_jmpbuf(png)) != 0) {
    return false;
  }
  png_read_info(png, info);
  int bitDepth = 0;
  int colourType = 0;
  int interlace = 0;
  png_get_IHDR(png, info, &raw->width, &raw->height, &bitDepth, &colourType, &interlace,
               nullptr, nullptr);
  if (raw->width == 0 || raw->height == 0 || raw->width > MaxSide || raw->height > MaxSide ||
      static_cast<std::size_t>(raw->width) * raw->height > MaxPixels) {
    return false;
  }

  // Everything becomes 8-bit RGB with the stored values kept: no gamma,
  // no colour space, alpha dropped.  Palette pictures stay indices here.
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &palette, &count) != PNG_INFO_PLTE || count <= 0 || count > 256) {
      return false;
    }
    raw->indexed = true;
    raw->paletteSize = count;
    std::memcpy(raw->palette, palette, sizeof(png_color) * static_cast<std::size_t>(count));
    if (bitDepth < 8) {
      png_set_packing(png);
    }
  }
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    if (bitDepth < 8) {
      png_set_expand_gray_1_2_4_to_8(png);
    }
    png_set_gray_to_rgb(png);
  }
  if (bitDepth == 16) {
    png_set_strip_16(png);
  }
  png_set_strip_alpha(png);
  if (interlace != PNG_INTERLACE_NONE) {
    png_set_interlace_handling(png);
  }
  png_read_update_info(png, info);
  const png_byte channels = raw->indexed ? 1 : 3;
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(raw->width) * channels ||
      png_get_channels(png, info) != channels || png_get_bit_depth(png, info) != 8) {
    return false;
  }

  const std::size_t rowBytes = static_cast<std::size_t>(raw->width) * 3;
  raw->rgb = static_cast<png_bytep>(std::malloc(rowBytes * raw->height));
  raw->rows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * raw->height));
  if (raw->rgb == nullptr || raw->rows == nullptr) {
    return false;
  }
  for (png_uint_32 y = 0; y < raw->height; ++y) {
    raw->rows[y] = raw->rgb + rowBytes * y;
  }
  png_read_image(png, raw->rows);
  // Reads on to IEND, so a damaged tail still fails the picture.
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

std::optional<Picture> DecodePng(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
    return std::nullopt;
  }
  MemoryReader reader{bytes.data(), bytes.size(), 0};
  RawDecode raw;
  raw.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (raw.png == nullptr) {
    return std::nullopt;
  }
  raw.info = png_create_info_struct(raw.png);
  bool ok = false;
  if (raw.info != nullptr) {
    png_set_read_fn(raw.png, &reader, ReadFromMemory);
    png_set_user_limits(raw.png, MaxSide, MaxSide);
    png_set_chunk_malloc_max(raw.png, 8u << 20);
    // Every chunk's CRC must hold.  libpng's "benign" errors (a gAMA that
    // disagrees with sRGB, say) stay warnings: they change nothing here.
#ifdef INVITRO_PNG_IGNORE_CRC
    // The fuzzing build only: mutated bytes would nearly all stop at a CRC.
    png_set_crc_action(raw.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#else
    png_set_crc_action(raw.png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
#endif
    png_set_benign_errors(raw.png, 1);
    // No ancillary chunk changes a pixel here, so libpng skips them all
    // unread: left to it, a tEXt chunk whose length claims 700 MB had it
    // allocate and clear that much before the read ran out of bytes.
    png_set_keep_unknown_chunks(raw.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    ok = ReadPixels(&raw);
  }

  std::optional<Picture> result;
  if (ok) {
    Picture picture;
    picture.width = static_cast<int>(raw.width);
    picture.height = static_cast<int>(raw.height);
    const std::size_t count = static_cast<std::size_t>(raw.width) * raw.height;
    picture.pixels.resize(count);
    bool inPalette = true;
    for (std::size_t i = 0; i < count; ++i) {
      if (raw.indexed) {
        const std::size_t row = i / raw.width;
        const png_byte index = raw.rows[row][i - row * raw.width];
        if (index >= raw.paletteSize) {
          inPalette = false;
          break;
        }
        const png_color& c = raw.palette[index];
        picture.pixels[i] = RgbColour(c.red, c.green, c.blue);
      } else {
        const png_bytep p = raw.rgb + i * 3;
        picture.pixels[i] = RgbColour(p[0], p[1], p[2]);
      }
    }
    if (inPalette) {
      result = std::move(picture);
    }
  }
  std::free(raw.rows);
  std::free(raw.rgb);
  png_destroy_read_struct(&raw.png, raw.info != nullptr ? &raw.info : nullptr, nullptr);
  return result;
}

}  // namespace invitro
