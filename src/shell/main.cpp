// The program: the command line, the magazine's folder, then the reader.
//
//   tavrik [--window] [--scale N] [--integer] [--filter nearest|linear] [--export-utf8]
//          [--cd IMAGE] [--resume] [--mute-unfocused] [--no-confirm-links] [FOLDER]
//   tavrik [the same options] --author DIR
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include "base/magazine.h"

#include "platform/cd_image.h"
#include "platform/system.h"
#include "resources/archive.h"
#include "shell/reading_state.h"
#include "shell/winmain.h"

// Memory that the desktop's own libraries keep to the end of the process
// (the D-Bus connection of the screen saver and input methods, Xlib's
// caches) is theirs: a sanitized build's leak check leaves it out.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libX11.so\n"
         "leak:libxcb.so\n";
}

namespace {

const char kVersion[] = "tavrik 2.0 (the reader of the Tavrik disk magazine, issue 2)\n";

const char kUsage[] =
    "usage: tavrik [--window] [--scale N] [--integer] [--filter nearest|linear]\n"
    "              [--export-utf8] [--cd IMAGE] [--resume] [--mute-unfocused]\n"
    "              [--no-confirm-links] [FOLDER]\n"
    "       tavrik [the same options] --author DIR\n"
    "Opens the magazine in FOLDER (the current folder when none is given): its\n"
    "tavrik.rs, the three tunes beside it, and tavrik.cfg when the setup was saved.\n"
    "\n"
    "  --window     a window of 640 x 480 times the scale instead of the full screen\n"
    "               (Alt+Enter switches between the two while reading)\n"
    "  --scale N    the window's size: 640 x 480 times N (1 to 8); without it the\n"
    "               largest that fits the desktop; the setup dialog grows with it\n"
    "  --integer    the picture only at whole multiples of 640 x 480: full-screen\n"
    "               the largest that fits, black around it (I switches while reading)\n"
    "  --filter F   how a scale that is not whole is drawn: nearest (each pixel the\n"
    "               page's pixel under it, the default) or linear (smoothed)\n"
    "  --author DIR author mode: the magazine is the folder tree DIR, laid out as\n"
    "               the archive is (DIR/ARTS/menu.TK2, DIR/DATA/panel.png, ...) and\n"
    "               read by the archive's rules, the tunes and tavrik.cfg in DIR too;\n"
    "               the page on screen is read again when its file or a picture of\n"
    "               it changes, at the same row, and a page that fails shows its\n"
    "               error instead of ending the reader (Esc goes back). \"tavrik-pack\n"
    "               create tavrik.rs DIR\" packs the same tree for release.\n"
    "  --export-utf8\n"
    "               S saves the page's text in UTF-8 with this system's line ends\n"
    "               (the characters as the reader draws them) instead of the\n"
    "               magazine's own bytes\n"
    "  --cd IMAGE   a disc image stands in for the CD drive: a .cue sheet with its\n"
    "               .bin, or with WAV or FLAC tracks (44100 Hz); F5 to F8 and the\n"
    "               magazine's CD links play its tracks, F5 takes it out and puts\n"
    "               it back. The files it names must lie in the sheet's folder.\n"
    "  --resume     after the cover, straight back to the page and row the last run\n"
    "               of this magazine stopped at (kept in $XDG_STATE_HOME/tavrik,\n"
    "               ~/.local/state/tavrik when that is not set)\n"
    "  --mute-unfocused\n"
    "               the music is silent while the window does not have the keyboard\n"
    "  --no-confirm-links\n"
    "               web and mail links open at once, without showing the address first\n"
    "  --help       this text\n"
    "  --version    the program's version\n"
    "\n"
    "While reading: the arrow keys, the wheel, Page Up, Page Down, Space, Home and\n"
    "End scroll, Esc or the right button goes back, S saves the page as art-N.txt,\n"
    "X quits; F1 to F3 choose a tune, F9 stops it;\n"
    "F5 opens or closes the CD tray, F6 and F7 step through the CD's tracks, F8\n"
    "stops the CD; F12 saves the screen as tavrik-NNN.png; T reads the page aloud\n"
    "from its first row on screen (speech-dispatcher, or espeak-ng), the music\n"
    "lowered meanwhile, and T again stops. Alt+Enter switches between the full\n"
    "screen and a window, I between any scale and whole ones. Ctrl+F or /\n"
    "searches every page, B marks the row on the screen, R on the contents page\n"
    "continues where the last run stopped, ? shows every key.\n"
    "+ and - (and the keypad's) make the music louder or softer in ten steps,\n"
    "M mutes it; F10 shows the setup over the page, and OK applies it at once.\n"
    "A web or mail link shows its address first: Enter opens it, Esc stays.\n"
    "\n"
    "When FOLDER cannot be written (a CD-ROM), tavrik.cfg, the saved pages and the\n"
    "screens go to $XDG_DATA_HOME/tavrik/NAME (~/.local/share/tavrik/NAME), NAME\n"
    "the folder's own name.\n"
    "\n"
    "Exit codes: 0 after reading, 1 when the setup dialog is cancelled, 2 for a bad\n"
    "command line or a folder without a magazine, 3 after a fatal error and when the\n"
    "reader cannot start (no display, no window, no fonts).\n";

int Usage(const char* problem) {
  std::fprintf(stderr, "tavrik: %s\n%s", problem, kUsage);
  return 2;
}

// Author mode's tree in the working folder: the reader reads it in place of
// the archive. 0 when it can, else the exit code after a message.
int UseTree(const std::string& dir) {
  Res_UseFolder(".");
  // The files the viewer loads before its first page, outside any page: in
  // author mode they end the reader as they always do when they fail, so
  // the tree is checked for them first.
  for (const char* name : kStartFiles) {
    if (Res_Exists(name)) continue;
    std::fprintf(stderr, "tavrik: %s is no magazine tree: it has no %s.\n", dir.c_str(), name);
    if (Sys_FileExists(kResArchiveName))
      std::fprintf(stderr, "It holds %s: read that without --author, for example: tavrik %s\n",
                   kResArchiveName, dir.c_str());
    else
      std::fprintf(stderr,
                   "A tree is laid out as the archive is: DIR/ARTS/menu.TK2, "
                   "DIR/DATA/panel.png and so on.\n");
    return 2;
  }
  if (!Res_Exists(kMenuDocument))
    std::fprintf(stderr, "tavrik: %s has no %s yet: its page shows the error.\n", dir.c_str(),
                 kMenuDocument);
  return 0;
}

}  // namespace

// DIVERGES(command-line): the original took no command line: it was
// started in the folder that held it and its magazine. We take that folder
// as an argument (the current one when none is given), and options that
// change nothing unless they are given (--help lists them); the magazine's
// files are then read in that folder, as the original read them in its own.
int main(int argc, char** argv) {
  ReaderOptions options;
  std::string folder;
  std::string cdImage;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--version") {
      std::fputs(kVersion, stdout);
      return 0;
    }
    if (a == "--window") {
      options.fullscreen = false;
    } else if (a == "--resume") {
      options.resume = true;
    } else if (a == "--scale") {
      if (i + 1 >= argc) return Usage("--scale needs a number");
      char* end = nullptr;
      long n = std::strtol(argv[++i], &end, 10);
      if (!*argv[i] || *end || n < 1 || n > 8) return Usage("--scale takes a number from 1 to 8");
      options.scale = int32_t(n);
    } else if (a == "--integer") {
      options.wholeScale = true;
    } else if (a == "--filter") {
      std::string f = i + 1 < argc ? argv[++i] : "";
      if (f != "nearest" && f != "linear") return Usage("--filter takes nearest or linear");
      options.smooth = f == "linear";
    } else if (a == "--export-utf8") {
      options.exportUtf8 = true;
    } else if (a == "--mute-unfocused") {
      options.muteUnfocused = true;
    } else if (a == "--no-confirm-links") {
      options.confirmLinks = false;
    } else if (a == "--cd") {
      if (i + 1 >= argc || !*argv[i + 1]) return Usage("--cd needs a disc image (a .cue sheet)");
      if (!cdImage.empty()) return Usage("one --cd image at most");
      cdImage = argv[++i];
    } else if (a == "--author") {
      if (i + 1 >= argc || !*argv[i + 1]) return Usage("--author needs the folder of the tree");
      if (options.author) return Usage("one --author folder at most");
      if (!folder.empty()) return Usage("a FOLDER and --author DIR cannot go together");
      options.author = true;
      folder = argv[++i];
    } else if (!a.empty() && a[0] == '-') {
      return Usage(("unknown option " + a).c_str());
    } else if (folder.empty()) {
      folder = a;
    } else {
      return Usage(options.author ? "a FOLDER and --author DIR cannot go together"
                                  : "one magazine folder at most");
    }
  }

  // The image is named from where the reader was started, before it moves
  // into the magazine's folder.
  if (!cdImage.empty()) {
    std::error_code ec;
    std::string path = std::filesystem::absolute(cdImage, ec).string();
    std::string problem;
    if (ec || !CdImage_Use(path.c_str(), &problem)) {
      std::fprintf(stderr, "tavrik: the disc image %s cannot be used: %s.\n", cdImage.c_str(),
                   ec ? ec.message().c_str() : problem.c_str());
      return 2;
    }
  }

  // The reader finds its archive, tunes and setup in the working folder.
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    if (ec) {
      std::fprintf(stderr, "tavrik: cannot open the folder %s: %s\n", folder.c_str(),
                   ec.message().c_str());
      return 2;
    }
  }
  if (options.author) {
    int problem = UseTree(folder);
    if (problem) return problem;
  } else if (!Sys_FileExists(kResArchiveName)) {
    std::error_code ec;
    std::string where = std::filesystem::current_path(ec).string();
    std::string problem =
        std::filesystem::exists(kResArchiveName, ec)
            ? std::string(kResArchiveName) + " in " + where +
                  " is no file the reader can read (a folder, a pipe or a device)."
            : "there is no magazine in " + where + ": " + kResArchiveName +
                  " is missing. Give the folder that holds the magazine, for example: "
                  "tavrik build/demo";
    Reader_ReportStartProblem(problem.c_str());
    return 2;
  }
  // Where the place reached in this magazine is kept between runs.
  options.stateFolder = ReadingState_Folder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  std::error_code here;
  std::filesystem::path folderPath = std::filesystem::current_path(here);
  options.magazine =
      (options.author ? folderPath : folderPath / kResArchiveName).lexically_normal().string();
  return WinMain(options);
}
