// The real system service over SDL and the C++ library.
#include "platform/message_box_real.h"
#include "platform/system.h"
#include "platform/system_address.h"
#include "platform/window_owner.h"

#include <SDL.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>

namespace {
// Taken when the process image is set up, so the clock counts from the start.
const auto g_processStart = std::chrono::steady_clock::now();
}  // namespace

uint32_t Sys_Milliseconds() {
  auto elapsed = std::chrono::steady_clock::now() - g_processStart;
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void Sys_Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void* Sys_HeapAlloc(size_t n) { return std::calloc(1, n == 0 ? 1 : n); }

void Sys_HeapFree(void* block) { std::free(block); }

namespace {

// The process showing the box while the box is up, else 0; read by the
// signal handler.
volatile sig_atomic_t g_boxProcess = 0;

// A signal while a box is up ends the reader, and the box with it.
void EndWithTheBox(int) {
  pid_t box = pid_t(g_boxProcess);
  if (box > 0) kill(box, SIGKILL);
  _exit(3);
}

// The signals that end the reader, with what they did before the box.
struct BoxSignals {
  static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
  struct sigaction saved[3];
  struct sigaction savedChild;
  BoxSignals() {
    struct sigaction end {};
    end.sa_handler = EndWithTheBox;
    sigemptyset(&end.sa_mask);
    // A signal the reader was started ignoring (SIGINT of a job in the
    // background) stays ignored.
    for (int i = 0; i < 3; i++) {
      sigaction(kSignals[i], nullptr, &saved[i]);
      if (saved[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &end, nullptr);
    }
    // The box's process is waited for here, whatever a launcher set.
    struct sigaction child {};
    child.sa_handler = SIG_DFL;
    sigemptyset(&child.sa_mask);
    sigaction(SIGCHLD, &child, &savedChild);
  }
  ~BoxSignals() {
    for (int i = 0; i < 3; i++) sigaction(kSignals[i], &saved[i], nullptr);
    sigaction(SIGCHLD, &savedChild, nullptr);
  }
};

// Runs the box program and waits for it; true when it showed the box.
bool ShowInItsOwnProcess(const char* helper, const char* caption, const char* text) {
  // Everything the child needs is made before the fork: between fork and
  // exec it may only make system calls.
  char* argv[] = {const_cast<char*>("tavrik-message-box"), const_cast<char*>(caption),
                  const_cast<char*>(text), nullptr};
  pid_t parent = getpid();
  sigset_t none;
  sigemptyset(&none);
  pid_t pid = fork();
  if (pid == 0) {
    // Killed when the thread that waits for it dies, SIGKILL included.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);  // it died before that was set
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    for (int s : BoxSignals::kSignals) sigaction(s, &plain, nullptr);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(helper, argv);
    _exit(1);
  }
  if (pid < 0) return false;
  g_boxProcess = pid;
  int status = 0;
  pid_t got;
  do { got = waitpid(pid, &status, 0); } while (got < 0 && errno == EINTR);
  g_boxProcess = 0;
  return got == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::mutex g_boxLock;  // one box at a time

}  // namespace

// DIVERGES(message-box-own-process): the original's box ran on the failing
// thread inside the reader; SDL's box, which stood in for it, needed the X
// server's own fonts (a server without them showed no box at all, only a
// line on standard error), forked a process that outlived a killed reader,
// and left a signal unanswered while it waited; the box is now drawn by a
// process of its own with the text service's fonts, killed with the reader,
// and a SIGTERM, SIGINT or SIGHUP while it is up ends both (exit code 3).
void Sys_MessageBox(const char* text, const char* caption) {
  if (!text) text = "";
  if (!caption) caption = "";
  std::lock_guard<std::mutex> one(g_boxLock);
  BoxSignals signals;
  bool shown = false;
  if (const char* helper = MessageBoxReal_HelperPath()) {
    shown = ShowInItsOwnProcess(helper, caption, text);
  } else {
    // No box program installed: SDL's box in this process, its own process
    // killed with this thread.
    MessageBoxReal_KillChildrenWithParent();
    shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text,
                                     Platform_MessageBoxOwner()) == 0;
  }
  if (!shown) std::fprintf(stderr, "%s: %s\n", caption, text);
}

bool Sys_HasTerminal() { return isatty(STDIN_FILENO) || isatty(STDERR_FILENO); }

// The desktop opens the address without a shell.
bool Sys_OpenAddress(const char* address) {
  std::string url;
  if (!SysAddress_Normalize(address, &url)) return false;  // refused: nothing opened
  if (SDL_OpenURL(url.c_str()) != 0) return false;
  // DIVERGES(address-gives-way): the original's full-screen display stayed
  // in front of the browser or mail program it had started, so a link
  // seemed to do nothing; a full-screen reader now minimises, and comes
  // back full-screen when the reader returns to it.
  Platform_GiveWayToDesktop();
  return true;
}

struct SysThread {
  std::thread thread;
};

SysThread* Sys_CreateThread(void (*fn)(void*), void* parameter) {
  try {
    return new SysThread{std::thread(fn, parameter)};
  } catch (const std::system_error&) { return nullptr; }
}

void Sys_JoinThread(SysThread* thread) {
  if (!thread) return;
  if (thread->thread.joinable()) thread->thread.join();
  delete thread;
}

void Sys_ExitProcess(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}
