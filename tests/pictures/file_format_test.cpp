// The committed pictures carry exactly the layout the intro knows them by:
// size, bit depth, colour type, palette size, chunk order, valid CRCs, and
// the embedded bytes are the committed files.
#include <embedded_assets.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures/png_bytes.h"

namespace invitro::testing {
namespace {

struct PictureLayout {
  const char* file;
  std::span<const std::uint8_t> (*embedded)();
  std::uint32_t width;
  std::uint32_t height;
  std::uint8_t colourType;
  std::size_t paletteEntries;  // 0: no PLTE
  std::vector<std::string> chunks;
};

const std::vector<PictureLayout>& Layouts() {
  static const std::vector<PictureLayout> layouts = {
      {"typewriter_font.png", embedded::typewriter_font, 700, 16, 3, 256,
       {"IHDR", "sRGB", "gAMA", "PLTE", "pHYs", "tEXt", "IDAT", "IEND"}},
      {"scroller_font.png", embedded::scroller_font, 1500, 25, 2, 0,
       {"IHDR", "gAMA", "pHYs", "tEXt", "IDAT", "IEND"}},
      {"splash.png", embedded::splash, 640, 480, 3, 32, {"IHDR", "tEXt", "PLTE", "IDAT", "IEND"}},
      {"logo.png", embedded::logo, 623, 99, 2, 0, {"IHDR", "gAMA", "pHYs", "tEXt", "IDAT", "IEND"}},
  };
  return layouts;
}

TEST(PictureFiles, EachFileHasItsExactChunkLayoutAndHeader) {
  for (const PictureLayout& layout : Layouts()) {
    SCOPED_TRACE(layout.file);
    const Bytes file = ReadWholeFile(std::string(COMMITTED_PICTURES_DIR) + "/" + layout.file);
    ASSERT_GT(file.size(), 8u);

    // What the program embeds is the committed file, byte for byte.
    const std::span<const std::uint8_t> embedded = layout.embedded();
    EXPECT_TRUE(std::equal(file.begin(), file.end(), embedded.begin(), embedded.end()));

    EXPECT_TRUE(std::equal(PngSignature.begin(), PngSignature.end(), file.begin()));
    const std::vector<PngChunk> chunks = SplitChunks(file);
    std::vector<std::string> types;
    for (const PngChunk& chunk : chunks) {
      types.push_back(chunk.type);
      EXPECT_EQ(chunk.storedCrc, ChunkCrc(chunk.type, chunk.data)) << chunk.type;
    }
    EXPECT_EQ(types, layout.chunks);
    ASSERT_FALSE(chunks.empty());
    // The file ends right after IEND: nothing trails it.
    EXPECT_EQ(chunks.back().offset + 12 + chunks.back().data.size(), file.size());

    const Bytes& ihdr = chunks.front().data;
    ASSERT_EQ(ihdr.size(), 13u);
    EXPECT_EQ(ReadU32(ihdr, 0), layout.width);
    EXPECT_EQ(ReadU32(ihdr, 4), layout.height);
    EXPECT_EQ(ihdr[8], 8) << "bit depth";
    EXPECT_EQ(ihdr[9], layout.colourType);
    EXPECT_EQ(ihdr[10], 0) << "compression";
    EXPECT_EQ(ihdr[11], 0) << "filter method";
    EXPECT_EQ(ihdr[12], 0) << "interlace";

    for (const PngChunk& chunk : chunks) {
      if (chunk.type == "PLTE") {
        EXPECT_EQ(chunk.data.size(), layout.paletteEntries * 3);
      }
      if (chunk.type == "gAMA") {
        ASSERT_EQ(chunk.data.size(), 4u);
        EXPECT_EQ(ReadU32(chunk.data, 0), 45455u);
      }
      if (chunk.type == "tEXt") {
        const std::string text(chunk.data.begin(), chunk.data.end());
        EXPECT_EQ(text, std::string("Software\0invitro picture_tool", 29));
      }
    }
  }
}

}  // namespace
}  // namespace invitro::testing
