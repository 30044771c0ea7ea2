// libpng reports errors with longjmp, so the frame that calls setjmp
// (ReadRaw) holds only C structs and raw buffers owned by its caller.
#include "png_reading.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace invitro::tools {
namespace {

// Cursor over the caller's bytes; before each copy UsePictureRead checks that position never
// passes size.
struct MemoryReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

// Everything ReadRaw touches lives here as plain fields owned by ReadPng, so a longjmp out of
// ReadRaw leaves no destructor unrun, and ReadPng frees rgba and rows on every path.
struct RawRead {
  png_structp png = nullptr;
  png_infop info = nullptr;
  MemoryReader reader{};
  int wantedWidth = 0;
  int wantedHeight = 0;
  PngHeader header;
  bool otherSize = false;
  png_bytep rgba = nullptr;
  png_bytepp rows = nullptr;
  char message[256] = {};
};

// libpng's read callback. A request past the end raises png_error, which reaches
// UsePictureReadError and jumps back to ReadRaw's setjmp. The subtraction cannot wrap because
// position never exceeds size.
extern "C" void UsePictureRead(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (count > reader->size - reader->position) png_error(png, "the file ends before the picture does");
  std::memcpy(out, reader->data + reader->position, count);
  reader->position += count;
}

// The message is copied into RawRead before the jump because ReadPng reports it only after ReadRaw
// has returned false; snprintf keeps at most 255 characters.
extern "C" void UsePictureReadError(png_structp png, png_const_charp message) {
  auto* raw = static_cast<RawRead*>(png_get_error_ptr(png));
  std::snprintf(raw->message, sizeof raw->message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings are dropped, so only errors reach the caller.
extern "C" void UsePictureReadWarning(png_structp, png_const_charp) {}

bool ReadRaw(RawRead* raw) {
  png_structp png = raw->png;
  png_infop info = raw->info;
  // setjmp returns nonzero when an error callback jumps back here, and the read then counts as
  // Damaged.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
  raw->header.width = static_cast<int>(width);
  raw->header.height = static_cast<int>(height);
  raw->header.bitDepth = bitDepth;
  raw->header.colourType = colourType;
  raw->header.interlaced = interlace != PNG_INTERLACE_NONE;
  raw->header.hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  // A picture of another size stops after its header, so no pixel buffer is allocated for it.
  if (raw->header.width != raw->wantedWidth || raw->header.height != raw->wantedHeight) {
    raw->otherSize = true;
    return true;
  }

  // Palette to RGB, grey below 8 bits to 8, tRNS to alpha; grey to RGB;
  // 16 bits to their high byte; an opaque alpha where the file has none.
  png_set_expand(png);
  png_set_gray_to_rgb(png);
  png_set_strip_16(png);
  // A filler of 0xFF after RGB gives every pixel 4 bytes with opaque alpha. Files with an alpha
  // channel or tRNS get their alpha from png_set_expand instead.
  if (!raw->header.HasAlpha()) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Checks that the transforms produced exactly 4 bytes per pixel before the buffer is sized on
  // that basis: a picture 640 pixels wide must give 2560-byte rows.
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) {
    png_error(png, "libpng did not make 8-bit RGBA rows of it");
  }
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  // The buffers are allocated with malloc into RawRead rather than held in vectors, so a longjmp
  // out of png_read_image leaks nothing; ReadPng frees both.
  raw->rgba = static_cast<png_bytep>(std::malloc(rowBytes * height));
  raw->rows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * height));
  if (raw->rgba == nullptr || raw->rows == nullptr) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < height; ++y) raw->rows[y] = raw->rgba + rowBytes * y;
  png_read_image(png, raw->rows);
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

std::string ColourTypeWords(int colourType) {
  switch (colourType) {
    case 0: return "grey";
    case 2: return "RGB";
    case 3: return "palette";
    case 4: return "grey and alpha";
    case 6: return "RGB and alpha";
    default: return "unknown";
  }
}

PngRead ReadPng(std::span<const std::uint8_t> bytes, int width, int height, PngHeader* header, RgbaPixels* pixels,
                std::string* error) {
  // The 8-byte signature is tested before libpng starts, so input that is not a PNG is reported as
  // NotPng rather than Damaged.
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return PngRead::NotPng;
  RawRead raw;
  raw.reader = {bytes.data(), bytes.size(), 0};
  raw.wantedWidth = width;
  raw.wantedHeight = height;
  raw.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &raw, UsePictureReadError, UsePictureReadWarning);
  if (raw.png == nullptr) {
    *error = "libpng could not start";
    return PngRead::Damaged;
  }
  raw.info = png_create_info_struct(raw.png);
  bool ok = false;
  if (raw.info != nullptr) {
    png_set_read_fn(raw.png, &raw.reader, UsePictureRead);
    // Caps width and height at 65536 and each chunk's allocation at 16 MiB, so a header claiming a
    // larger picture fails in png_read_info as Damaged.
    png_set_user_limits(raw.png, 1u << 16, 1u << 16);
    png_set_chunk_malloc_max(raw.png, 16u << 20);
    ok = ReadRaw(&raw);
  }
  PngRead result = PngRead::Damaged;
  *header = raw.header;
  if (!ok) {
    *error = raw.message[0] != '\0' ? raw.message : "libpng could not read it";
  } else if (raw.otherSize) {
    result = PngRead::OtherSize;
  } else {
    pixels->width = raw.header.width;
    pixels->height = raw.header.height;
    // At this point width and height equal the header's, since any other size returned OtherSize.
    pixels->rgba.assign(raw.rgba, raw.rgba + static_cast<std::size_t>(width) * height * 4);
    result = PngRead::Read;
  }
  std::free(raw.rows);
  std::free(raw.rgba);
  // Passes info for destruction only when it was created.
  png_destroy_read_struct(&raw.png, raw.info != nullptr ? &raw.info : nullptr, nullptr);
  return result;
}

}  // namespace invitro::tools
