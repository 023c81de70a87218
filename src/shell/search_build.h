// The search index of the magazine being read, built once, in the
// background, after the contents page shows: on a thread of the system
// service that reads the magazine's files on its own (its own open of
// tavrik.rs, or of the tree's files in author mode), so that it shares
// nothing with the viewer but the finished index, handed over whole.
#pragma once

#include "document/search_index.h"

#include <atomic>
#include <cstdint>

// The documents of the magazine in the working folder: every entry under
// ARTS/ that the archive's rules find by its own name (the first of a
// name), that is no picture, and whose pictures are all entries of the
// magazine in a format the reader loads, read into index for text in
// codePage; tree: the files below the working folder in place of
// tavrik.rs, as author mode reads them. Stops early (false) when stop
// turns true, or when the magazine cannot be read.
bool SearchBuild_Read(bool tree, int32_t codePage, const std::atomic<bool>* stop,
                      SearchIndex* index);

// Starts the thread that builds the index (once: later calls do nothing
// until SearchBuild_Stop). Viewer thread.
void SearchBuild_Start(bool tree, int32_t codePage);

// The index once it is whole; null before, and when it could not be made.
const SearchIndex* SearchBuild_Index();

// True once the thread is done, with an index or without.
bool SearchBuild_Done();

// Asks the thread to stop, waits for it and releases the index.
void SearchBuild_Stop();

// Forgets the builder of a run that ended without SearchBuild_Stop (a
// fatal end whose threads were waited for), for the next run in the same
// process (Reader_ResetState).
void SearchBuild_Reset();
