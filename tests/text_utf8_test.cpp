// The magazine's text as UTF-8: the bytes of each code page as their
// characters, line ends as the system writes them, the export's bytes with
// --export-utf8 (and without it, as they were), and the page a voice reads
// from its first row on screen.
#include "document/text_utf8.h"

#include "base/fatal.h"
#include "base/utf8.h"
#include "document/document.h"
#include "platform/system.h"
#include "platform/system_memory.h"
#include "platform/text.h"
#include "support/document_world.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each length's first and last character, as the standard encodes them.
TEST(Utf8, EachCharacterTakesTheBytesItsRangeGives) {
  struct Case {
    uint32_t c;
    std::string bytes;
  };
  const Case cases[] = {
      {0x00, std::string(1, '\0')},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0xE9, "\xC3\xA9"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x2591, "\xE2\x96\x91"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& k : cases) {
    uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    int32_t n = Utf8_Put(k.c, out);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), size_t(n)), k.bytes)
        << std::hex << k.c;
    std::string appended = "x";
    Utf8_Append(k.c, &appended);
    EXPECT_EQ(appended, "x" + k.bytes) << std::hex << k.c;
  }
}

std::string Convert(const std::string& bytes, int32_t codePage, Utf8Purpose purpose) {
  std::string out(size_t(Document_Utf8Room(int32_t(bytes.size()))), '\0');
  int32_t n =
      Document_TextToUtf8(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()),
                          codePage, reinterpret_cast<uint8_t*>(out.data()), purpose);
  EXPECT_LE(size_t(n), out.size());
  out.resize(size_t(n));
  return out;
}

TEST(TextUtf8, EveryByteBecomesItsCharacterAndLineEndsTheSystems) {
  struct Case {
    int32_t codePage;
    std::string bytes;
    std::string file;    // UTF8_FOR_FILE
    std::string speech;  // UTF8_FOR_SPEECH
  } cases[] = {
      {437, "plain ASCII", "plain ASCII", "plain ASCII"},
      {437, "Caf\x82 \x84pfel \x9C 5", "Café äpfel £ 5", "Café äpfel £ 5"},
      {437, "one\r\ntwo\nthree\r\n\r\n", "one\ntwo\nthree\n\n", "one\ntwo\nthree\n\n"},
      {437, "a\rb", "a\rb", "a b"},  // a carriage return alone ends no line
      {437, std::string("tab\tbell\x07zero\0del\x7F", 18),
       std::string("tab\tbell\x07zero\0del\x7F", 18), "tab bell zero del "},
      {437, "\xC9\xCD\xBB \xB0\xB1\xB2\xDB \xFE", "╔═╗ ░▒▓█ ■", "          "},
      {437, "\xE0\xE1\xE3 \xF8 \xFB \xFF", "αßπ ° √ \xC2\xA0", "αßπ ° √ \xC2\xA0"},
      {866, "\x8F\xE0\xA8\xA2\xA5\xE2", "Привет", "Привет"},
      {850, "\x90t\x82", "Été", "Été"},
      {737, "\x80\x81\x82", "ΑΒΓ", "ΑΒΓ"},
      {857, "a\xD5z", "a\xEF\xBF\xBDz", "az"},  // a byte the code page leaves empty
      {437, "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Convert(c.bytes, c.codePage, UTF8_FOR_FILE), c.file) << c.codePage << ": " << c.bytes;
    EXPECT_EQ(Convert(c.bytes, c.codePage, UTF8_FOR_SPEECH), c.speech)
        << c.codePage << ": " << c.bytes;
  }
}

TEST(TextUtf8, TheRoomIsEnoughForTheWidestCharacters) {
  std::string widest(1000, '\xC9');  // three bytes each
  EXPECT_EQ(Convert(widest, 437, UTF8_FOR_FILE).size(), 3000u);
  EXPECT_EQ(Document_Utf8Room(0), 0);
  EXPECT_EQ(Document_Utf8Room(-5), 0);
}

// The export with --export-utf8: what the default writes, in the code page
// the text service draws, as UTF-8 with the system's line ends.
class ExportUtf8 : public ::testing::Test {
 protected:
  void SetUp() override {
    SysMemory_Reset();
    g_exportCounter = 0;
  }
  void TearDown() override {
    g_exportUtf8 = 0;
    Text_SetCodePage(0);
  }
  static std::string Export(const std::string& file) {
    std::string loaded = file + "\n\n";
    Document doc{};
    doc.textLength = int32_t(loaded.size());
    doc.text = static_cast<uint8_t*>(AllocOrDie(doc.textLength));
    std::memcpy(doc.text, loaded.data(), loaded.size());
    std::string name = "art-" + std::to_string(g_exportCounter) + ".txt";
    Document_ExportText(&doc);
    Heap_Free(doc.text);
    auto bytes = SysMemory_GetFile(name);
    EXPECT_TRUE(bytes.has_value()) << name;
    return bytes ? std::string(bytes->begin(), bytes->end()) : "";
  }
  ScratchDir dir_;
};

TEST_F(ExportUtf8, WritesTheTextAsItsCharactersWithTheSystemsLineEnds) {
  const std::string page = "Caf\x82 <#COLR FF0000#>\xC9\xCD\xBB\r\nthe end\r\n";
  ASSERT_TRUE(Text_SetCodePage(437));
  EXPECT_EQ(Export(page), "Caf\x82 \xC9\xCD\xBB\r\nthe end\r\n\n\n") << "the default: the bytes";
  g_exportUtf8 = 1;
  size_t live = SysMemory_LiveBlocks();
  EXPECT_EQ(Export(page), "Café ╔═╗\nthe end\n\n\n");
  EXPECT_EQ(SysMemory_LiveBlocks(), live) << "both buffers went back";
  ASSERT_TRUE(Text_SetCodePage(866));
  EXPECT_EQ(Export("\x8F\xE0\xA8\xA2\xA5\xE2<#>\r\n"), "Привет\n\n\n");
  EXPECT_EQ(g_exportCounter, 3);
  EXPECT_EQ(SysMemory_TotalSlept(), 1500u) << "the same wait per export";
}

TEST_F(ExportUtf8, AnEmptyTextIsTheTwoLineFeeds) {
  g_exportUtf8 = 1;
  EXPECT_EQ(Export(""), "\n\n");
  EXPECT_EQ(Export("<#COLR 1#>"), "\n\n");
}

// The page a voice reads: the text from the first row on screen on,
// without tags, line art and control bytes spaces.
class PageText : public DocumentWorldTest {
 protected:
  std::string Text(const Document* d) {
    int32_t length = -1;
    char* text = Document_PageTextUtf8(d, &length);
    std::string s(text, size_t(length));
    EXPECT_EQ(text[length], '\0');
    Heap_Free(text);
    return s;
  }
  void TearDown() override {
    Text_SetCodePage(0);
    DocumentWorldTest::TearDown();
  }
};

TEST_F(PageText, FromTheFirstRowOnScreenOn) {
  ASSERT_TRUE(Text_SetCodePage(437));
  Document* d = Parse(
      "<#FTPE BOLD#>Caf\x82<#COLR FF0000#> news\r\n"
      "\xC9\xCD\xCD\xBB\r\n"
      "second <#SELC ART:ARTS/x.TK2#>link<#ENDS#> row\r\n"
      "\r\n"
      "third\x07 row\r\n");
  struct Case {
    int32_t topRow;
    const char* text;
  } cases[] = {
      {0, "Café news\n    \nsecond link row\n\nthird  row\n\n\n"},
      {1, "    \nsecond link row\n\nthird  row\n\n\n"},
      {2, "second link row\n\nthird  row\n\n\n"},
      {4, "third  row\n\n\n"},
      {40, ""},  // no row shows
  };
  for (const Case& c : cases) {
    d->topRow = c.topRow;
    EXPECT_EQ(Text(d), c.text) << "topRow " << c.topRow;
  }
}

TEST_F(PageText, ADocumentWithoutRowsHasNothingToRead) {
  Document* d = Parse("<#COLR 1#>");
  EXPECT_EQ(Text(d), "");
  EXPECT_EQ(Text(nullptr), "");
}

}  // namespace
