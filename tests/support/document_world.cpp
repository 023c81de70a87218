// The document fixture: archive, page canvas, bitmap font, leak check.
#include "support/document_world.h"

#include "fonts/bitmap_font.h"
#include "fonts/page_canvas.h"
#include "platform/system_memory.h"
#include "platform/text.h"
#include "resources/picture_cache.h"

// The row bytes of glyph c start at c * 16, so glyph 65 fills bytes 1040 to 1055 with 0x41.
std::vector<uint8_t> DocumentWorld_FontFile() {
  std::vector<uint8_t> file(256 * 16);
  for (int c = 0; c < 256; c++)
    for (int r = 0; r < 16; r++) file[size_t(c) * 16 + size_t(r)] = uint8_t(c);
  return file;
}

void DocumentWorldTest::SetUp() {
  SysMemory_Reset();
  // Counted after the reset and before the canvas and font exist, so TearDown must release both to
  // get back to this number.
  live_ = SysMemory_LiveBlocks();
  Text_SetCodePage(437);
  // The archive has to be there before BitmapFont_Init below, which names its font by the path
  // inside it.
  dir_.WriteArchive({{"DATA/font1.fnt", DocumentWorld_FontFile()}});
  CreatePageCanvas();
  g_bitmapFont = new BitmapFont;
  BitmapFont_Init(g_bitmapFont, "DATA/font1.fnt", 8, 16);
}

void DocumentWorldTest::TearDown() {
  Destroy();
  FreePictureCache();
  BitmapFont_Free(g_bitmapFont);
  delete g_bitmapFont;
  g_bitmapFont = nullptr;
  ReleasePageCanvas();
  Text_SetCodePage(0);
  EXPECT_EQ(SysMemory_LiveBlocks(), live_) << "a block leaked";
}

// Rewrites the whole archive, so the font goes in again beside the markup. The fixture keeps
// ownership through doc_ whatever Document_Parse returns, and the document from an earlier call is
// gone.
Document* DocumentWorldTest::Parse(const std::string& markup,
                                   const std::vector<ResPackEntry>& extra) {
  Destroy();
  std::vector<ResPackEntry> entries = {{kDocName, Bytes(markup)},
                                       {"DATA/font1.fnt", DocumentWorld_FontFile()}};
  entries.insert(entries.end(), extra.begin(), extra.end());
  dir_.WriteArchive(entries);
  doc_ = new Document;
  return Document_Parse(doc_, kDocName);
}

// Clearing doc_ lets a test call this itself and TearDown call it again.
void DocumentWorldTest::Destroy() {
  if (!doc_) return;
  Document_Destroy(doc_);
  delete doc_;
  doc_ = nullptr;
}

int32_t DocumentWorldTest::Width(TextFont* font, const std::string& text) {
  TextContext* context = Text_CreateContext();
  Text_SelectFont(context, font);
  int32_t widths[256];
  Text_GetCharWidths(context, 0, 255, widths);
  Text_SelectFont(context, nullptr);
  Text_DeleteContext(context);
  int32_t sum = 0;
  // The unsigned char keeps bytes above 127 from becoming negative indexes into widths.
  for (unsigned char c : text) sum += widths[c];
  return sum;
}
