/*
 * Builds PNG files in memory. Encode writes the signature, the IHDR chunk, the requested extra
 * chunks in the order given, a single IDAT chunk holding the zlib-compressed filtered rows, and
 * finally IEND. EncodeRgbPng and EncodePalettePng flatten a canvas into three bytes per pixel or
 * one index per pixel, and select colour type 2 or 3 accordingly. FilterRows chooses a filter for
 * each row, trying all five only for RGB pictures. A palette request without a palette, or an
 * out-of-range index, throws logic_error, and a zlib failure throws runtime_error.
 */
#include "png_writer.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace invitro::art {
namespace {

// PNG stores every multi-byte number most significant byte first.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// Length, type, data and the CRC-32 of type and data.
void PutChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the type and the data but not the length, which is why start marks where the
  // type begins. The inner crc32 call yields zlib's starting value.
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), out.data() + start, static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<std::uint32_t>(crc));
}

// The predictor picks whichever neighbour (left a, above b, upper-left c) lies closest to a + b -
// c, preferring a and then b on ties. For example, with a=10, b=20, c=15 the estimate p is 15, and
// the predictor returns c.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Filters each row.  Palette pictures use no filter (filters do not suit
// indices); RGB rows take whichever of the five filters gives the smallest
// sum of absolute values, a fixed rule, so the output is reproducible.
std::vector<std::uint8_t> FilterRows(const std::vector<std::uint8_t>& raw, int width, int height, int bytesPerPixel,
                                     bool adaptive) {
  // A row is stride bytes of pixels; each output row is one byte longer, because the filter type
  // comes first.
  const std::size_t stride = static_cast<std::size_t>(width * bytesPerPixel);
  const std::size_t bpp = static_cast<std::size_t>(bytesPerPixel);
  std::vector<std::uint8_t> out;
  out.reserve((stride + 1) * static_cast<std::size_t>(height));
  std::vector<std::uint8_t> candidate(stride);
  std::vector<std::uint8_t> best(stride);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = raw.data() + stride * static_cast<std::size_t>(y);
    // On the first row there is no row above, so b and c read as 0.
    const std::uint8_t* above = y > 0 ? row - stride : nullptr;
    int bestType = 0;
    long bestScore = -1;
    // A palette picture tries only type 0, which leaves every byte unchanged.
    for (int type = 0; type < (adaptive ? 5 : 1); ++type) {
      long score = 0;
      for (std::size_t i = 0; i < stride; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = above != nullptr ? above[i] : 0;
        const int c = (above != nullptr && i >= bpp) ? above[i - bpp] : 0;
        int predictor = 0;
        switch (type) {
          case 1: predictor = a; break;
          case 2: predictor = b; break;
          case 3: predictor = (a + b) / 2; break;
          case 4: predictor = Paeth(a, b, c); break;
          default: break;
        }
        // Differences wrap modulo 256. The score treats a byte as a signed step, so 250 scores 6,
        // the same as -6.
        const auto value = static_cast<std::uint8_t>((row[i] - predictor) & 0xFF);
        candidate[i] = value;
        score += value < 128 ? value : 256 - value;
      }
      // The strict comparison keeps the lowest-numbered filter on ties. Swapping keeps the winner
      // without copying, and the stale bytes left in candidate are all overwritten on the next
      // try.
      if (bestScore < 0 || score < bestScore) {
        bestScore = score;
        bestType = type;
        best.swap(candidate);
      }
    }
    out.push_back(static_cast<std::uint8_t>(bestType));
    out.insert(out.end(), best.begin(), best.end());
  }
  return out;
}

std::vector<std::uint8_t> Encode(int width, int height, int colourType, const std::vector<std::uint8_t>& raw,
                                 const std::vector<Rgb>* palette, const std::vector<Chunk>& chunks) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

  std::vector<std::uint8_t> header;
  PutU32(header, static_cast<std::uint32_t>(width));
  PutU32(header, static_cast<std::uint32_t>(height));
  header.push_back(8);  // bit depth
  header.push_back(static_cast<std::uint8_t>(colourType));
  header.push_back(0);  // deflate
  // Filter method 0 is the only method PNG defines; each row's own filter type travels in the
  // data.
  header.push_back(0);  // adaptive filtering
  header.push_back(0);  // not interlaced
  PutChunk(out, "IHDR", header);

  for (const Chunk chunk : chunks) {
    switch (chunk) {
      case Chunk::Srgb:
        PutChunk(out, "sRGB", {0});  // perceptual
        break;
      case Chunk::Gamma: {
        std::vector<std::uint8_t> data;
        // PNG stores gamma multiplied by 100000.
        PutU32(data, 45455);  // 1 / 2.2
        PutChunk(out, "gAMA", data);
        break;
      }
      case Chunk::Palette: {
        // Asking an RGB picture for PLTE throws here, before anything else is written.
        if (palette == nullptr) throw std::logic_error("PLTE asked for a picture without a palette");
        std::vector<std::uint8_t> data;
        for (const Rgb& c : *palette) {
          data.push_back(c.r);
          data.push_back(c.g);
          data.push_back(c.b);
        }
        PutChunk(out, "PLTE", data);
        break;
      }
      case Chunk::PhysicalSize: {
        std::vector<std::uint8_t> data;
        PutU32(data, 2835);  // 72 dpi in pixels per metre
        PutU32(data, 2835);
        // A unit byte of 1 means the two figures above are per metre.
        data.push_back(1);
        PutChunk(out, "pHYs", data);
        break;
      }
      case Chunk::Text: {
        const std::string_view keyword = "Software";
        const std::string_view text = SoftwareName;
        // tEXt data is the keyword, one zero byte, and then the text with no terminator.
        std::vector<std::uint8_t> data(keyword.begin(), keyword.end());
        data.push_back(0);
        data.insert(data.end(), text.begin(), text.end());
        PutChunk(out, "tEXt", data);
        break;
      }
    }
  }

  // Colour type 2 takes three bytes per pixel; any other colour type is treated as one index byte
  // per pixel.
  const int bytesPerPixel = colourType == 2 ? 3 : 1;
  const std::vector<std::uint8_t> filtered = FilterRows(raw, width, height, bytesPerPixel, colourType == 2);
  // compressBound gives the worst-case size. The buffer is shrunk to the real size after
  // compressing at level 9.
  uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size()), 9) != Z_OK) {
    throw std::runtime_error("zlib could not compress the picture");
  }
  packed.resize(packedSize);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodeRgbPng(const RgbCanvas& canvas, const std::vector<Chunk>& chunks) {
  std::vector<std::uint8_t> raw;
  raw.reserve(canvas.pixels.size() * 3);
  for (const Rgb& c : canvas.pixels) {
    raw.push_back(c.r);
    raw.push_back(c.g);
    raw.push_back(c.b);
  }
  return Encode(canvas.width, canvas.height, 2, raw, nullptr, chunks);
}

std::vector<std::uint8_t> EncodePalettePng(const IndexCanvas& canvas, const std::vector<Rgb>& palette,
                                           const std::vector<Chunk>& chunks) {
  // Every index is checked before encoding: with a five-colour palette, index 5 throws.
  for (const std::uint8_t index : canvas.pixels) {
    if (index >= palette.size()) throw std::logic_error("pixel index beyond the palette");
  }
  return Encode(canvas.width, canvas.height, 3, canvas.pixels, &palette, chunks);
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // This truncates any existing file. It returns false if opening or writing fails, and on a write
  // failure whatever has been written stays in the file.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace invitro::art
