// What the finder takes of the window's input: only its own keys while no
// box is up (none of the original's, none of the other new ones), every key
// and character while one is, the boxes closed at once by the keys that
// close them, and a press that closed a box kept from the page below.
#include "shell/finder.h"

#include "base/input.h"
#include "platform/system_memory.h"
#include "platform/window_service.h"
#include "shell/finder_draw.h"
#include "shell/reader_state.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Sends events straight to the finder's window functions and checks their return value, true when
// the finder takes the event and false when it is left to the page, along with g_finderMode, which
// tells which box is up. The mode and InputState are globals, so the order of calls within a test
// matters: a key or press that closes a box also decides what becomes of the events after it. Each
// test starts from a reset reader and a started finder.
class FinderInput : public ::testing::Test {
 protected:
  void SetUp() override {
    Reader_ResetState();
    Finder_Start();  // no magazine, no state folder: the boxes only
  }
  void TearDown() override {
    Finder_Stop();
    Reader_ResetState();
  }
  ScratchDir dir_;
};

TEST_F(FinderInput, TheReadersOtherKeysAreNotTaken) {
  const int32_t keys[] = {// The original's.
                          VK_F1, VK_F2, VK_F3, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, 'X', 'S',
                          VK_ESCAPE, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN,
                          // The other new ones: reading, display, speech and what comes later.
                          VK_PRIOR, VK_NEXT, VK_SPACE, VK_HOME, VK_END, 'I', VK_RETURN, 'T', 'M',
                          VK_ADD, VK_SUBTRACT, VK_F10, VK_F12,
                          // The finder's own that reach the viewer as every key does.
                          'B', 'R', 'F'};
  for (int32_t key : keys) {
    // The second argument is the Ctrl state: F is in the list and must be refused here, while the
    // same key with true opens the search.
    EXPECT_FALSE(Finder_WindowKeyDown(uint32_t(key), false)) << key;
    // Read after each key, because an open box takes every key: one key that opened a box would
    // make the later ones fail too.
    EXPECT_EQ(uint32_t(g_finderMode), uint32_t(FINDER_CLOSED)) << key;
  }
  for (uint32_t c : {uint32_t('x'), uint32_t('s'), uint32_t('+'), uint32_t('-'), uint32_t(' '),
                     uint32_t('b'), uint32_t('r')})
    EXPECT_FALSE(Finder_WindowChar(c)) << c;
  EXPECT_FALSE(Finder_WindowMouse(WM_LBUTTONDOWN, MK_LBUTTON, 10, 10));
  EXPECT_FALSE(Finder_WindowWheel(120));
}

TEST_F(FinderInput, CtrlFAndSlashOpenTheSearchQuestionMarkThePageOfKeys) {
  EXPECT_TRUE(Finder_WindowKeyDown('F', true));
  EXPECT_EQ(uint32_t(g_finderMode), uint32_t(FINDER_SEARCH));
  EXPECT_TRUE(Finder_WindowKeyDown(VK_ESCAPE, false));
  EXPECT_EQ(uint32_t(g_finderMode), uint32_t(FINDER_CLOSED)) << "closed at once";

  // No key-up was sent for Escape, yet the character after it must still open the search.
  EXPECT_TRUE(Finder_WindowChar('/'));
  EXPECT_EQ(uint32_t(g_finderMode), uint32_t(FINDER_SEARCH));
  EXPECT_TRUE(Finder_WindowKeyDown(VK_RETURN, false));
  EXPECT_EQ(uint32_t(g_finderMode), uint32_t(FINDER_CLOSED));

  EXPECT_TRUE(Finder_WindowChar('?'));
  EXPECT_EQ(uint32_t(g_finderMode), uint32_t(FINDER_HELP));
}

TEST_F(FinderInput, WhileTheSearchIsUpEveryKeyAndCharacterIsItsOwn) {
  ASSERT_TRUE(Finder_WindowChar('/'));
  for (int32_t key : {int32_t('X'), int32_t('S'), VK_F1, VK_UP, VK_DELETE, VK_BACK, int32_t('B')})
    EXPECT_TRUE(Finder_WindowKeyDown(uint32_t(key), false)) << key;
  // With no box up, / and ? each open one; here they count as typed text, so the mode has to stay
  // FINDER_SEARCH. 0xE9 covers a character beyond ASCII.
  for (uint32_t c : {uint32_t('x'), uint32_t('s'), uint32_t('?'), uint32_t('/'), 0xE9u})
    EXPECT_TRUE(Finder_WindowChar(c)) << c;
  EXPECT_EQ(uint32_t(g_finderMode), uint32_t(FINDER_SEARCH)) << "typing leaves it up";
  EXPECT_TRUE(Finder_WindowWheel(-120));
}

TEST_F(FinderInput, AnyKeyClosesThePageOfKeysAndTypesNothing) {
  ASSERT_TRUE(Finder_WindowChar('?'));
  EXPECT_TRUE(Finder_WindowKeyDown('A', false));
  EXPECT_EQ(uint32_t(g_finderMode), uint32_t(FINDER_CLOSED));
  // Windows delivers a key's character after its key-down, when the box is already closed. It must
  // still be taken, or closing with the / key would open the search at once.
  EXPECT_TRUE(Finder_WindowChar('a')) << "the character of the key that closed it";
  Finder_WindowKeyUp('A');
  EXPECT_TRUE(Finder_WindowChar('/')) << "a later key is typed: it opens the search";
  // A swallowed character returns true as well, so only the mode proves that / opened the search.
  EXPECT_EQ(uint32_t(g_finderMode), uint32_t(FINDER_SEARCH));

  // The search has to go first: while it is up, ? is taken as text and returns true without
  // opening the page of keys.
  Finder_WindowKeyDown(VK_ESCAPE, false);
  ASSERT_TRUE(Finder_WindowChar('?'));
  EXPECT_TRUE(Finder_WindowKeyDown(VK_F1, false)) << "a key that types nothing";
  // F1 sends no character, so the key-up must end the wait for one; otherwise the wait would last
  // until x and take it.
  Finder_WindowKeyUp(VK_F1);
  EXPECT_FALSE(Finder_WindowChar('x')) << "does not swallow the next character";
}

TEST_F(FinderInput, APressThatClosedABoxIsHeldFromThePageUntilLetGo) {
  ASSERT_TRUE(Finder_WindowChar('?'));
  // Set by hand, since no window is feeding the input here. The test never clears it itself, and
  // expects 0 once the next box has opened.
  InputState.buttons = MK_LBUTTON;
  EXPECT_TRUE(Finder_WindowMouse(WM_LBUTTONDOWN, MK_LBUTTON, 300, 200));
  EXPECT_EQ(uint32_t(g_finderMode), uint32_t(FINDER_CLOSED));
  EXPECT_TRUE(Finder_WindowMouse(WM_MOUSEMOVE, MK_LBUTTON, 310, 200)) << "still held";
  EXPECT_TRUE(Finder_WindowMouse(WM_LBUTTONUP, 0, 310, 200)) << "the release too";
  EXPECT_FALSE(Finder_WindowMouse(WM_MOUSEMOVE, 0, 320, 200)) << "then the page's again";

  ASSERT_TRUE(Finder_WindowChar('/'));
  EXPECT_EQ(uint32_t(InputState.buttons), 0u) << "a button held as a box opens is let go";
  EXPECT_TRUE(Finder_WindowMouse(WM_RBUTTONDOWN, MK_RBUTTON, 5, 5));
  EXPECT_EQ(uint32_t(g_finderMode), uint32_t(FINDER_CLOSED)) << "the right button closes it";
}

TEST_F(FinderInput, NoBoxOpensWhileNoPageShows) {
  Finder_Stop();
  EXPECT_FALSE(Finder_WindowChar('/'));
  EXPECT_FALSE(Finder_WindowKeyDown('F', true));
  EXPECT_EQ(uint32_t(g_finderMode), uint32_t(FINDER_CLOSED));
  // TearDown stops the finder again, so it is started here to give that stop its matching start.
  Finder_Start();
}

// Needs no fixture, as the lines are read without starting the finder. Lengths are bytes without
// the terminating zero, and a text exactly at its limit passes.
TEST(FinderHelp, EveryLineFitsOnThePage) {
  EXPECT_LE(FinderDraw_HelpLines().size(), size_t(kFinderHelpLinesMax));
  for (const FinderHelpLine& line : FinderDraw_HelpLines()) {
    EXPECT_LE(std::strlen(line.keys), size_t(kFinderHelpKeysMax)) << line.keys;
    EXPECT_LE(std::strlen(line.action), size_t(kFinderHelpActionMax)) << line.action;
  }
}

}  // namespace
