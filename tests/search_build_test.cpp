// The magazine's search index as the reader builds it: which entries are
// its documents, from the archive and from a tree, and the thread that
// builds it and hands it over.
#include "shell/search_build.h"

#include "platform/system.h"
#include "support/archive_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<ResPackEntry> Entries() {
  return {
      {"ARTS/menu.TK2", Bytes("Contents\r\n<#SELC ART:ARTS/a.TK2#>a page<#ENDS#>\r\n")},
      {"ARTS/a.TK2", Bytes("Page A\r\n<#ICON PICS/ship.png#>the ship\r\n")},
      // Its picture is not in the magazine: the parse would end the reader.
      {"ARTS/broken.TK2", Bytes("Broken\r\n<#ICON PICS/gone.png#>\r\n")},
      // A picture of a kind no loader takes.
      {"ARTS/odd.TK2", Bytes("Odd\r\n<#ICON PICS/ship.bmp#>\r\n")},
      {"ARTS/menu.tk2", Bytes("a second menu, which no name finds first\r\n")},
      {"ARTS\\back.TK2", Bytes("Back slash\r\n")},
      {"ARTS/title.png", Bytes("\x89PNG not a document")},
      {"ARTS/pic", Bytes("GIF89a a picture without its extension")},
      {"DATA/notes.txt", Bytes("not under ARTS\r\n")},
      {"PICS/ship.png", Bytes("a picture's bytes")},
      {"PICS/ship.bmp", Bytes("BM")},
  };
}

std::vector<std::string> Names(const SearchIndex& index) {
  std::vector<std::string> names;
  for (const SearchDocument& d : index.documents) names.push_back(d.name);
  return names;
}

class SearchBuild : public ArchiveFixture {
 protected:
  void TearDown() override {
    SearchBuild_Stop();
    ArchiveFixture::TearDown();
  }
};

TEST_F(SearchBuild, TheDocumentsOfTheArchiveThatParse) {
  dir_.WriteArchive(Entries());
  SearchIndex index;
  ASSERT_TRUE(SearchBuild_Read(false, 437, nullptr, &index));
  EXPECT_EQ(Names(index),
            (std::vector<std::string>{"ARTS/menu.TK2", "ARTS/a.TK2", "ARTS\\back.TK2"}));
  EXPECT_EQ(index.documents[1].title, "Page A");
  std::vector<SearchHit> hits;
  EXPECT_EQ(SearchIndex_Find(index, "ship", 10, &hits), 1);
}

TEST_F(SearchBuild, TheDocumentsOfATreeAsAuthorModeReadsIt) {
  for (const ResPackEntry& e : Entries())
    if (e.name.find('\\') == std::string::npos && e.name != "ARTS/menu.tk2")
      dir_.WriteFile(e.name, e.data);
  SearchIndex index;
  ASSERT_TRUE(SearchBuild_Read(true, 437, nullptr, &index));
  std::vector<std::string> names = Names(index);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ARTS/a.TK2", "ARTS/menu.TK2"}));
}

TEST_F(SearchBuild, NoMagazineNoIndex) {
  SearchIndex index;
  EXPECT_FALSE(SearchBuild_Read(false, 437, nullptr, &index));
  std::atomic<bool> stop{true};
  dir_.WriteArchive(Entries());
  EXPECT_FALSE(SearchBuild_Read(false, 437, &stop, &index)) << "asked to stop";
}

TEST_F(SearchBuild, TheThreadHandsTheIndexOverWhole) {
  dir_.WriteArchive(Entries());
  EXPECT_EQ(SearchBuild_Index(), nullptr);
  SearchBuild_Start(false, 850);
  // The memory backend's threads are real ones: wait for it.
  while (!SearchBuild_Done()) Sys_Sleep(1);
  const SearchIndex* index = SearchBuild_Index();
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->fold.codePage, 850);
  EXPECT_EQ(index->documents.size(), 3u);
  SearchBuild_Stop();
  EXPECT_EQ(SearchBuild_Index(), nullptr);
}

}  // namespace
