// DecodePng keeps stored colour values, expands every format to 8-bit RGB,
// and turns any damaged picture into nullopt without reading past the
// bytes it was given (run under AddressSanitizer to see the last part).
#include <embedded_assets.h>
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <functional>
#include <string>
#include <vector>

#include "pictures/png_bytes.h"
#include "platform/picture.h"
#include "support/headless_platform.h"

namespace invitro::testing {
namespace {

// Copies a span into an owned vector, so the embedded pictures can sit in the same list of Bytes
// as the pictures built here.
Bytes Copy(std::span<const std::uint8_t> bytes) { return Bytes(bytes.begin(), bytes.end()); }

// A one-row picture: ihdr fields, optional extra chunks before IDAT, and the
// raw row (without its filter byte).
Bytes TinyPng(std::uint32_t width, std::uint8_t depth, std::uint8_t colourType, const Bytes& row,
              std::vector<PngChunk> before = {}) {
  // Chunks go in file order: IHDR first, then the caller's extra chunks, then a single IDAT, then
  // an empty IEND; the picture is always one row high.
  std::vector<PngChunk> chunks;
  chunks.push_back(MakeChunk("IHDR", Ihdr(width, 1, depth, colourType)));
  for (PngChunk& chunk : before) chunks.push_back(std::move(chunk));
  // A leading filter byte of 0 means no filter in PNG, so the row bytes reach the decoder
  // unchanged and the expected pixels can be read straight off them.
  Bytes raw = {0};
  raw.insert(raw.end(), row.begin(), row.end());
  chunks.push_back(MakeChunk("IDAT", Deflate(raw)));
  chunks.push_back(MakeChunk("IEND", {}));
  return JoinChunks(chunks);
}

// gAMA holds one big-endian 32-bit value, the gamma times 100000, so 45455 is 1/2.2 and 100000 is
// linear.
Bytes GammaChunk(std::uint32_t gamma) {
  Bytes data;
  PutU32(data, gamma);
  return data;
}

TEST(DecodePng, KeepsStoredValuesWhateverGammaOrColourSpaceTheFileNames) {
  // A decoder that applied gAMA or sRGB would move these values.
  const Bytes row = {0, 51, 100, 128, 64, 200, 1, 254, 17};
  struct Case {
    const char* name;
    std::vector<PngChunk> chunks;
  };
  const std::vector<Case> cases = {
      {"sRGB and gAMA 1/2.2", {MakeChunk("sRGB", {0}), MakeChunk("gAMA", GammaChunk(45455))}},
      {"gAMA 1/2.2", {MakeChunk("gAMA", GammaChunk(45455))}},
      {"linear gAMA", {MakeChunk("gAMA", GammaChunk(100000))}},
      {"gAMA 1/5", {MakeChunk("gAMA", GammaChunk(20000))}},
      {"sRGB alone", {MakeChunk("sRGB", {0})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Width 3, depth 8 and colour type 2 (RGB) make the nine row bytes exactly three pixels, so
    // each expected colour is just three row bytes in order.
    const Bytes png = TinyPng(3, 8, 2, row, c.chunks);
    const auto picture = DecodePng(png);
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->width, 3);
    ASSERT_EQ(picture->height, 1);
    EXPECT_EQ(picture->pixels, (std::vector<Colour>{RgbColour(0, 51, 100), RgbColour(128, 64, 200),
                                                    RgbColour(1, 254, 17)}));
  }
}

// Every format below encodes the same two colours, so one expected list serves all of them;
// greyscale is checked on its own because it cannot hold those colours.
TEST(DecodePng, EveryFormatBecomesEightBitRgb) {
  const std::vector<Colour> expected = {RgbColour(10, 20, 30), RgbColour(250, 128, 0)};
  struct Case {
    const char* name;
    Bytes png;
  };
  // Entry 0 is a decoy, and the rows only use indices 1 and 2. In the 2-bit case 0x60 is 01 10 00
  // 00 in bits, so its top two pixels are indices 1 and 2. In the 16-bit case each channel is two
  // big-endian bytes, and {10,1} keeps 10. In the alpha case every fourth byte is dropped.
  const Bytes palette = {99, 99, 99, 10, 20, 30, 250, 128, 0};
  const std::vector<Case> cases = {
      {"palette", TinyPng(2, 8, 3, {1, 2}, {MakeChunk("PLTE", palette)})},
      {"2-bit palette", TinyPng(2, 2, 3, {0x60}, {MakeChunk("PLTE", palette)})},
      {"rgb", TinyPng(2, 8, 2, {10, 20, 30, 250, 128, 0})},
      {"rgb with alpha, alpha dropped", TinyPng(2, 8, 6, {10, 20, 30, 0, 250, 128, 0, 77})},
      {"16-bit rgb, high bytes kept", TinyPng(2, 16, 2, {10, 1, 20, 2, 30, 3, 250, 255, 128, 0, 0, 9})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto picture = DecodePng(c.png);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->pixels, expected);
  }
  // Colour type 0 is one grey byte per pixel, and the decoder copies it into all three channels.
  const auto grey = DecodePng(TinyPng(2, 8, 0, {7, 200}));
  ASSERT_TRUE(grey.has_value());
  EXPECT_EQ(grey->pixels, (std::vector<Colour>{RgbColour(7, 7, 7), RgbColour(200, 200, 200)}));
}

// Pictures laid out as ours are (chunks, sizes, formats), with pixels that
// do not pack small, made here so the damage below hits the same places
// whichever pictures the intro embeds.
Bytes PictureLike(std::uint32_t width, std::uint32_t height, std::uint8_t colourType, int paletteEntries,
                  const std::vector<std::string>& before) {
  // Colour type 2 gives three bytes per pixel; palette pictures give one index byte, and the
  // caller only passes types 2 and 3.
  const std::size_t channels = colourType == 2 ? 3 : 1;
  Bytes raw;
  // A linear congruential generator with a fixed seed, so every run builds the same bytes; they
  // look random and do not deflate small.
  std::uint32_t noise = 12345;
  for (std::uint32_t y = 0; y < height; ++y) {
    // Each row starts with filter byte 0, as in TinyPng.
    raw.push_back(0);
    for (std::size_t i = 0; i < width * channels; ++i) {
      noise = noise * 1103515245u + 12345u;
      const std::uint32_t value = noise >> 16;
      // For palette pictures the value is taken modulo the palette size, so every index starts out
      // in range; the damage table later shrinks the palette to break that.
      raw.push_back(static_cast<std::uint8_t>(paletteEntries > 0 ? value % static_cast<std::uint32_t>(paletteEntries)
                                                                 : value));
    }
  }
  Bytes palette;
  // Entry i's three bytes are 21i, 21i+7 and 21i+14, each truncated to a byte; their values do not
  // matter, only the palette's length.
  for (int i = 0; i < paletteEntries * 3; ++i) palette.push_back(static_cast<std::uint8_t>(i * 7));
  std::vector<PngChunk> chunks = {MakeChunk("IHDR", Ihdr(width, height, 8, colourType))};
  // Chunks are added in the order the caller names them; an unknown name adds nothing, and a name
  // given twice adds two chunks.
  for (const std::string& type : before) {
    if (type == "PLTE") chunks.push_back(MakeChunk("PLTE", palette));
    if (type == "sRGB") chunks.push_back(MakeChunk("sRGB", {0}));
    if (type == "gAMA") chunks.push_back(MakeChunk("gAMA", GammaChunk(45455)));
    if (type == "pHYs") chunks.push_back(MakeChunk("pHYs", {0, 0, 11, 19, 0, 0, 11, 19, 1}));
    if (type == "tEXt") chunks.push_back(MakeChunk("tEXt", {'S', 'o', 'f', 't', 'w', 'a', 'r', 'e', 0, 'x'}));
  }
  chunks.push_back(MakeChunk("IDAT", Deflate(raw)));
  chunks.push_back(MakeChunk("IEND", {}));
  return JoinChunks(chunks);
}

// Damaged copies of pictures like ours.
struct Damage {
  std::string name;
  // Builds the damaged bytes only when called, so each test run gets a fresh vector of exactly the
  // damaged size.
  std::function<Bytes()> make;
};

// JoinChunks recomputes every CRC, so the only damage in the result is the edit itself. Splitting
// also drops any bytes after the last complete chunk.
Bytes WithChunks(std::span<const std::uint8_t> original, const std::function<void(std::vector<PngChunk>&)>& edit) {
  std::vector<PngChunk> chunks = SplitChunks(original);
  edit(chunks);
  return JoinChunks(chunks);
}

// Returns the first chunk of that type. It throws when there is none, so a base picture without
// the chunk fails loudly instead of being left unedited.
PngChunk& Find(std::vector<PngChunk>& chunks, const std::string& type) {
  for (PngChunk& chunk : chunks) {
    if (chunk.type == type) return chunk;
  }
  throw std::runtime_error("no chunk " + type);
}

std::vector<Damage> DamagedPictures() {
  // The logo's chunks are IHDR, gAMA, pHYs, tEXt, IDAT and IEND, so index 4 below is its IDAT.
  const Bytes logo = PictureLike(623, 99, 2, 0, {"gAMA", "pHYs", "tEXt"});
  const Bytes splash = PictureLike(640, 480, 3, 32, {"tEXt", "PLTE"});
  // The font's chunks are IHDR, sRGB, gAMA, PLTE, pHYs, tEXt, IDAT and IEND, so index 5 below is
  // its tEXt.
  const Bytes font = PictureLike(700, 16, 3, 256, {"sRGB", "gAMA", "PLTE", "pHYs", "tEXt"});
  const std::size_t logoIdat = SplitChunks(logo)[4].offset;
  std::vector<Damage> damage = {
      {"wrong signature", [=] { Bytes b = logo; b[1] = 'Q'; return b; }},
      {"bad IHDR CRC", [=] { Bytes b = logo; b[32] ^= 0x5A; return b; }},
      {"bad IDAT CRC", [=] { Bytes b = logo; b[logoIdat + 100] ^= 0x01; return b; }},
      {"bad CRC of an ancillary chunk", [=] {
         Bytes b = font;
         const PngChunk text = SplitChunks(font)[5];
         // The chunk's data starts at offset + 8, so this is the first byte of its stored CRC.
         b[text.offset + 8 + text.data.size()] ^= 0x80;
         return b;
       }},
      {"broken zlib stream, CRC fixed", [=] {
         return WithChunks(logo, [](std::vector<PngChunk>& c) {
           Bytes& data = Find(c, "IDAT").data;
           // The first two IDAT bytes are the zlib header and stay intact; the deflate data after
           // them is overwritten.
           for (std::size_t i = 2; i < 60; ++i) data[i] = 0xFF;
         });
       }},
      {"zlib stream ends early, CRC fixed", [=] {
         return WithChunks(splash, [](std::vector<PngChunk>& c) {
           Bytes& data = Find(c, "IDAT").data;
           // Halving the compressed data cuts the stream before its end and its Adler-32 checksum.
           data.resize(data.size() / 2);
         });
       }},
      {"no IDAT", [=] {
         return WithChunks(logo, [](std::vector<PngChunk>& c) { std::erase_if(c, [](const PngChunk& k) { return k.type == "IDAT"; }); });
       }},
      {"absurd 100000 x 100000 IHDR", [=] {
         // Only IHDR changes; the IDAT still holds the logo's data, so the decoder has to reject
         // the size before trusting it.
         return WithChunks(logo, [](std::vector<PngChunk>& c) { c[0].data = Ihdr(100000, 100000, 8, 2); });
       }},
      {"16384 x 16384 IHDR, too many pixels", [=] {
         // 16384 x 16384 is 268435456 pixels.
         return WithChunks(logo, [](std::vector<PngChunk>& c) { c[0].data = Ihdr(16384, 16384, 8, 2); });
       }},
      {"zero width", [=] { return WithChunks(logo, [](std::vector<PngChunk>& c) { c[0].data = Ihdr(0, 99, 8, 2); }); }},
      {"palette index beyond the palette", [=] {
         // The splash's indices run from 0 to 31, so cutting the palette to 16 entries leaves
         // indices 16 to 31 pointing past it.
         return WithChunks(splash, [](std::vector<PngChunk>& c) { Find(c, "PLTE").data.resize(16 * 3); });
       }},
      // Found by the fuzzer: libpng allocated and cleared whatever a text
      // chunk's length claimed before reading a byte of it.
      {"text chunk whose length claims 2 GB", [=] {
         // 33 is 8 signature bytes plus IHDR's 4 + 4 + 13 + 4. The file then ends after the
         // chunk's type and 8 of the claimed bytes.
         Bytes b(splash.begin(), splash.begin() + 33);  // signature and IHDR
         PutU32(b, 0x7FFFFFFF);
         for (const char c : std::string("tEXtSoftware")) b.push_back(static_cast<std::uint8_t>(c));
         return b;
       }},
      {"palette picture without a palette", [=] {
         return WithChunks(splash, [](std::vector<PngChunk>& c) { std::erase_if(c, [](const PngChunk& k) { return k.type == "PLTE"; }); });
       }},
  };
  // Cut points: empty; one short of the signature; the bare signature; inside IHDR's data; right
  // after IHDR; inside IDAT's data; halfway; without IEND, which is 12 bytes with no data; and one
  // byte short of IEND's CRC.
  for (const std::size_t keep : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{20}, std::size_t{33},
                                 logoIdat + 40, logo.size() / 2, logo.size() - 12, logo.size() - 1}) {
    // Both keep and logo are captured by value, so each lambda holds its own copy of the logo.
    damage.push_back({"truncated to " + std::to_string(keep) + " bytes", [=] {
                        return Bytes(logo.begin(), logo.begin() + static_cast<std::ptrdiff_t>(keep));
                      }});
  }
  return damage;
}

// Reports the process's peak memory in kilobytes. Windows gives bytes, hence the division; on
// Linux ru_maxrss is already in kilobytes. A peak never falls, so a buffer that was allocated and
// freed still shows up in the difference.
long PeakResidentKb() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters{};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
#endif
}

// Id 7 is filled with a sprite and an image before each load, so the test sees that a failed load
// also clears what was there.
TEST(DecodePng, DamagedPicturesGiveNothingAndLeaveTheirIdEmpty) {
  HeadlessPlatform platform;
  for (const Damage& d : DamagedPictures()) {
    SCOPED_TRACE(d.name);
    // A heap copy of exactly the damaged size, so a read past it is caught
    // by AddressSanitizer.
    const Bytes bytes = d.make();
    const long peakKbBefore = PeakResidentKb();
    EXPECT_FALSE(DecodePng(bytes).has_value());
    // However big the damaged picture claims to be, nothing near it is
    // allocated: the peak memory of this process barely moves.
    EXPECT_LT(PeakResidentKb() - peakKbBefore, 64 * 1024);

    platform.layer.NewSprite(7, 4, 4);
    EXPECT_EQ(platform.layer.LoadSpriteFromMemory(7, bytes), 0);
    EXPECT_EQ(platform.layer.raster().FindSprite(7), nullptr);
    platform.layer.NewImage(7, 4, 4);
    EXPECT_EQ(platform.layer.LoadImageFromMemory(7, bytes), 0);
    EXPECT_EQ(platform.layer.raster().FindImage(7), nullptr);
  }
}

// The three generated pictures must match the ones in DamagedPictures exactly.
TEST(DecodePng, UndamagedOriginalsOfTheDamagedCopiesDecode) {
  // The damage table means something only if the pictures it starts from
  // decode when left alone; and so must every picture the intro embeds.
  for (const Bytes& copy : {PictureLike(623, 99, 2, 0, {"gAMA", "pHYs", "tEXt"}),
                            PictureLike(640, 480, 3, 32, {"tEXt", "PLTE"}),
                            PictureLike(700, 16, 3, 256, {"sRGB", "gAMA", "PLTE", "pHYs", "tEXt"}),
                            Copy(embedded::logo()), Copy(embedded::splash()), Copy(embedded::typewriter_font()),
                            Copy(embedded::scroller_font())}) {
    EXPECT_TRUE(DecodePng(copy).has_value());
    // Re-joining recomputes every CRC and drops any bytes after the last whole chunk; the picture
    // must still decode after that.
    EXPECT_TRUE(DecodePng(JoinChunks(SplitChunks(copy))).has_value()) << "re-joining chunks must not damage them";
  }
}

}  // namespace
}  // namespace invitro::testing
