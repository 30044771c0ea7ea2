// Another program the capture runs (ffmpeg), started from an argument list,
// never through a shell, with pipes from us into it: the first pipe is its
// standard input, the next ones its descriptors 3, 4, ... (ffmpeg reads them
// as pipe:0, pipe:3, ...).  Its standard output goes to our standard error,
// so ours stays empty.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace invitro::capture {

class ProgramPipes {
 public:
  ProgramPipes() = default;
  ~ProgramPipes();
  ProgramPipes(const ProgramPipes&) = delete;
  ProgramPipes& operator=(const ProgramPipes&) = delete;

  // Starts args[0] (looked up on PATH when it has no slash) with `pipes`
  // pipes from us.  False, with the reason in `error`, when it cannot be
  // started.  SIGPIPE is ignored from here on: a program that ends early
  // makes the writes fail instead.
  bool Start(const std::vector<std::string>& args, int pipes, std::string& error);

  // Hands `bytes` to pipe `pipe` and writes what it takes now, without
  // waiting; the rest goes in Drain.  The bytes must stay as they are until
  // Drain returns.
  void Offer(int pipe, std::span<const std::uint8_t> bytes);
  // Waits until every pipe has taken all it was offered, writing to
  // whichever pipe has room, so the program may read its inputs in any
  // order.  False once the program has stopped reading one of them.
  bool Drain();

  // Closes the pipes (the program sees its inputs end) and waits for it.
  // True when it took every byte and exited with status 0; otherwise false,
  // with what went wrong in `failure` ("exited with status 1", ...).
  bool Finish(std::string& failure);

 private:
  struct Pipe {
    int fd = -1;
    std::span<const std::uint8_t> pending;
  };
  bool WriteSome(Pipe& pipe);
  void Close();

  std::vector<Pipe> pipes_;
  pid_t pid_ = -1;
  bool failed_ = false;
};

}  // namespace invitro::capture
