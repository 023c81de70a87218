// The real program on the demo issue under a private Xvfb, as a reader uses
// it: the dialog answered by keyboard, the cover, a click on a link, the
// screen's pixels, S writing art-0.txt and saying so over the panel's hint
// line for two seconds, F12, X quitting with exit code 0, the
// standard output holding exactly the trace, and the music written through
// SDL's disk audio driver not silent.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "document/document.h"
#include "real/support/program.h"
#include "real/support/reader_checks.h"
#include "real/support/xserver.h"
#include "resources/archive.h"
#include "resources/picture_load.h"
#include "support/link_point.h"

namespace fs = std::filesystem;

namespace {

TEST(ReaderEndToEnd, AReaderOpensTheDemoIssueFollowsALinkSavesItAndQuits) {
  std::string why;
  if (!XServer_Need(&why)) GTEST_SKIP() << why;

  fs::path folder = fs::temp_directory_path() / ("tavrik-e2e-" + std::to_string(getpid()));
  fs::remove_all(folder);
  CopyDemoMagazine(folder / "mag");

  // What the screen and the export must hold, from the issue itself.
  fs::path previous = fs::current_path();
  fs::current_path(folder / "mag");
  Picture panel;
  LoadPNG("DATA/panel.png", &panel);
  int32_t length = 0;
  uint8_t* story = LoadBinary("ARTS/keepers.TK2", &length);
  story[length] = story[length + 1] = '\n';
  std::vector<uint8_t> storyText(size_t(length) + 2);
  storyText.resize(size_t(Document_StripTags(story, length + 2, storyText.data())));
  Heap_Free(story);
  // Where the contents' link to the story is.
  int32_t storyX = 0, storyY = 0;
  bool storyFound = LinkPoint_Find("ARTS/menu.TK2", "ART:ARTS/keepers.TK2", &storyX, &storyY);
  fs::current_path(previous);
  ASSERT_TRUE(storyFound) << "the contents link to the story";

  fs::path output = folder / "out.txt", audio = folder / "audio.raw";
  RealProgram program({TAVRIK_PROGRAM, (folder / "mag").string()}, output,
                      {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio.string()}});
  ASSERT_TRUE(FocusWindow("Tavrik#2")) << "the setup dialog did not appear";
  XDoTool({"key", "Return"});  // OK

  std::vector<Rgb8> menu = WaitForPanel(panel, 30);
  ASSERT_FALSE(menu.empty()) << "no page after the cover";
  ASSERT_TRUE(FocusWindow("Tavrik"));
  Pause(500);
  menu = ScreenShot();

  Click(storyX, storyY);
  Pause(800);
  std::vector<Rgb8> article = ScreenShot();
  ASSERT_FALSE(article.empty());
  EXPECT_GT(Differences(menu, article, 0, 60, 640, 352), 20000) << "the text area changed";
  EXPECT_EQ(Differences(menu, article, 0, 466, 640, 480), 0) << "the panel stayed";

  XDoTool({"key", "s"});
  // The export's pause, then "saved art-0.txt" over the hint line for two
  // seconds: the page above it as it was.
  Pause(900);
  std::vector<Rgb8> saved = ScreenShot();
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(Differences(article, saved, 0, 0, 640, 462), 0) << "the page as it was";
  EXPECT_GT(Differences(article, saved, 0, 462, 640, 480), 200) << "the notice is up";
  Pause(2000);
  EXPECT_EQ(Differences(article, ScreenShot(), 0, 0, 640, 480), 0) << "and gone";
  // F12 twice, each once the other's notice is gone.
  XDoTool({"key", "F12"});
  Pause(400);
  std::vector<Rgb8> shot = ScreenShot();
  ASSERT_FALSE(shot.empty());
  EXPECT_EQ(Differences(article, shot, 0, 0, 640, 462), 0);
  EXPECT_GT(Differences(article, shot, 0, 462, 640, 480), 200) << "\"saved tavrik-000.png\"";
  Pause(1900);
  XDoTool({"key", "F12"});
  Pause(300);
  XDoTool({"key", "x"});
  int code = program.Wait(30);
  EXPECT_EQ(code, 0);

  std::vector<uint8_t> exported = ReadFile(folder / "mag" / "art-0.txt");
  EXPECT_EQ(exported, storyText) << "S saved the story the link opened";
  EXPECT_FALSE(fs::exists(folder / "mag" / "art-1.txt"));

  // F12 kept the screen twice, the second time under the next number.
  for (const char* name : {"tavrik-000.png", "tavrik-001.png"}) {
    std::vector<uint8_t> png = ReadFile(folder / "mag" / name);
    ASSERT_GT(png.size(), 24u) << name;
    EXPECT_EQ(png[1], 'P');
    uint32_t width = uint32_t(png[16]) << 24 | png[17] << 16 | png[18] << 8 | png[19];
    uint32_t height = uint32_t(png[20]) << 24 | png[21] << 16 | png[22] << 8 | png[23];
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 480u);
  }
  EXPECT_EQ(ReadFile(folder / "mag" / "tavrik-000.png"),
            ReadFile(folder / "mag" / "tavrik-001.png"))
      << "the same page, kept twice";

  EXPECT_EQ(ReadText(output), NormalTrace());

  // 16-bit stereo from the disk driver: the tune is there, and loud enough.
  std::vector<uint8_t> raw = ReadFile(audio);
  ASSERT_GT(raw.size(), 44100u * 4 * 5) << "at least five seconds of output";
  EXPECT_GT(Loudness(raw, 0, raw.size()), -45.0) << "the music is not silent";

  Heap_Free(panel.pixels);
  fs::remove_all(folder);
}

}  // namespace
