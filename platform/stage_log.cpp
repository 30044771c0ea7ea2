/*
 * Builds one log state on first use, reading INVITRO_LOG_STAGES then and timing every line from
 * that moment. Stage writes a line only when enabled; FramePresented counts frames and writes the
 * first, then at most one count a second.
 */
#include "platform/stage_log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace invitro::stage_log {
namespace {

using Clock = std::chrono::steady_clock;

struct State {
  bool enabled = false;
  Clock::time_point start{};
  Clock::time_point lastCount{};
  long long frames = 0;
};

State& Log() {
  static State state = [] {
    State s;
    const char* value = std::getenv("INVITRO_LOG_STAGES");
    // Any value but "" or "0" turns logging on, so "1" and "false" both enable it.
    s.enabled = value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
    s.start = Clock::now();
    s.lastCount = s.start;
    return s;
  }();
  return state;
}

double MillisecondsSince(Clock::time_point start, Clock::time_point now) {
  return std::chrono::duration<double, std::milli>(now - start).count();
}

void Write(State& log, Clock::time_point now, const char* stage, const char* detail) {
  // One call a line, so a line is never split by another thread's output.
  std::fprintf(stderr, "invitro: %.1f ms, %lld presented: %s%s%s\n",
               MillisecondsSince(log.start, now), log.frames, stage, detail != nullptr ? ": " : "",
               detail != nullptr ? detail : "");
}

}  // namespace

bool Enabled() { return Log().enabled; }

void Stage(const char* stage, const char* detail) {
  State& log = Log();
  if (log.enabled) Write(log, Clock::now(), stage, detail);
}

void FramePresented() {
  State& log = Log();
  if (!log.enabled) return;
  ++log.frames;
  const auto now = Clock::now();
  // For example, with the first frame at 400 ms, a frame at 1200 ms writes nothing and one at 1450
  // ms writes the count.
  if (log.frames == 1) {
    Write(log, now, "the first frame is presented", nullptr);
    log.lastCount = now;
  } else if (now - log.lastCount >= std::chrono::seconds(1)) {
    Write(log, now, "frames go on", nullptr);
    log.lastCount = now;
  }
}

}  // namespace invitro::stage_log
