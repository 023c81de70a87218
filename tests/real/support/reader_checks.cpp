// The end-to-end tests' shared helpers around the real program.
#include "real/support/reader_checks.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

// copy_file throws when the target already exists, so the folder must not hold these files yet.
void CopyDemoMagazine(const fs::path& folder) {
  fs::create_directories(folder);
  for (const char* name : {"tavrik.rs", "nv-qh.it", "nameless.xm", "tidewatr.xm"})
    fs::copy_file(fs::path(TAVRIK_DEMO_DIR) / name, folder / name);
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const fs::path& path) {
  std::vector<uint8_t> bytes = ReadFile(path);
  return {bytes.begin(), bytes.end()};
}

size_t SizeOf(const fs::path& path) {
  std::error_code ec;
  // The error_code form does not throw for a missing file, so a test can ask again and again while
  // a program has yet to write it.
  auto n = fs::file_size(path, ec);
  return ec ? 0 : size_t(n);
}

std::string NormalTrace() {
  // Each entry brings its own newline in front and a space behind, so the text starts with an
  // empty line and ends in a space, with no last newline. A comparison with the output has to keep
  // both.
  std::string expected;
  for (const char* line :
       {"EXEC start", "EnterCriticalSection", "DirectDrawCreateEx", "g_pDD->SetCooperativeLevel",
        "g_pDD->SetDisplayMode(15)", "g_pDDSPrimary->GetAttachedSurface", "RedMask != 0xF800",
        "LeaveCriticalSection", "Thread BEGIN", "Thread END", "TerminateThread",
        "MSX_ShutBassPlayer", "CloseDirectDraw", "EXECUTION END."})
    expected += std::string("\n DEBUG: ") + line + " ";
  return expected;
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void Click(int x, int y) {
  XDoTool({"mousemove", std::to_string(x), std::to_string(y)});
  // The pauses give the program time to see the pointer arrive before the button goes down, and to
  // see it down before it goes up.
  Pause(150);
  XDoTool({"mousedown", "1"});
  Pause(150);
  XDoTool({"mouseup", "1"});
}

bool Near(Rgb8 p, int r, int g, int b) {
  return std::abs(p.r - r) <= 10 && std::abs(p.g - g) <= 10 && std::abs(p.b - b) <= 10;
}

int Differences(const std::vector<Rgb8>& a, const std::vector<Rgb8>& b, int x0, int y0, int x1,
                int y1) {
  int n = 0;
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) {
      Rgb8 p = PixelAt(a, x, y), q = PixelAt(b, x, y);
      // A pixel counts once, however many of its channels differ.
      n += std::abs(p.r - q.r) > 8 || std::abs(p.g - q.g) > 8 || std::abs(p.b - q.b) > 8;
    }
  return n;
}

bool ShowsPanel(const std::vector<Rgb8>& shot, const Picture& panel) {
  if (shot.empty()) return false;
  for (int y = 466; y < 480; y++)
    for (int x = 0; x < 640; x += 3) {
      // The panel's rows are 640 pixels of 5 bits a channel, red on top. Each channel is stretched
      // to 8 bits: 31 gives 255 and 16 gives 131. Near's margin of 10 takes up the rounding.
      uint16_t w = panel.pixels[y * 640 + x];
      int r = (w >> 10 & 31) * 255 / 31, g = (w >> 5 & 31) * 255 / 31, b = (w & 31) * 255 / 31;
      if (!Near(PixelAt(shot, x, y), r, g, b)) return false;
    }
  return true;
}

std::vector<Rgb8> WaitForPanel(const Picture& panel, int seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // The time is looked at only between shots, so a slow last shot can run past the limit and still
  // count.
  while (std::chrono::steady_clock::now() < until) {
    std::vector<Rgb8> shot = ScreenShot();
    if (ShowsPanel(shot, panel)) return shot;
    Pause(250);
  }
  return {};
}

std::vector<int16_t> LeftChannel(const fs::path& file, size_t fromFrame) {
  std::vector<uint8_t> raw = ReadFile(file);
  std::vector<int16_t> left;
  // A frame is 4 bytes, left sample first and low byte first, so fromFrame 2 starts at byte 8. A
  // last frame cut short is left out.
  for (size_t i = fromFrame * 4; i + 3 < raw.size(); i += 4)
    left.push_back(int16_t(uint16_t(raw[i] | raw[i + 1] << 8)));
  return left;
}

double Loudness(const std::vector<uint8_t>& raw, size_t from, size_t to) {
  double sum = 0;
  size_t n = 0;
  // An odd from is rounded down to a whole sample: 5 starts at byte 4. The bounds also stop at the
  // end of raw, so to may lie past it.
  for (size_t i = from & ~size_t(1); i + 1 < to && i + 1 < raw.size(); i += 2, n++) {
    int16_t s = int16_t(raw[i] | raw[i + 1] << 8);
    sum += double(s) * s;
  }
  if (n == 0 || sum == 0) return -200;
  // This is the root mean square against 32768: samples all at 16384 give about -6 dB. The return
  // above keeps the logarithm from 0.
  return 20 * std::log10(std::sqrt(sum / double(n)) / 32768.0);
}
