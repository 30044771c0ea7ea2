// How long a module file must be, by its own headers: where its last
// pattern or sample ends.  Both players read a module cut short without a
// word (its missing samples play as silence), so a download or copy cut
// short is found by this instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace invitro::tools {

// The bytes the module's headers account for (its headers, patterns and
// sample data; anything a tracker adds after them is not counted).  `type`
// is libopenmpt's ("mod", "stk", "s3m", "xm", "it"); `channels` the
// channels it found (a MOD's pattern size).  0 for another type.
std::size_t ModuleExtent(std::span<const std::uint8_t> bytes, const std::string& type, int channels);

}  // namespace invitro::tools
