// The committed pictures carry exactly the layout the intro knows them by:
// size, bit depth, colour type, palette size, chunk order, valid CRCs, and
// the embedded bytes are the committed files.  A picture a graphician
// brought (assets/sources.txt) has the embedded form use_picture writes:
// its size, 8 bits, palette or RGB, no tRNS, not interlaced.
#include <embedded_assets.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pictures/png_bytes.h"
#include "support/embedded_origin.h"

namespace invitro::testing {
namespace {

struct PictureLayout {
  const char* role;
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
      {"typewriter-font", "typewriter_font.png", embedded::typewriter_font, 700, 16, 3, 256,
       {"IHDR", "sRGB", "gAMA", "PLTE", "pHYs", "tEXt", "IDAT", "IEND"}},
      {"scroller-font", "scroller_font.png", embedded::scroller_font, 1500, 25, 2, 0,
       {"IHDR", "gAMA", "pHYs", "tEXt", "IDAT", "IEND"}},
      {"splash", "splash.png", embedded::splash, 640, 480, 3, 32, {"IHDR", "tEXt", "PLTE", "IDAT", "IEND"}},
      {"logo", "logo.png", embedded::logo, 623, 99, 2, 0, {"IHDR", "gAMA", "pHYs", "tEXt", "IDAT", "IEND"}},
  };
  return layouts;
}

TEST(PictureFiles, EachFileHasItsExactChunkLayoutAndHeader) {
  for (const PictureLayout& layout : Layouts()) {
    SCOPED_TRACE(layout.file);
    const bool composed = Composed(layout.role);
    const Bytes file = ReadWholeFile(composed ? std::string(COMMITTED_PICTURES_DIR) + "/" + layout.file
                                              : std::string(ASSETS_DIR) + "/" + EmbeddedSource(layout.role).file);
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
    if (composed) {
      EXPECT_EQ(types, layout.chunks);
    } else {
      EXPECT_TRUE(std::find(types.begin(), types.end(), "tRNS") == types.end());
    }
    ASSERT_FALSE(chunks.empty());
    // The file ends right after IEND: nothing trails it.
    EXPECT_EQ(chunks.back().offset + 12 + chunks.back().data.size(), file.size());

    const Bytes& ihdr = chunks.front().data;
    ASSERT_EQ(ihdr.size(), 13u);
    EXPECT_EQ(ReadU32(ihdr, 0), layout.width);
    EXPECT_EQ(ReadU32(ihdr, 4), layout.height);
    EXPECT_EQ(ihdr[8], 8) << "bit depth";
    if (composed) {
      EXPECT_EQ(ihdr[9], layout.colourType);
    } else {
      EXPECT_TRUE(ihdr[9] == 2 || ihdr[9] == 3) << "palette or RGB, no alpha";
    }
    EXPECT_EQ(ihdr[10], 0) << "compression";
    EXPECT_EQ(ihdr[11], 0) << "filter method";
    EXPECT_EQ(ihdr[12], 0) << "interlace";

    for (const PngChunk& chunk : chunks) {
      if (!composed) break;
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
