// The reader's state between two runs in one process. A process starts with
// every global at its first value; a test or a tool that runs the reader (or
// a part of it) again in the same process sets them back with this one call
// first, so that no run sees what the one before left behind.
#pragma once

// Sets back what a run of the reader changes: the input words (the
// reader's own beside InputState too), the quit flag and cursor request,
// the skips of the cover and the closing, the notice line and its clock, the window's drawing
// context, the setup record and the dialog's two answers, the export counter, the open request, the
// cross-fade state, the back history and the current document pointer, the
// per-frame drawing state, and the music and CD players' state. Releases
// nothing: whatever a run held was given back by its own teardown or by
// the end of its process.
void Reader_ResetState();
