// A private Xvfb for the test process, and the desktop tools around it.
#include "real/support/xserver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

// Memory that the desktop's own libraries keep to the end of the process
// (SDL's D-Bus connection for the screen saver and input methods, Xlib's
// caches) is theirs, not the reader's: the sanitized build's leak check
// leaves it out.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer finds this function by its name, hence the C linkage, and reads one pattern a
  // line.
  return "leak:libdbus-1.so\n"
         "leak:libX11.so\n"
         "leak:libxcb.so\n";
}

namespace {

// The server XServer_Need started, 0 while there is none. One from a direct XServer_Launch belongs
// to its caller.
pid_t g_server = 0;

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  // An unset PATH falls back to the two usual folders.
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

void StopServer() {
  if (g_server > 0) {
    kill(g_server, SIGTERM);
    waitpid(g_server, nullptr, 0);
    // Cleared so that a second call cannot signal a number that is no longer ours.
    g_server = 0;
  }
}

bool StartServer(std::string* why) {
  std::string display;
  pid_t pid = XServer_Launch(kScreenWidth, kScreenHeight, &display, why);
  if (pid <= 0) return false;
  g_server = pid;
  std::atexit(StopServer);
  // Set in the test process itself, so that its own SDL and every program it starts later use this
  // screen. That is why the server has to be up before SDL opens its video.
  setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  return true;
}

}  // namespace

// Xvfb picks a free display itself and writes its number to the pipe once
// it takes connections, so parallel test processes never collide.
pid_t XServer_Launch(int32_t width, int32_t height, std::string* display, std::string* why) {
  int fds[2];
  if (pipe(fds) != 0) {
    *why = "no pipe";
    return -1;
  }
  pid_t pid = fork();
  if (pid < 0) {
    *why = "cannot fork";
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (pid == 0) {
    // The signal is kept across exec. The kernel sends it when the thread that forked ends, so the
    // launching thread has to live as long as the server is wanted.
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives the test
    setpgid(0, 0);                     // nor dies of a signal meant for the test's group
    close(fds[0]);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    // The pipe's write end stays open across exec, and Xvfb is told its number.
    std::string fd = std::to_string(fds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's copy closed, an Xvfb that dies early ends the read at once instead of using
  // up the 10 s.
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The number may come in pieces, so it is whole only once the newline is there. The 10 s apply
  // to each wait.
  while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
    char buffer[32];
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, size_t(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    // The child may still be running or have ended already. Signalling and waiting cover both, and
    // leave no zombie.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    *why = "Xvfb did not start at " + std::to_string(width) + "x" + std::to_string(height);
    return -1;
  }
  // The bytes "7" and a newline become the display ":7".
  number.erase(number.find('\n'));
  *display = ":" + number;
  return pid;
}

// The server is tried for once in a process, and later calls get the same answer and reason. The
// lock is held through the start, so a second thread waits for the result instead of starting
// another.
bool XServer_Need(std::string* why) {
  static std::mutex lock;
  static bool tried = false, ok = false;
  static std::string reason;
  std::lock_guard<std::mutex> g(lock);
  if (!tried) {
    tried = true;
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
      if (!OnPath(tool)) {
        reason =
            std::string("no ") + tool + " on this machine (scripts/install-deps.sh installs it)";
        break;
      }
    }
    // A missing tool has left its reason, and then no server is started. Otherwise StartServer
    // fills in the reason if it fails.
    ok = reason.empty() && StartServer(&reason);
  }
  if (!ok && why) *why = reason;
  return ok;
}

// Runs a program found on PATH to its end, with no time limit of its own. The result is its exit
// code, 127 when it could not be started, or -1 when the pipe or fork failed or a signal ended it.
int RunProgram(const std::vector<std::string>& args, std::string* out) {
  int fds[2];
  if (out && pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(out ? fds[1] : null, 1);
    dup2(null, 2);
    if (out) {
      // Standard output is already a copy of the write end, so both originals can go.
      close(fds[0]);
      close(fds[1]);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (out) {
    // The read below ends only when no write end is left open, this one included. The output is
    // read before the wait, because a program that fills the pipe would block and never end.
    close(fds[1]);
    out->clear();
    char buffer[65536];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out->append(buffer, size_t(n));
    close(fds[0]);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool XDoTool(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"xdotool"};
  // The tool inherits DISPLAY from this process, so XServer_Need must have succeeded first.
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(all) == 0;
}

std::vector<Rgb8> ScreenShot() {
  std::string raw;
  if (RunProgram({"import", "-window", "root", "-depth", "8", "rgb:-"}, &raw) != 0) return {};
  size_t n = size_t(kScreenWidth) * kScreenHeight;
  // The pixels are copied as raw bytes, so a picture of any other size is refused.
  if (raw.size() != n * 3) return {};
  std::vector<Rgb8> shot(n);
  std::memcpy(shot.data(), raw.data(), raw.size());
  return shot;
}

bool FindWindow(const std::string& title, int32_t* x, int32_t* y) {
  std::string id;
  if (RunProgram({"timeout", "10", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                  "^" + title + "$"},
                 &id) != 0)
    return false;
  id = id.substr(0, id.find('\n'));
  std::string geometry;
  if (RunProgram({"xdotool", "getwindowgeometry", "--shell", id}, &geometry) != 0) return false;
  std::istringstream lines(geometry);
  std::string line;
  bool gotX = false, gotY = false;
  while (std::getline(lines, line)) {
    // Only a line that starts with the key counts. The comma stores the number and then yields
    // true, so X=320 sets x to 320 and gotX to true.
    if (line.rfind("X=", 0) == 0) gotX = (*x = std::atoi(line.c_str() + 2), true);
    if (line.rfind("Y=", 0) == 0) gotY = (*y = std::atoi(line.c_str() + 2), true);
  }
  return gotX && gotY;
}

bool FocusWindow(const std::string& title) {
  // windowfocus acts on the window the search just found, and sets the focus without needing a
  // window manager. When no such window shows up, timeout ends the tool with a code other than 0,
  // and the result is false.
  return RunProgram({"timeout", "10", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                     "^" + title + "$", "windowfocus", "--sync"}) == 0;
}
