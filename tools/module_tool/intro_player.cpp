/*
 * Loads a module with the intro's libmodplug settings, pulls interleaved 16-bit stereo from it in
 * chunks, and wraps such PCM in a WAV header. A handle from LoadForIntro feeds RenderForIntro,
 * whose output WavBytes packages.
 */
#include "intro_player.h"

#include "byte_writer.h"
#include "platform/module_player.h"

namespace invitro::tools {

ModPlugHandle LoadForIntro(std::span<const std::uint8_t> module) {
  ApplyModulePlayerSettings();  // also clears what the last render left in the mixer
  ModPlugHandle file(ModPlug_Load(module.data(), static_cast<int>(module.size())));
  if (file) ModPlug_SetMasterVolume(file.get(), IntroMasterVolume);
  return file;
}

std::vector<std::int16_t> RenderForIntro(ModPlugFile* file, std::size_t maxFrames) {
  constexpr std::size_t ChunkFrames = 4096;
  std::vector<std::int16_t> pcm;
  std::vector<std::int16_t> chunk(ChunkFrames * 2);
  // A frame is two int16 values, four bytes, so pcm.size()/2 counts frames: maxFrames 10000 reads
  // 4096, 4096, then 1808.
  while (pcm.size() / 2 < maxFrames) {
    const std::size_t want = std::min(ChunkFrames, maxFrames - pcm.size() / 2);
    const int bytes = ModPlug_Read(file, chunk.data(), static_cast<int>(want * 4));
    // A non-positive read ends the loop, so fewer than maxFrames frames may come back.
    if (bytes <= 0) break;
    pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + bytes / 2);
  }
  return pcm;
}

std::vector<std::uint8_t> WavBytes(std::span<const std::int16_t> interleaved) {
  const auto dataBytes = static_cast<std::uint32_t>(interleaved.size() * 2);
  ByteWriter out;
  out.Raw("RIFF");
  out.U32(36 + dataBytes);
  out.Raw("WAVE");
  out.Raw("fmt ");
  out.U32(16);
  out.U16(1);  // PCM
  out.U16(2);
  out.U32(SoundRate);
  out.U32(SoundRate * 4);
  out.U16(4);
  out.U16(16);
  out.Raw("data");
  out.U32(dataBytes);
  for (std::int16_t value : interleaved) out.U16(value);
  return out.take();
}

}  // namespace invitro::tools
