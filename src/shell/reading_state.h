// Where the reader stopped, kept between runs: per magazine (its archive's
// path and size), the document on screen with its row and title, the back
// history, the bookmarks and the reader's volume, in one small text file of the user's state
// folder. The file is replaced whole or not at all: it is written beside
// itself under a temporary name and renamed over the old one only once all
// of it was written, through the system service's files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A document and the row it was shown from.
struct ReadingPlace {
  std::string name;
  int32_t row = 0;
};

struct ReadingBookmark {
  ReadingPlace place;
  std::string title;  // the document's title when it was marked (OEM bytes)
  std::string text;   // the text of the row marked, to tell it by
};

struct ReadingState {
  bool valid = false;  // a place was read or set
  ReadingPlace document;
  std::string title;
  std::vector<ReadingPlace> history;       // oldest first, at most the history's 32
  std::vector<ReadingBookmark> bookmarks;  // in the order they were made
  // The reader's volume as the run left it (+, -, M): a level of 1 to 10,
  // 0 when none is kept; a state may keep a volume and no place.
  int32_t volumeLevel = 0;
  bool volumeMuted = false;
};

// Bookmarks kept per magazine; B on a full list says so.
constexpr size_t kBookmarkLimit = 200;
// The longest title or row text kept; longer ones are cut.
constexpr size_t kReadingTextMax = 120;

// The state folder of a user: $XDG_STATE_HOME/tavrik when that is an
// absolute path, else $HOME/.local/state/tavrik; "" when neither is set.
std::string ReadingState_Folder(const char* xdgStateHome, const char* home);

// The file, in folder, that keeps the state of the magazine at path with
// size bytes (-1 for a folder tree): a hash of both names it, and the file
// holds them too.
std::string ReadingState_FileName(const std::string& folder, const std::string& magazine,
                                  int64_t size);

// The file's text for state, and back: false (and state untouched) for a
// text that is not a whole state of this magazine.
std::string ReadingState_Encode(const std::string& magazine, int64_t size,
                                const ReadingState& state);
bool ReadingState_Decode(const std::string& text, const std::string& magazine, int64_t size,
                         ReadingState* state);

// Reads the state of the magazine from file; false when there is none (or
// none whole for this magazine).
bool ReadingState_Load(const std::string& file, const std::string& magazine, int64_t size,
                       ReadingState* state);
// Writes it whole or not at all, making folder first when it is missing;
// false when it could not be written (the file before is then as it was).
bool ReadingState_Save(const std::string& folder, const std::string& file,
                       const std::string& magazine, int64_t size, const ReadingState& state);
