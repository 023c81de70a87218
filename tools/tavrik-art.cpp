// tavrik-art: draws the demo issue's pictures into a folder laid out like
// the archive: the cover and closing pictures, the panel with its hit map,
// hover pictures and indicator strip, and the pictures the articles show.
//
//   tavrik-art FOLDER
#include "art/art.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: tavrik-art FOLDER\n"
    "Writes FOLDER/DATA/coverek.png, !tavrik2.png, panel.png, flow.png, pmap.gif,\n"
    "but_1.dat to but_7.dat and the articles' pictures under FOLDER/PICS/.\n"
    "Every picture is reduced to 15-bit colour; the output is the same on every run.\n"
    "Exit codes: 0 done, 1 failed, 2 wrong usage.\n";

bool Fail(const std::string& path) {
  std::fprintf(stderr, "tavrik-art: cannot write %s\n", path.c_str());
  return false;
}

bool WriteScreen(const fs::path& path, void (*draw)(ArtCanvas&)) {
  ArtCanvas canvas(kScreenW, kScreenH);
  draw(canvas);
  return Art_WritePng(path.string(), Art_Reduce555(canvas, false)) || Fail(path.string());
}

// The hover picture of button code: the lit panel's words at every pixel of
// the hit map that holds the code, inside the code's window, row by row.
std::vector<uint8_t> ButtonPicture(const std::vector<uint8_t>& map, int code) {
  ArtCanvas canvas(kScreenW, kScreenH);
  Art_DrawPanel(canvas, code);
  ArtRgb lit = Art_Reduce555(canvas, false);
  int left = code <= 4 ? kScrollLeft : kMenuLeft;
  int right = code <= 4 ? kScrollRight : kMenuRight;
  std::vector<uint8_t> words;
  for (int y = kStripTop; y < kScreenH; y++)
    for (int x = left; x < right; x++)
      if (map[size_t(y) * kScreenW + x] == code) {
        uint16_t w = lit.Word(x, y);
        words.push_back(uint8_t(w));
        words.push_back(uint8_t(w >> 8));
      }
  return words;
}

bool WritePanel(const fs::path& data) {
  ArtCanvas panel(kScreenW, kScreenH);
  Art_DrawPanel(panel, 0);
  fs::path path = data / "panel.png";
  if (!Art_WritePng(path.string(), Art_Reduce555(panel, false))) return Fail(path.string());

  ArtCanvas flow(kFlowW, kFlowH);
  Art_DrawFlow(flow);
  path = data / "flow.png";
  if (!Art_WritePng(path.string(), Art_Reduce555(flow, false))) return Fail(path.string());

  std::vector<uint8_t> map = Art_HitMap();
  ArtIndexed gif;
  gif.width = kScreenW;
  gif.height = kScreenH;
  gif.index = map;
  // The codes as colours, so that the map can be looked at.
  const uint32_t colors[8] = {0x000000, 0xE04040, 0xE0A040, 0x40C040,
                              0x40A0E0, 0xC040C0, 0x40E0E0, 0xE0E040};
  gif.palette.assign(768, 0);
  for (int i = 0; i < 8; i++) {
    gif.palette[size_t(i) * 3] = uint8_t(colors[i] >> 16);
    gif.palette[size_t(i) * 3 + 1] = uint8_t(colors[i] >> 8);
    gif.palette[size_t(i) * 3 + 2] = uint8_t(colors[i]);
  }
  path = data / "pmap.gif";
  if (!Art_WriteGif(path.string(), gif)) return Fail(path.string());

  for (int code = 1; code <= 7; code++) {
    path = data / ("but_" + std::to_string(code) + ".dat");
    if (!Art_WriteFile(path.string(), ButtonPicture(map, code))) return Fail(path.string());
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  fs::path folder = argv[1];
  std::error_code error;
  fs::create_directories(folder / "DATA", error);
  fs::create_directories(folder / "PICS", error);
  bool ok = WriteScreen(folder / "DATA" / "coverek.png", Art_DrawCover) &&
            WriteScreen(folder / "DATA" / "!tavrik2.png", Art_DrawClosing) &&
            WritePanel(folder / "DATA") && Art_WritePictures(folder.string());
  // Cairo and fontconfig keep caches for the life of the process; handing
  // them back keeps a leak checker's report about this program's own blocks.
  cairo_debug_reset_static_data();
  FcFini();
  return ok ? 0 : 1;
}
