// The parser and layout: runs, their positions, widths and styles, every
// tag's state change, the limits of values, malformed input, ownership of
// fonts and link targets, and the icon list.
#include "document/document.h"

#include "support/document_world.h"

#include "fonts/page_canvas.h"
#include "platform/system_memory.h"
#include "platform/text.h"
#include "support/fatal_catch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string RunText(const TextRun& r) { return std::string(r.text, size_t(r.length)); }

class DocumentParse : public DocumentWorldTest {};

TEST_F(DocumentParse, HiThenRedOnOneLine) {
  Document* d = Parse("Hi <#COLR FF0000#>red\r\n");
  ASSERT_EQ(d->runCount, 2u);
  const TextRun& a = d->runs[0];
  const TextRun& b = d->runs[1];
  EXPECT_EQ(RunText(a), "Hi ");
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(a.height, 16);
  EXPECT_EQ(a.xEnd, Width(g_textFont, "Hi "));
  EXPECT_EQ(a.endsLine, 0);
  EXPECT_EQ(a.red, 255);
  EXPECT_EQ(a.green, 255);
  EXPECT_EQ(a.blue, 255);
  EXPECT_EQ(a.font, g_textFont);
  EXPECT_EQ(a.selected, 0);
  EXPECT_EQ(a.target, nullptr);

  EXPECT_EQ(RunText(b), "red");
  EXPECT_EQ(b.length, 3);
  EXPECT_EQ(b.x, a.xEnd);
  EXPECT_EQ(b.y, 0);
  EXPECT_EQ(b.height, 16);
  EXPECT_EQ(b.xEnd, a.xEnd + Width(g_textFont, "red\r")) << "the carriage return is measured";
  EXPECT_EQ(b.endsLine, 1);
  EXPECT_EQ(b.red, 255);
  EXPECT_EQ(b.green, 0);
  EXPECT_EQ(b.blue, 0);
  EXPECT_EQ(d->lineCount, 3);
  EXPECT_EQ(d->topRow, 0);
  EXPECT_EQ(d->fontCount, 0) << "no tag asked for a font";
}

TEST_F(DocumentParse, NextLineStartsAtTheHeightOfTheFontAtItsLineFeed) {
  Document* d = Parse("a<#FTSZ 10, 30#>b\r\nc\r\n");
  ASSERT_EQ(d->runCount, 3u);
  EXPECT_EQ(d->runs[0].y, 0);
  EXPECT_EQ(d->runs[0].height, 16);
  EXPECT_EQ(d->runs[1].y, 0) << "one line, one top";
  EXPECT_EQ(d->runs[1].height, 30);
  EXPECT_EQ(d->runs[2].y, 30);
  EXPECT_EQ(d->runs[2].x, 0);
}

TEST_F(DocumentParse, EmptyFile) {
  Document* d = Parse("");
  EXPECT_EQ(d->runCount, 0u);
  EXPECT_EQ(d->lineCount, 2);
  EXPECT_EQ(d->textLength, 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(d->text), 2), "\n\n");
  ASSERT_NE(d->icons, nullptr);
  EXPECT_EQ(d->icons->next, nullptr) << "just the empty last entry";
  EXPECT_STREQ(d->name, kDocName);
}

TEST_F(DocumentParse, TextIsTheFileAndTwoLineFeeds) {
  std::string file("one\r\n<#COLR 1#>two\0three", 24);
  Document* d = Parse(file);
  ASSERT_EQ(d->textLength, int32_t(file.size() + 2));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(d->text), file.size() + 2), file + "\n\n");
  for (int i = 0; i < 8; i++) EXPECT_EQ(d->text[d->textLength + i], 0);
}

TEST_F(DocumentParse, LineOfOnlyTagsStillTakesALine) {
  Document* d = Parse("<#COLR 00FF00#><#JUST#>\r\nnext\r\n");
  ASSERT_EQ(d->runCount, 2u);
  EXPECT_EQ(d->runs[0].length, 0);
  EXPECT_STREQ(d->runs[0].text, "");
  EXPECT_EQ(d->runs[0].endsLine, 1);
  EXPECT_EQ(d->runs[0].y, 0);
  EXPECT_EQ(d->runs[0].green, 255);
  EXPECT_EQ(d->runs[0].red, 0);
  EXPECT_EQ(d->runs[0].justified, 1);
  EXPECT_EQ(d->runs[0].xEnd, Width(g_textFont, "\r"));
  EXPECT_EQ(d->runs[1].y, 16);
}

TEST_F(DocumentParse, CarriageReturnBeforeATagStaysInTheText) {
  Document* d = Parse("ab\r<#COLR 0#>c\r\n");
  ASSERT_EQ(d->runCount, 2u);
  EXPECT_EQ(RunText(d->runs[0]), "ab\r");
  EXPECT_EQ(d->runs[0].xEnd, Width(g_textFont, "ab\r"));
  EXPECT_EQ(RunText(d->runs[1]), "c");
}

TEST_F(DocumentParse, ZeroByteInsideALineStopsTheLengthNotTheWidth) {
  Document* d = Parse(std::string("ab\0cd\r\nx\r\n", 10));
  ASSERT_EQ(d->runCount, 2u);
  EXPECT_EQ(d->runs[0].length, 2);
  EXPECT_EQ(std::string(d->runs[0].text, 5), std::string("ab\0cd", 5)) << "the copy is whole";
  EXPECT_EQ(d->runs[0].xEnd, Width(g_textFont, std::string("ab\0cd\r", 6)));
  EXPECT_EQ(RunText(d->runs[1]), "x");
}

TEST_F(DocumentParse, BareLineFeedsLoseTheLastCharacterOfEachTextLine) {
  Document* d = Parse("abc\ndef\nx<#COLR 0#>\nghi");
  // The appended line feeds: the first ends "ghi", the second an empty line
  // that makes no run.
  ASSERT_EQ(d->runCount, 4u);
  EXPECT_EQ(RunText(d->runs[0]), "ab");
  EXPECT_EQ(d->runs[0].xEnd, Width(g_textFont, "abc"));
  EXPECT_EQ(RunText(d->runs[1]), "de");
  EXPECT_EQ(d->runs[1].y, 16);
  // A line feed right after a tag drops nothing: the tag ended the run.
  EXPECT_EQ(RunText(d->runs[2]), "x");
  EXPECT_EQ(d->runs[2].endsLine, 0);
  EXPECT_EQ(RunText(d->runs[3]), "gh");
  EXPECT_EQ(d->runs[3].y, 48);
  EXPECT_EQ(d->lineCount, 5);
}

TEST_F(DocumentParse, ProportionalRunsFollowEachOtherExactly) {
  Document* d = Parse("<#FTNM Arial#><#FTPE NORM#>Wide <#COLR 0#>iii mmm\r\n");
  ASSERT_EQ(d->runCount, 2u) << "empty pieces between tags are no runs";
  const TextRun& first = d->runs[0];
  const TextRun& second = d->runs[1];
  EXPECT_EQ(RunText(first), "Wide ");
  EXPECT_EQ(first.xEnd - first.x, Width(first.font, "Wide "));
  EXPECT_EQ(second.x, first.xEnd);
  EXPECT_EQ(second.xEnd - second.x, Width(first.font, "iii mmm\r"));
  EXPECT_NE(Width(first.font, "i"), Width(first.font, "m")) << "a proportional face";
  TextFontInfo info;
  Text_GetFontInfo(first.font, &info);
  EXPECT_STREQ(info.family, "Liberation Sans");
}

TEST_F(DocumentParse, ColourTags) {
  struct Case {
    const char* tag;
    uint8_t r, g, b;
  } cases[] = {
      {"<#COLR FF8000#>", 0xFF, 0x80, 0x00},
      {"<#COLR=00ff7f#>", 0x00, 0xFF, 0x7F},  // any separator, any letter case
      {"<#COLR    12#>", 0x00, 0x00, 0x12},   // leading spaces skipped
      {"<#COLR 0x102030#>", 0x10, 0x20, 0x30},
      {"<#COLR 1FF0000#>", 0xFF, 0x00, 0x00},  // only bits 0 to 23 count
      {"<#COLR zz#>", 0x11, 0x22, 0x33},       // nothing read: unchanged
      {"<#COLR#>", 0x11, 0x22, 0x33},          // the value starts past the tag
      {"<#COLR 000001#><#COLR 00FF00#>", 0x00, 0xFF, 0x00},
  };
  for (const Case& c : cases) {
    Document* d = Parse(std::string("<#COLR 112233#>") + c.tag + "x\r\n");
    ASSERT_GE(d->runCount, 1u) << c.tag;
    const TextRun& x = d->runs[d->runCount - 1];
    EXPECT_EQ(RunText(x), "x") << c.tag;
    EXPECT_EQ(x.red, c.r) << c.tag;
    EXPECT_EQ(x.green, c.g) << c.tag;
    EXPECT_EQ(x.blue, c.b) << c.tag;
    EXPECT_EQ(x.x, 0) << "tags take no room: " << c.tag;
    EXPECT_EQ(d->runCount, 1u) << "tags never make empty runs: " << c.tag;
    Destroy();
  }
}

TEST_F(DocumentParse, ColourValueReadPastAShortTag) {
  // The value begins after the name and one separator, wherever the tag's
  // '>' is: "<#COLR>" reads its colour from the text that follows.
  Document* d = Parse("<#COLR>00FF00 x\r\n");
  ASSERT_EQ(d->runCount, 1u);
  EXPECT_EQ(RunText(d->runs[0]), "00FF00 x");
  EXPECT_EQ(d->runs[0].red, 0);
  EXPECT_EQ(d->runs[0].green, 255);
}

TEST_F(DocumentParse, PrefixesDecideWhatIsATag) {
  struct Case {
    const char* line;
    const char* runs;  // run texts joined by '|'
  } cases[] = {
      {"a<#ZZ b#>c", "a<#ZZ b#>c"},  // not one of the seven prefixes: text
      {"a<#COXX 1#>b", "a|b"},       // listed prefix, unlisted name: gone
      {"a<#colr 0#>b", "a<#colr 0#>b"},
      {"a<#ENDZ#>b", "a|b"},
      {"a<#JE>b", "a|b"},  // the name runs into the closer
      {"&amp; \t<#", "&amp; \t<#"},
      {"x<#S", "x<#S"},  // an opener needs all four bytes
  };
  for (const Case& c : cases) {
    Document* d = Parse(std::string(c.line) + "\r\n");
    std::string joined;
    for (uint32_t i = 0; i < d->runCount; i++) joined += (i ? "|" : "") + RunText(d->runs[i]);
    EXPECT_EQ(joined, c.runs) << c.line;
    Destroy();
  }
}

TEST_F(DocumentParse, TagWithoutCloserTakesTheRestOfTheText) {
  Document* d = Parse("ab<#COLR 123\r\nmore\r\n");
  ASSERT_EQ(d->runCount, 1u);
  EXPECT_EQ(RunText(d->runs[0]), "ab");
  EXPECT_EQ(d->lineCount, 4);
}

TEST_F(DocumentParse, ValueWithGreaterThanEndsTheTagEarly) {
  Document* d = Parse("<#SELC ART:a>b#>c<#ENDS#>\r\n");
  ASSERT_EQ(d->runCount, 2u);
  EXPECT_EQ(RunText(d->runs[0]), "b#>c");
  ASSERT_NE(d->runs[0].target, nullptr);
  EXPECT_STREQ(d->runs[0].target, "ART:a>b") << "the target is read up to \"#>\"";
}

TEST_F(DocumentParse, LinkOverThreeLinesSharesOneTarget) {
  Document* d = Parse("<#SELC ART:next.TK2#>one\r\n<#COLR FF#>two\r\nthree<#ENDS#> after\r\n");
  ASSERT_EQ(d->runCount, 4u);
  const char* target = d->runs[0].target;
  ASSERT_NE(target, nullptr);
  EXPECT_STREQ(target, "ART:next.TK2");
  for (uint32_t i : {0u, 1u, 2u}) {
    EXPECT_EQ(d->runs[i].selected, 1) << i;
    EXPECT_EQ(d->runs[i].target, target) << "one string for the whole link, run " << i;
    EXPECT_EQ(d->runs[i].y, int32_t(16 * i));
  }
  EXPECT_EQ(RunText(d->runs[2]), "three");
  EXPECT_EQ(RunText(d->runs[3]), " after");
  EXPECT_EQ(d->runs[3].selected, 0);
  EXPECT_EQ(d->runs[3].target, nullptr);
  EXPECT_EQ(d->targetCount, 1);
  // Destroy (in the fixture) frees it once: a second free or a leak fails.
}

TEST_F(DocumentParse, LinkInsideALinkStartsANewTarget) {
  Document* d = Parse("<#SELC URL:a#>x<#SELC URL:b#>y<#ENDS#><#SELC #>z\r\nw<#ENDS#>\r\n");
  ASSERT_EQ(d->runCount, 5u);
  EXPECT_STREQ(d->runs[0].target, "URL:a");
  EXPECT_STREQ(d->runs[1].target, "URL:b");
  ASSERT_NE(d->runs[2].target, nullptr);
  EXPECT_STREQ(d->runs[2].target, "") << "an empty target is still a link";
  EXPECT_EQ(d->runs[2].selected, 1);
  EXPECT_EQ(d->runs[3].selected, 1) << "up to the next ENDS, across the line feed";
  EXPECT_EQ(d->runs[3].target, d->runs[2].target);
  EXPECT_EQ(d->runs[4].selected, 0);
  EXPECT_EQ(d->targetCount, 3);
}

TEST_F(DocumentParse, JustifiedBlocks) {
  Document* d = Parse("a<#JUST#>b\r\nc<#JEND#>d\r\n");
  ASSERT_EQ(d->runCount, 4u);
  EXPECT_EQ(d->runs[0].justified, 0);
  EXPECT_EQ(d->runs[1].justified, 1);
  EXPECT_EQ(d->runs[2].justified, 1);
  EXPECT_EQ(d->runs[3].justified, 0);
}

TEST_F(DocumentParse, FaceNameThenSizeMakesTwoFontsBothOwned) {
  Document* d = Parse("<#FTNM Courier New#><#FTSZ 10, 20#>x\r\ny\r\n");
  ASSERT_EQ(d->fontCount, 2);
  EXPECT_NE(d->fonts[0], d->fonts[1]);
  EXPECT_NE(d->fonts[0], g_textFont);
  ASSERT_EQ(d->runCount, 2u);
  EXPECT_EQ(d->runs[0].font, d->fonts[1]);
  EXPECT_EQ(d->runs[0].height, 20);
  EXPECT_EQ(d->runs[1].font, d->fonts[1]);
  EXPECT_EQ(d->runs[1].y, 20);
  TextFontInfo info;
  Text_GetFontInfo(d->fonts[1], &info);
  EXPECT_STREQ(info.family, "Liberation Mono");
  EXPECT_STREQ(info.style, "Bold Italic") << "documents start bold italic";
  EXPECT_EQ(info.cellHeight, 20);
}

TEST_F(DocumentParse, SameStyleAskedAgainReusesTheDocumentsFont) {
  Document* d = Parse("<#FTPE BOLD#>a<#FTPE NORM#>b<#FTPE BOLD#>c<#FTSZ 8, 16#>d\r\n");
  ASSERT_EQ(d->runCount, 4u);
  EXPECT_EQ(d->fontCount, 2) << "bold, normal, then bold again twice";
  EXPECT_EQ(d->runs[0].font, d->runs[2].font);
  EXPECT_NE(d->runs[0].font, d->runs[1].font);
  EXPECT_EQ(d->runs[3].font, d->runs[2].font) << "FTSZ 8, 16 is the same bold 8 by 16";
}

TEST_F(DocumentParse, FontStyleKeywords) {
  struct Case {
    const char* keyword;
    const char* style;
  } cases[] = {
      {"NORM", "Book"},         {"BOLD", "Bold"},   {"ITAL", "Oblique"},
      {"UNDE", "Book"},         {"UNBO", "Bold"},   {"ITBO", "Bold Oblique"},
      {"IUBO", "Bold Oblique"}, {"NORMAL", "Book"},  // only four bytes count
      {"bold", "Bold Oblique"},                      // lower case matches nothing: style unchanged
  };
  for (const Case& c : cases) {
    Document* d = Parse(std::string("<#FTNM DejaVu Sans#><#FTPE ") + c.keyword + "#>x\r\n");
    ASSERT_EQ(d->runCount, 1u);
    TextFont* f = d->runs[0].font;
    ASSERT_NE(f, nullptr) << c.keyword;
    EXPECT_NE(f, g_textFont);
    TextFontInfo info;
    Text_GetFontInfo(f, &info);
    EXPECT_STREQ(info.style, c.style) << c.keyword;
    Destroy();
  }
}

TEST_F(DocumentParse, BitmapFontModeAndUnknownKeywords) {
  Document* d = Parse(
      "<#FTPE what#>a<#FTPE BITS#>bc\r"
      "<#FTPE what#>d<#FTNM Arial#>e<#FTPE what#>f<#COLR 0#>g<#FTPE NORM#>h<#FTPE what#>i\r\n");
  ASSERT_EQ(d->runCount, 8u);
  const TextRun* r = d->runs;
  // Outside the mode an unknown keyword makes a font with the settings as
  // they are: the starting bold italic 8 by 16, but the document's own.
  EXPECT_NE(r[0].font, nullptr);
  EXPECT_NE(r[0].font, g_textFont);
  EXPECT_EQ(RunText(r[1]), "bc\r");
  EXPECT_EQ(r[1].font, nullptr) << "BITS: the bitmap font";
  EXPECT_EQ(r[1].xEnd - r[1].x, 3 * 8) << "cells of 8, the carriage return too";
  EXPECT_EQ(r[1].height, 16);
  EXPECT_EQ(r[2].font, nullptr) << "unknown keyword in the mode: still the bitmap font";
  EXPECT_NE(r[3].font, nullptr) << "FTNM always makes a font";
  EXPECT_EQ(r[4].font, nullptr) << "the mode is still on: unknown keyword, bitmap font";
  EXPECT_EQ(r[5].font, nullptr) << "COLR leaves the mode alone";
  EXPECT_NE(r[6].font, nullptr) << "NORM leaves the mode";
  EXPECT_NE(r[7].font, nullptr) << "and then an unknown keyword makes a font";
  EXPECT_EQ(r[7].font, r[6].font) << "with the same settings as NORM's";
  TextFontInfo info;
  Text_GetFontInfo(r[6].font, &info);
  EXPECT_STREQ(info.family, "Liberation Sans") << "the face name carries on";
  EXPECT_EQ(info.cellHeight, 16);
}

TEST_F(DocumentParse, SizeTagLeavesBitmapModeAndKeepsWhatItCannotRead) {
  Document* d = Parse("<#FTPE BITS#><#FTSZ 0x0A, 020#>a<#FTSZ 12#>b<#FTSZ x, 30#>c\r\nd\r\n");
  ASSERT_EQ(d->runCount, 4u);
  EXPECT_NE(d->runs[0].font, nullptr);
  EXPECT_EQ(d->runs[0].height, 16) << "020 is octal";
  EXPECT_EQ(d->runs[1].height, 16) << "no second number: the height stays";
  EXPECT_EQ(d->runs[2].height, 16) << "no first number: neither is read";
  EXPECT_EQ(d->runs[3].y, 16);
  EXPECT_NE(d->runs[0].font, d->runs[1].font) << "widths 10 and 12";
}

TEST_F(DocumentParse, FontThatCannotBeMadeMeasuresAsCells) {
  // Too large for the text service: the font in use is null, and the runs
  // are measured as width times length and drawn as bitmap text.
  Document* d = Parse("<#FTSZ 9, 100000#>abcd\r\nnext\r\n");
  ASSERT_EQ(d->runCount, 2u);
  EXPECT_EQ(d->runs[0].font, nullptr);
  EXPECT_EQ(d->runs[0].xEnd - d->runs[0].x, 5 * 9);
  EXPECT_EQ(d->runs[1].y, 100000);
  EXPECT_EQ(d->fontCount, 0) << "nothing to delete";
}

TEST_F(DocumentParse, HugeSizesNeitherOverflowNorGoBackwards) {
  std::string lines;
  for (int i = 0; i < 4; i++)
    lines += "<#FTSZ 2000000000, 2000000000#>" + std::string(8, 'x') + "\r\n";
  Document* d = Parse(lines);
  ASSERT_GE(d->runCount, 4u);
  for (uint32_t i = 1; i < d->runCount; i++) {
    EXPECT_GE(d->runs[i].y, d->runs[i - 1].y) << i;
    EXPECT_GE(d->runs[i].xEnd, d->runs[i].x) << i;
  }
  EXPECT_EQ(d->runs[d->runCount - 1].y, INT32_MAX);
}

TEST_F(DocumentParse, FaceNameIsCutAt31Bytes) {
  // Two names that differ only after byte 31 are one name; at byte 31 they
  // are two. Fonts are told apart by the face a name finds, so the name is
  // an installed family padded with blanks (which face names may hold) to
  // 31 bytes: cut there it is that family, one byte more names none.
  std::string same = "DejaVu Sans Mono";
  same.resize(31, ' ');
  Document* d = Parse("<#FTNM " + same + "A#>x<#FTNM " + same + "B#>y<#FTNM " + same.substr(0, 30) +
                      "C#>z\r\n");
  ASSERT_EQ(d->runCount, 3u);
  EXPECT_EQ(RunText(d->runs[1]), "y");
  EXPECT_EQ(d->runs[0].font, d->runs[1].font);
  EXPECT_NE(d->runs[1].font, d->runs[2].font);
  EXPECT_EQ(d->fontCount, 2);
  TextFontInfo cut, longer;
  Text_GetFontInfo(d->runs[1].font, &cut);
  Text_GetFontInfo(d->runs[2].font, &longer);
  EXPECT_STREQ(cut.family, "DejaVu Sans Mono");
  EXPECT_STRNE(longer.family, "DejaVu Sans Mono");
}

TEST_F(DocumentParse, NamesOfOneFaceShareItsFont) {
  // Every name that finds the same face, in one style and size, is one font
  // of the document: a page naming thousands of faces that are not there
  // makes one.
  std::string page = "<#FTNM Liberation Sans#>a<#FTNM liberation  SANS#>b";
  for (int i = 0; i < 300; i++) page += "<#FTNM No Such Face " + std::to_string(i) + "#>c";
  page += "<#FTNM Courier New#>d\r\n";
  Document* d = Parse(page);
  ASSERT_EQ(d->runCount, 303u);
  EXPECT_EQ(d->runs[0].font, d->runs[1].font);
  EXPECT_EQ(d->runs[2].font, d->runs[301].font);
  EXPECT_NE(d->runs[0].font, d->runs[2].font);
  EXPECT_EQ(d->fontCount, 3);
  for (uint32_t i = 0; i + 1 < d->runCount; i++)  // the last also counts its carriage return
    EXPECT_EQ(d->runs[i].xEnd - d->runs[i].x, Width(d->runs[i].font, RunText(d->runs[i]))) << i;
}

TEST_F(DocumentParse, LinkTargetIsCutAt511Bytes) {
  struct Case {
    size_t length;
    size_t kept;
  } cases[] = {{510, 510}, {511, 511}, {512, 511}, {2000, 511}};
  for (const Case& c : cases) {
    std::string target(c.length, 'T');
    Document* d = Parse("<#SELC " + target + "#>x<#ENDS#>\r\n");
    ASSERT_GE(d->runCount, 1u);
    EXPECT_EQ(RunText(d->runs[0]), "x") << c.length;
    EXPECT_EQ(std::string(d->runs[0].target), target.substr(0, c.kept)) << c.length;
    Destroy();
  }
}

TEST_F(DocumentParse, LinkTargetWithoutCloserEndsAtTheText) {
  Document* d = Parse("x<#SELC ART:a");
  ASSERT_EQ(d->runCount, 1u);
  EXPECT_EQ(d->targetCount, 1);
  EXPECT_STREQ(d->targets[0], "ART:a\n\n") << "up to the end of the text, no further";
}

TEST_F(DocumentParse, NameIsKeptAndCutAt255Bytes) {
  Document* d = Parse("x\r\n");
  EXPECT_STREQ(d->name, kDocName);
  std::string longName(300, 'n');
  Document doc;
  EXPECT_FATAL(Document_Parse(&doc, longName.c_str()),
               "KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !");
  EXPECT_EQ(std::string(doc.name), longName.substr(0, 255));
  Document_Destroy(&doc);
}

TEST_F(DocumentParse, MissingFileIsFatalAndLeavesADocumentThatCanBeDestroyed) {
  Document doc;
  EXPECT_FATAL(Document_Parse(&doc, "ARTS/none.TK2"),
               "KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !");
  EXPECT_STREQ(doc.name, "ARTS/none.TK2");
  EXPECT_EQ(doc.runCount, 0u);
  Document_Destroy(&doc);
}

TEST_F(DocumentParse, EveryLineAndTagMakesAtMostOneRun) {
  // The run array is sized before the walk from the count of tag openers
  // and line feeds; a document of nothing but breaks fills it most.
  std::string file;
  for (int i = 0; i < 300; i++) file += "a<#JUST#>b\n";
  Document* d = Parse(file);
  EXPECT_EQ(d->runCount, 600u);
  EXPECT_EQ(d->runs[599].y, 299 * 16);
}

}  // namespace

namespace {

TEST_F(DocumentParse, WidthsOfAStyleMeasuredBeforeAreTheServicesWidths) {
  const std::string line = "<#FTNM Arial#><#FTPE NORM#>Wide iii mmm \xE0\xE1\xE2\r\n";
  for (int32_t codePage : {437, 866, 437}) {
    ASSERT_TRUE(Text_SetCodePage(codePage));
    Document* d = Parse(line);
    ASSERT_EQ(d->runCount, 1u);
    const TextRun& r = d->runs[0];
    EXPECT_EQ(r.xEnd, Width(r.font, "Wide iii mmm \xE0\xE1\xE2\r")) << "code page " << codePage;
  }
  // The bytes above 127 are other letters in the two code pages, of other
  // widths: a table kept from the one would be wrong for the other.
  Text_SetCodePage(437);
  TextFont* latin = Text_CreateFont(16, 8, 400, 0, 0, "Arial");
  Text_SetCodePage(866);
  TextFont* cyrillic = Text_CreateFont(16, 8, 400, 0, 0, "Arial");
  EXPECT_NE(Width(latin, "\xE0\xE1\xE2"), Width(cyrillic, "\xE0\xE1\xE2"));
  Text_DeleteFont(latin);
  Text_DeleteFont(cyrillic);
}

}  // namespace

namespace {

TEST_F(DocumentParse, DestroySelectsTheDefaultFontBackBeforeDeletingItsOwn) {
  Document* d = Parse("<#FTNM Arial#>a\r\n");
  ASSERT_EQ(d->fontCount, 1);
  TextFont* own = d->fonts[0];
  // The parse leaves its last font selected.
  EXPECT_EQ(Text_SelectFont(compatible_hdc, own), own);
  Destroy();
  EXPECT_EQ(Text_SelectFont(compatible_hdc, g_textFont), g_textFont);
  // g_textFont is still alive: it measures as it did.
  int32_t widths[256];
  Text_GetCharWidths(compatible_hdc, 0, 255, widths);
  EXPECT_EQ(widths['W'], 8);
}

}  // namespace

namespace {

TEST_F(DocumentParse, FileWithoutTagsIsWhiteInTheDefaultFontLineByLine) {
  Document* d = Parse("first line\r\n\r\n  third & <#ZZ#>\r\n");
  ASSERT_EQ(d->runCount, 3u);
  const char* texts[] = {"first line", "", "  third & <#ZZ#>"};
  for (uint32_t i = 0; i < 3; i++) {
    const TextRun& r = d->runs[i];
    EXPECT_EQ(RunText(r), texts[i]);
    EXPECT_EQ(r.y, int32_t(16 * i));
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.font, g_textFont);
    EXPECT_EQ(r.red & r.green & r.blue, 255);
    EXPECT_EQ(r.endsLine, 1);
    EXPECT_EQ(r.selected | r.justified, 0);
  }
  EXPECT_EQ(d->lineCount, 5);
}

}  // namespace

namespace {

TEST_F(DocumentParse, HeapRunningOutAnywhereLeavesADocumentThatCanBeReleased) {
  // The k-th block of the parse is refused, for every k until the parse
  // needs no more: each fatal end leaves a document that Document_Destroy
  // releases without touching anything twice or leaving a font behind.
  const std::string markup =
      "<#FTNM Arial#>a<#SELC ART:x#>b<#ENDS#><#ICON p.png*p.png*URL:y#>c\r\n"
      "<#FTSZ 9, 18#><#FTPE BITS#>d<#SELC ART:z#>e\r\n";
  std::vector<ResPackEntry> entries = {{kDocName, Bytes(markup)},
                                       {"DATA/font1.fnt", DocumentWorld_FontFile()}};
  dir_.WriteArchive(entries);
  bool finished = false;
  int refuse = 0;
  for (; !finished && refuse < 200; refuse++) {
    int count = 0;
    size_t live = SysMemory_LiveBlocks();
    Document* doc = new Document;
    SysMemory_SetHeapFailure([&](size_t) { return count++ == refuse; });
    auto fatal = CatchFatal([&] { Document_Parse(doc, kDocName); });
    SysMemory_SetHeapFailure(nullptr);
    if (fatal) {
      // The icon's picture is missing, so a parse that gets that far ends
      // in the loader.
      EXPECT_TRUE(*fatal == "Alloc error !" ||
                  *fatal == "KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !")
          << *fatal;
      finished = *fatal != "Alloc error !";
    }
    Document_Destroy(doc);
    delete doc;
    EXPECT_LE(SysMemory_LiveBlocks(), live) << "refusing block " << refuse;
  }
  EXPECT_TRUE(finished) << "the parse never got to its pictures";
  EXPECT_GT(refuse, 20) << "runs, texts, fonts, targets and icons each take blocks";
}

}  // namespace

namespace {

TEST_F(DocumentParse, ParsedDocumentScrollsByItsLines) {
  std::string file;
  for (int k = 0; k < 40; k++) file += "line " + std::to_string(k) + "\r\n";
  Document* d = Parse(file);
  ASSERT_EQ(d->runCount, 40u);
  EXPECT_EQ(d->lineCount, 42);
  Document_PageDown(d, 292);
  EXPECT_EQ(d->topRow, 17);
  EXPECT_EQ(std::string(d->runs[FindFirstVisibleRun(d)].text), "line 17");
  Document_LineDown(d, 292);
  Document_LineDown(d, 292);
  Document_LineDown(d, 292);
  Document_LineDown(d, 292);
  Document_LineDown(d, 292);
  EXPECT_EQ(d->topRow, 21) << "row 39 starts inside the view from row 21";
  Document_PageUp(d, 292);
  EXPECT_EQ(d->topRow, 3);
}

}  // namespace
