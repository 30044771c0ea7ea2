/*
 * Writes a PCM WAV file in one pass. Open writes a 44-byte header that claims no data, and Append
 * turns samples into little-endian bytes in batches and counts them. Finish seeks back and
 * rewrites the header with the real size, then closes. A failed write sets failed_; after that
 * Append writes nothing and Finish reports false.
 */
#include "tools/capture/wav_file.h"

#include <array>
#include <limits>

#include "platform/sound_device.h"

namespace invitro::capture {
namespace {

constexpr std::size_t HeaderBytes = 44;

void Put32(std::uint8_t* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(std::uint8_t* out, std::uint16_t v) {
  out[0] = static_cast<std::uint8_t>(v);
  out[1] = static_cast<std::uint8_t>(v >> 8);
}

std::array<std::uint8_t, HeaderBytes> Header(std::uint32_t dataBytes) {
  std::array<std::uint8_t, HeaderBytes> h{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                          'f', 'm', 't', ' '};
  // The RIFF size counts everything after its own 8 bytes, 36 header bytes plus the data, so 1000
  // data bytes give 1036.
  Put32(&h[4], 36 + dataBytes);
  Put32(&h[16], 16);
  Put16(&h[20], 1);  // PCM
  Put16(&h[22], SoundChannels);
  Put32(&h[24], SoundRate);
  // Bytes per second: rate times channels times 2 bytes per 16-bit sample.
  Put32(&h[28], SoundRate * SoundChannels * 2);
  Put16(&h[32], SoundChannels * 2);
  Put16(&h[34], 16);
  h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
  Put32(&h[40], dataBytes);
  return h;
}

}  // namespace

WavWriter::~WavWriter() {
  if (file_) std::fclose(file_);
}

bool WavWriter::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  const auto header = Header(0);
  failed_ = std::fwrite(header.data(), 1, header.size(), file_) != header.size();
  return !failed_;
}

void WavWriter::Append(std::span<const std::int16_t> samples) {
  if (!file_ || failed_) return;
  // Little end first, as the file wants, whatever the machine.
  std::array<std::uint8_t, 4096> bytes;
  while (!samples.empty()) {
    // At most 2048 samples per batch, since each takes two bytes of the buffer.
    const std::size_t n = std::min(samples.size(), bytes.size() / 2);
    for (std::size_t i = 0; i < n; ++i) Put16(&bytes[2 * i], static_cast<std::uint16_t>(samples[i]));
    if (std::fwrite(bytes.data(), 1, 2 * n, file_) != 2 * n) failed_ = true;
    dataBytes_ += 2 * n;
    samples = samples.subspan(n);
  }
}

bool WavWriter::Finish() {
  if (!file_) return false;
  // 36 plus the data size must fit the 32-bit RIFF field, hence this limit.
  bool ok = !failed_ && dataBytes_ <= std::numeric_limits<std::uint32_t>::max() - 36;
  if (ok) {
    const auto header = Header(static_cast<std::uint32_t>(dataBytes_));
    ok = std::fseek(file_, 0, SEEK_SET) == 0 &&
         std::fwrite(header.data(), 1, header.size(), file_) == header.size();
  }
  // Closed even on failure, and file_ is cleared so the destructor does not close it again.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}

}  // namespace invitro::capture
