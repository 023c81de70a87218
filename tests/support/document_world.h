// What a parse needs around it in a test: a scratch folder with the
// archive, the page canvas with compatible_hdc and g_textFont, the bitmap
// font, and the checks that the document gave back every block it took.
#pragma once

#include "document/document.h"
#include "resources/archive_pack.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct TextFont;

// The name every test document is stored under.
constexpr const char* kDocName = "ARTS/test.TK2";

// The 4096 bytes of an 8 by 16 bitmap font: glyph c has the row byte c in
// each of its rows.
std::vector<uint8_t> DocumentWorld_FontFile();

class DocumentWorldTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the archive (the markup as kDocName, the bitmap font, extra) and
  // parses it into a new document, which the fixture destroys.
  Document* Parse(const std::string& markup, const std::vector<ResPackEntry>& extra = {});
  // Destroys and deletes the last parsed document, if any.
  void Destroy();

  // The width of text in font as the parser measures it: the sum of the
  // advance widths of its bytes.
  static int32_t Width(TextFont* font, const std::string& text);

  ScratchDir dir_;
  Document* doc_ = nullptr;
  size_t live_ = 0;
};
