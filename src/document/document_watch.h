// A watch on the parse: what a tool can learn while the parser lays a
// document out, so that it needs no layout of its own. Each run comes with
// the bytes of the text it was made from and the advances it was measured
// with; each tag with its place in the text and the style it leaves; each
// line feed with the height it moves the pen by. The reader parses without
// a watch; the authors' linter reads every document through one.
#pragma once

#include <cstdint>

struct Document;
struct TextFont;

// The parse's style, link, block and pen, as a tag leaves them.
struct DocumentParseStyle {
  uint8_t red, green, blue;
  int32_t width, height, weight, italic, underline;
  char face[32];       // zero-padded
  bool bitmapMode;     // after FTPE BITS, until FTSZ or another listed style
  TextFont* font;      // in use; null: the bitmap font, or a font the text service did not make
  const char* target;  // the open link's target (owned by the document), or null
  bool justified;
  int64_t penX, penY;  // unsaturated
};

// Every callback may be null; context is handed to each.
struct DocumentParseWatch {
  void* context;
  // doc->runs[index] was made from the bytes [from, to) of doc->text, to
  // being the break that ended it (a line feed, or the "<#" of a tag). It
  // was measured with widths (the advances of the bytes in its font, each
  // measured the first time it is laid out: those of the run's bytes are
  // there, a byte not laid out in the font yet reads kWidthUnmeasured of
  // document_fonts.h), or at byteWidth for every byte when widths is null.
  // Both live as long as the parse.
  void (*run)(void* context, const Document* doc, uint32_t index, int32_t from, int32_t to,
              const int32_t* widths, int32_t byteWidth);
  // The tag whose "<#" is at p and whose first '>' is at tagEnd (the text's
  // length when it has none) has been applied; style is what it left.
  void (*tag)(void* context, const Document* doc, int32_t p, int32_t tagEnd,
              const DocumentParseStyle& style);
  // The line feed at p ended its line; the pen moved down by height.
  void (*lineFeed)(void* context, const Document* doc, int32_t p, int32_t height);
};

// Lays out length bytes of text under the name name as Document_ParseText
// does, run for run, telling watch (null: as Document_ParseText) what it
// does on the way; the pictures the document names are not loaded. The
// failures are those of the layout ("Alloc error !").
Document* Document_LayOutText(Document* doc, const char* name, const uint8_t* text, int32_t length,
                              const DocumentParseWatch* watch);
