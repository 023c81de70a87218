// Author mode (tavrik --author DIR): the magazine is read from the folder
// tree DIR instead of tavrik.rs (the archive module's folder mode, set up by
// the command line), the page on screen is read again when its files
// change, and a page that fails shows its error instead of ending the
// reader. The viewer calls these only in author mode; without it nothing
// here runs.
#pragma once

#include "document/document.h"
#include "resources/picture.h"

#include <cstdint>

// Set by WinMain from the command line; the viewer reads it.
extern bool g_authorMode;

// Starts the watch on the tree (the working folder). Without a watch on
// this system the pages are not read again, and the reader says so once.
void Author_Start();
// Ends the watch.
void Author_Stop();

// A new document parsed from name and shown from topRow (no further than
// its last row). When the parse ends in a fatal error: the half-built
// document released and an error page in its place, under the same name;
// referrer, when not null, is the document whose link asked for name.
Document* Author_Open(const char* name, int32_t topRow, const char* referrer);

// One frame of doc, as Document_ComposePage makes it. When a fatal error
// ends the frame: doc destroyed, and the error page that replaces it
// returned (shown from the next frame); otherwise doc.
Document* Author_ComposePage(Document* doc, Picture panel, int32_t textTop, int32_t textHeight);

// The end of a frame: what changed in the tree since the last. Pictures
// whose files changed leave the cache; when doc's own file or a picture it
// names changed (for an error page: the failed page's file or the file it
// failed on), doc is destroyed and parsed again, shown from the same row,
// and the new document returned; otherwise doc.
Document* Author_ReloadChanged(Document* doc);

// True when doc is the error page Author_Open or Author_ComposePage made.
bool Author_IsErrorPage(const Document* doc);
