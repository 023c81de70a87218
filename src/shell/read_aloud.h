// The page read aloud (the T key): its text from the first row on screen
// on, spoken by the speech service while the music is ducked under it. T
// again stops it, and so do another page and the end of reading.
#pragma once

struct Document;

// T: starts reading doc from its first row on screen, or stops the reading
// under way. A notice says so when there is nothing to read or no voice.
void ReadAloud_Toggle(const Document* doc);

// Once a frame, with the document on screen: the music comes back once the
// reading is over, and a reading of another page stops.
void ReadAloud_Follow(const Document* doc);

// Stops any reading and brings the music back.
void ReadAloud_Stop();

// The document being read, or null; set back by Reader_ResetState.
extern const Document* g_readAloudDocument;
