#include "song_rules.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "intro_player.h"
#include "module_extent.h"
#include "platform/sound_device.h"

namespace invitro::tools {
namespace {

constexpr const char* TakenFormats = "MOD (15 or 31 samples), S3M, XM and IT";
constexpr const char* SaveAgain = "save it again from your tracker as MOD, S3M, XM or IT";
constexpr int FullScale = 32767;

struct OpenMptCloser {
  void operator()(openmpt_module* module) const { openmpt_module_destroy(module); }
};
using OpenMptHandle = std::unique_ptr<openmpt_module, OpenMptCloser>;

std::string OpenMptString(const char* text) {
  std::string copy = text ? text : "";
  openmpt_free_string(text);
  return copy;
}

std::string Trimmed(std::string text) {
  const auto space = [](unsigned char c) { return c <= ' '; };
  while (!text.empty() && space(static_cast<unsigned char>(text.back()))) text.pop_back();
  std::size_t first = 0;
  while (first < text.size() && space(static_cast<unsigned char>(text[first]))) ++first;
  return text.substr(first);
}

// libopenmpt's messages while it reads the file, kept for a refusal.
void KeepLog(const char* message, void* user) {
  std::string& log = *static_cast<std::string*>(user);
  if (!message) return;
  if (!log.empty()) log += "; ";
  log += message;
}

// The formats the intro takes, by libopenmpt's "type": trackers write them
// today and libmodplug plays them.  libopenmpt names a 15-sample
// Soundtracker module "stk" (older versions "m15").
std::optional<SongFormat> TakenFormat(const std::string& type) {
  if (type == "mod") return SongFormat{"MOD, 31 samples", "mod"};
  if (type == "stk" || type == "m15") return SongFormat{"MOD, 15 samples", "mod"};
  if (type == "s3m") return SongFormat{"S3M", "s3m"};
  if (type == "xm") return SongFormat{"XM", "xm"};
  if (type == "it") return SongFormat{"IT", "it"};
  return std::nullopt;
}

// The orders as libmodplug counts them.  libmodplug's count (NumPatterns)
// runs up to the first end marker ("---", stored as 255 in S3M and IT and
// ending the list there for its player) and includes the skip markers
// ("+++", 254) before it; libopenmpt lists every entry of the file's order
// list, markers and all, those after a "---" too.  So libopenmpt's list is
// counted the same way: up to its first end marker.
int OpenMptOrdersUpToEnd(openmpt_module* module) {
  constexpr int EndMarker = 0xFFFF;  // libopenmpt's pattern index for "---"
  const int all = openmpt_module_get_num_orders(module);
  for (int order = 0; order < all; ++order) {
    if (openmpt_module_get_order_pattern(module, order) == EndMarker) return order;
  }
  return all;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// How loud a clipping song would be if the mix did not stop at full scale:
// the same pass rendered again at a quarter of the master volume, its peak
// scaled by the gain between the two renders (fitted over the first minute,
// where the loud render does not clip).
double UnclippedPeakDb(std::span<const std::uint8_t> bytes, std::size_t frames) {
  constexpr unsigned QuietVolume = 64;
  const std::size_t fitFrames = std::min<std::size_t>(frames, 60 * SoundRate);
  ModPlugHandle loud = LoadForIntro(bytes);
  if (!loud) return 0.0;
  const std::vector<std::int16_t> loudStart = RenderForIntro(loud.get(), fitFrames);
  loud.reset();
  ModPlugHandle quiet = LoadForIntro(bytes);
  if (!quiet) return 0.0;
  ModPlug_SetMasterVolume(quiet.get(), QuietVolume);
  const std::vector<std::int16_t> quietStart = RenderForIntro(quiet.get(), fitFrames);
  double product = 0.0;
  double square = 0.0;
  for (std::size_t i = 0; i < std::min(loudStart.size(), quietStart.size()); ++i) {
    if (std::abs(static_cast<int>(loudStart[i])) >= FullScale - 1) continue;
    product += static_cast<double>(loudStart[i]) * quietStart[i];
    square += static_cast<double>(quietStart[i]) * quietStart[i];
  }
  int quietPeak = 0;
  for (std::int16_t value : quietStart) quietPeak = std::max(quietPeak, std::abs(static_cast<int>(value)));
  const std::vector<std::int16_t> rest = RenderForIntro(quiet.get(), frames - fitFrames);
  for (std::int16_t value : rest) quietPeak = std::max(quietPeak, std::abs(static_cast<int>(value)));
  if (square <= 0.0 || quietPeak == 0) return 0.0;
  const double gain = product / square;
  return 20.0 * std::log10(std::max(1.0, gain * quietPeak) / FullScale);
}

}  // namespace

std::string MinutesAndSeconds(std::size_t frames) {
  const auto seconds = static_cast<long>(std::lround(static_cast<double>(frames) / SoundRate));
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
  return text;
}

std::string PeakText(int peak) {
  if (peak <= 0) return "silent";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f dBFS", 20.0 * std::log10(static_cast<double>(peak) / FullScale));
  return text;
}

SongCheck CheckSong(std::span<const std::uint8_t> bytes, int slot, const std::string& name) {
  SongCheck check;
  const std::string file = Quoted(name);
  if (bytes.empty()) {
    check.refusals.push_back(file + " is empty: it holds no module; save it again from your tracker.");
    return check;
  }
  if (bytes.size() > MaxSongBytes) {
    check.refusals.push_back(file + " is " + std::to_string(bytes.size() >> 20) +
                             " MiB, more than the 16 MiB a song may take: shorten its samples or save them "
                             "at a lower rate in your tracker.");
    return check;
  }

  // Read by both players.
  ModPlugHandle modplug = LoadForIntro(bytes);
  std::string openmptLog;
  int error = 0;
  const char* errorText = nullptr;
  OpenMptHandle openmpt(openmpt_module_create_from_memory2(bytes.data(), bytes.size(), KeepLog, &openmptLog,
                                                           nullptr, nullptr, &error, &errorText, nullptr));
  const std::string openmptSaid = Trimmed(OpenMptString(errorText));
  if (!modplug && !openmpt) {
    check.refusals.push_back(file + " is no module either player can read (libmodplug, the intro's player, refuses it; "
                             "libopenmpt says \"" + (openmptSaid.empty() ? openmptLog : openmptSaid) +
                             "\"): it may be cut short or not a module at all; " + SaveAgain + ".");
    return check;
  }
  if (!modplug) {
    const std::string type = OpenMptString(openmpt_module_get_metadata(openmpt.get(), "type_long"));
    check.refusals.push_back(file + " is read by libopenmpt (as " + type +
                             ") but refused by libmodplug, the intro's player, which gives no reason, and the intro "
                             "would leave slot " + std::to_string(slot) + " silent: " + SaveAgain + ".");
    return check;
  }
  if (!openmpt) {
    check.refusals.push_back(file + " is read by libmodplug but refused by libopenmpt, which says \"" +
                             (openmptSaid.empty() ? openmptLog : openmptSaid) +
                             "\": it is likely damaged (a download cut short?); " + SaveAgain + ".");
    return check;
  }

  // A format that trackers write today.
  const std::string type = OpenMptString(openmpt_module_get_metadata(openmpt.get(), "type"));
  const std::string typeLong = OpenMptString(openmpt_module_get_metadata(openmpt.get(), "type_long"));
  check.format = TakenFormat(type);
  check.tracker = Trimmed(OpenMptString(openmpt_module_get_metadata(openmpt.get(), "tracker")));
  if (check.tracker.empty()) check.tracker = typeLong;
  check.title = Trimmed(OpenMptString(openmpt_module_get_metadata(openmpt.get(), "title")));
  check.channels = static_cast<int>(ModPlug_NumChannels(modplug.get()));
  check.orders = static_cast<int>(ModPlug_NumPatterns(modplug.get()));
  if (!check.format) {
    check.refusals.push_back(file + " is a " + typeLong + " module, and the intro takes " + TakenFormats + ": " +
                             SaveAgain + ".");
  } else {
    const std::size_t extent = ModuleExtent(bytes, type, openmpt_module_get_num_channels(openmpt.get()));
    if (extent > bytes.size()) {
      check.refusals.push_back(file + " ends after " + std::to_string(bytes.size()) +
                               " bytes, but its own headers give its patterns and samples " + std::to_string(extent) +
                               ": it was cut short (a download or copy that stopped early?); fetch it or save it "
                               "again.");
    }
  }

  // Both players agree on the order list.
  const int openmptOrders = OpenMptOrdersUpToEnd(openmpt.get());
  if (openmptOrders != check.orders) {
    check.refusals.push_back(file + " has an order list that the two players read differently (libmodplug, the "
                             "intro's player, " + std::to_string(check.orders) + " orders, libopenmpt " +
                             std::to_string(openmptOrders) + "): it may be damaged; " + SaveAgain + ".");
  }

  // One pass as the intro plays it: its end or its jump back, and its peak.
  const auto maxFrames = static_cast<std::size_t>(MaxPassSeconds * SoundRate);
  check.pass = PlayOnePass(modplug.get(), maxFrames);
  const SongPass& pass = *check.pass;
  if (slot == 0 && pass.ended) {
    check.refusals.push_back(
        file + " plays " + MinutesAndSeconds(pass.frames) + " and then stops, but the main song must come back: the "
        "intro's player never goes back to the start by itself, so the main screen would fall silent; put a "
        "position jump (effect B) on its last row (order " + std::to_string(pass.lastOrder) + ", row " +
        std::to_string(pass.lastRow) + "), e.g. B00 to play it again from the start.");
  } else if (slot == 0 && !pass.jumpBack) {
    check.refusals.push_back(
        file + " plays on for 20 minutes without coming back, and the main song must come back within them: put a "
        "position jump (effect B) on the last row of the part that should repeat.");
  }
  if (pass.peak == 0) {
    check.warnings.push_back(file + " is silent from start to end as the intro plays it.");
  } else if (pass.fullScale > 0) {
    check.clippedPeakDb = UnclippedPeakDb(bytes, pass.frames);
    const double quieter = std::ceil(std::max(check.clippedPeakDb, 0.0) * 10.0 + 1.0) / 10.0;
    char amounts[128];
    std::snprintf(amounts, sizeof amounts, "its mix would peak at %+.1f dBFS and is cut off at full scale %zu times",
                  check.clippedPeakDb, pass.fullScale);
    char cure[96];
    std::snprintf(cure, sizeof cure, "make it at least %.1f dB quieter", quieter);
    check.warnings.push_back(file + " clips as the intro plays it: " + amounts + "; " + cure +
                             " (its global volume or its samples' volumes) to play it clean.");
  }
  if (slot != 0 && !pass.ended && !pass.jumpBack) {
    check.warnings.push_back(file + " plays on for more than 20 minutes; its peak is that of the first 20.");
  }
  return check;
}

}  // namespace invitro::tools
