// Starting a program of the build and waiting for it.
#include "real/support/program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

RealProgram::RealProgram(const std::vector<std::string>& args, const std::filesystem::path& output,
                         const std::vector<std::pair<std::string, std::string>>& environment,
                         const std::filesystem::path& errors, long fileSizeLimit) {
  // The argument pointers point into args' own strings and the list ends in the null execv needs.
  // It is built before the fork, so the child, which gets a copy of this memory, has it ready.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Only the child enters the block below. If the fork fails, pid_ stays -1: Wait then returns -1
  // at once and the destructor does nothing.
  pid_ = fork();
  if (pid_ == 0) {
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    if (errors.empty())
      dup2(null, 2);
    else
      dup2(open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    // The reader keeps where it stopped in the user's state folder: a test's
    // run keeps it beside its output instead, unless the test names one.
    setenv("XDG_STATE_HOME", (output.parent_path() / "state").c_str(), 1);
    // These come after XDG_STATE_HOME and overwrite, so a test that names that variable wins.
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    if (fileSizeLimit >= 0) {
      rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
      signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the program
    }
    // args[0] is taken as a path, without a search of PATH. _exit is reached only when execv
    // failed, and skips the exit handlers inherited from the test.
    execv(argv[0], argv.data());
    _exit(127);
  }
}

RealProgram::~RealProgram() {
  // Once Wait has reaped the process its number may belong to another one, so ended_ keeps the
  // kill from it.
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

int RealProgram::Wait(int seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (pid_ > 0 && std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

std::vector<pid_t> RealProgram::Children() const {
  std::vector<pid_t> children;
  std::error_code ec;
  // The kernel lists children for each thread that started them, so every thread's list is read.
  std::filesystem::path tasks = "/proc/" + std::to_string(pid_) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
    std::ifstream in(task.path() / "children");
    pid_t child;
    while (in >> child) children.push_back(child);
  }
  return children;
}
