// Where the pieces of a document stand in its file: the line a run, a
// picture or a link comes from. The parse keeps no positions; these read the
// text again by the parse's own rules (its breaks, its tags, its cuts), for
// the error pages of author mode.
#pragma once

#include <cstdint>

struct Document;

// The line, counted from 1, of the byte at offset: 1 plus the line feeds
// before it.
int32_t Document_LineAt(const uint8_t* text, int32_t length, int32_t offset);

// Where the text of run i starts in doc->text, found by walking the breaks
// as the parse walked them; -1 when the document has no run i.
int32_t Document_RunOffset(const Document* doc, int32_t run);

// The offset of the first ICON tag of text that names picture, as its
// picture or its hover picture, each cut at 127 bytes as the parse cuts it;
// -1 when none does.
int32_t Document_FindIconTag(const uint8_t* text, int32_t length, const char* picture);

// The offset of the first link of text to the document name: a SELC tag or
// an ICON tag's target reading "ART:" (in any letter case) and the name, cut
// at 255 bytes as an open cuts it; -1 when none does.
int32_t Document_FindLinkTo(const uint8_t* text, int32_t length, const char* name);
