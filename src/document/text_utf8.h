// The magazine's text as UTF-8: its bytes read in the OEM code page the text
// service draws them in, its line ends the system's. The plain-text export
// writes it so with --export-utf8, and the page read aloud is handed to the
// speech engine so.
#pragma once

#include <cstdint>

struct Document;

// 1: the export writes UTF-8 with the system's line ends (--export-utf8);
// 0, the default: the magazine's bytes exactly as they stand.
extern int32_t g_exportUtf8;

// The line end of this system's text files.
#ifdef _WIN32
constexpr char kSystemLineEnd[] = "\r\n";
#else
constexpr char kSystemLineEnd[] = "\n";
#endif

// The most bytes Document_TextToUtf8 can make of length bytes: every byte of
// an OEM code page is one character of at most three UTF-8 bytes.
constexpr int64_t Document_Utf8Room(int32_t length) { return length > 0 ? int64_t(length) * 3 : 0; }

// How the bytes become characters.
enum Utf8Purpose {
  // Every byte kept: ASCII as it is (control bytes too), a byte above 0x7F
  // as its character in the code page (U+FFFD where the code page has
  // none), a carriage return and line feed, or a line feed alone, as the
  // system's line end; a carriage return alone stays.
  UTF8_FOR_FILE,
  // For a voice: as for a file, but control bytes, and the code page's
  // shades, blocks and box-drawing pieces (a frame, a rule), become spaces,
  // and characters it has none for are left out.
  UTF8_FOR_SPEECH,
};

// Converts length bytes of text in codePage (the text service's numbers:
// 437, 850, ...) into out, which has room for Document_Utf8Room(length)
// bytes; gives the number of bytes written.
int32_t Document_TextToUtf8(const uint8_t* text, int32_t length, int32_t codePage, uint8_t* out,
                            Utf8Purpose purpose);

// The export's conversion step: *buffer holds length bytes of exported text
// (AllocOrDie's block); it is replaced by a new block holding the text in
// UTF-8 with the system's line ends, in the text service's code page, and
// the new length is given.
int32_t Document_ExportToUtf8(uint8_t** buffer, int32_t length);

// The page as a voice reads it: the document's text from the first row on
// screen on, without its tags (as the export strips them), in UTF-8 for
// speech (UTF8_FOR_SPEECH), zero-terminated, in a new block of AllocOrDie's
// that the caller frees; *length gets its bytes. Empty when no row shows.
char* Document_PageTextUtf8(const Document* doc, int32_t* length);
