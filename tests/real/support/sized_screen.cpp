// A private Xvfb of a chosen size (sized_screen.h).
#include "real/support/sized_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

SizedScreen::SizedScreen(int32_t width, int32_t height) : width_(width), height_(height) {
  // On failure the pid is -1 and why_ holds the reason, so Ok() is false and the destructor leaves
  // everything alone.
  pid_ = XServer_Launch(width, height, &display_, &why_);
}

SizedScreen::~SizedScreen() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::vector<std::pair<std::string, std::string>> SizedScreen::Environment() const {
  return {{"DISPLAY", display_}, {"SDL_VIDEODRIVER", "x11"}};
}

int SizedScreen::Run(const std::vector<std::string>& args, std::string* out) const {
  // env sets DISPLAY for this one program, so the test process keeps its own screen. It then
  // becomes that program, whose exit code comes back unchanged.
  std::vector<std::string> all = {"env", "DISPLAY=" + display_};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(all, out);
}

bool SizedScreen::XDoTool(const std::vector<std::string>& args) const {
  std::vector<std::string> all = {"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  return Run(all) == 0;
}

std::vector<Rgb8> SizedScreen::Shot() const {
  std::string raw;
  if (Run({"import", "-window", "root", "-depth", "8", "rgb:-"}, &raw) != 0) return {};
  size_t n = size_t(width_) * size_t(height_);
  // Three bytes a pixel are expected, 6220800 for 1920 x 1080. Any other length gives an empty
  // shot, so the copy below fits exactly.
  if (raw.size() != n * 3) return {};
  std::vector<Rgb8> shot(n);
  std::memcpy(shot.data(), raw.data(), raw.size());
  return shot;
}

bool SizedScreen::Window(const std::string& title, int32_t* x, int32_t* y, int32_t* w,
                         int32_t* h) const {
  std::string id;
  // xdotool takes the name as a regular expression. The anchors make it match the whole title, but
  // special characters in title keep their meaning.
  if (Run({"timeout", "10", "xdotool", "search", "--sync", "--onlyvisible", "--name",
           "^" + title + "$"},
          &id) != 0)
    return false;
  // The search prints one window id a line, and the first is taken.
  id = id.substr(0, id.find('\n'));
  std::string geometry;
  if (Run({"xdotool", "getwindowgeometry", "--shell", id}, &geometry) != 0) return false;
  std::istringstream lines(geometry);
  std::string line;
  int found = 0;
  while (std::getline(lines, line)) {
    auto value = [&](const char* key, int32_t* to) {
      size_t n = std::strlen(key);
      // A line such as WIDTH=1920 is matched by its start, and the number read from just behind
      // the key.
      if (line.compare(0, n, key) == 0) {
        *to = std::atoi(line.c_str() + n);
        found++;
      }
    };
    value("X=", x);
    value("Y=", y);
    value("WIDTH=", w);
    value("HEIGHT=", h);
  }
  // All four values must have been seen. On false some of the outputs may already have been
  // written.
  return found == 4;
}
