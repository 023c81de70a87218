// The real program in author mode under a private Xvfb, on a copy of the
// demo issue's tree: a page written on the disk shows within half a second
// or so at its row, a damaged picture turns it into its error page, the
// picture put back mends it, and X ends the reader as always.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "real/support/program.h"
#include "real/support/reader_checks.h"
#include "real/support/xserver.h"
#include "resources/archive.h"
#include "resources/picture_load.h"

namespace fs = std::filesystem;

namespace {

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Pixels of the text area (rows 60 to 351) that differ between two shots;
// -1 when either is missing.
int TextAreaDifferences(const std::vector<Rgb8>& a, const std::vector<Rgb8>& b) {
  if (a.empty() || b.empty()) return -1;
  return Differences(a, b, 0, 60, 640, 352);
}

// The screen once its text area differs from before by more than a few
// pixels, within seconds, and how long that took; empty when it never did.
std::vector<Rgb8> WaitForChange(const std::vector<Rgb8>& before, int seconds, double* took) {
  auto start = std::chrono::steady_clock::now();
  auto until = start + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    std::vector<Rgb8> shot = ScreenShot();
    if (TextAreaDifferences(before, shot) > 200) {
      *took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      return shot;
    }
  }
  return {};
}

// The screen once it settles: two shots in a row alike.
std::vector<Rgb8> SettledShot() {
  std::vector<Rgb8> last = ScreenShot();
  for (int i = 0; i < 20; i++) {
    Pause(200);
    std::vector<Rgb8> shot = ScreenShot();
    if (!shot.empty() && TextAreaDifferences(last, shot) == 0) return shot;
    last = shot;
  }
  return last;
}

TEST(AuthorEndToEnd, AWrittenPageShowsAtOnceAFailingOneShowsItsErrorAndXEndsAsAlways) {
  std::string why;
  if (!XServer_Need(&why)) GTEST_SKIP() << why;

  fs::path folder = fs::temp_directory_path() / ("tavrik-author-e2e-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy(TAVRIK_DEMO_TREE, folder / "tree", fs::copy_options::recursive);
  fs::path tree = folder / "tree";
  // The tunes are looked for in the tree, as beside an archive.
  for (const char* tune : {"nv-qh.it", "nameless.xm", "tidewatr.xm"})
    fs::copy_file(fs::path(TAVRIK_DEMO_DIR) / tune, tree / tune);
  fs::path output = folder / "out.txt";
  fs::path menu = tree / "ARTS/menu.TK2";
  std::string menuText = ReadText(menu);
  ASSERT_NE(menuText.find("the harbour issue"), std::string::npos);

  // The panel, read from the tree by the reader's own rules.
  Res_UseFolder(tree.c_str());
  Picture panel;
  LoadPNG("DATA/panel.png", &panel);
  Res_UseArchive();

  RealProgram program({TAVRIK_PROGRAM, "--author", tree.string()}, output,
                      {{"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_TRUE(FocusWindow("Tavrik#2")) << "the setup dialog did not appear";
  XDoTool({"key", "Return"});  // OK
  WaitForPanel(panel, 30);     // the cover over; the settled shot below must show it
  ASSERT_TRUE(FocusWindow("Tavrik"));
  std::vector<Rgb8> first = SettledShot();
  ASSERT_TRUE(ShowsPanel(first, panel)) << "no page after the cover";

  // An editor's save: the whole file written again.
  std::string edited = menuText;
  edited.replace(edited.find("the harbour issue"), 17, "THE EDITED ISSUE!");
  WriteText(menu, edited);
  double took = 0;
  std::vector<Rgb8> changed = WaitForChange(first, 5, &took);
  ASSERT_FALSE(changed.empty()) << "the page was not read again";
  EXPECT_LT(took, 1.0) << "seen and shown within the half second, and a screenshot";
  testing::Test::RecordProperty("edit_shown_after_ms", int(took * 1000));
  changed = SettledShot();
  int edit = TextAreaDifferences(first, changed);
  EXPECT_GT(edit, 200);
  EXPECT_LT(edit, 3000) << "one line of the page changed, not the page";

  // A picture of the page damaged: its error page.
  fs::path tower = tree / "PICS/tower.png";
  std::string good = ReadText(tower);
  WriteText(tower, std::string("\x89PNG\r\n\x1a\n", 8) + "damaged");
  std::vector<Rgb8> error = WaitForChange(changed, 5, &took);
  ASSERT_FALSE(error.empty()) << "no error page";
  EXPECT_GT(TextAreaDifferences(changed, error), 20000) << "another page altogether";

  // Put back (written elsewhere and renamed into place, as many editors
  // save): the page again, as it was.
  WriteText(tree / "PICS/tower.png.new", good);
  fs::rename(tree / "PICS/tower.png.new", tower);
  std::vector<Rgb8> mended = WaitForChange(error, 5, &took);
  ASSERT_FALSE(mended.empty()) << "the error page stayed";
  mended = SettledShot();
  EXPECT_EQ(TextAreaDifferences(changed, mended), 0) << "the edited page, whole again";

  XDoTool({"key", "x"});
  EXPECT_EQ(program.Wait(30), 0);
  std::string trace = ReadText(output);
  EXPECT_NE(trace.find("\n ERROR PNG - damaged file: PICS/tower.png  "), std::string::npos)
      << trace;
  EXPECT_NE(trace.find("\n DEBUG: EXECUTION END. "), std::string::npos) << "a normal end";
  Heap_Free(panel.pixels);
  fs::remove_all(folder);
}

}  // namespace
