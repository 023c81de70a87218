// The search index of a magazine: every document's text as the plain-text
// export writes it (tags removed), cut into lines, each line with the row
// the viewer shows it from, folded so that a search ignores letter case and
// the accents of the magazine's OEM code page ("cafe" finds "café" written
// in code page 850); and the query over it. The index is plain data: it is
// built on a thread of its own and only read once it is handed over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// --- Folding ---------------------------------------------------------------

// Appends the folded form of the Unicode character c to out, in UTF-8:
// letters in lower case and without their accents (É e, Ł l, Ά α, Ё е), ß
// as "ss", æ "ae", œ "oe", ĳ "ij", þ "th"; white space and 0 (a byte no
// code page draws) as one space; any other character as it is.
void Search_FoldCharacter(uint32_t c, std::string* out);

// What each byte of a code page folds to.
struct SearchFold {
  int32_t codePage = 437;
  std::string bytes[256];  // UTF-8, never empty
  bool space[256] = {};    // the byte folds to white space
};
// The fold of the code page's bytes, through the text service's tables.
void Search_MakeFold(int32_t codePage, SearchFold* fold);

// Appends the fold of length bytes to out, every run of white space as one
// space. When map is not null it gets, for every byte appended to out, the
// offset of the byte of bytes it came from.
void Search_FoldBytes(const SearchFold& fold, const uint8_t* bytes, int32_t length,
                      std::string* out, std::vector<int32_t>* map);

// A query as the reader typed it (Unicode characters), folded the same way.
std::string Search_FoldQuery(const std::u32string& typed);

// True when a folded query holds something besides spaces.
bool Search_QueryHasText(const std::string& folded);

// --- A document's text -------------------------------------------------------

// One line of a document's plain text that holds more than white space.
struct SearchLine {
  int32_t start;   // offset in the document's plain text
  int32_t length;  // bytes, without the line's carriage return
  int32_t number;  // the line of the plain text, counted from 1
  int32_t row;     // the topRow from which the viewer shows the line first
};

struct SearchDocument {
  std::string name;   // the entry's name, as the viewer opens it
  std::string title;  // its first line of text, white space trimmed
  std::string plain;  // the text the export writes
  std::vector<SearchLine> lines;
};

// Fills doc from a markup file's bytes (as stored, without the two line
// feeds the parse appends; they are added here): its plain text exactly as
// the export writes it, its lines with text and, for each, the row of the
// layout it lies in, counted as the scroll position counts rows.
// bitmapHeight is the bitmap font's cell height, which FTPE BITS sets.
void Search_ReadDocument(const std::string& name, const uint8_t* bytes, int32_t length,
                         int32_t bitmapHeight, SearchDocument* doc);

// The title of a text given as the export writes it: its first line that
// holds more than white space, trimmed; "" when there is none.
std::string Search_TitleOf(const uint8_t* plain, int32_t length);

// The names of the pictures a markup text's ICON tags place (each picture
// and hover picture, cut at 127 bytes as the parse cuts them), in order.
std::vector<std::string> Search_PictureNames(const uint8_t* bytes, int32_t length);

// --- The index and its query -----------------------------------------------------

struct SearchLineRef {
  int32_t document;  // in SearchIndex::documents
  int32_t line;      // in that document's lines
  int32_t folded;    // where its fold starts in SearchIndex::folded
};

struct SearchIndex {
  SearchFold fold;
  std::vector<SearchDocument> documents;
  std::string folded;                // every line's fold, each followed by '\n'
  std::vector<SearchLineRef> lines;  // in the order of folded
};

// An empty index for text in the code page.
void SearchIndex_Begin(SearchIndex* index, int32_t codePage);
// Adds a document read with Search_ReadDocument, folding its lines.
void SearchIndex_Add(SearchIndex* index, SearchDocument&& doc);

// One line that holds the query: its first place in the line.
struct SearchHit {
  int32_t document;
  int32_t line;
  int32_t start;   // the hit's first byte in the line
  int32_t length;  // its bytes in the line
};

// The lines that hold the folded query, in the index's order, the first
// max of them into hits (replaced); gives how many lines hold it in all. A
// query without text finds nothing.
int32_t SearchIndex_Find(const SearchIndex& index, const std::string& folded, size_t max,
                         std::vector<SearchHit>* hits);

// The document whose name the archive's rules find for name (A to Z in
// either case, '/' also finding '\'); -1 when the index has none.
int32_t SearchIndex_FindDocument(const SearchIndex& index, const char* name);

// The part of a line to show around a hit in at most width bytes: whole
// words where they fit, the hit itself always (cut at width when it is
// longer). from and to are offsets in the line.
void Search_Excerpt(const std::string& line, int32_t hitStart, int32_t hitLength, int32_t width,
                    int32_t* from, int32_t* to);
