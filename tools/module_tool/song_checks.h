// Structural checks shared by the module writers: each throws
// std::invalid_argument naming the song and the fault.
#pragma once

#include <stdexcept>
#include <string>

#include "song_model.h"

namespace invitro::tools {

inline void Require(bool condition, const Song& song, const std::string& what) {
  if (!condition) throw std::invalid_argument("song \"" + song.title + "\": " + what);
}

// Every order names an existing pattern; every pattern has `channels` cells
// per row and as many rows as it says; every instrument number in a cell
// names an existing instrument; volumes lie in 0..64.
inline void RequireConsistentSong(const Song& song) {
  Require(song.channels >= 1, song, "needs at least one channel");
  Require(!song.orders.empty(), song, "has no orders");
  for (int order : song.orders) {
    Require(order >= 0 && order < static_cast<int>(song.patterns.size()), song,
            "order names missing pattern " + std::to_string(order));
  }
  for (std::size_t p = 0; p < song.patterns.size(); ++p) {
    const Pattern& pattern = song.patterns[p];
    Require(pattern.rows >= 1 && static_cast<int>(pattern.cells.size()) == pattern.rows, song,
            "pattern " + std::to_string(p) + " has a wrong row count");
    for (const auto& row : pattern.cells) {
      Require(static_cast<int>(row.size()) == song.channels, song,
              "pattern " + std::to_string(p) + " has a row with a wrong channel count");
      for (const Cell& cell : row) {
        Require(cell.instrument <= song.instruments.size(), song,
                "pattern " + std::to_string(p) + " uses missing instrument " + std::to_string(cell.instrument));
        Require(cell.volume >= -1 && cell.volume <= 64, song,
                "pattern " + std::to_string(p) + " has a volume outside 0..64");
        Require(cell.note <= KeyOff, song, "pattern " + std::to_string(p) + " has a note beyond B-7");
      }
    }
  }
  for (const Instrument& instrument : song.instruments) {
    const Sample& s = instrument.sample;
    Require(s.volume >= 0 && s.volume <= 64, song, "sample \"" + s.name + "\" has a volume outside 0..64");
    Require(s.loopStart >= 0 && s.loopLength >= 0 &&
                s.loopStart + s.loopLength <= static_cast<int>(s.data.size()),
            song, "sample \"" + s.name + "\" loops beyond its end");
  }
}

}  // namespace invitro::tools
