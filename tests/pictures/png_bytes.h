// Small helpers for tests that look inside PNG files: split a file into its
// chunks, put chunks back together with fresh CRCs, and build tiny pictures
// from scratch.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace invitro::testing {

using Bytes = std::vector<std::uint8_t>;

inline const Bytes PngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct PngChunk {
  std::string type;
  Bytes data;
  std::uint32_t storedCrc = 0;
  std::size_t offset = 0;  // of the length field in the file
};

inline std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 8 | static_cast<std::uint32_t>(bytes[at + 3]);
}

inline void PutU32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

inline std::uint32_t ChunkCrc(const std::string& type, const Bytes& data) {
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(type.data()), static_cast<uInt>(type.size()));
  if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));  // a null buffer resets the CRC
  return static_cast<std::uint32_t>(crc);
}

// The chunks after the signature; stops at the end of the bytes or at a
// chunk that runs past it.
inline std::vector<PngChunk> SplitChunks(std::span<const std::uint8_t> bytes) {
  std::vector<PngChunk> chunks;
  std::size_t at = 8;
  while (at + 12 <= bytes.size()) {
    const std::uint32_t length = ReadU32(bytes, at);
    if (length > bytes.size() - at - 12) break;
    PngChunk chunk;
    chunk.offset = at;
    chunk.type.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4), bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
    chunk.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    chunk.storedCrc = ReadU32(bytes, at + 8 + length);
    chunks.push_back(std::move(chunk));
    at += 12 + length;
  }
  return chunks;
}

// Signature plus the chunks, each with a correct CRC.
inline Bytes JoinChunks(const std::vector<PngChunk>& chunks) {
  Bytes out = PngSignature;
  for (const PngChunk& chunk : chunks) {
    PutU32(out, static_cast<std::uint32_t>(chunk.data.size()));
    out.insert(out.end(), chunk.type.begin(), chunk.type.end());
    out.insert(out.end(), chunk.data.begin(), chunk.data.end());
    PutU32(out, ChunkCrc(chunk.type, chunk.data));
  }
  return out;
}

inline PngChunk MakeChunk(std::string type, Bytes data) { return {std::move(type), std::move(data), 0, 0}; }

inline Bytes Ihdr(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colourType) {
  Bytes data;
  PutU32(data, width);
  PutU32(data, height);
  data.insert(data.end(), {depth, colourType, 0, 0, 0});
  return data;
}

// Scanlines (each already led by its filter byte) packed into an IDAT.
inline Bytes Deflate(const Bytes& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(size);
  compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
  packed.resize(size);
  return packed;
}

inline Bytes ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace invitro::testing
