// The notice line: shown for two seconds of the process clock, replaced by a
// newer one, cut to its buffer, and taken down by a clear.
#include "base/notice.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system_memory.h"

namespace {

class NoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SysMemory_Reset();
    Notice_Clear();
  }
  std::string At(uint32_t now) {
    char text[kNoticeSize];
    return Notice_Current(now, text, sizeof text) ? std::string(text) : std::string("(none)");
  }
};

TEST_F(NoticeTest, StaysForTwoSecondsFromWhenItWasShown) {
  EXPECT_EQ(At(0), "(none)");
  SysMemory_SetNow(5000);
  Notice_Show("saved art-3.txt");
  uint32_t shown = SysMemory_Now() - 1;  // the show read the clock once
  EXPECT_EQ(At(shown), "saved art-3.txt");
  EXPECT_EQ(At(shown + kNoticeMs - 1), "saved art-3.txt");
  EXPECT_EQ(At(shown + kNoticeMs), "(none)");
}

TEST_F(NoticeTest, ANewerNoticeReplacesTheOldOneAndRestartsItsTime) {
  SysMemory_SetNow(100);
  Notice_Show("saved art-0.txt");
  SysMemory_SetNow(1900);
  Notice_Show("saved tavrik-000.png");
  EXPECT_EQ(At(2500), "saved tavrik-000.png");
  EXPECT_EQ(At(1900 + kNoticeMs), "(none)");
}

TEST_F(NoticeTest, ALongTextIsCutAndAClearTakesItDown) {
  Notice_Show(std::string(300, 'n').c_str());
  char small[8];
  ASSERT_TRUE(Notice_Current(SysMemory_Now(), small, sizeof small));
  EXPECT_EQ(std::string(small), "nnnnnnn");
  EXPECT_EQ(At(SysMemory_Now()).size(), kNoticeSize - 1);
  Notice_Clear();
  EXPECT_EQ(At(SysMemory_Now()), "(none)");
}

}  // namespace
