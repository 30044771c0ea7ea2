#include "tools/capture/program_pipe.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

extern char** environ;

namespace invitro::capture {
namespace {

std::vector<char*> Argv(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int RunProgram(const std::vector<std::string>& args) {
  auto argv = Argv(args);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return Wait(pid);
}

ProgramPipe::~ProgramPipe() { Finish(); }

bool ProgramPipe::Start(const std::vector<std::string>& args) {
  std::signal(SIGPIPE, SIG_IGN);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
#ifdef F_SETPIPE_SZ
  // A frame or so of slack between us and the reader (best effort).
  fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
#endif
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  auto argv = Argv(args);
  const bool started = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(ends[0]);
  if (!started) {
    close(ends[1]);
    pid_ = -1;
    return false;
  }
  fd_ = ends[1];
  return true;
}

bool ProgramPipe::Write(const void* bytes, std::size_t count) {
  const auto* p = static_cast<const char*>(bytes);
  while (count > 0 && !failed_ && fd_ >= 0) {
    const ssize_t n = write(fd_, p, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      break;
    }
    p += n;
    count -= static_cast<std::size_t>(n);
  }
  return count == 0 && !failed_;
}

int ProgramPipe::Finish() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (pid_ < 0) return -1;
  const int status = Wait(pid_);
  pid_ = -1;
  return failed_ ? -1 : status;
}

}  // namespace invitro::capture
