// Other programs the capture runs (ffmpeg): started from an argument list,
// never through a shell, and waited for.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace invitro::capture {

// Runs args[0] (looked up on PATH) to its end; its exit status, or -1 when
// it could not be started or did not exit normally.
int RunProgram(const std::vector<std::string>& args);

// A program reading what we write to its standard input.
class ProgramPipe {
 public:
  ProgramPipe() = default;
  ~ProgramPipe();
  ProgramPipe(const ProgramPipe&) = delete;
  ProgramPipe& operator=(const ProgramPipe&) = delete;

  // Starts args[0] with its standard input on a pipe from us.  A program
  // that ends early makes Write fail (SIGPIPE is ignored from here on).
  bool Start(const std::vector<std::string>& args);
  // Writes all the bytes; false once the program has stopped reading.
  bool Write(const void* bytes, std::size_t count);
  // Closes the pipe (the program sees the end of its input) and waits for
  // it: its exit status, or -1.
  int Finish();

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool failed_ = false;
};

}  // namespace invitro::capture
