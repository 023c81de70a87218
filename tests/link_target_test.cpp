// Link targets: which action a prefix names, compared over its own length
// with A to Z in any case, and what the argument is.
#include "document/link_target.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TargetCase {
  const char* target;
  LinkAction action;
  const char* argument;
};

const TargetCase kTargets[] = {
    {"URL:http://example.org", LINK_URL, "http://example.org"},
    {"url: spaced", LINK_URL, " spaced"},
    {"mailto:editor@example.org", LINK_MAILTO, "editor@example.org"},
    {"MAILTO:x", LINK_MAILTO, "x"},
    {"ART:ARTS/menu.TK2", LINK_ART, "ARTS/menu.TK2"},
    {"aRt:", LINK_ART, ""},
    {"PMSX:song.xm", LINK_PMSX, "song.xm"},
    {"SILENT", LINK_SILENT, ""},
    {"silently", LINK_SILENT, "ly"},
    {"CD_TRAY", LINK_CD_TRAY, ""},
    {"cd_frwd", LINK_CD_FRWD, ""},
    {"CD_BCKW now", LINK_CD_BCKW, " now"},
    {"CD_STOP", LINK_CD_STOP, ""},
    {"CD_STO", LINK_NONE, "CD_STO"},
    {"AR:x", LINK_NONE, "AR:x"},
    {" ART:x", LINK_NONE, " ART:x"},
    {"ART;x", LINK_NONE, "ART;x"},
    {"", LINK_NONE, ""},
    // Only A to Z fold: a byte that folds to ':' under a wider rule does not.
    {"ART\x1Ax", LINK_NONE, "ART\x1Ax"},
};

TEST(LinkTarget, PrefixesAndArguments) {
  for (const TargetCase& c : kTargets) {
    SCOPED_TRACE(c.target);
    const char* argument = nullptr;
    EXPECT_EQ(Link_Classify(c.target, &argument), c.action);
    ASSERT_NE(argument, nullptr);
    EXPECT_EQ(std::string(argument), c.argument);
  }
  EXPECT_EQ(Link_Classify(nullptr, nullptr), LINK_NONE);
  EXPECT_STREQ(Link_Prefix(LINK_PMSX), "PMSX:");
  EXPECT_STREQ(Link_Prefix(LINK_NONE), "");
}

}  // namespace
