// Every kind of PNG a paint program writes becomes, pixel by pixel, what
// each picture's table says, and is written in the embedded form that the
// intro's own decoder reads back exactly.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "facts/shared_facts.h"
#include "platform/picture.h"
#include "tools/use_picture/embedded_png.h"
#include "tools/use_picture/picture_conversion.h"
#include "tools/use_picture/picture_install.h"
#include "tools/use_picture/png_reading.h"
#include "use_picture/png_fixtures.h"

namespace invitro::testing {
namespace {

using namespace invitro::tools;

// One source pixel as 0-255 channels with alpha in a. Encode writes it in whichever PNG form a
// Format asks for, and Expected judges it by a alone.
struct Rgba {
  int r, g, b, a;
};

// A transparent, a partly transparent, an opaque black and an opaque
// coloured pixel, and a black one opaque all but one step: mixed over the
// band blue it rounds to pure black.
constexpr Rgba Transparent{10, 20, 30, 0};
// Alpha 192 is at least 128, so the pixel is mixed rather than dropped. Over black, red becomes
// lround(200 * 192 / 255.0) = lround(150.59) = 151, green 75 and blue 38.
constexpr Rgba Partly{200, 100, 50, 192};
constexpr Rgba OpaqueBlackPixel{0, 0, 0, 255};
constexpr Rgba Opaque{12, 34, 56, 255};
constexpr Rgba AlmostOpaqueBlack{0, 0, 0, 254};

constexpr int Side = 9;  // 9 x 9: every pass of Adam7 holds pixels

// What the pixel must become in the picture `role`, as the table in
// docs/changing.md says.
Colour Expected(std::string_view role, const Rgba& p, bool fileHasAlpha) {
  // Only these two roles mix partly transparent pixels with BandColour; every other role mixes
  // them with black.
  const bool overBands = role == "logo" || role == "scroller-font";
  const Colour nearBlack = RgbColour(0, 0, 1);
  // Below alpha 128 the pixel's colour plays no part: the scroller font gets BandColour and every
  // other role gets black.
  if (p.a < 128) return role == "scroller-font" ? BandColour : RgbColour(0, 0, 0);
  if (p.a < 255) {
    const Colour u = overBands ? BandColour : RgbColour(0, 0, 0);
    // Rounds to the nearest whole value, so a channel of 0 with under also 0 stays 0 at any alpha.
    const auto mix = [&](int c, int under) { return static_cast<int>(std::lround((c * p.a + under * (255 - p.a)) / 255.0)); };
    const Colour c = RgbColour(mix(p.r, RedOf(u)), mix(p.g, GreenOf(u)), mix(p.b, BlueOf(u)));
    // A mix that comes out exactly black over the bands is turned into nearBlack instead.
    // AlmostOpaqueBlack over the band blue lands here.
    return c == 0 && overBands ? nearBlack : c;
  }
  // Opaque black stays pure black except in the scroller font, and in the logo only when the file
  // carries alpha.
  if (p.r == 0 && p.g == 0 && p.b == 0) {
    if (role == "scroller-font" || (role == "logo" && fileHasAlpha)) return nearBlack;
    return RgbColour(0, 0, 0);
  }
  return RgbColour(p.r, p.g, p.b);
}

struct Format {
  const char* name;
  int colourType;
  int bitDepth;
  bool interlaced;
  bool transparency;  // the picture uses alpha (a channel or tRNS)
  // The pixels cycled through the picture. For palette formats this is also the palette in order,
  // so pixel i uses index i % kinds.size().
  std::vector<Rgba> kinds;
};

// Samples of the picture in the format: kinds[i % kinds.size()] at pixel i.
PngSpec Encode(const Format& f) {
  // Palette, tRNS and samples start empty and are filled below according to the colour type.
  PngSpec spec{Side, Side, f.colourType, f.bitDepth, f.interlaced, {}, {}, {}, false, {}};
  std::vector<Rgba> pixels;
  for (int i = 0; i < Side * Side; ++i) pixels.push_back(f.kinds[static_cast<std::size_t>(i) % f.kinds.size()]);
  const auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
  if (f.colourType == PNG_COLOR_TYPE_PALETTE) {
    for (const Rgba& k : f.kinds) {
      spec.palette.push_back({byte(k.r), byte(k.g), byte(k.b)});
      if (f.transparency) spec.paletteAlpha.push_back(byte(k.a));
    }
  }
  // The tRNS colour is Transparent's RGB, so every pixel of that colour reads back with alpha 0.
  // Transparent's own alpha never reaches the file.
  if (f.colourType == PNG_COLOR_TYPE_RGB && f.transparency) {
    spec.trnsColour = true;
    spec.trns.red = static_cast<png_uint_16>(Transparent.r);
    spec.trns.green = static_cast<png_uint_16>(Transparent.g);
    spec.trns.blue = static_cast<png_uint_16>(Transparent.b);
  }
  // Samples per byte for sub-byte depths: 8 at 1 bit, 4 at 2 bits, 2 at 4 bits. It is 0 for 8 and
  // 16 bits, which take the byte-wise path further down.
  const int perByte = f.bitDepth < 8 ? 8 / f.bitDepth : 0;
  for (int y = 0; y < Side; ++y) {
    std::uint8_t packed = 0;
    for (int x = 0; x < Side; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * Side + x);
      const Rgba& p = pixels[i];
      if (perByte > 0) {
        const int value = f.colourType == PNG_COLOR_TYPE_PALETTE ? static_cast<int>(i % f.kinds.size())
                                                                 : p.r >> (8 - f.bitDepth);
        // The first pixel of a byte takes the high bits. At 2 bits, x % 4 == 0 shifts by 6 and x %
        // 4 == 3 shifts by 0.
        packed = static_cast<std::uint8_t>(packed | value << (8 - f.bitDepth * (x % perByte + 1)));
        // A row's last byte is pushed even when only partly filled, because each PNG row starts on
        // a byte boundary. At 2 bits and Side 9, the third byte holds one pixel and zero bits.
        if (x % perByte == perByte - 1 || x == Side - 1) spec.samples.push_back(packed), packed = 0;
        continue;
      }
      std::vector<int> channels;
      switch (f.colourType) {
        case PNG_COLOR_TYPE_PALETTE: channels = {static_cast<int>(i % f.kinds.size())}; break;
        case PNG_COLOR_TYPE_GRAY: channels = {p.r}; break;
        case PNG_COLOR_TYPE_GRAY_ALPHA: channels = {p.r, p.a}; break;
        case PNG_COLOR_TYPE_RGB: channels = {p.r, p.g, p.b}; break;
        default: channels = {p.r, p.g, p.b, p.a}; break;
      }
      for (std::size_t c = 0; c < channels.size(); ++c) {
        spec.samples.push_back(byte(channels[c]));
        // 16 bits: a low byte that must be dropped (alpha keeps a*257, so
        // opaque stays opaque).
        if (f.bitDepth == 16) spec.samples.push_back(byte(f.transparency && c + 1 == channels.size() ? channels[c] : 0xA5));
      }
    }
  }
  return spec;
}

const std::vector<Format>& Formats() {
  const Rgba grey{77, 77, 77, 255}, greyPartly{200, 200, 200, 192}, greyTransparent{10, 10, 10, 0};
  const Rgba white{255, 255, 255, 255};
  // The second field is the PNG colour type: 6 RGBA, 4 grey and alpha, 0 grey, 2 RGB, 3 palette.
  // The grey kinds have equal channels because grey formats write only r.
  static const std::vector<Format> formats = {
      {"RGBA 8", 6, 8, false, true, {Transparent, Partly, OpaqueBlackPixel, Opaque, AlmostOpaqueBlack}},
      {"RGBA 16", 6, 16, false, true, {Transparent, Partly, OpaqueBlackPixel, Opaque, AlmostOpaqueBlack}},
      {"RGBA 8 interlaced", 6, 8, true, true, {Transparent, Partly, OpaqueBlackPixel, Opaque}},
      {"grey and alpha 8", 4, 8, false, true, {greyTransparent, greyPartly, OpaqueBlackPixel, grey}},
      {"grey 8", 0, 8, false, false, {OpaqueBlackPixel, grey}},
      {"grey 16", 0, 16, false, false, {OpaqueBlackPixel, grey}},
      {"grey 1-bit", 0, 1, false, false, {OpaqueBlackPixel, white}},
      {"RGB 8", 2, 8, false, false, {OpaqueBlackPixel, Opaque}},
      {"RGB 16 interlaced", 2, 16, true, false, {OpaqueBlackPixel, Opaque}},
      {"RGB 8 with a tRNS colour", 2, 8, false, true, {Transparent, OpaqueBlackPixel, Opaque}},
      {"palette 8 with tRNS", 3, 8, false, true, {Transparent, Partly, OpaqueBlackPixel, Opaque}},
      {"palette 4-bit", 3, 4, false, false, {OpaqueBlackPixel, Opaque, white}},
      {"palette 2-bit with tRNS, interlaced", 3, 2, true, true, {Transparent, Partly, OpaqueBlackPixel, Opaque}},
  };
  return formats;
}

// Each pixel is run through the whole chain: ReadPng, ConvertPicture for every role,
// EncodeEmbeddedPng, then DecodePng. The decoded result is compared with Expected, and the
// converter's counts with a tally over the source kinds.
TEST(ConvertPicture, EveryFormatBecomesWhatEachPicturesTableSays) {
  for (const Format& format : Formats()) {
    SCOPED_TRACE(format.name);
    const Bytes file = WritePng(Encode(format));
    ASSERT_FALSE(file.empty());
    PngHeader header;
    RgbaPixels pixels;
    std::string error;
    ASSERT_EQ(ReadPng(file, Side, Side, &header, &pixels, &error), PngRead::Read) << error;
    EXPECT_EQ(header.colourType, format.colourType);
    EXPECT_EQ(header.bitDepth, format.bitDepth);
    EXPECT_EQ(header.interlaced, format.interlaced);
    // HasAlpha must also be true when transparency comes from a tRNS chunk rather than from an
    // alpha channel.
    EXPECT_EQ(header.HasAlpha(), format.transparency);
    for (const PictureRole& role : PictureRoles()) {
      SCOPED_TRACE(role.name);
      const ConvertedPicture converted = ConvertPicture(role, pixels, header.HasAlpha());
      std::string encodeError;
      const auto embedded = EncodeEmbeddedPng(Side, Side, converted.pixels, &encodeError);
      ASSERT_TRUE(embedded.has_value()) << encodeError;
      const auto decoded = DecodePng(embedded->bytes);
      ASSERT_TRUE(decoded.has_value());
      int transparent = 0, mixed = 0, black = 0;
      for (int i = 0; i < Side * Side; ++i) {
        const Rgba& p = format.kinds[static_cast<std::size_t>(i) % format.kinds.size()];
        transparent += p.a < 128 ? 1 : 0;
        mixed += p.a >= 128 && p.a < 255 ? 1 : 0;
        black += p.a == 255 && p.r == 0 && p.g == 0 && p.b == 0 ? 1 : 0;
        ASSERT_EQ(decoded->pixels[static_cast<std::size_t>(i)], Expected(role.name, p, format.transparency))
            << "pixel " << i << " (" << p.r << ", " << p.g << ", " << p.b << ", alpha " << p.a << ")";
      }
      EXPECT_EQ(converted.transparent, transparent);
      EXPECT_EQ(converted.mixed, mixed);
      EXPECT_EQ(converted.opaqueBlack, black);
      // The embedded form: 8 bits, palette or RGB, no alpha, no tRNS, not
      // interlaced, nothing but the critical chunks.
      const Bytes& out = embedded->bytes;
      // After the 8-byte signature come IHDR's length and type, then width and height. So byte 24
      // is the bit depth, 25 the colour type and 28 the interlace method.
      EXPECT_EQ(out[24], 8);
      EXPECT_TRUE(out[25] == 2 || out[25] == 3);
      EXPECT_EQ(out[28], 0);
      for (std::size_t at = 8; at + 8 <= out.size();) {
        const std::string type(out.begin() + static_cast<std::ptrdiff_t>(at + 4), out.begin() + static_cast<std::ptrdiff_t>(at + 8));
        EXPECT_TRUE(type == "IHDR" || type == "PLTE" || type == "IDAT" || type == "IEND") << type;
        // Each chunk takes 12 bytes (length, type, CRC) plus its data length, which is read
        // big-endian from the chunk's first four bytes.
        at += 12 + (std::size_t{out[at]} << 24 | std::size_t{out[at + 1]} << 16 | std::size_t{out[at + 2]} << 8 | out[at + 3]);
      }
    }
  }
}

TEST(EncodeEmbeddedPng, PaletteUpToTwoHundredFiftySixColoursElseRgb) {
  // Both 1 and 256 colours fit a palette (type 3), while 257 forces RGB (type 2). Each case's
  // count must be reported back and must decode to the same pixels.
  for (const int colours : {1, 256, 257}) {
    std::vector<Colour> pixels(300);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = RgbColour(static_cast<int>(i % colours), 7, static_cast<int>(i % colours) / 256);
    std::string error;
    const auto png = EncodeEmbeddedPng(30, 10, pixels, &error);
    ASSERT_TRUE(png.has_value()) << error;
    EXPECT_EQ(png->colourType, colours <= 256 ? 3 : 2) << colours;
    EXPECT_EQ(png->colours, colours);
    EXPECT_EQ(DecodePng(png->bytes)->pixels, pixels);
  }
}

TEST(BroughtPictureFile, NamedAfterTheHandedOverFileNeverOverTheOneInUse) {
  struct Case {
    const char* role;
    const char* handedOver;
    const char* current;
    const char* file;
  };
  // The handed-over name is lowercased, runs of other characters become single underscores and
  // edges are trimmed. A name with nothing left becomes "brought", and a long name is cut. When
  // the result equals the file in use, the other of logo_sky and logo_sky_2 is chosen.
  for (const Case& c : {
           Case{"logo", "My Logo (final).PNG", "pictures/logo.png", "pictures/logo_my_logo_final.png"},
           Case{"scroller-font", "__Font--2024__.png", "pictures/scroller_font.png",
                "pictures/scroller_font_font_2024.png"},
           Case{"splash", "???.png", "pictures/splash.png", "pictures/splash_brought.png"},
           Case{"splash", "abcdefghijklmnopqrstuvwxyz_0123456789.png", "pictures/splash.png",
                "pictures/splash_abcdefghijklmnopqrstuvwxyz_01234.png"},
           Case{"logo", "sky.png", "pictures/logo_sky.png", "pictures/logo_sky_2.png"},
           Case{"logo", "sky.png", "pictures/logo_sky_2.png", "pictures/logo_sky.png"},
           Case{"logo", "sky_2.png", "pictures/logo_sky_2.png", "pictures/logo_sky.png"},
       }) {
    EXPECT_EQ(BroughtPictureFile(c.role, c.handedOver, c.current), c.file) << c.handedOver << " over " << c.current;
  }
}

}  // namespace
}  // namespace invitro::testing
