// The setup record, its file and the setup dialog's procedure, run through
// the scripted dialog as the start-up runs it: LoadSetup, the dialog, then
// SaveSetup when Save Setup was pressed.
#include "shell/setup.h"

#include "platform/dialog_memory.h"
#include "platform/system.h"
#include "platform/system_memory.h"
#include "platform/window_memory.h"
#include "shell/menu.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a file image from 32-bit fields, low byte first: 600 is 0x258 and becomes 58 02 00 00.
// The cast to unsigned comes before the shift, so negative values give their two's complement
// bytes, as -600 gives A8 FD FF FF.
Bytes Le(std::initializer_list<int32_t> fields) {
  Bytes b;
  for (int32_t f : fields)
    for (int k = 0; k < 4; k++) b.push_back(uint8_t(uint32_t(f) >> (8 * k)));
  return b;
}

// Written out by hand instead of through Le, so that the layout of the file is checked
// independently of that helper. The last two fields are 0x258, 600, and 0x6B, 107.
const Bytes kDefaultBytes = {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                             0x58, 0x02, 0x00, 0x00, 0x6B, 0x00, 0x00, 0x00};

// The order here is that of the fields in the file, so the same list of six numbers can describe a
// record and, through Le, its bytes.
std::vector<int32_t> Fields(const SetupRecord& r) {
  return {r.waitVsync, r.musicOn, r.useMMX, r.crossFade, r.startTune, r.soundQuality};
}

const std::vector<int32_t> kDefaults = {0, 1, 0, 0, 600, 107};

class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SysMemory_RemoveAllFiles();
    DialogMemory_Reset();
    WindowMemory_Reset();
    // The record and the two flags are globals and would carry over from one test to the next.
    // Zeros differ from the defaults, so a test that finds the defaults knows they were set.
    g_setup = {};
    g_runViewer = 0;
    g_saveSetup = 0;
  }
  void TearDown() override {
    SysMemory_RemoveAllFiles();
    DialogMemory_Reset();
  }

  // The start-up's part: load, dialog, save when asked.
  void StartUp() {
    // The record must be loaded before the dialog shows it, and saved only after the dialog has
    // closed: Save Setup just raises a flag, and what is written is the record as the last command
    // left it. A test has to push its whole script before calling this.
    LoadSetup();
    Dialog_Run(&DIALOG_1, nullptr, SetupDialogProc);
    if (g_saveSetup == 1) SaveSetup();
  }

  static std::map<int32_t, bool> Shown() {
    auto runs = DialogMemory_Runs();
    EXPECT_FALSE(runs.empty());
    // ASSERT cannot be used in a function that returns a value, so the empty case is reported
    // above and left here, before back() is called on an empty list. In the map returned, an id
    // that is not there reads as unchecked when indexed.
    if (runs.empty()) return {};
    return {runs.back().checks.begin(), runs.back().checks.end()};
  }
};

TEST_F(SetupTest, TheDefaultRecordIsWrittenAsItsTwentyFourBytes) {
  SetDefaultSetup();
  EXPECT_EQ(Fields(g_setup), kDefaults);
  SaveSetup();
  EXPECT_EQ(SysMemory_GetFile("tavrik.cfg"), kDefaultBytes);
  EXPECT_EQ(SysMemory_FileNames(), (std::vector<std::string>{"tavrik.cfg"}));  // no temporary left
}

TEST_F(SetupTest, AFirstStartShowsMusicTheFirstTuneAndMaxPerformanceOnly) {
  DialogMemory_PushKey(VK_RETURN);
  StartUp();
  std::map<int32_t, bool> shown = Shown();
  std::map<int32_t, bool> want = {
      {IDC_WAITVSYNC, false}, {IDC_MSXPLAYER, true},      {IDC_USEMMX, false},
      {IDC_TUNE1, true},      {IDC_TUNE2, false},         {IDC_TUNE3, false},
      {IDC_CROSSFADE, false}, {IDC_MAXPERFORMANCE, true}, {IDC_MAXSPEED, false},
  };
  EXPECT_EQ(shown, want);
  EXPECT_EQ(g_runViewer, 1);
  EXPECT_EQ(g_saveSetup, 0);
  // OK reads the controls back into the record, so this also checks that the defaults survive the
  // way into the dialog and out again. No file appears, as only Save Setup asks for one.
  EXPECT_EQ(Fields(g_setup), kDefaults);
  EXPECT_FALSE(SysMemory_GetFile("tavrik.cfg").has_value());
  EXPECT_EQ(DialogMemory_Runs().back().result, IDOK);
}

TEST_F(SetupTest, TheStoredSettingsAreShownAsTheFileHasThem) {
  // All six values differ from the defaults, so no check below can pass because the file was
  // ignored.
  SysMemory_PutFile("tavrik.cfg", Le({1, 0, 1, 1, 602, 108}));
  DialogMemory_PushKey(VK_RETURN);
  StartUp();
  std::map<int32_t, bool> shown = Shown();
  EXPECT_TRUE(shown[IDC_WAITVSYNC]);
  EXPECT_FALSE(shown[IDC_MSXPLAYER]);
  EXPECT_TRUE(shown[IDC_USEMMX]);
  EXPECT_TRUE(shown[IDC_CROSSFADE]);
  EXPECT_TRUE(shown[IDC_TUNE3]);
  EXPECT_FALSE(shown[IDC_TUNE1]);
  EXPECT_TRUE(shown[IDC_MAXSPEED]);
  EXPECT_EQ(Fields(g_setup), (std::vector<int32_t>{1, 0, 1, 1, 602, 108}));
}

TEST_F(SetupTest, SaveSetupThenAChangeThenOkLeavesTheOkTimeSettingsInTheFile) {
  DialogMemory_PushClick(IDC_SAVESETUP);
  DialogMemory_PushClick(IDC_WAITVSYNC);
  DialogMemory_PushClick(IDC_TUNE2);
  DialogMemory_PushClick(IDC_MAXSPEED);
  DialogMemory_PushClick(IDC_MSXPLAYER);  // off
  DialogMemory_PushClick(IDOK);
  StartUp();
  EXPECT_EQ(g_saveSetup, 1);
  EXPECT_EQ(g_runViewer, 1);
  // From the defaults, the clicks after Save Setup turn vsync on, choose tune 601 and quality 108,
  // and turn music off. All four are in the file although Save Setup came first.
  EXPECT_EQ(SysMemory_GetFile("tavrik.cfg"), Le({1, 0, 0, 0, 601, 108}));
}

TEST_F(SetupTest, EveryCommandReadsTheWholeDialogBack) {
  std::vector<std::vector<int32_t>> seen;
  SetDefaultSetup();
  DialogMemory_PushClick(IDC_CROSSFADE);
  // The inspectors run inside Dialog_Run, between the scripted inputs, and write to seen by
  // reference, so seen must outlive the dialog.
  DialogMemory_PushInspect([&](Dialog*) { seen.push_back(Fields(g_setup)); });
  DialogMemory_PushKey(VK_TAB);  // to Save Setup; Tab is no command: the record stays
  // Space is split into down and up because the button gives its command on release. The inspector
  // between them can change a box while no command has yet read it.
  DialogMemory_PushKeyDown(VK_SPACE);
  DialogMemory_PushInspect([&](Dialog* d) {
    CheckDlgButton(d, IDC_USEMMX, BST_CHECKED);  // changed with no command
    seen.push_back(Fields(g_setup));
  });
  DialogMemory_PushKeyUp(VK_SPACE);  // Save Setup: this command reads it all
  DialogMemory_PushInspect([&](Dialog*) { seen.push_back(Fields(g_setup)); });
  DialogMemory_PushKey(VK_ESCAPE);
  Dialog_Run(&DIALOG_1, nullptr, SetupDialogProc);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::vector<int32_t>{0, 1, 0, 1, 600, 107}));
  // The box was already checked when this copy was taken, yet the record is unchanged: setting a
  // control from code does not update it.
  EXPECT_EQ(seen[1], seen[0]);
  EXPECT_EQ(seen[2], (std::vector<int32_t>{0, 1, 1, 1, 600, 107}));
  EXPECT_EQ(g_saveSetup, 1);
  EXPECT_EQ(g_runViewer, 0);
}

TEST_F(SetupTest, CancelWithoutSaveSetupWritesNothing) {
  SysMemory_PutFile("tavrik.cfg", Le({1, 1, 0, 0, 601, 107}));
  DialogMemory_PushClick(IDC_WAITVSYNC);
  DialogMemory_PushKey(VK_ESCAPE);
  StartUp();
  EXPECT_EQ(g_runViewer, 0);
  EXPECT_EQ(g_saveSetup, 0);
  // The click had already put 0 into the record in memory. The file keeps its 1 because StartUp
  // calls SaveSetup only when the flag is set.
  EXPECT_EQ(SysMemory_GetFile("tavrik.cfg"), Le({1, 1, 0, 0, 601, 107}));
  EXPECT_EQ(SysMemory_FileNames().size(), 1u);
}

TEST_F(SetupTest, SaveSetupThenCancelWritesTheFileWithTheDialogAsItWasClosed) {
  DialogMemory_PushClick(IDC_SAVESETUP);
  DialogMemory_PushClick(IDC_CROSSFADE);
  DialogMemory_PushCloseBox();
  StartUp();
  EXPECT_EQ(g_runViewer, 0);
  // Closing the box stops the viewer from starting but does not undo the save request or the later
  // click, so cross-fade is 1 in the file.
  EXPECT_EQ(SysMemory_GetFile("tavrik.cfg"), Le({0, 1, 0, 1, 600, 107}));
}

TEST_F(SetupTest, AShortFileGivesTheDefaultsAndALongOneItsFirstTwentyFourBytes) {
  Bytes stored = Le({1, 0, 1, 1, 602, 108});
  struct Case {
    size_t length;
    std::vector<int32_t> want;
  } cases[] = {
      {0, kDefaults},
      {23, kDefaults},
      {24, {1, 0, 1, 1, 602, 108}},
      {30, {1, 0, 1, 1, 602, 108}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Bytes file = stored;
    // Shortens the image or pads it with 0xEE, bytes that must not reach the record at length 30.
    file.resize(c.length, 0xEE);
    SysMemory_PutFile("tavrik.cfg", file);
    // Sevens are neither defaults nor stored values, so a field that LoadSetup left alone would
    // show.
    g_setup = {7, 7, 7, 7, 7, 7};
    LoadSetup();
    EXPECT_EQ(Fields(g_setup), c.want);
  }
  SysMemory_RemoveAllFiles();
  g_setup = {7, 7, 7, 7, 7, 7};
  LoadSetup();  // no file at all
  EXPECT_EQ(Fields(g_setup), kDefaults);
}

TEST_F(SetupTest, AFieldOutsideItsValuesIsKeptAsTheFileHoldsIt) {
  const std::vector<int32_t> good = {1, 0, 1, 1, 602, 108};
  struct Case {
    size_t field;
    int32_t value;
  } cases[] = {
      {0, 2},   {0, -1},  {1, 5},    {2, 0x01000000}, {3, 256}, {4, 599},
      {4, 603}, {4, 700}, {4, -600}, {5, 106},        {5, 109}, {5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "field " << c.field << " = " << c.value);
    std::vector<int32_t> fields = good;
    fields[c.field] = c.value;
    SysMemory_PutFile("tavrik.cfg",
                      Le({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]}));
    LoadSetup();
    EXPECT_EQ(Fields(g_setup), fields);
  }
}

TEST_F(SetupTest, AStoredTuneNoButtonNamesShowsNoneCheckedAndOkKeepsIt) {
  SysMemory_PutFile("tavrik.cfg", Le({0, 1, 0, 0, 700, 107}));
  LoadSetup();
  DialogMemory_PushKey(VK_RETURN);
  Dialog_Run(&DIALOG_1, nullptr, SetupDialogProc);
  std::map<int32_t, bool> shown = Shown();
  EXPECT_FALSE(shown[IDC_TUNE1] || shown[IDC_TUNE2] || shown[IDC_TUNE3]);
  EXPECT_TRUE(shown[IDC_MSXPLAYER]);
  // With no tune button checked there is nothing to read back, so OK has to leave the stored
  // number as it is, not replace it with 0 or the first tune.
  EXPECT_EQ(g_setup.startTune, 700);
  EXPECT_EQ(g_runViewer, 1);
}

TEST_F(SetupTest, ATuneNoButtonNamesShowsNoneCheckedAndStaysUntilOneIsChosen) {
  SetDefaultSetup();
  g_setup.startTune = 700;
  // The quality buttons follow the same rule as the tunes: an unknown value checks neither of them
  // and stays in the record.
  g_setup.soundQuality = 5;
  DialogMemory_PushKey(VK_RETURN);
  Dialog_Run(&DIALOG_1, nullptr, SetupDialogProc);
  std::map<int32_t, bool> shown = Shown();
  EXPECT_FALSE(shown[IDC_TUNE1] || shown[IDC_TUNE2] || shown[IDC_TUNE3]);
  EXPECT_FALSE(shown[IDC_MAXPERFORMANCE] || shown[IDC_MAXSPEED]);
  EXPECT_EQ(g_setup.startTune, 700);
  EXPECT_EQ(g_setup.soundQuality, 5);
}

TEST_F(SetupTest, AFullDiskLeavesTheOldFileWholeAndNoTemporaryBehind) {
  Bytes old = Le({1, 1, 1, 1, 601, 108});
  SysMemory_PutFile("tavrik.cfg", old);
  SetDefaultSetup();
  SysMemory_SetDiskFree(10);  // the record needs 24
  SaveSetup();
  // A save that fails must not have touched the old file, so the new record cannot be written over
  // it in place.
  EXPECT_EQ(SysMemory_GetFile("tavrik.cfg"), old);
  EXPECT_EQ(SysMemory_FileNames(), (std::vector<std::string>{"tavrik.cfg"}));

  // Exactly the record's size is enough. The record in memory is still the one that failed to
  // save, so the second call only repeats the attempt.
  SysMemory_SetDiskFree(24);
  SaveSetup();
  EXPECT_EQ(SysMemory_GetFile("tavrik.cfg"), kDefaultBytes);
}

TEST_F(SetupTest, ALeftOverTemporaryIsReplacedNotAppendedTo) {
  // The leftover is longer than the record: written over without being cut, it would keep 76 old
  // bytes after the 24 new ones, and the comparison below would fail.
  SysMemory_PutFile("tavrik.cfg.tmp", Bytes(100, 0xAA));
  SetDefaultSetup();
  SaveSetup();
  EXPECT_EQ(SysMemory_GetFile("tavrik.cfg"), kDefaultBytes);
  EXPECT_FALSE(SysMemory_GetFile("tavrik.cfg.tmp").has_value());
}

}  // namespace
