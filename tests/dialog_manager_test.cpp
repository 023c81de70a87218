// The dialog manager through the scripted dialog backend: tab order, groups
// and arrow keys, Space, Enter and Esc, the close box, clicks and
// hit-testing in dialog units, the check-state calls, and how the dialog is
// drawn. The setup dialog's own resource is the main fixture, since its
// groups (tunes in the first control's group) are what the reader relies on.
#include "platform/dialog_manager.h"
#include "platform/dialog_memory.h"
#include "platform/window_memory.h"
#include "shell/menu.h"
#include "shell/setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Every command the procedure heard, and what WM_INITDIALOG answers.
std::vector<int32_t> g_commands;
intptr_t g_initResult = 0;
// Command ids that end the dialog.
std::vector<int32_t> g_ending = {IDOK, IDCANCEL};

intptr_t RecordingProc(Dialog* d, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == WM_INITDIALOG) return g_initResult;
  if (message == WM_COMMAND) {
    int32_t id = int32_t(wParam & 0xFFFF);
    g_commands.push_back(id);
    if (std::find(g_ending.begin(), g_ending.end(), id) != g_ending.end()) EndDialog(d, 100 + id);
  }
  return 0;
}

class DialogManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DialogMemory_Reset();
    WindowMemory_Reset();
    g_commands.clear();
    g_initResult = 0;
    g_ending = {IDOK, IDCANCEL};
  }
  void TearDown() override { DialogMemory_Reset(); }

  // Runs DIALOG_1 with the recording procedure; gives the run's record.
  DialogMemoryRun Run(const DialogResource* resource = &DIALOG_1) {
    intptr_t result = Dialog_Run(resource, nullptr, RecordingProc);
    auto runs = DialogMemory_Runs();
    EXPECT_FALSE(runs.empty());
    if (runs.empty()) return {};
    EXPECT_EQ(runs.back().result, result);
    return runs.back();
  }

  static std::map<int32_t, bool> Checks(const DialogMemoryRun& run) {
    return {run.checks.begin(), run.checks.end()};
  }

  // Records the focus at this point of the script.
  void NoteFocus(std::vector<int32_t>* into) {
    DialogMemory_PushInspect([into](Dialog* d) { into->push_back(Dialog_FocusId(d)); });
  }
};

TEST_F(DialogManagerTest, TabVisitsTheTabStopsInResourceOrderAndShiftTabGoesBack) {
  std::vector<int32_t> focus;
  NoteFocus(&focus);  // none at first: the procedure asked for no focus
  for (int i = 0; i < 8; i++) {
    DialogMemory_PushKey(VK_TAB);
    NoteFocus(&focus);
  }
  DialogMemory_PushKey(VK_TAB, true);
  NoteFocus(&focus);
  DialogMemory_PushKey(VK_ESCAPE);
  Run();
  // Radio buttons, the static text and the group boxes are no tab stops.
  EXPECT_EQ(focus,
            (std::vector<int32_t>{0, IDC_WAITVSYNC, IDC_MSXPLAYER, IDOK, IDCANCEL, IDC_USEMMX,
                                  IDC_CROSSFADE, IDC_SAVESETUP, IDC_WAITVSYNC, IDC_SAVESETUP}));
  EXPECT_TRUE(g_commands == std::vector<int32_t>{IDCANCEL});  // Tab commands nothing
}

TEST_F(DialogManagerTest, ShiftTabWithoutFocusGoesToTheLastTabStop) {
  std::vector<int32_t> focus;
  DialogMemory_PushKey(VK_TAB, true);
  NoteFocus(&focus);
  DialogMemory_PushKey(VK_ESCAPE);
  Run();
  EXPECT_EQ(focus, (std::vector<int32_t>{IDC_SAVESETUP}));
}

TEST_F(DialogManagerTest, AnInitThatAsksForFocusPutsItOnTheFirstTabStop) {
  g_initResult = 1;
  DialogMemory_PushKey(VK_ESCAPE);
  EXPECT_EQ(Run().focusId, IDC_WAITVSYNC);
}

TEST_F(DialogManagerTest, SpaceTogglesTheFocusedCheckBoxWhenReleased) {
  std::map<int32_t, bool> held;
  DialogMemory_PushKey(VK_TAB);  // Wait for Vsync
  DialogMemory_PushKeyDown(VK_SPACE);
  DialogMemory_PushInspect([&](Dialog* d) { held[0] = IsDlgButtonChecked(d, IDC_WAITVSYNC); });
  DialogMemory_PushKeyUp(VK_SPACE);
  DialogMemory_PushKey(VK_ESCAPE);
  DialogMemoryRun run = Run();
  EXPECT_FALSE(held[0]);  // held down, not yet toggled
  EXPECT_TRUE(Checks(run)[IDC_WAITVSYNC]);
  EXPECT_EQ(g_commands, (std::vector<int32_t>{IDC_WAITVSYNC, IDCANCEL}));
}

TEST_F(DialogManagerTest, SpaceWithoutFocusDoesNothingAndOnAPushButtonCommandsIt) {
  DialogMemory_PushKey(VK_SPACE);
  for (int i = 0; i < 7; i++) DialogMemory_PushKey(VK_TAB);  // Save Setup
  DialogMemory_PushKey(VK_SPACE);
  for (int i = 0; i < 4; i++) DialogMemory_PushKey(VK_TAB);  // round to Cancel
  DialogMemory_PushKey(VK_SPACE);
  DialogMemoryRun run = Run();
  EXPECT_EQ(g_commands, (std::vector<int32_t>{IDC_SAVESETUP, IDCANCEL}));
  EXPECT_EQ(run.result, 100 + IDCANCEL);
}

TEST_F(DialogManagerTest, EnterIsOkUnlessAPushButtonHasTheFocus) {
  struct Case {
    int tabs;  // how far the focus moves first
    int32_t command;
  } cases[] = {
      {0, IDOK},           // no focus
      {1, IDOK},           // a check box
      {3, IDOK},           // OK itself
      {4, IDCANCEL},       // Cancel
      {7, IDC_SAVESETUP},  // Save Setup: commanded, the dialog stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tabs);
    DialogMemory_Reset();
    g_commands.clear();
    for (int i = 0; i < c.tabs; i++) DialogMemory_PushKey(VK_TAB);
    DialogMemory_PushKey(VK_RETURN);
    DialogMemory_PushKey(VK_ESCAPE);
    Run();
    ASSERT_FALSE(g_commands.empty());
    EXPECT_EQ(g_commands[0], c.command);
  }
}

TEST_F(DialogManagerTest, EnterPressesTheDefaultButtonOfAResourceThatHasOne) {
  const DialogControl controls[] = {
      {100, DIALOG_AUTOCHECKBOX, "Box", 5, 5, 60, 10, DIALOG_VISIBLE | DIALOG_TABSTOP},
      {7, DIALOG_DEFPUSHBUTTON, "Go", 5, 20, 50, 14, DIALOG_VISIBLE | DIALOG_TABSTOP},
      {IDCANCEL, DIALOG_PUSHBUTTON, "Cancel", 60, 20, 50, 14, DIALOG_VISIBLE | DIALOG_TABSTOP},
  };
  const DialogResource res = {
      "TEST",   "Test", "Helv", 8, 0, 0, 120, 40, DIALOG_VISIBLE | DIALOG_CAPTION | DIALOG_SETFONT,
      controls, 3};
  g_ending = {7, IDCANCEL};
  DialogMemory_PushKey(VK_RETURN);  // no focus: the default button
  DialogMemoryRun run = Run(&res);
  EXPECT_EQ(run.result, 107);
  EXPECT_EQ(run.name, "TEST");
}

TEST_F(DialogManagerTest, ADisabledControlTakesNeitherTheFocusNorAClick) {
  const uint32_t stop = DIALOG_VISIBLE | DIALOG_TABSTOP;
  const DialogControl controls[] = {
      {10, DIALOG_AUTOCHECKBOX, "On", 5, 5, 60, 10, stop},
      {11, DIALOG_AUTOCHECKBOX, "Off", 5, 20, 60, 10, stop | DIALOG_DISABLED},
      {IDOK, DIALOG_PUSHBUTTON, "OK", 5, 35, 50, 14, stop},
      {12, DIALOG_AUTOCHECKBOX, "Hidden", 5, 55, 60, 10, DIALOG_TABSTOP},
  };
  const DialogResource res = {
      "TEST",   "Test", "Helv", 8, 0, 0, 120, 70, DIALOG_VISIBLE | DIALOG_CAPTION | DIALOG_SETFONT,
      controls, 4};
  std::vector<int32_t> focus;
  DialogMemory_PushClick(11);
  DialogMemory_PushClick(12);
  for (int i = 0; i < 3; i++) {
    DialogMemory_PushKey(VK_TAB);
    NoteFocus(&focus);
  }
  DialogMemory_PushKey(VK_ESCAPE);
  DialogMemoryRun run = Run(&res);
  EXPECT_EQ(focus, (std::vector<int32_t>{10, IDOK, 10}));
  EXPECT_FALSE(Checks(run)[11]);
  EXPECT_FALSE(Checks(run)[12]);
  EXPECT_EQ(g_commands, (std::vector<int32_t>{IDCANCEL}));
}

TEST_F(DialogManagerTest, StaticTextBreaksAtSpacesToFitItsWidth) {
  const DialogControl controls[] = {
      {20, DIALOG_LTEXT, "one two three four", 5, 5, 24, 60, DIALOG_VISIBLE},
  };
  const DialogResource res = {
      "TEST", "Test", "Helv", 8, 0, 0, 60, 70, DIALOG_VISIBLE | DIALOG_SETFONT, controls, 1};
  DialogMemory_PushSystemClose();
  DialogMemoryRun run = Run(&res);
  Dialog d;
  ASSERT_TRUE(DialogManager_Open(&d, &res, nullptr, nullptr, 1));
  DialogRect r = d.items[0].rect;
  int32_t lineHeight = d.metrics.baseY;
  DialogManager_Release(&d);
  // Each word on a line of its own, so four bands of the text's height hold ink.
  int32_t inkedLines = 0;
  for (int32_t top = r.top; top + lineHeight <= r.bottom; top += lineHeight) {
    bool ink = false;
    for (int32_t y = top; y < top + lineHeight; y++)
      for (int32_t x = r.left; x < r.right; x++) ink |= run.picture[size_t(y * run.width + x)] == 0;
    inkedLines += ink;
  }
  EXPECT_EQ(inkedLines, 4);
}

TEST_F(DialogManagerTest, EscTheCloseBoxAltF4AndTheSystemsCloseAreAllCancel) {
  for (int way = 0; way < 4; way++) {
    SCOPED_TRACE(way);
    DialogMemory_Reset();
    g_commands.clear();
    if (way == 0) DialogMemory_PushKey(VK_ESCAPE);
    if (way == 1) DialogMemory_PushCloseBox();
    if (way == 2) {
      DialogMemory_PushKeyDown(VK_F4, false);  // without Alt: nothing
      DialogMemory_PushInspect([](Dialog* d) { DialogManager_KeyDown(d, VK_F4, false, true); });
    }
    if (way == 3) DialogMemory_PushSystemClose();
    DialogMemoryRun run = Run();
    EXPECT_EQ(g_commands, (std::vector<int32_t>{IDCANCEL}));
    EXPECT_EQ(run.result, 100 + IDCANCEL);
    EXPECT_FALSE(run.ranOut);
  }
}

TEST_F(DialogManagerTest, ArrowsMoveTheCheckAroundItsOwnRadioGroupOnly) {
  std::vector<int32_t> focus;
  DialogMemory_PushClick(IDC_MAXPERFORMANCE);
  DialogMemory_PushClick(IDC_TUNE1);
  DialogMemory_PushKey(VK_DOWN);  // 601 checks itself
  NoteFocus(&focus);
  DialogMemory_PushKey(VK_RIGHT);  // 602
  NoteFocus(&focus);
  DialogMemory_PushKey(VK_DOWN);  // round the group to its first control, a check box
  NoteFocus(&focus);
  DialogMemory_PushKey(VK_UP);  // back to 602: already checked, checked again
  NoteFocus(&focus);
  DialogMemory_PushKey(VK_ESCAPE);
  DialogMemoryRun run = Run();
  EXPECT_EQ(focus, (std::vector<int32_t>{IDC_TUNE2, IDC_TUNE3, IDC_WAITVSYNC, IDC_TUNE3}));
  std::map<int32_t, bool> checks = Checks(run);
  EXPECT_FALSE(checks[IDC_TUNE1]);
  EXPECT_FALSE(checks[IDC_TUNE2]);
  EXPECT_TRUE(checks[IDC_TUNE3]);
  EXPECT_FALSE(checks[IDC_WAITVSYNC]);      // reached by an arrow: a check box does not toggle
  EXPECT_TRUE(checks[IDC_MAXPERFORMANCE]);  // another group, untouched
  EXPECT_EQ(g_commands, (std::vector<int32_t>{IDC_MAXPERFORMANCE, IDC_TUNE1, IDC_TUNE2, IDC_TUNE3,
                                              IDC_TUNE3, IDCANCEL}));
}

TEST_F(DialogManagerTest, TheQualityButtonsFormTheGroupThatStartingTuneStarts) {
  std::vector<int32_t> focus;
  DialogMemory_PushClick(IDC_TUNE2);
  DialogMemory_PushClick(IDC_MAXPERFORMANCE);
  DialogMemory_PushKey(VK_DOWN);
  NoteFocus(&focus);
  DialogMemory_PushKey(VK_DOWN);  // round: CrossFade comes first in that group
  NoteFocus(&focus);
  DialogMemory_PushKey(VK_LEFT);
  NoteFocus(&focus);
  DialogMemory_PushKey(VK_ESCAPE);
  DialogMemoryRun run = Run();
  EXPECT_EQ(focus, (std::vector<int32_t>{IDC_MAXSPEED, IDC_CROSSFADE, IDC_MAXSPEED}));
  std::map<int32_t, bool> checks = Checks(run);
  EXPECT_TRUE(checks[IDC_MAXSPEED]);
  EXPECT_FALSE(checks[IDC_MAXPERFORMANCE]);
  EXPECT_TRUE(checks[IDC_TUNE2]);  // the tune group keeps its check
}

TEST_F(DialogManagerTest, ArrowsWithoutFocusDoNothing) {
  DialogMemory_PushKey(VK_DOWN);
  DialogMemory_PushKey(VK_ESCAPE);
  DialogMemoryRun run = Run();
  EXPECT_EQ(run.focusId, 0);
  for (auto [id, checked] : run.checks) EXPECT_FALSE(checked) << id;
}

TEST_F(DialogManagerTest, AClickIsAPressAndAReleaseInsideTheSameControl) {
  DialogMemory_PushClick(IDC_USEMMX);  // toggles on
  DialogMemory_PushMouseDown(10, 66);  // CrossFade (5, 65, 60 x 10)...
  DialogMemory_PushMouseMove(10, 90);  // ...dragged off it...
  DialogMemory_PushMouseUp(10, 90);    // ...and let go there: nothing
  DialogMemory_PushMouseDown(10, 36);  // Use MSX player...
  DialogMemory_PushMouseMove(200, 36);
  DialogMemory_PushMouseMove(60, 36);  // ...off and back on...
  DialogMemory_PushMouseUp(60, 36);    // ...let go on it: toggles
  DialogMemory_PushKey(VK_ESCAPE);
  DialogMemoryRun run = Run();
  std::map<int32_t, bool> checks = Checks(run);
  EXPECT_TRUE(checks[IDC_USEMMX]);
  EXPECT_FALSE(checks[IDC_CROSSFADE]);
  EXPECT_TRUE(checks[IDC_MSXPLAYER]);
  EXPECT_EQ(g_commands, (std::vector<int32_t>{IDC_USEMMX, IDC_MSXPLAYER, IDCANCEL}));
  // A pressed button takes the focus even when the press is dragged away.
  EXPECT_EQ(run.focusId, IDC_MSXPLAYER);
}

TEST_F(DialogManagerTest, HitTestingFollowsTheControlsEdgesInDialogUnits) {
  // "Wait for Vsync" covers x 5..70 and y 20..29 in dialog units.
  struct Case {
    int32_t x, y;
    bool hits;
  } cases[] = {
      {5, 20, true},   {70, 29, true},  {4, 25, false}, {71, 25, false},
      {30, 19, false}, {30, 30, false}, {30, 25, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    DialogMemory_Reset();
    g_commands.clear();
    DialogMemory_PushClickAt(c.x, c.y);
    DialogMemory_PushKey(VK_ESCAPE);
    DialogMemoryRun run = Run();
    EXPECT_EQ(Checks(run)[IDC_WAITVSYNC], c.hits);
  }
}

TEST_F(DialogManagerTest, ClicksOnTextGroupBoxesAndEmptySpaceDoNothing) {
  DialogMemory_PushClickAt(10, 6);     // the static text "Setup"
  DialogMemory_PushClickAt(95, 50);    // inside "Starting Tune:", beside its buttons
  DialogMemory_PushClickAt(92, 6);     // on its frame's text
  DialogMemory_PushClickAt(250, 150);  // nothing there
  DialogMemory_PushKey(VK_ESCAPE);
  DialogMemoryRun run = Run();
  EXPECT_EQ(g_commands, (std::vector<int32_t>{IDCANCEL}));
  EXPECT_EQ(run.focusId, 0);
}

TEST_F(DialogManagerTest, ARadioClickClearsOnlyItsOwnGroupAndTheProcedureHearsIt) {
  DialogMemory_PushClick(IDC_TUNE3);
  DialogMemory_PushClick(IDC_MAXSPEED);
  DialogMemory_PushClick(IDC_TUNE1);
  DialogMemory_PushKey(VK_ESCAPE);
  std::map<int32_t, bool> checks = Checks(Run());
  EXPECT_TRUE(checks[IDC_TUNE1]);
  EXPECT_FALSE(checks[IDC_TUNE3]);
  EXPECT_TRUE(checks[IDC_MAXSPEED]);
}

TEST_F(DialogManagerTest, TheCheckStateCallsActOnButtonsByIdOnly) {
  std::vector<uint32_t> seen;
  DialogMemory_PushInspect([&](Dialog* d) {
    CheckDlgButton(d, IDC_TUNE2, BST_CHECKED);
    CheckDlgButton(d, IDC_TUNE3, BST_CHECKED);  // no group logic: both are checked
    seen.push_back(IsDlgButtonChecked(d, IDC_TUNE2));
    seen.push_back(IsDlgButtonChecked(d, IDC_TUNE3));
    CheckRadioButton(d, IDC_TUNE1, IDC_TUNE3, IDC_TUNE1);
    seen.push_back(IsDlgButtonChecked(d, IDC_TUNE1));
    seen.push_back(IsDlgButtonChecked(d, IDC_TUNE2));
    seen.push_back(IsDlgButtonChecked(d, IDC_TUNE3));
    CheckRadioButton(d, IDC_TUNE1, IDC_TUNE3, 700);  // names none: all cleared
    seen.push_back(IsDlgButtonChecked(d, IDC_TUNE1));
    CheckDlgButton(d, IDC_SETUPTEXT, BST_CHECKED);  // the static text shares 104
    seen.push_back(IsDlgButtonChecked(d, IDC_SETUPTEXT));
    CheckDlgButton(d, IDOK, BST_CHECKED);  // a push button carries no check
    seen.push_back(IsDlgButtonChecked(d, IDOK));
    seen.push_back(IsDlgButtonChecked(d, 12345));
  });
  DialogMemory_PushKey(VK_ESCAPE);
  Run();
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 1, 1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(DialogManagerTest, TheDialogEndsAfterTheCommandThatEndsItAndTheRestOfTheScriptWaits) {
  DialogMemory_PushKey(VK_RETURN);
  DialogMemory_PushKey(VK_TAB);
  DialogMemoryRun run = Run();
  EXPECT_EQ(run.result, 100 + IDOK);
  EXPECT_EQ(DialogMemory_ScriptLeft(), 3u);  // the Enter's release and the Tab
}

TEST_F(DialogManagerTest, AScriptThatEndsFirstGivesMinusOneAndAFailedRunToo) {
  DialogMemory_PushKey(VK_TAB);
  DialogMemoryRun run = Run();
  EXPECT_TRUE(run.ranOut);
  EXPECT_EQ(run.result, -1);
  DialogMemory_FailNextRun();
  EXPECT_EQ(Dialog_Run(&DIALOG_1, nullptr, RecordingProc), -1);
}

TEST_F(DialogManagerTest, KeysPressedInTheDialogReachTheAsynchronousKeyState) {
  // What start-up's discarding query of X and S is for.
  DialogMemory_PushKey('X');
  DialogMemory_PushKeyDown('S');
  DialogMemory_PushKey(VK_ESCAPE);
  Run();
  EXPECT_EQ(Window_GetAsyncKeyState('X'), 1);       // pressed and let go
  EXPECT_EQ(Window_GetAsyncKeyState('S'), 0x8001);  // still held
  EXPECT_EQ(Window_GetAsyncKeyState('X'), 0);
}

// --- How it is drawn -------------------------------------------------------------------

struct Picture {
  const DialogMemoryRun& run;
  uint16_t At(int32_t x, int32_t y) const { return run.picture[size_t(y * run.width + x)]; }
  // Counts the pixels of a colour in a rectangle.
  int32_t Count(const DialogRect& r, uint16_t colour) const {
    int32_t n = 0;
    for (int32_t y = r.top; y < r.bottom; y++)
      for (int32_t x = r.left; x < r.right; x++) n += At(x, y) == colour;
    return n;
  }
};

constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kWhite = 0x7FFF;
constexpr uint16_t kGrey = 24 << 10 | 24 << 5 | 24;  // 192, 192, 192
constexpr uint16_t kNavy = 16;                       // 0, 0, 128

// The same layout as the run, for finding where a control was drawn.
Dialog LaidOut() {
  Dialog d;
  EXPECT_TRUE(DialogManager_Open(&d, &DIALOG_1, nullptr, nullptr, 1));
  return d;
}

TEST_F(DialogManagerTest, ItIsDrawnGreyWithANavyTitleAndTheChecksInTheirBoxes) {
  DialogMemory_PushInspect([](Dialog* d) { CheckDlgButton(d, IDC_MSXPLAYER, BST_CHECKED); });
  DialogMemory_PushKey(VK_ESCAPE);
  DialogMemoryRun run = Run();
  Dialog d = LaidOut();
  Picture p{run};
  EXPECT_EQ(run.width, d.metrics.windowWidth);
  EXPECT_EQ(p.At(d.metrics.client.left + 2, d.metrics.client.bottom - 2), kGrey);
  EXPECT_EQ(p.At(d.metrics.caption.left + 1, d.metrics.caption.bottom - 1), kNavy);
  // The box is the control's first 13 pixels, centred in its height.
  auto boxOf = [&](int32_t id) {
    const DialogRect& r = d.items[size_t(DialogManager_Find(&d, id))].rect;
    int32_t top = r.top + (r.Height() - 13) / 2;
    return DialogRect{r.left + 2, top + 2, r.left + 11, top + 11};  // the white inside
  };
  EXPECT_GT(p.Count(boxOf(IDC_MSXPLAYER), kBlack), 10);  // a check mark
  EXPECT_EQ(p.Count(boxOf(IDC_WAITVSYNC), kBlack), 0);
  EXPECT_EQ(p.Count(boxOf(IDC_WAITVSYNC), kWhite), 81);
  DialogManager_Release(&d);
}

TEST_F(DialogManagerTest, TheFocusedButtonGetsABlackRimAndADottedFocusRectangle) {
  for (int i = 0; i < 4; i++) DialogMemory_PushKey(VK_TAB);  // Cancel
  DialogMemory_PushInspect([](Dialog* d) { EndDialog(d, 0); });
  DialogMemoryRun run = Run();
  Dialog d = LaidOut();
  Picture p{run};
  DialogRect cancel = d.items[size_t(DialogManager_Find(&d, IDCANCEL))].rect;
  DialogRect ok = d.items[size_t(DialogManager_Find(&d, IDOK))].rect;
  // The rim: the whole top edge black on Cancel; OK's top edge is lit.
  EXPECT_EQ(p.Count({cancel.left, cancel.top, cancel.right, cancel.top + 1}, kBlack),
            cancel.Width());
  EXPECT_EQ(p.Count({ok.left, ok.top, ok.right - 1, ok.top + 1}, kWhite), ok.Width() - 1);
  // The focus rectangle's dots, four pixels inside.
  int32_t y = cancel.top + 4;
  int32_t dots = p.Count({cancel.left + 4, y, cancel.right - 4, y + 1}, kBlack);
  EXPECT_NEAR(dots, (cancel.Width() - 8) / 2, 1);
  DialogManager_Release(&d);
}

TEST_F(DialogManagerTest, AtTwiceTheScaleEverythingIsTwiceAsLarge) {
  DialogMemory_PushKey(VK_ESCAPE);
  DialogMemoryRun one = Run();
  Dialog_SetScale(2);
  DialogMemory_PushKey(VK_ESCAPE);
  DialogMemoryRun two = Run();
  // The font is made at twice the height; its widths may round a little
  // differently.
  EXPECT_NEAR(two.width, 2 * one.width, 6);
  EXPECT_NEAR(two.height, 2 * one.height, 2);
}

}  // namespace
