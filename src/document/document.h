// The laid-out document: a markup file turned into pieces of text in one
// style at one position (runs) and the pictures it places (icons), with the
// scroll position, the parse, the scroll steps and the plain-text export.
#pragma once

#include <cstdint>

struct TextFont;

// Width and height of a run's text as drawn in its justified row.
struct RunExtent {
  int32_t cx;
  int32_t cy;
};

// One piece of text in one style at one position. A row is a maximal run of
// consecutive runs with equal y; rows come top to bottom.
struct TextRun {
  int32_t selected;   // 1 inside a link area
  int32_t justified;  // 1 inside a justified block
  int32_t endsLine;   // 1 when a line feed ended the run, 0 when a tag did
  char* text;         // zero-terminated; owned by the document
  int32_t x;          // left edge, screen pixels
  int32_t y;          // top, pixels from the top of the document
  int32_t xEnd;       // x plus the width measured at parse time
  int32_t height;     // height of the font in use
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  TextFont* font;  // null: the bitmap font
  char* target;    // the link target when selected, else null; shared
  int32_t length;  // bytes of text up to its first zero byte
  // Drawing caches of row drawing, zero until it fills them.
  int32_t halfWidth;
  int32_t extentCached;
  RunExtent extent;
};

// One placed picture. The list always ends with an empty entry: an entry
// holds a picture exactly when its next is not null.
struct IconEntry {
  int32_t x;  // top-left corner, document pixels
  int32_t y;
  int32_t lineHeight;  // height of the font in use at the tag
  char* picture;       // 128-byte buffer
  char* hoverPicture;  // 128-byte buffer, or null
  char* target;        // 256-byte buffer, present whenever hoverPicture is
  IconEntry* next;
};

constexpr int kDocumentNameSize = 256;
constexpr int kIconNameSize = 128;
constexpr int kIconTargetSize = 256;
constexpr int kLinkTargetMax = 511;
constexpr int kFaceNameSize = 32;

struct Document {
  char name[kDocumentNameSize];  // the file it was parsed from
  TextRun* runs;                 // document order; owned
  uint32_t runCount;
  int32_t lineCount;  // line feeds, the two appended ones included
  int32_t topRow;     // index of the first row shown
  IconEntry* icons;   // owned list
  uint8_t* text;      // the loaded bytes, two line feeds appended; owned
  int32_t textLength;

  // What the document owns besides: the fonts made while parsing it (never
  // g_textFont), each link target once, and the block the run texts live in.
  TextFont** fonts;
  int32_t fontCount;
  char** targets;
  int32_t targetCount;
  char* runText;

  // The first run of each row as the scroll steps count rows (rowStarts[k]
  // starts row k + 1), made by the parse so that finding the first visible
  // run does not walk the document; null in a document laid out by hand,
  // which is walked.
  uint32_t* rowStarts;
  int32_t rowCount;
  // What picture drawing keeps of the icons (picture_draw.h); null until
  // the parse has preloaded them.
  struct IconIndex* iconIndex;
};

// Parses the markup file name from the archive into doc and lays it out.
// Needs compatible_hdc, g_textFont and g_bitmapFont. Every failure is fatal;
// until the pictures are preloaded (the last step, which may fail) doc is
// kept consistent, so Document_Destroy may release a half-built one.
Document* Document_Parse(Document* doc, const char* name);

// As Document_Parse, with the file's bytes given instead of loaded: length
// bytes of text under the name name. For the pages the reader makes itself.
Document* Document_ParseText(Document* doc, const char* name, const uint8_t* text, int32_t length);

// Releases everything doc owns; the caller deletes doc itself.
Document* Document_Destroy(Document* doc);

// A new, empty document object, every field zero, for Document_Parse; a
// heap without room for it is "Alloc error !".
Document* Document_New();
// Document_Destroy, then the object itself; null is accepted.
void Document_Delete(Document* doc);

// The first run to show for topRow, or -1 when no run is visible.
int32_t FindFirstVisibleRun(const Document* doc);

// Makes doc->rowStarts and doc->rowCount from the runs (the parse's last
// step of layout); Document_Destroy releases them.
void Document_IndexRows(Document* doc);

// Releases what picture drawing keeps of doc's icons (picture_draw.h).
void Document_FreeIconIndex(Document* doc);

// The index just past the row (the runs of one y) that starts at run i,
// i below runCount.
uint32_t Document_RowEnd(const Document* doc, uint32_t i);

// The four scroll steps, pageHeight in pixels (the text area's 292).
void Document_LineDown(Document* doc, int32_t pageHeight);
void Document_LineUp(Document* doc);
void Document_PageDown(Document* doc, int32_t pageHeight);
void Document_PageUp(Document* doc, int32_t pageHeight);

// The largest topRow that still shows a run: FindFirstVisibleRun gives -1
// beyond it.
int32_t Document_LastTopRow(const Document* doc);

int32_t Document_GetTopRow(const Document* doc);
// Sets topRow without any limit.
void Document_SetTopRow(Document* doc, int32_t topRow);

// Number of the next plain-text export; 0 at the start of the program.
extern int32_t g_exportCounter;

// Copies length bytes of text into out (room for length bytes) without
// their tags, as the export writes them, and gives the number kept: every
// "<#", listed tag or not, starts a construct that ends at the first "#>";
// one without "#>" takes the rest of the text with it.
int32_t Document_StripTags(const uint8_t* text, int32_t length, uint8_t* out);
// The same, and from (room for length offsets, or null) gets for each byte
// kept its offset in text.
int32_t Document_StripTagsWithOffsets(const uint8_t* text, int32_t length, uint8_t* out,
                                      int32_t* from);

// Writes the text without its tags to a new "art-<N>.txt" in the current
// folder, N the counter or, when that file exists, the next number whose
// file does not; moves the counter on by one and waits 500 ms, then shows
// "saved art-<N>.txt" on the notice line when the file was written whole. A
// file that cannot be created is skipped silently (no wait).
void Document_ExportText(const Document* doc);
