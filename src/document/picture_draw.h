// Drawing a document's pictures onto the page: every placed picture from
// the picture cache, clipped to the text area, with its hover picture while
// the pointer rests on it and its link carried out on a left click.
#pragma once

#include "document/document.h"
#include "resources/picture.h"

#include <cstdint>

// Draws each filled entry of the list from first into target at screen x =
// its x and y = its y - scroll + top, rows above top skipped and rows from
// top + height + its lineHeight on cut. A picture not yet cached is loaded;
// when the cache still has no record for it, the rest of the list is not
// drawn this frame. An entry with a hover picture is hovered while the
// pointer (InputState) lies strictly inside it; a left click then carries
// out its target once (buttons is then 0).
void DrawPictures(Picture target, int32_t top, int32_t height, const IconEntry* first,
                  int32_t scroll);

// DrawPictures for a parsed document, with the same pixels and the same
// actions: each icon's pictures are found in the cache once (again only
// after records were released), not looked up every frame, and when the
// icons come top to bottom (they do unless a height is negative) only those
// that can show in the text area or be hovered are walked.
void DrawDocumentPictures(Picture target, int32_t top, int32_t height, Document* doc,
                          int32_t scroll);
