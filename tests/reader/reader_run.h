// The whole reader, run headless: WinMain over the memory backends (window,
// dialog, display, sound, files, clock), driven by scripted input, with what
// a test looks at afterwards: standard output, the exit, the frames kept at
// chosen moments, the files written.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "resources/archive_pack.h"
#include "shell/winmain.h"
#include "support/scratch_dir.h"

// The cover's 63 dissolve steps and the whole cover: the 65th frame is the
// first page.
constexpr int32_t kFirstPage = 65;

inline std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

struct ReaderOutcome {
  bool exited = false;  // the process ended (Cancel, a fatal error, no window)
  int32_t code = 0;     // WinMain's result, or the exit code
  std::string output;   // standard output: the trace and error lines
};

// The trace lines, as standard output holds them.
std::string ReaderRun_Traces(std::initializer_list<const char*> lines);
// The trace lines of a whole normal run, in their order.
std::string ReaderRun_NormalTraces();
// The output volumes the sound library was given, in order ("100", ...).
std::vector<std::string> ReaderRun_VolumesSet();
// The closing's fade of the output volume: 100 down to 1.
std::vector<std::string> ReaderRun_ClosingFade();

class ReaderRunTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The demo issue as this build made it: tavrik.rs and the three tunes.
  void UseDemoIssue();
  // A magazine of the tests' synthetic panel with these documents.
  void UseMagazine(const std::vector<ResPackEntry>& documents);
  // The same magazine as a folder tree in the working folder, read in
  // author mode (the archive module's folder mode, options_.author).
  void UseTree(const std::vector<ResPackEntry>& documents);
  // The files of that magazine: the panel, the fonts, the cover and closing
  // pictures and the documents.
  static std::vector<ResPackEntry> MagazineEntries(const std::vector<ResPackEntry>& documents);
  // The demo issue's tree as this build made it (before it was packed).
  static std::vector<ResPackEntry> DemoTreeEntries();
  // Writes the three tunes of the demo issue into the working folder.
  void WriteDemoTunes();
  // The memory backends as at the start of a test, for a second run.
  void ResetSession();
  // The text service reads the magazine in this code page until the test
  // ends.
  void UseCodePage(int32_t codePage);
  // OK in the setup dialog, the viewer started, and the script waits for
  // the first page.
  void OkToFirstPage();

  // Waits in the script until the display has shown count frames more than
  // when the script reaches this step.
  void WaitFrames(int32_t count);
  // Waits until the display has shown total frames in all.
  void WaitForFrame(int32_t total);
  // Keeps the newest frame under name when the script reaches this step.
  void Snapshot(const std::string& name);
  // A left click held for a few frames, as a hand holds it.
  void Click(int32_t x, int32_t y);
  // Moves the virtual clock on by ms when the script reaches this step, as
  // if that much time had passed between two frames (a notice on the
  // screen then goes, two seconds after it came).
  void PassTime(uint32_t ms);

  // Runs WinMain to its end or the process's.
  ReaderOutcome Run();

  ScratchDir dir_;
  ReaderOptions options_;  // what Run gives WinMain
  std::map<std::string, std::vector<uint16_t>> snapshots_;
  size_t liveBlocks_ = 0;
};

// A pixel of the hit map with the code, from the magazine's "DATA/pmap.gif".
bool ReaderRun_PointOnCode(int32_t code, int32_t* x, int32_t* y);
// A point on the link to target of document, on the screen as the reader
// shows the page from its top, found from the page the magazine holds.
bool ReaderRun_PointOnLink(const char* document, const char* target, int32_t* x, int32_t* y);
