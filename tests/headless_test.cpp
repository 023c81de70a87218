// The headless page renderer: a magazine's page composed from its archive
// as the viewer composes it, written as a PNG, and its failures as texts.
#include "headless/headless.h"

#include "platform/system_memory.h"
#include "platform/text.h"
#include "support/panel_art.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test is bracketed by a count of live heap blocks: SetUp records it, TearDown compares it,
// so a render that keeps a block fails its test even when the picture was right.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    SysMemory_Reset();
    Text_SetCodePage(437);
    // Counted last, after the reset and the code page, so that whatever those two leave allocated
    // belongs to the baseline and is not blamed on the renderer.
    live_ = SysMemory_LiveBlocks();
  }
  void TearDown() override {
    Text_SetCodePage(0);
    EXPECT_EQ(SysMemory_LiveBlocks(), live_) << "the renderer kept a block";
  }
  // Builds a whole archive around one page: the menu text joins the extra entries, and
  // PanelArt_Entries joins those with the panel's own. The list is taken by value, so the caller's
  // copy stays as it was.
  static std::vector<uint8_t> Magazine(const std::string& menu,
                                       std::vector<ResPackEntry> more = {}) {
    more.push_back({"ARTS/menu.TK2", Bytes(menu)});
    return ResPack_Build(PanelArt_Entries(more));
  }
  ScratchDir dir_;  // the caller's folder, which the renderer leaves alone
  size_t live_ = 0;
};

TEST_F(Headless, RendersTheMenuOverThePanelAsTheViewerWould) {
  HeadlessRequest r;
  r.magazine =
      Magazine("<#COLR 0xFFFF00#>Tavrik\r\n<#SELC ART:ARTS/one.TK2#>first article<#ENDS#>\r\n");
  // The pointer has to rest on button 3 before the render, since the hovered look of that button
  // is one of the pixels checked below.
  PanelPoint on3 = PanelArt_PointOn(3);
  r.mouseX = on3.x;
  r.mouseY = on3.y;
  HeadlessPage page = Headless_RenderPage(r);
  ASSERT_TRUE(page.ok) << page.error;
  ASSERT_EQ(page.pixels.size(), 640u * 480u);
  EXPECT_FALSE(page.rgb565);
  std::vector<uint16_t> panel = PanelArt_Panel();
  EXPECT_EQ(page.pixels[400 * 640 + 600], panel[400 * 640 + 600]) << "the panel, loaded from PNG";
  EXPECT_EQ(page.pixels[6 * 640 + 13], uint16_t(92 + 1)) << "the indicator, from flow.png";
  EXPECT_EQ(page.pixels[424 * 640 + 110], 0x3000)
      << "button 3 hovered, from pmap.gif and but_3.dat";
  int yellow = 0;
  // Rows 60 to 75 are the first text row, 16 pixels high, so the link on the second row is not
  // counted. The page is in 5-5-5 here, where FFFF00 becomes 31 << 10 plus 31 << 5, which is
  // 0x7FE0.
  for (int y = 60; y < 76; y++)
    for (int x = 0; x < 640; x++) yellow += page.pixels[size_t(y) * 640 + size_t(x)] == 0x7FE0;
  EXPECT_GT(yellow, 20) << "the first row's text";
  EXPECT_FALSE(SysMemory_GetFile("tavrik.rs")) << "the memory files are left as they were";
}

TEST_F(Headless, AClickOnALinkIsReportedAndAFiveSixFiveDisplayGivesConvertedFrames) {
  HeadlessRequest r;
  r.magazine = Magazine("<#SELC ART:ARTS/one.TK2#>first article<#ENDS#>\r\n");
  // Column 5 of row 68 lies inside the first text row, and the link begins that row, so the press
  // lands on its text.
  r.mouseX = 5;
  r.mouseY = 68;
  r.buttons = 1;
  r.display565 = true;
  HeadlessPage page = Headless_RenderPage(r);
  ASSERT_TRUE(page.ok) << page.error;
  EXPECT_TRUE(page.rgb565);
  // The link's target is written with ART: in front, and the pending document comes back without
  // it.
  EXPECT_EQ(page.pendingDocument, "ARTS/one.TK2");
  int red565 = 0;
  // Full red is 31 << 11, or 0xF800, in 5-6-5 but 0x7C00 in 5-5-5, so counting 0xF800 shows that
  // the pixels themselves were converted and not just the flag set.
  for (uint16_t p : page.pixels) red565 += p == 0xF800;
  EXPECT_GT(red565, 20);
}

TEST_F(Headless, FatalErrorsComeBackAsTheirMessages) {
  HeadlessRequest r;
  std::vector<ResPackEntry> entries = PanelArt_Entries({{"ARTS/menu.TK2", Bytes("x\r\n")}});
  // Relies on PanelArt_Entries putting the panel picture first; the file name expected below would
  // differ if that order changed.
  entries.erase(entries.begin());  // no panel.png
  r.magazine = ResPack_Build(entries);
  HeadlessPage page = Headless_RenderPage(r);
  EXPECT_FALSE(page.ok);
  EXPECT_EQ(page.error, "KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !");
  EXPECT_EQ(page.errorFile, "DATA/panel.png") << "the file that was missing, not the page";

  // The same request serves every case from here on, so a field set for one case stays set for the
  // next unless it is assigned again.
  r.magazine = Magazine("<#JUST#>bits <#FTPE BITS#>in a block\r\n");
  page = Headless_RenderPage(r);
  EXPECT_EQ(page.error, "BITFONTS INSIDE JUSTIFICATION BLOCK !");
  EXPECT_EQ(page.errorFile, "") << "the page's own fault";

  r.magazine = Magazine("x\r\n");
  r.document = "ARTS/missing.TK2";
  page = Headless_RenderPage(r);
  EXPECT_EQ(page.error, "KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !");
  EXPECT_EQ(page.errorFile, "") << "the page itself is named by the caller";

  r.magazine = Magazine("<#ICON PICS/none.png#>x\r\n");
  // Needed because the request still names the missing page of the case before, which would fail
  // first and hide the icon's error.
  r.document = "ARTS/menu.TK2";
  page = Headless_RenderPage(r);
  EXPECT_EQ(page.error, "KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !");
  EXPECT_EQ(page.errorFile, "PICS/none.png");

  r.magazine = Magazine("x\r\n");
  // The page has a single line, so a top row of 50 lies far past its end and there is nothing to
  // draw.
  r.topRow = 50;
  page = Headless_RenderPage(r);
  EXPECT_FALSE(page.ok);
  EXPECT_NE(page.error.find("no frame"), std::string::npos) << page.error;
}

TEST_F(Headless, APageIsWrittenAsAPngOfItsPixels) {
  HeadlessRequest r;
  r.magazine = Magazine("hello\r\n");
  HeadlessPage page = Headless_RenderPage(r);
  ASSERT_TRUE(page.ok) << page.error;
  std::string path = (dir_.path() / "page.png").string(), error;
  ASSERT_TRUE(Headless_WritePng(page, path, &error)) << error;

  png_image image;
  // libpng's simplified reader requires a zeroed structure with the version filled in before the
  // first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
  // The format must be chosen before the size is computed, as PNG_IMAGE_SIZE depends on it: three
  // bytes a pixel give 640 * 480 * 3 = 921,600.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  ASSERT_EQ(image.width, 640u);
  ASSERT_EQ(image.height, 480u);
  // A step of 997 samples 309 of the 307,200 pixels, and since it shares no factor with 640 the
  // samples wander over the columns.
  for (size_t i = 0; i < page.pixels.size(); i += 997) {
    uint16_t p = page.pixels[i];
    // Only the top five bits are compared, so it does not matter how the writer fills the low
    // three: 31 may become 0xF8 or 0xFF, and both shift back to 31.
    EXPECT_EQ(rgb[3 * i] >> 3, (p >> 10) & 31);
    EXPECT_EQ(rgb[3 * i + 1] >> 3, (p >> 5) & 31);
    EXPECT_EQ(rgb[3 * i + 2] >> 3, p & 31);
  }
  EXPECT_FALSE(Headless_WritePng(page, (dir_.path() / "no/such/folder.png").string(), &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(Headless, AFolderLaidOutLikeTheArchiveShowsWhatItsArchiveShows) {
  std::vector<ResPackEntry> entries =
      PanelArt_Entries({{"ARTS/menu.TK2", Bytes("<#COLR FFFF00#>tree\r\n<#SELC ART:x#>a link\r\n")},
                        {"ARTS/Menu.tk2", Bytes("the second of one name: never found\r\n")}});
  HeadlessRequest archive, tree;
  // The packer stores a tree's files in byte order of their paths, so
  // "ARTS/Menu.tk2" comes first and is the one found, in both.
  std::vector<ResPackEntry> packed = entries;
  // Compares bytes, so capitals sort before small letters: M is 0x4D and m is 0x6D.
  std::sort(packed.begin(), packed.end(),
            [](const ResPackEntry& x, const ResPackEntry& y) { return x.name < y.name; });
  archive.magazine = ResPack_Build(packed);
  // The tree gets the list unsorted while the archive was built from the sorted one, so the pixels
  // agree only if both settle the two spellings alike.
  tree.tree = std::make_shared<const std::vector<ResPackEntry>>(entries);
  HeadlessPage a = Headless_RenderPage(archive), t = Headless_RenderPage(tree);
  ASSERT_TRUE(a.ok) << a.error;
  ASSERT_TRUE(t.ok) << t.error;
  EXPECT_EQ(a.pixels, t.pixels);
  EXPECT_TRUE(SysMemory_GetFile("tavrik.rs") == std::nullopt) << "the memory files as they were";
  // Adds a failure for each leftover without stopping, so one run lists them all.
  for (const std::string& name : SysMemory_FileNames()) ADD_FAILURE() << "left behind: " << name;
}

TEST_F(Headless, WithoutThePanelsFilesTheTextAreaIsDrawnAloneAndTheyAreNamed) {
  std::vector<ResPackEntry> only = {{"ARTS/menu.TK2", Bytes("<#COLR FFFFFF#>only pages\r\n")}};
  for (bool asTree : {false, true}) {
    SCOPED_TRACE(asTree ? "a tree" : "an archive");
    HeadlessRequest r;
    if (asTree)
      r.tree = std::make_shared<const std::vector<ResPackEntry>>(only);
    else
      r.magazine = ResPack_Build(only);
    std::vector<std::string> missing = Headless_MissingStartFiles(r);
    // Compares whole vectors, so the missing files must come in the order of kStartFiles as well
    // as be complete.
    EXPECT_EQ(missing, std::vector<std::string>(std::begin(kStartFiles), std::end(kStartFiles)));
    HeadlessPage page = Headless_RenderPage(r);
    EXPECT_FALSE(page.ok) << "as the reader: the panel is missing";
    EXPECT_EQ(page.errorFile, kPanelPicture);

    // Only this flag changes between the two renders, so it alone turns the refusal into a page.
    r.standInForMissing = true;
    page = Headless_RenderPage(r);
    ASSERT_TRUE(page.ok) << page.error;
    EXPECT_EQ(page.missing, missing);
    int lit = 0;
    for (int32_t y = 0; y < kScreenHeight; y++)
      for (int32_t x = 0; x < kScreenWidth; x++) {
        uint16_t p = page.pixels[size_t(y) * kScreenWidth + x];
        // The page has one line of default height, so text can only light the 16 rows from
        // kTextTop; a lit pixel elsewhere is an error.
        bool text = y >= kTextTop && y < kTextTop + 16;
        if (!text) { EXPECT_EQ(p, 0) << x << "," << y << ": black where the panel would be"; }
        lit += text && p != 0;
      }
    EXPECT_GT(lit, 50) << "the text is drawn";
    HeadlessFullPage full = Headless_RenderFullPage(r);
    ASSERT_TRUE(full.ok) << full.error;
    EXPECT_TRUE(full.buttons.empty()) << "no hit map, no buttons";
  }
  std::string said = Headless_LeftOutWithout({kPanelPicture, kHitMapFile});
  EXPECT_EQ(said, "the panel around the text area (drawn over black) and the panel's buttons");
  EXPECT_EQ(Headless_LeftOutWithout({kCoverPicture, kClosingPicture}), "")
      << "no render shows them";
}

TEST_F(Headless, TheFullPageGivesItsLinesWithTheirLinksAndItsRowStarts) {
  HeadlessRequest r;
  r.magazine = Magazine(
      "first <#SELC ART:ARTS/a.TK2#>a link<#COLR FF0000#> still<#ENDS#> after\r\n"
      "<#FTSZ 8,32#>tall\r\nend\r\n");
  HeadlessFullPage page = Headless_RenderFullPage(r);
  ASSERT_TRUE(page.ok) << page.error;
  ASSERT_GE(page.lines.size(), 2u);
  ASSERT_EQ(page.lines[0].pieces.size(), 3u);
  EXPECT_EQ(page.lines[0].pieces[0].text, "first ");
  // The colour change splits the link into two runs, but both share one target, so they are
  // joined; pieces follow targets, not colours.
  EXPECT_EQ(page.lines[0].pieces[1].text, "a link still") << "one link's runs are one piece";
  EXPECT_EQ(page.lines[0].pieces[1].target, "ART:ARTS/a.TK2");
  EXPECT_EQ(page.lines[0].pieces[2].text, " after");
  EXPECT_EQ(page.lines[0].pieces[2].target, "");
  EXPECT_EQ(page.lines[1].pieces[0].text, "tall");
  ASSERT_GE(page.rowStarts.size(), 3u);
  EXPECT_EQ(page.rowStarts[0], 0);
  EXPECT_EQ(page.rowStarts[1], 16);
  // Each start is the sum of the heights above it: 16 for the default row, then 16 + 32 = 48 once
  // FTSZ has made the second row taller.
  EXPECT_EQ(page.rowStarts[2], 48) << "after the 32-pixel row";
}

}  // namespace
