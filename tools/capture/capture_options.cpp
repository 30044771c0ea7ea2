/*
 * Turns the capture tool's argument list into a CaptureOptions, checking each value as it is read
 * and then the options as a whole. ParseCaptureOptions walks the arguments once and hands frame
 * ranges, key holds and video sizes to the helpers here. Each helper writes its message into the
 * shared error string and reports failure, and the first failure ends parsing with nullopt. After
 * the loop it checks how the options combine: an output folder is required, --size needs --video,
 * and Escape must be held when --frames is absent. Last it creates the output folder and probes
 * that a file can be written there.
 */
#include "tools/capture/capture_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <sstream>
#include <utility>

#include "platform/types.h"

namespace invitro::capture {
namespace {

// A name accepted on the command line and the scan code it stands for; two names may share a code,
// as ESC and ESCAPE do.
struct NamedKey {
  const char* name;
  int code;
};

// PC set-1 scan codes, named as on a US keyboard.
constexpr NamedKey NamedKeys[] = {
    {"ESCAPE", key::Escape}, {"ESC", key::Escape}, {"1", key::Digit1}, {"2", key::Digit2},
    {"3", key::Digit3}, {"4", key::Digit4}, {"5", key::Digit5}, {"6", key::Digit6}, {"7", key::Digit7},
    {"8", key::Digit8}, {"9", key::Digit9}, {"0", key::Digit0}, {"MINUS", key::Minus},
    {"EQUALS", key::Equals}, {"BACKSPACE", key::Backspace}, {"TAB", key::Tab}, {"Q", key::Q},
    {"W", key::W}, {"E", key::E}, {"R", key::R}, {"T", key::T}, {"Y", key::Y}, {"U", key::U},
    {"I", key::I}, {"O", key::O}, {"P", key::P}, {"RETURN", key::Return}, {"ENTER", key::Return},
    {"LCTRL", key::LeftCtrl}, {"A", key::A}, {"S", key::S}, {"D", key::D}, {"F", key::F}, {"G", key::G},
    {"H", key::H}, {"J", key::J}, {"K", key::K}, {"L", key::L}, {"LSHIFT", key::LeftShift},
    {"Z", key::Z}, {"X", key::X}, {"C", key::C}, {"V", key::V}, {"B", key::B}, {"N", key::N},
    {"M", key::M}, {"RSHIFT", key::RightShift}, {"LALT", key::LeftAlt}, {"SPACE", key::Space},
    {"F1", key::F1}, {"F2", key::F2}, {"F3", key::F3}, {"F4", key::F4}, {"F5", key::F5}, {"F6", key::F6},
    {"F7", key::F7}, {"F8", key::F8}, {"F9", key::F9}, {"F10", key::F10}, {"F11", key::F11},
    {"F12", key::F12},
};

// Accepts only a whole decimal string with nothing after it that is not negative: "12" gives 12,
// while "12a", "" and "-3" give nullopt. from_chars also fails on a leading '+', on spaces and on
// a value too big for int.
std::optional<int> ParseNumber(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// "A-B" or "A" (then B = A); frames count from 1.
std::optional<std::pair<int, int>> ParseRange(std::string_view text, std::string& error) {
  // With no dash, find gives npos and substr(0, npos) takes the whole text.
  auto dash = text.find('-');
  auto first = ParseNumber(text.substr(0, dash));
  // A single number is a range of one frame, so "7" gives (7, 7). "5-" fails because the empty
  // part after the dash is not a number.
  auto last = dash == std::string_view::npos ? first : ParseNumber(text.substr(dash + 1));
  if (!first || !last || *first < 1) {
    error = "not a frame range: '" + std::string(text) + "' (frames count from 1)";
    return std::nullopt;
  }
  // Equal ends are allowed; "9-3" is refused.
  if (*last < *first) {
    error = "reversed frame range: '" + std::string(text) + "'";
    return std::nullopt;
  }
  return std::pair{*first, *last};
}

// Appends one KeyHold per comma-separated FRAME[-FRAME]:KEY item. On the first bad item it stops
// with error set, and holds from earlier items stay appended.
bool ParseKeys(const std::string& spec, std::vector<KeyHold>& keys, std::string& error) {
  std::stringstream items(spec);
  std::string item;
  // getline drops an empty trailing item, so "1:Z," gives one hold; an empty item between two
  // commas has no colon and is an error.
  while (std::getline(items, item, ',')) {
    // The first colon splits the item, so everything after it is the key name.
    auto colon = item.find(':');
    if (colon == std::string::npos) {
      error = "key hold needs FRAME[-FRAME]:KEY, got '" + item + "'";
      return false;
    }
    auto range = ParseRange(std::string_view(item).substr(0, colon), error);
    if (!range) return false;
    std::string name = item.substr(colon + 1);
    int code = KeyCodeByName(name);
    if (code < 0) {
      error = "unknown key name: '" + name + "'";
      return false;
    }
    keys.push_back({code, range->first, range->second});
  }
  // keys is the options' own vector, so a repeated --keys adds to the earlier holds, and this
  // check counts those too.
  if (keys.empty()) {
    error = "--keys needs at least one FRAME[-FRAME]:KEY";
    return false;
  }
  return true;
}

// "WxH": a video size from the frame's own up to 3840 x 2160, even both ways
// (4:2:0 colour halves both).
bool ParseVideoSize(const std::string& text, CaptureOptions& options, std::string& error) {
  // Without an 'x', h is nullopt and the text is refused as not a size.
  const auto x = text.find('x');
  const std::string shown = "'" + text + "'";
  const auto w = ParseNumber(std::string_view(text).substr(0, x));
  const auto h = x == std::string::npos ? std::nullopt : ParseNumber(std::string_view(text).substr(x + 1));
  if (!w || !h) {
    error = "not a video size: " + shown + " (WIDTHxHEIGHT, e.g. 1920x1080)";
    return false;
  }
  const int width = *w, height = *h;
  // The checks run in this order so each size gets a single message: 0x0 is reported as zero, not
  // as smaller than the frame, and an odd width within the bounds is refused only by the last
  // check.
  if (width == 0 || height == 0) {
    error = "a video size needs a width and a height above zero, got " + shown;
  } else if (width < ScreenWidth || height < ScreenHeight) {
    error = "the video size must be at least " + std::to_string(ScreenWidth) + "x" +
            std::to_string(ScreenHeight) + ", the frame's own, got " + shown;
  } else if (width > LargestVideoWidth || height > LargestVideoHeight) {
    error = "the video size can be at most " + std::to_string(LargestVideoWidth) + "x" +
            std::to_string(LargestVideoHeight) + ", got " + shown;
  } else if (width % 2 != 0 || height % 2 != 0) {
    error = "the video size needs even numbers (4:2:0 colour halves both), got " + shown;
  } else {
    // The options change only when every check has passed.
    options.videoWidth = width;
    options.videoHeight = height;
    return true;
  }
  return false;
}

// Creates dir with any missing parents, then proves it can hold files by creating an empty probe
// file and removing it.
bool WritableDirectory(const std::string& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // is_directory is checked as well, so a path that exists but is not a folder is refused.
  if (ec || !std::filesystem::is_directory(dir)) {
    error = "cannot create the output folder '" + dir + "'";
    return false;
  }
  auto probe = std::filesystem::path(dir) / ".invitro-capture-probe";
  if (FILE* f = std::fopen(probe.string().c_str(), "wb")) {
    std::fclose(f);
    // A failed removal is ignored; creating the probe was the test.
    std::filesystem::remove(probe, ec);
    return true;
  }
  error = "the output folder '" + dir + "' is not writable";
  return false;
}

}  // namespace

// Upper-cases byte by byte (the unsigned char keeps toupper defined for bytes above 127) and
// compares with each table name in turn, so "esc", "Esc" and "ESC" all give the Escape code.
int KeyCodeByName(const std::string& name) {
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  for (const auto& key : NamedKeys) {
    if (upper == key.name) return key.code;
  }
  return -1;
}

std::optional<CaptureOptions> ParseCaptureOptions(const std::vector<std::string>& args,
                                                  std::string& error) {
  CaptureOptions options;
  // Records that --size was given, since the stored size cannot tell an explicit default from
  // none.
  bool sized = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument as this option's value and moves i past it; at the end of the list
    // it sets error and gives null.
    auto value = [&]() -> const std::string* {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    if (arg == "--out") {
      auto v = value();
      if (!v) return std::nullopt;
      options.outDir = *v;
    } else if (arg == "--frames") {
      auto v = value();
      if (!v) return std::nullopt;
      // ParseRange has already written the message into error, so only the empty result needs
      // checking.
      options.frames = ParseRange(*v, error);
      if (!options.frames) return std::nullopt;
    } else if (arg == "--seed") {
      auto v = value();
      if (!v) return std::nullopt;
      // Parsed straight into the 64-bit unsigned seed: 0 is accepted, while a sign or an oversized
      // number fails.
      auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), options.seed);
      if (ec != std::errc() || end != v->data() + v->size()) {
        error = "not a seed: '" + *v + "'";
        return std::nullopt;
      }
    } else if (arg == "--keys") {
      auto v = value();
      // ParseKeys runs only when a value was found.
      if (!v || !ParseKeys(*v, options.keys, error)) return std::nullopt;
    } else if (arg == "--wav") {
      auto v = value();
      if (!v) return std::nullopt;
      options.wavFile = *v;
    } else if (arg == "--video") {
      auto v = value();
      if (!v) return std::nullopt;
      options.videoFile = *v;
    } else if (arg == "--size") {
      auto v = value();
      if (!v || !ParseVideoSize(*v, options, error)) return std::nullopt;
      sized = true;
    } else if (arg == "--ffmpeg") {
      auto v = value();
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = "--ffmpeg needs a program";
        return std::nullopt;
      }
      options.ffmpeg = *v;
    } else if (arg == "--png") {
      // Takes no value, so i does not move.
      options.png = true;
    } else if (arg == "--png-frames") {
      auto v = value();
      if (!v) return std::nullopt;
      options.pngFrames = ParseRange(*v, error);
      if (!options.pngFrames) return std::nullopt;
    } else if (arg == "--quiet") {
      options.progress = false;
    } else if (arg == "--help" || arg == "--version") {
      CaptureOptions info;
      info.answer = arg == "--help" ? std::string(CaptureUsage)
                                    : std::string("invitro-capture ") + INVITRO_VERSION + "\n";
      return info;
    } else {
      error = "unknown argument: '" + arg + "'";
      return std::nullopt;
    }
  }
  // Repeated options overwrite earlier values, except --keys, which appends.
  if (options.outDir.empty()) {
    error = "--out DIR is required";
    return std::nullopt;
  }
  if (sized && options.videoFile.empty()) {
    error = "--size is the size of the --video; give --video FILE.mp4 too";
    return std::nullopt;
  }
  // With no last frame the capture stops only on Escape, so at least one hold must use Escape's
  // code.
  if (!options.frames) {
    bool escape = std::any_of(options.keys.begin(), options.keys.end(),
                              [](const KeyHold& k) { return k.keyCode == key::Escape; });
    if (!escape) {
      error = "without --frames the capture runs until Escape: hold Escape somewhere in --keys";
      return std::nullopt;
    }
  }
  // Done last, so the folder is created only once every other argument is good.
  if (!WritableDirectory(options.outDir, error)) return std::nullopt;
  return options;
}

}  // namespace invitro::capture
