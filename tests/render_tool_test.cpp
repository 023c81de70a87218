// tavrik-render writes, byte for byte, the PNG of the frame (or of the tall
// picture) the headless renderer composes for the same request, and keeps
// the reader's trace off its standard output.
#include "headless/headless.h"

#include "platform/system_memory.h"
#include "platform/text.h"
#include "support/disk_dir.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector rather than an error, so a caller that needs
// the bytes has to check for that, as SetUp does with the magazine.
std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Runs the tool with args; its standard output in *out, its exit code back.
int RunTool(const std::string& args, std::string* out) {
  // Standard error is folded into the same pipe, so the text in out holds usage and error messages
  // too, and an empty out means silence on both streams. A shell splits this line at spaces, so a
  // path inside args must contain none.
  std::string command = std::string(TAVRIK_RENDER_TOOL) + " " + args + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buffer[4096];
  // The pipe is read to its end before pclose, since a tool with much to say would otherwise block
  // on a full pipe or be cut off. The text is appended, so callers pass an empty string.
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out->append(buffer, n);
  int status = pclose(p);
  // The status from pclose packs more than the exit code. A tool ended by a signal gives -1, which
  // no test here expects.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Holds one request that the tests render in this process, while the tool renders the same thing
// in a process of its own; the two PNG files are then compared.
class RenderTool : public ::testing::Test {
 protected:
  void SetUp() override {
    SysMemory_Reset();
    Text_SetCodePage(437);  // the tool's own default
    request_.quiet = true;
    request_.magazine = ReadAll(demo_ / "tavrik.rs");
    ASSERT_FALSE(request_.magazine.empty());
  }
  void TearDown() override { Text_SetCodePage(0); }
  // A point on the first link of the contents to another page, on the screen
  // of the contents' first frame, and that page; found from the page itself.
  bool ContentsLink(uint32_t* x, uint32_t* y, std::string* document) {
    // A copy, so that looking for the link leaves the document of request_ alone.
    HeadlessRequest r = request_;
    r.document = "ARTS/menu.TK2";
    HeadlessFullPage full = Headless_RenderFullPage(r);
    if (!full.ok || full.strips.empty()) return false;
    const HeadlessStrip& first = full.strips[0];
    // Picture areas, targets that do not begin with "ART:" and areas whose middle lies below the
    // first strip are passed over. Area rows count in the tall picture, so the strip's offset
    // turns them into screen rows: with pictureY 0 and screenY 20, an area from 100 to 120 has its
    // middle at 110 and is pointed at on row 130.
    for (const HeadlessArea& a : full.areas) {
      int32_t middle = (a.top + a.bottom) / 2;
      if (a.picture || a.target.rfind("ART:", 0) != 0 || middle >= first.pictureY + first.rows)
        continue;
      *x = uint32_t((a.left + a.right) / 2);
      *y = uint32_t(first.screenY + middle - first.pictureY);
      *document = a.target.substr(4);
      return true;
    }
    return false;
  }
  fs::path demo_ = fs::path(TAVRIK_DEMO_DIR);
  DiskDir dir_;
  HeadlessRequest request_;
};

TEST_F(RenderTool, AFrameIsThePngOfTheFrameTheReaderComposes) {
  uint32_t linkX = 0, linkY = 0;
  std::string linked;
  ASSERT_TRUE(ContentsLink(&linkX, &linkY, &linked));
  std::string onLink = "--pointer " + std::to_string(linkX) + "," + std::to_string(linkY);
  struct Case {
    std::string args;
    const char* document;
    int32_t topRow;
    uint32_t x, y, buttons;
  } cases[] = {
      {"", "ARTS/menu.TK2", 0, 600, 10, 0},
      {"--row 7 --pointer 300,200", "ARTS/keepers.TK2", 7, 300, 200, 0},
      {onLink, "ARTS/menu.TK2", 0, linkX, linkY, 0},            // on a link: red
      {"--pointer 130,410", "ARTS/guide.TK2", 0, 130, 410, 0},  // on a panel button
  };
  // Each case states one request twice, as options for the tool and as fields for the renderer,
  // and the two must be changed together. The case without options pins the tool's defaults: row 0
  // and the pointer at 600,10.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    fs::path tool = dir_.path() / "tool.png", own = dir_.path() / "own.png";
    std::string out;
    ASSERT_EQ(RunTool(c.args + " " + demo_.string() + " " + c.document + " " + tool.string(), &out),
              0)
        << out;
    EXPECT_EQ(out, "") << "nothing on standard output for a frame without a click";
    request_.document = c.document;
    request_.topRow = c.topRow;
    request_.mouseX = c.x;
    request_.mouseY = c.y;
    request_.buttons = c.buttons;
    HeadlessPage page = Headless_RenderPage(request_);
    ASSERT_TRUE(page.ok) << page.error;
    std::string error;
    ASSERT_TRUE(Headless_WritePng(page, own.string(), &error)) << error;
    // Comparing file bytes covers the PNG encoding as well as the pixels.
    EXPECT_EQ(ReadAll(tool), ReadAll(own));
  }
}

TEST_F(RenderTool, AClickIsReportedAndNoTraceLineIsWritten) {
  uint32_t x = 0, y = 0;
  std::string linked;
  ASSERT_TRUE(ContentsLink(&x, &y, &linked));
  std::string out;
  fs::path tool = dir_.path() / "tool.png";
  ASSERT_EQ(RunTool("--pointer " + std::to_string(x) + "," + std::to_string(y) + " --click " +
                        demo_.string() + " ARTS/menu.TK2 " + tool.string(),
                    &out),
            0);
  // The whole output is compared, so one extra line on either stream fails the test. The name is
  // the link's target without its "ART:" prefix.
  EXPECT_EQ(out, "the click opens the document " + linked + "\n");
}

TEST_F(RenderTool, FullIsThePngOfTheTallPicture) {
  for (const char* document : {"ARTS/markup.TK2", "ARTS/menu.TK2"}) {
    SCOPED_TRACE(document);
    fs::path tool = dir_.path() / "tool.png", own = dir_.path() / "own.png";
    std::string out;
    ASSERT_EQ(RunTool("--full " + demo_.string() + " " + document + " " + tool.string(), &out), 0)
        << out;
    EXPECT_EQ(out, "");
    request_.document = document;
    HeadlessFullPage full = Headless_RenderFullPage(request_);
    ASSERT_TRUE(full.ok) << full.error;
    std::string error;
    ASSERT_TRUE(
        Headless_WritePixelsPng(full.pixels, 640, full.height, false, own.string(), &error));
    EXPECT_EQ(ReadAll(tool), ReadAll(own));
  }
}

TEST_F(RenderTool, BadRequestsAreRefusedWithTheirExitCodes) {
  struct Case {
    std::string args;
    int code;
    const char* says;
  } cases[] = {
      {"--help", 0, "usage: tavrik-render"},
      {"", 2, "usage: tavrik-render"},
      {"--full --row 3 " + demo_.string() + " ARTS/menu.TK2 x.png", 2, "usage"},
      {"--codepage 1252 " + demo_.string() + " ARTS/menu.TK2 x.png", 2, "usage"},
      {"--row -1 " + demo_.string() + " ARTS/menu.TK2 x.png", 2, "usage"},
      {(dir_.path() / "none.rs").string() + " ARTS/menu.TK2 x.png", 1, "none.rs: no such file"},
      {demo_.string() + " ARTS/none.TK2 x.png", 1, "KQ_FILESYSTEM: FILE NOT FOUND"},
      {"--row 500 " + demo_.string() + " ARTS/menu.TK2 x.png", 1, "no frame shown"},
      {demo_.string() + " ARTS/menu.TK2 " + (dir_.path() / "no/such/x.png").string(), 1, "x.png"},
  };
  // Code 2 goes with a command line that is refused, 1 with a well-formed request that could not
  // be carried out, and 0 with the help asked for.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string out;
    EXPECT_EQ(RunTool(c.args, &out), c.code);
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_EQ(out.find("DEBUG"), std::string::npos) << out;
  }
}

}  // namespace
