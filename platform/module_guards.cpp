#include "platform/module_guards.h"

#include <algorithm>
#include <cstring>

namespace invitro {
namespace {

// The IT file as libmodplug 0.8.9 reads it (load_it.cpp).
constexpr std::size_t ItHeaderBytes = 0xC0;
constexpr std::size_t ItInstrumentBytes = 554;  // old and new instrument formats alike
constexpr int ItLimit = 240;  // libmodplug takes fewer instruments and samples than this
constexpr int ItEnvelopeNodes = 25;
constexpr std::uint16_t ItUsesInstruments = 0x04;
constexpr std::uint16_t ItNewInstruments = 0x200;  // the header's "compatible with" version

struct Envelope {
  std::size_t offset;  // in the instrument
  const char* loopReason;
  const char* sustainReason;
  const char* emptyReason;
  bool loopChecked;  // libmodplug itself switches an out-of-range loop and sustain off
};

constexpr Envelope Envelopes[] = {
    {0x130, nullptr, nullptr, "its volume envelope is on but has no nodes", true},
    {0x182, "its panning envelope loops at a node beyond the 25 an IT envelope holds",
     "its panning envelope sustains at a node beyond the 25 an IT envelope holds",
     "its panning envelope is on but has no nodes", false},
    {0x1D4, "its pitch envelope loops at a node beyond the 25 an IT envelope holds",
     "its pitch envelope sustains at a node beyond the 25 an IT envelope holds",
     "its pitch envelope is on but has no nodes", false},
};

std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t Long(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

bool StartsWith(std::span<const std::uint8_t> bytes, const char* tag) {
  const std::size_t length = std::strlen(tag);
  return bytes.size() >= length && std::memcmp(bytes.data(), tag, length) == 0;
}

// One IT instrument's envelopes: flags (bit 0 on, 1 loop, 2 sustain), node
// count, loop begin and end, sustain begin and end.
const char* InstrumentHazard(std::span<const std::uint8_t> instrument) {
  for (const Envelope& envelope : Envelopes) {
    const auto e = instrument.subspan(envelope.offset, 6);
    const int flags = e[0];
    const int nodes = e[1];
    if ((flags & 1) && nodes == 0) return envelope.emptyReason;
    if (envelope.loopChecked) continue;
    if ((flags & 2) && std::max(e[2], e[3]) >= ItEnvelopeNodes) return envelope.loopReason;
    if ((flags & 4) && std::max(e[4], e[5]) >= ItEnvelopeNodes) return envelope.sustainReason;
  }
  return nullptr;
}

// An IT's instruments, where libmodplug reads the file as an IT at all.
std::optional<ModuleHazard> ItHazard(std::span<const std::uint8_t> module) {
  if (module.size() < ItHeaderBytes) return std::nullopt;
  const std::size_t orders = Word(module, 0x20);
  const std::size_t instruments = Word(module, 0x22);
  const std::size_t samples = Word(module, 0x24);
  const std::size_t patterns = Word(module, 0x26);
  const std::uint16_t compatible = Word(module, 0x2A);
  const std::uint16_t flags = Word(module, 0x2C);
  // The header checks libmodplug's IT loader makes; past them the file is
  // an IT to it, else another loader's.
  if (instruments >= ItLimit || samples == 0 || samples >= ItLimit || orders == 0) return std::nullopt;
  const std::size_t pointers = ItHeaderBytes + orders;
  if (pointers + 4 * (instruments + samples + patterns) > module.size()) return std::nullopt;
  if (!(flags & ItUsesInstruments) || compatible < ItNewInstruments) return std::nullopt;
  for (std::size_t i = 0; i < instruments; ++i) {
    const std::uint32_t offset = Long(module, pointers + 4 * i);
    // libmodplug skips an instrument that does not lie wholly in the file.
    if (offset == 0 || module.size() <= ItInstrumentBytes || offset >= module.size() - ItInstrumentBytes) continue;
    if (const char* reason = InstrumentHazard(module.subspan(offset, ItInstrumentBytes))) {
      return ModuleHazard{static_cast<int>(i) + 1, reason};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<ModuleHazard> FindModuleHazard(std::span<const std::uint8_t> module) {
  if (StartsWith(module, "ziRCONia") || StartsWith(module, "PP20")) {
    return ModuleHazard{0, "it is packed (MMCMP or PowerPacker), so its contents cannot be checked"};
  }
  if (StartsWith(module, "IMPM")) return ItHazard(module);
  return std::nullopt;
}

}  // namespace invitro
