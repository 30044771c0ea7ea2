#include "tools/capture/program_pipe.h"

#ifdef _WIN32

namespace invitro::capture {

// Only the Linux build starts other programs: on Windows, where the golden
// capture runs under wine, starting one fails as when ffmpeg is missing.
ProgramPipes::~ProgramPipes() = default;
bool ProgramPipes::Start(const std::vector<std::string>&, int, std::string& error) {
  error = "other programs are started by the Linux build only";
  return false;
}
void ProgramPipes::Offer(int, std::span<const std::uint8_t>) {}
bool ProgramPipes::Drain() { return false; }
bool ProgramPipes::Finish(std::string& failure) {
  failure = "never started";
  return false;
}

}  // namespace invitro::capture

#else

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace invitro::capture {
namespace {

// Descriptors below this may be targets of the child's dup2 (0 to 2, and 3
// onwards for the extra pipes); our own ends are kept above them.
constexpr int FirstFreeDescriptor = 10;

std::vector<char*> Argv(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// A close-on-exec copy of `fd` at FirstFreeDescriptor or above, so that no
// dup2 in the child lands on another pipe's end before it is copied.
int MoveHigh(int fd) {
  if (fd < 0 || fd >= FirstFreeDescriptor) return fd;
  const int high = fcntl(fd, F_DUPFD_CLOEXEC, FirstFreeDescriptor);
  close(fd);
  return high;
}

}  // namespace

ProgramPipes::~ProgramPipes() {
  std::string ignored;
  Finish(ignored);
}

bool ProgramPipes::Start(const std::vector<std::string>& args, int pipes, std::string& error) {
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<int> readEnds;
  const auto closeAll = [&] {
    for (int fd : readEnds) close(fd);
    Close();
  };
  for (int i = 0; i < pipes; ++i) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
      error = std::string("cannot make a pipe: ") + std::strerror(errno);
      closeAll();
      return false;
    }
    readEnds.push_back(MoveHigh(ends[0]));
    pipes_.push_back({MoveHigh(ends[1]), {}});
#ifdef F_SETPIPE_SZ
    // A frame or so of slack between us and the reader (best effort).
    fcntl(pipes_.back().fd, F_SETPIPE_SZ, 1 << 20);
#endif
    fcntl(pipes_.back().fd, F_SETFL, O_NONBLOCK);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int i = 0; i < pipes; ++i) {
    posix_spawn_file_actions_adddup2(&actions, readEnds[i], i == 0 ? STDIN_FILENO : 2 + i);
  }
  posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  auto argv = Argv(args);
  const int spawned = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  for (int fd : readEnds) close(fd);
  readEnds.clear();
  if (spawned != 0) {
    error = "cannot start '" + args[0] + "': " + std::strerror(spawned);
    pid_ = -1;
    Close();
    return false;
  }
  return true;
}

void ProgramPipes::Offer(int pipe, std::span<const std::uint8_t> bytes) {
  Pipe& p = pipes_.at(static_cast<std::size_t>(pipe));
  p.pending = bytes;
  if (!failed_) WriteSome(p);
}

bool ProgramPipes::WriteSome(Pipe& pipe) {
  while (!pipe.pending.empty()) {
    const ssize_t n = write(pipe.fd, pipe.pending.data(), pipe.pending.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) return true;
      failed_ = true;  // EPIPE: the program has closed its end
      return false;
    }
    pipe.pending = pipe.pending.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

bool ProgramPipes::Drain() {
  std::vector<pollfd> waiting;
  while (!failed_) {
    waiting.clear();
    for (const Pipe& p : pipes_) {
      if (!p.pending.empty()) waiting.push_back({p.fd, POLLOUT, 0});
    }
    if (waiting.empty()) return true;
    if (poll(waiting.data(), waiting.size(), -1) < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      break;
    }
    for (Pipe& p : pipes_) {
      if (!p.pending.empty() && !WriteSome(p)) break;
    }
  }
  return false;
}

void ProgramPipes::Close() {
  for (Pipe& p : pipes_) {
    if (p.fd >= 0) close(p.fd);
  }
  pipes_.clear();
}

bool ProgramPipes::Finish(std::string& failure) {
  Close();
  if (pid_ < 0) {
    failure = "was not started";
    return false;
  }
  int status = 0;
  pid_t waited;
  while ((waited = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  if (waited < 0) {
    failure = std::string("could not be waited for: ") + std::strerror(errno);
  } else if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    failure = "was ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
  } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    failure = "exited with status " + std::to_string(WEXITSTATUS(status));
  } else if (failed_) {
    failure = "stopped reading before the end";
  } else {
    return true;
  }
  return false;
}

}  // namespace invitro::capture

#endif
