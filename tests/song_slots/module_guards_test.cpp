// What the song slots refuse to hand libmodplug: modules it would read
// outside its tables while playing (platform/module_guards.*).  The IT
// cases are written by hand here, one instrument changed at a time, so
// each hazard and each near miss is one row.
#include <gtest/gtest.h>

#include <libmodplug/modplug.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstring>
#include <string>
#include <vector>

#include "assets/embedded_songs.h"
#include "facts/shared_facts.h"
#include "platform/module_guards.h"
#include "support/song_testing.h"
#include "support/tiny_mod.h"

namespace invitro {
namespace {

// An IT that libmodplug loads: one order, `instruments` instruments (each
// with two-node envelopes, all off) and one empty sample.
struct TinyIt {
  static constexpr std::size_t InstrumentBytes = 554;
  static constexpr std::size_t Volume = 0x130, Panning = 0x182, Pitch = 0x1D4;  // envelopes
  int instruments = 2;
  std::uint16_t flags = 1 | 4 | 8;  // stereo, instruments, linear slides
  std::uint16_t compatible = 0x214;

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> b(0xC0, 0);
    std::memcpy(b.data(), "IMPM", 4);
    Put16(b, 0x20, 2);  // orders: 0, end
    Put16(b, 0x22, instruments);
    Put16(b, 0x24, 1);
    Put16(b, 0x28, 0x214);
    Put16(b, 0x2A, compatible);
    Put16(b, 0x2C, flags);
    const std::uint8_t volumesSpeedTempo[] = {128, 48, 6, 125, 128};
    std::memcpy(b.data() + 0x30, volumesSpeedTempo, sizeof volumesSpeedTempo);
    std::memset(b.data() + 0x40, 32, 64);  // channel panning: centre
    std::memset(b.data() + 0x80, 64, 64);  // channel volume: full
    b.push_back(0);
    b.push_back(255);
    const std::size_t first = b.size() + 4 * (static_cast<std::size_t>(instruments) + 1);
    for (int i = 0; i <= instruments; ++i) Put32(b, first + InstrumentBytes * static_cast<std::size_t>(i));
    for (int i = 0; i < instruments; ++i) {
      std::vector<std::uint8_t> instrument(InstrumentBytes, 0);
      std::memcpy(instrument.data(), "IMPI", 4);
      for (std::size_t envelope : {Volume, Panning, Pitch}) instrument[envelope + 1] = 2;
      b.insert(b.end(), instrument.begin(), instrument.end());
    }
    std::vector<std::uint8_t> sample(80, 0);
    std::memcpy(sample.data(), "IMPS", 4);
    b.insert(b.end(), sample.begin(), sample.end());
    return b;
  }
  // Where instrument `number` (from 1) begins in Bytes().
  std::size_t Instrument(int number) const {
    return 0xC0 + 2 + 4 * (static_cast<std::size_t>(instruments) + 1) +
           InstrumentBytes * static_cast<std::size_t>(number - 1);
  }
  static void Put16(std::vector<std::uint8_t>& b, std::size_t at, int value) {
    b[at] = static_cast<std::uint8_t>(value);
    b[at + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  static void Put32(std::vector<std::uint8_t>& b, std::size_t value) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
};

// One envelope of one instrument set to: flags, nodes, loop begin and end,
// sustain begin and end.
struct EnvelopeCase {
  const char* name;
  int instrument;
  std::size_t envelope;
  std::uint8_t fields[6];
  const char* reason;  // nullptr: no hazard
};

constexpr std::uint8_t On = 1, Loop = 2, Sustain = 4;

const EnvelopeCase EnvelopeCases[] = {
    {"panning loop end at node 25", 1, TinyIt::Panning, {On | Loop, 2, 0, 25, 0, 0}, "panning envelope loops"},
    {"panning loop begin at 255, envelope off", 2, TinyIt::Panning, {Loop, 2, 255, 1, 0, 0}, "panning envelope loops"},
    {"panning sustain at node 30", 1, TinyIt::Panning, {On | Sustain, 2, 0, 0, 30, 30}, "panning envelope sustains"},
    {"pitch loop end at node 200", 2, TinyIt::Pitch, {On | Loop, 2, 0, 200, 0, 0}, "pitch envelope loops"},
    {"pitch sustain begin at node 25", 1, TinyIt::Pitch, {Sustain, 2, 0, 0, 25, 0}, "pitch envelope sustains"},
    {"volume envelope on with no nodes", 1, TinyIt::Volume, {On, 0, 0, 0, 0, 0}, "volume envelope is on but has no nodes"},
    {"panning envelope on with no nodes", 2, TinyIt::Panning, {On, 0, 0, 0, 0, 0}, "panning envelope is on but has no nodes"},
    {"pitch envelope on with no nodes", 1, TinyIt::Pitch, {On, 0, 0, 0, 0, 0}, "pitch envelope is on but has no nodes"},
    // Near misses: libmodplug never reads these out of range.
    {"panning loop end at node 24", 1, TinyIt::Panning, {On | Loop, 25, 0, 24, 0, 0}, nullptr},
    {"panning nodes out of range, loop and sustain off", 1, TinyIt::Panning, {On, 2, 200, 255, 99, 99}, nullptr},
    {"pitch sustain at node 40, sustain off", 2, TinyIt::Pitch, {On | Loop, 2, 0, 1, 40, 40}, nullptr},
    {"volume loop at node 200 (libmodplug switches it off)", 1, TinyIt::Volume, {On | Loop | Sustain, 2, 0, 200, 0, 99}, nullptr},
    {"envelopes off with no nodes", 1, TinyIt::Pitch, {0, 0, 0, 0, 0, 0}, nullptr},
};

std::vector<std::uint8_t> WithEnvelope(const TinyIt& it, const EnvelopeCase& c) {
  auto bytes = it.Bytes();
  std::memcpy(bytes.data() + it.Instrument(c.instrument) + c.envelope, c.fields, sizeof c.fields);
  return bytes;
}

TEST(ModuleGuardsTest, EachEnvelopeHazardIsFoundWithItsInstrumentAndEachNearMissIsNot) {
  const TinyIt it;
  ASSERT_FALSE(FindModuleHazard(it.Bytes()));
  for (const EnvelopeCase& c : EnvelopeCases) {
    SCOPED_TRACE(c.name);
    const auto bytes = WithEnvelope(it, c);
    // libmodplug itself takes every one of them.
    testing::ApplyTableSettings();
    ModPlugFile* file = ModPlug_Load(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_NE(file, nullptr);
    ModPlug_Unload(file);
    const auto hazard = FindModuleHazard(bytes);
    if (!c.reason) {
      EXPECT_FALSE(hazard) << hazard->reason;
      continue;
    }
    ASSERT_TRUE(hazard);
    EXPECT_EQ(hazard->instrument, c.instrument);
    EXPECT_NE(std::string(hazard->reason).find(c.reason), std::string::npos) << hazard->reason;
  }
}

TEST(ModuleGuardsTest, InstrumentsLibmodplugDoesNotReadAreNotChecked) {
  // The first table row's hazard, in files where libmodplug never reads
  // the instrument's envelopes: no instruments in use, instruments in the
  // old format, or the instrument cut off by the file's end.
  TinyIt unused;
  unused.flags = 1 | 8;
  TinyIt old;
  old.compatible = 0x1FF;
  for (const TinyIt& it : {unused, old}) {
    EXPECT_FALSE(FindModuleHazard(WithEnvelope(it, EnvelopeCases[0])));
  }
  const TinyIt it;
  const auto whole = WithEnvelope(it, EnvelopeCases[3]);  // instrument 2
  const std::size_t end = it.Instrument(2) + TinyIt::InstrumentBytes;
  // libmodplug reads instrument 2 only when the file goes on past its end.
  EXPECT_TRUE(FindModuleHazard(std::span(whole).first(end + 1)));
  for (std::size_t size = 0; size <= end; ++size) {
    ASSERT_FALSE(FindModuleHazard(std::span(whole).first(size))) << size;
  }
}

TEST(ModuleGuardsTest, PackedModulesAreRefusedAndOtherFormatsPass) {
  std::vector<std::uint8_t> packed(300, 0);
  for (const char* tag : {"ziRCONia", "PP20"}) {
    std::memcpy(packed.data(), tag, std::strlen(tag));
    const auto hazard = FindModuleHazard(packed);
    ASSERT_TRUE(hazard) << tag;
    EXPECT_EQ(hazard->instrument, 0);
  }
  EXPECT_FALSE(FindModuleHazard(testing::TinyMod().Bytes()));
  EXPECT_FALSE(FindModuleHazard({}));
  for (int slot = 0; slot < SongSlotCount; ++slot) {
    EXPECT_FALSE(FindModuleHazard(SongModule(slot))) << "slot " << slot;
  }
}

TEST(ModuleGuardsTest, ASlotRefusesAHazardAndLeavesItEmpty) {
  testing::SteppedSlots s;
  const TinyIt it;
  ASSERT_EQ(s.slots.LoadModuleFromMemory(0, it.Bytes()), 1);
  ASSERT_TRUE(s.slots.HoldsModule(0));
  EXPECT_EQ(s.slots.LoadModuleFromMemory(0, WithEnvelope(it, EnvelopeCases[3])), 0);
  EXPECT_FALSE(s.slots.HoldsModule(0));
  EXPECT_EQ(s.slots.PlayModule(0), 0);
}

// An XM cut short 570 bytes in, inside its one instrument's header, which
// declares a sample: libmodplug's loader copies that sample's header from
// 29 bytes further on than it checks, 29 bytes past the file's end.
std::vector<std::uint8_t> CutShortXm() {
  std::vector<std::uint8_t> b(570, 0);
  std::memcpy(b.data(), "Extended Module: cut short", 26);
  b[37] = 0x1A;
  b[58] = 4, b[59] = 1;  // version 1.04
  const std::uint8_t header[] = {20, 1, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 1, 0, 1, 0, 6, 0, 125, 0};
  std::memcpy(b.data() + 60, header, sizeof header);  // header size 276, 1 order, 4 channels, 1 instrument
  const std::size_t instrument = 60 + 276;
  b[instrument] = 29;        // the instrument header's size
  b[instrument + 27] = 1;    // one sample
  return b;
}

// `bytes` placed so that they end where a page no one may read begins: a
// read past them faults.
class BytesBeforeAGuardPage {
 public:
  explicit BytesBeforeAGuardPage(const std::vector<std::uint8_t>& bytes) {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
#else
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
    const std::size_t pages = (bytes.size() + page_ - 1) / page_ + 1;
    size_ = pages * page_;
#ifdef _WIN32
    base_ = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, size_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    DWORD old = 0;
    guarded_ = base_ && VirtualProtect(base_ + size_ - page_, page_, PAGE_NOACCESS, &old);
#else
    void* map = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = map == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(map);
    guarded_ = base_ && mprotect(base_ + size_ - page_, page_, PROT_NONE) == 0;
#endif
    if (guarded_) {
      start_ = base_ + size_ - page_ - bytes.size();
      std::memcpy(start_, bytes.data(), bytes.size());
      length_ = bytes.size();
    }
  }
  ~BytesBeforeAGuardPage() {
#ifdef _WIN32
    if (base_) VirtualFree(base_, 0, MEM_RELEASE);
#else
    if (base_) munmap(base_, size_);
#endif
  }
  bool Ready() const { return guarded_; }
  std::span<const std::uint8_t> Bytes() const { return {start_, length_}; }

 private:
  std::size_t page_ = 0, size_ = 0, length_ = 0;
  std::uint8_t* base_ = nullptr;
  std::uint8_t* start_ = nullptr;
  bool guarded_ = false;
};

TEST(ModuleGuardsTest, ASlotReadsACutShortXmOnlyFromMemoryItOwns) {
  // Handed to libmodplug as they are, these bytes make it read past their
  // end, into the guard page: the test process faults.
  const BytesBeforeAGuardPage guarded(CutShortXm());
  ASSERT_TRUE(guarded.Ready());
  testing::SteppedSlots s;
  ASSERT_EQ(s.slots.LoadModuleFromMemory(0, guarded.Bytes()), 1);
  EXPECT_EQ(s.slots.PlayModule(0), 1);
}

}  // namespace
}  // namespace invitro
