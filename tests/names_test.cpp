// The reader's rules for names: the one ASCII fold, and the one check that
// a name from a document or an archive stays inside its folder, which the
// music player and the packer both use.
#include "resources/names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NamesTest, OnlyAToZAreFolded) {
  for (int c = 0; c < 256; c++) {
    uint8_t expected = (c >= 'A' && c <= 'Z') ? uint8_t(c + 32) : uint8_t(c);
    EXPECT_EQ(Name_Fold(uint8_t(c)), expected) << c;
  }
  EXPECT_TRUE(Name_EqualFolded("DATA/Panel.PNG", "data/panel.png"));
  EXPECT_FALSE(Name_EqualFolded("\xC4", "\xE4"));  // a code page's letters stay apart
  EXPECT_FALSE(Name_EqualFolded("@", "`"));        // as do the bytes beside A-Z
  EXPECT_FALSE(Name_EqualFolded("[", "{"));
  EXPECT_FALSE(Name_EqualFolded("png", "pn"));
  EXPECT_FALSE(Name_EqualFolded("pn", "png"));
  EXPECT_TRUE(Name_EqualFolded("", ""));
}

TEST(NamesTest, ANameLeavesItsFolderWhenAbsoluteOrWithTwoDots) {
  struct Case {
    const char* name;
    const char* reason;  // null: the name stays inside
  } cases[] = {
      {"nv-qh.it", nullptr},
      {"music/tune.xm", nullptr},
      {"ARTS\\a.b.TK2", nullptr},
      {"a.b", nullptr},
      {"ab:c", nullptr},       // a colon after the second byte is no drive
      {"1:tune.it", nullptr},  // nor after a byte that is no letter
      {"\xC4:tune.it", nullptr},
      {"", "empty name"},
      {"/etc/passwd", "absolute name"},
      {"\\abs", "absolute name"},
      {"C:\\x", "absolute name (drive letter)"},
      {"c:x", "absolute name (drive letter)"},
      {"Z:", "absolute name (drive letter)"},
      {"../up", "name contains \"..\""},
      {"a/../../b", "name contains \"..\""},
      {"a\\..\\b", "name contains \"..\""},
      {"x..", "name contains \"..\""},  // refused wherever the dots stand
  };
  for (const Case& c : cases) {
    const char* why = Name_LeavesFolder(c.name);
    if (!c.reason) {
      EXPECT_EQ(why, nullptr) << c.name << ": " << why;
    } else {
      ASSERT_NE(why, nullptr) << c.name;
      EXPECT_STREQ(why, c.reason) << c.name;
    }
  }
  EXPECT_STREQ(Name_LeavesFolder(nullptr), "empty name");
}

}  // namespace
