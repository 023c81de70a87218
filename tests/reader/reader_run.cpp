/*
 * Drives the whole reader in the test's own process: helpers put a magazine in place and queue a
 * script of keys, clicks, waits and snapshots, then Run calls WinMain, which consumes that script.
 * The queueing helpers therefore return before anything has happened, and have to be called before
 * Run. What a run leaves comes back as the outcome and in snapshots_. A second run in one test
 * needs ResetSession first.
 */
#include "reader/reader_run.h"
#include "shell/reader_state.h"

#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "base/fatal.h"
#include "base/input.h"
#include "document/document.h"
#include "document/document_links.h"
#include "platform/bass_memory.h"
#include "platform/dialog_memory.h"
#include "platform/display_memory.h"
#include "platform/system_memory.h"
#include "platform/text.h"
#include "platform/window_memory.h"
#include "platform/window_service.h"
#include "resources/archive.h"
#include "resources/gif.h"
#include "shell/compose.h"
#include "shell/setup.h"
#include "shell/winmain.h"
#include "support/link_point.h"
#include "support/panel_art.h"
#include "support/png_build.h"
#include "support/sound_state.h"

std::string ReaderRun_Traces(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string("\n DEBUG: ") + l + " ";
  return s;
}

std::string ReaderRun_NormalTraces() {
  return ReaderRun_Traces({"EXEC start", "EnterCriticalSection", "DirectDrawCreateEx",
                           "g_pDD->SetCooperativeLevel", "g_pDD->SetDisplayMode(15)",
                           "g_pDDSPrimary->GetAttachedSurface", "RedMask != 0xF800",
                           "LeaveCriticalSection", "Thread BEGIN", "Thread END", "TerminateThread",
                           "MSX_ShutBassPlayer", "CloseDirectDraw", "EXECUTION END."});
}

void ReaderRunTest::SetUp() { ResetSession(); }

// Files, snapshots_ and options_ are left as they are, so a second session can find what the first
// one saved; a test that reuses snapshot names clears them itself.
void ReaderRunTest::ResetSession() {
  SoundState_Reset();
  DisplayMemory_Reset();
  // The loop composes as fast as it can here: keep a few frames only.
  DisplayMemory_Settings().keepFrames = 4;
  DisplayMemory_Settings().recordCalls = true;
  WindowMemory_Reset();
  WindowMemory_SetStallTimeout(120000);  // a sanitized build is slow
  DialogMemory_Reset();
  Reader_ResetState();
  // Counted last, so that what the resets above free or allocate is already in the baseline.
  liveBlocks_ = SysMemory_LiveBlocks();
}

// Threads are joined first, so none is still reading when the folder chosen by UseTree and the
// code page chosen by UseCodePage are undone for the next test.
void ReaderRunTest::TearDown() {
  SysMemory_JoinThreads();
  Res_UseArchive();
  Text_SetCodePage(0);
}

void ReaderRunTest::UseCodePage(int32_t codePage) { Text_SetCodePage(codePage); }

void ReaderRunTest::OkToFirstPage() {
  DialogMemory_PushKey(VK_RETURN);
  WindowMemory_PushTimerTick(1638);  // the first message starts the viewer
  WaitForFrame(kFirstPage);
}

std::vector<std::string> ReaderRun_VolumesSet() {
  std::vector<std::string> v;
  // The prefix has 15 characters and the closing bracket is one more: "BASS_SetVolume(57)" has 18,
  // so 2 are kept, "57".
  for (const std::string& c : BassMemory_Calls())
    if (c.rfind("BASS_SetVolume(", 0) == 0) v.push_back(c.substr(15, c.size() - 16));
  return v;
}

std::vector<std::string> ReaderRun_ClosingFade() {
  std::vector<std::string> v;
  for (int i = 100; i >= 1; i--) v.push_back(std::to_string(i));
  return v;
}

namespace {

// A file that cannot be opened fails the test but does not stop it; the result is then empty.
std::vector<uint8_t> ReadDiskFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

void ReaderRunTest::UseDemoIssue() {
  dir_.WriteFile("tavrik.rs", ReadDiskFile(std::string(TAVRIK_DEMO_DIR) + "/tavrik.rs"));
  WriteDemoTunes();
}

void ReaderRunTest::WriteDemoTunes() {
  for (const char* name : {"nv-qh.it", "nameless.xm", "tidewatr.xm"})
    dir_.WriteFile(name, ReadDiskFile(std::string(TAVRIK_DEMO_DIR) + "/" + name));
}

std::vector<ResPackEntry> ReaderRunTest::DemoTreeEntries() {
  std::vector<ResPackEntry> entries;
  std::filesystem::path root = TAVRIK_DEMO_TREE;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file())
      entries.push_back(
          {e.path().lexically_relative(root).generic_string(), ReadDiskFile(e.path())});
  return entries;
}

std::vector<ResPackEntry> ReaderRunTest::MagazineEntries(
    const std::vector<ResPackEntry>& documents) {
  std::vector<ResPackEntry> entries = PanelArt_Entries(documents);
  // The cover and closing pictures: a grey screen and a blue one.
  std::vector<uint8_t> grey(640 * 480 * 3, 128), blue(640 * 480 * 3, 0);
  // Index 2 is the third byte of the first RGB triple, and steps of 3 keep to that channel, so
  // each pixel becomes (0, 0, 200).
  for (size_t i = 2; i < blue.size(); i += 3) blue[i] = 200;
  entries.push_back({"DATA/coverek.png", Png_FromRgb(640, 480, grey, {PNG_COLOR_TYPE_RGB, 8})});
  entries.push_back({"DATA/!tavrik2.png", Png_FromRgb(640, 480, blue, {PNG_COLOR_TYPE_RGB, 8})});
  return entries;
}

void ReaderRunTest::UseMagazine(const std::vector<ResPackEntry>& documents) {
  dir_.WriteArchive(MagazineEntries(documents));
}

void ReaderRunTest::UseTree(const std::vector<ResPackEntry>& documents) {
  for (const ResPackEntry& e : MagazineEntries(documents)) dir_.WriteFile(e.name, e.data);
  Res_UseFolder(".");
  options_.author = true;
}

// The target is worked out when the script gets here, since the flip count at queueing time says
// nothing about it: with count 3 and 120 flips made, the wait ends at 123. Both steps share the
// number, which has to outlive this call.
void ReaderRunTest::WaitFrames(int32_t count) {
  auto target = std::make_shared<int32_t>(-1);
  WindowMemory_PushAction([target, count] { *target = DisplayMemory_FlipCount() + count; });
  WindowMemory_PushWaitUntil([target] { return DisplayMemory_FlipCount() >= *target; });
}

// Here total is an absolute flip count, so the wait passes at once if it is already reached.
void ReaderRunTest::WaitForFrame(int32_t total) {
  WindowMemory_PushWaitUntil([total] { return DisplayMemory_FlipCount() >= total; });
}

// With no frame shown yet, no entry is made under the name.
void ReaderRunTest::Snapshot(const std::string& name) {
  WindowMemory_PushAction([this, name] {
    DisplayFrame frame;
    if (DisplayMemory_LastFrame(&frame)) snapshots_[name] = frame.pixels;
  });
}

// The frames between press and release let the reader compose with the button held down.
void ReaderRunTest::Click(int32_t x, int32_t y) {
  WindowMemory_PushMouseMove(x, y);
  WindowMemory_PushMessage(WM_LBUTTONDOWN, MK_LBUTTON, Window_MakeLParam(x, y));
  WaitFrames(3);
  WindowMemory_PushMessage(WM_LBUTTONUP, 0, Window_MakeLParam(x, y));
  WaitFrames(3);
}

void ReaderRunTest::PassTime(uint32_t ms) {
  WindowMemory_PushAction([ms] { SysMemory_SetNow(SysMemory_Now() + ms); });
}

ReaderOutcome ReaderRunTest::Run() {
  ReaderOutcome outcome;
  testing::internal::CaptureStdout();
  SysExitOutcome exit = SysMemory_CatchExit([&] { outcome.code = WinMain(options_); });
  // Joined before the capture ends, so that the threads' last traces are in the output.
  SysMemory_JoinThreads();
  outcome.output = testing::internal::GetCapturedStdout();
  outcome.exited = exit.exited;
  if (exit.exited) outcome.code = exit.code;
  EXPECT_FALSE(WindowMemory_Stalled()) << "the script stalled";
  return outcome;
}

// Scans row by row and stops at the first match: in a map 640 wide, index 1290 is x 10, y 2.
// Without a match x and y keep their values.
bool ReaderRun_PointOnCode(int32_t code, int32_t* x, int32_t* y) {
  GifImage map{};
  auto fatal = SysMemory_CatchExit([&] { LoadGIF("DATA/pmap.gif", &map, nullptr); });
  if (fatal.exited) return false;
  bool found = false;
  for (int32_t i = 0; i < map.width * map.height && !found; i++)
    if (map.pixels[i] == code) {
      *x = i % map.width;
      *y = i / map.width;
      found = true;
    }
  Heap_Free(map.pixels);
  return found;
}

bool ReaderRun_PointOnLink(const char* document, const char* target, int32_t* x, int32_t* y) {
  bool found = false;
  // A fatal end inside the search is caught and reported as not found.
  auto fatal = SysMemory_CatchExit([&] { found = LinkPoint_Find(document, target, x, y); });
  return !fatal.exited && found;
}
