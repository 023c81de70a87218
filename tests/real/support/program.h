// A program of this build run in a process of its own, as the end-to-end
// tests run the reader: standard input from /dev/null (no terminal, as
// from the desktop), standard output into a file, standard error dropped
// or into a file of its own, a few environment variables set for it alone
// (XDG_STATE_HOME the folder "state" beside the output unless they name it,
// so that no run keeps its reading state in the user's own folder), and,
// when fileSizeLimit is not -1, no file it writes larger than that (a write
// past it fails with EFBIG, as on a disk with no more room).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class RealProgram {
 public:
  // Starts args[0] with args (its own name first).
  RealProgram(const std::vector<std::string>& args, const std::filesystem::path& output,
              const std::vector<std::pair<std::string, std::string>>& environment = {},
              const std::filesystem::path& errors = {}, long fileSizeLimit = -1);
  // Kills it when it is still running.
  ~RealProgram();
  RealProgram(const RealProgram&) = delete;
  RealProgram& operator=(const RealProgram&) = delete;

  // The exit code once it ends within seconds; -1 when it did not, or it
  // ended by a signal.
  int Wait(int seconds);

  pid_t Pid() const { return pid_; }
  // The processes it started that are still its children.
  std::vector<pid_t> Children() const;

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
};
