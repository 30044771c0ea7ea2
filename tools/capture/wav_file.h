// A 44100 Hz, 16-bit, stereo WAV file written as the sound is made: the
// samples go to disk as they come, and the sizes in the header are filled
// in when the file is finished.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace invitro::capture {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Creates the file with a header for no samples yet.  False when it
  // cannot be written.
  bool Open(const std::string& path);
  // Appends interleaved left/right samples.
  void Append(std::span<const std::int16_t> samples);
  // Fills in the sizes and closes the file; false when any write failed or
  // the sound outgrew what a WAV file can say (4 GB).
  bool Finish();

 private:
  std::FILE* file_ = nullptr;
  std::uint64_t dataBytes_ = 0;
  bool failed_ = false;
};

}  // namespace invitro::capture
