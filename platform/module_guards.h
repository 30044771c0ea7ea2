// What libmodplug would read outside its own tables while it plays a
// module, found in the module's bytes before libmodplug sees them.  The
// song slots refuse such a module (its slot stays empty, as for one that
// cannot be read), and scripts/use-song refuses it with the reason.
//
// The hazards, found by fuzzing the song slots (fuzz/) and by reading the
// envelope code the fuzzer led to, each checked where libmodplug 0.8.9
// goes wrong:
//   - An IT instrument (the file's flags use instruments, instrument
//     format 2.00 or later) whose panning or pitch envelope has its loop on
//     with a loop node of 25 or more, or its sustain on with a sustain node
//     of 25 or more.  An IT envelope holds at most 25 nodes; libmodplug
//     checks the volume envelope's loop and sustain nodes but not these, and
//     the mixer then indexes the envelope's 32-node table with them (up to
//     255), reading past it and, for the pitch envelope, past the
//     instrument.
//   - An IT instrument with an envelope switched on but no nodes: the mixer
//     reads the node before the first.
//   - A packed module (MMCMP "ziRCONia" or PowerPacker "PP20"): libmodplug
//     unpacks it itself, so its contents cannot be checked beforehand.
// A module a tracker saved never has any of these.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace invitro {

struct ModuleHazard {
  int instrument = 0;  // numbered from 1 as trackers show them; 0: the whole file
  const char* reason = "";  // what is wrong, one clause, no instrument number
};

// The first hazard in `module`, or nothing when libmodplug may play it.
std::optional<ModuleHazard> FindModuleHazard(std::span<const std::uint8_t> module);

}  // namespace invitro
