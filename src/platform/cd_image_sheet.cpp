// Cue sheets: the parser, the layout of the tracks in their files, and the
// image standing in the drive. Both backends share this; they differ only
// in how they reach the files (CdImage_Load).
#include "platform/cd_image_sheet.h"

#include "platform/bass.h"
#include "platform/cd_image.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

namespace {

// --- names -------------------------------------------------------------------------

bool IsDriveLetter(const std::string& name) {
  // isalpha is defined for values of unsigned char only, so a byte above 0x7F has to be cast
  // before the call. The size test comes first and guards both reads.
  return name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

// --- lines and words ---------------------------------------------------------------

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The words of a line: runs of bytes between blanks, or "quoted" with the
// blanks they hold. False when a quote is not closed.
bool SplitWords(const std::string& line, std::vector<std::string>* words) {
  words->clear();
  size_t i = 0, n = line.size();
  while (i < n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) i++;
    if (i >= n) break;
    // FILE "my disc.bin" BINARY gives three words. A pair of quotes with nothing between gives an
    // empty word, which still counts towards the size the callers test. A quote inside an unquoted
    // word is an ordinary byte.
    if (line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string::npos) return false;
      words->push_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      size_t start = i;
      while (i < n && line[i] != ' ' && line[i] != '\t') i++;
      words->push_back(line.substr(start, i - start));
    }
  }
  return true;
}

// A number of at most digits decimal digits, all of it.
bool ReadNumber(const std::string& s, size_t digits, int64_t* value) {
  // The digit limit also keeps v from overflowing, since the callers ask for 4 digits at most. An
  // empty string fails, so ":10:00" is no time.
  if (s.empty() || s.size() > digits) return false;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

// "mm:ss:ff" (minutes, seconds below 60, sectors below 75) as sectors.
bool ReadTime(const std::string& s, int64_t* sectors) {
  // When the first colon is missing, b becomes npos as well, so one test below catches both a
  // missing first and a missing second colon. A third colon is refused too.
  size_t a = s.find(':'), b = a == std::string::npos ? a : s.find(':', a + 1);
  if (b == std::string::npos || s.find(':', b + 1) != std::string::npos) return false;
  int64_t m, sec, f;
  // The numbers have no value until ReadNumber succeeds, so the range tests must stay behind the
  // three calls. "02:30:10" gives (2 * 60 + 30) * 75 + 10 = 11260 sectors.
  if (!ReadNumber(s.substr(0, a), 4, &m) || !ReadNumber(s.substr(a + 1, b - a - 1), 2, &sec) ||
      !ReadNumber(s.substr(b + 1), 2, &f) || sec >= 60 || f >= kCdSectorsPerSecond)
    return false;
  *sectors = (m * 60 + sec) * kCdSectorsPerSecond + f;
  return true;
}

struct TrackType {
  // Must be in upper case: Track folds the sheet's word with Upper before it compares.
  const char* name;
  bool audio;
  int32_t sectorBytes;
};

// CDG is audio with its graphics after each sector's sound.
const TrackType kTrackTypes[] = {
    {"AUDIO", true, 2352},       {"CDG", true, 2448},         {"MODE1/2048", false, 2048},
    {"MODE1/2352", false, 2352}, {"MODE2/2336", false, 2336}, {"MODE2/2352", false, 2352},
    {"CDI/2336", false, 2336},   {"CDI/2352", false, 2352},
};

// The walk over the sheet's lines.
struct SheetParse {
  // CdImage_ParseSheet fills sheet and problem by position, so these two stay the first members.
  CdImageSheet* sheet;
  std::string* problem;
  int32_t line = 0;
  bool haveFile = false;
  int64_t lastPosition = 0;  // the last index in the current file
  size_t linesOfFile = 0;    // TRACK and INDEX lines in the current file
  // Starts at -1 so that INDEX 00 passes the test for a rising number.
  int64_t lastIndex = -1;    // of the current track

  // line 0: the sheet's end.
  bool Fail(const std::string& what) {
    *problem = line > 0 ? "line " + std::to_string(line) + ": " + what : what;
    return false;
  }

  // The track before the next one (or the sheet's end) is whole.
  bool EndTrack() {
    // Run before a new TRACK and at the sheet's end, but not at a FILE line: a track may have its
    // INDEX 00 in one file and its INDEX 01 in the next.
    if (sheet->tracks.empty()) return true;
    const CdImageTrack& t = sheet->tracks.back();
    if (t.index1 < 0) return Fail("track " + std::to_string(t.number) + " has no INDEX 01");
    return true;
  }

  bool EndFile() {
    // INDEX lines count as well, so a file that holds just the INDEX 01 of a track begun in the
    // file before it passes.
    if (haveFile && linesOfFile == 0)
      return Fail("the file " + sheet->files.back().name + " has no track");
    return true;
  }

  bool File(const std::vector<std::string>& w) {
    if (w.size() != 3) return Fail("FILE takes a name and a type");
    // The file being left has to be checked before the new one is appended and the count is reset,
    // because EndFile looks at files.back().
    if (!EndFile()) return false;
    CdImageFile f;
    if (!CdImage_NameStaysInside(w[1], &f.name))
      return Fail("the file name \"" + w[1] +
                  "\" does not stay in the cue sheet's folder (an absolute name, a drive "
                  "letter, \"..\" or a control character)");
    std::string type = Upper(w[2]);
    if (type == "BINARY") {
      f.kind = CD_IMAGE_RAW_LITTLE_ENDIAN;
    } else if (type == "MOTOROLA") {
      f.kind = CD_IMAGE_RAW_BIG_ENDIAN;
    } else if (type == "WAVE" || type == "WAV" || type == "FLAC" || type == "AIFF" ||
               type == "MP3") {
      f.kind = CD_IMAGE_DECODED;
    } else {
      return Fail("a file of type " + w[2] + " cannot be read (BINARY, MOTOROLA, WAVE or FLAC)");
    }
    f.path = sheet->folder + "/" + f.name;
    sheet->files.push_back(f);
    haveFile = true;
    // Times count from the start of their own file, so the position goes back to 0. lastIndex
    // stays, as the current track may go on in this file and its index numbers must still rise.
    lastPosition = 0;
    linesOfFile = 0;
    return true;
  }

  bool Track(const std::vector<std::string>& w) {
    if (!haveFile) return Fail("TRACK before any FILE");
    if (w.size() != 3) return Fail("TRACK takes a number and a type");
    int64_t number;
    if (!ReadNumber(w[1], 2, &number) || number < 1 || number > kCdImageMaxTracks)
      return Fail("the track number " + w[1] + " is not 1 to 99");
    if (!EndTrack()) return false;
    // Numbers must rise but need not be consecutive, nor begin at 1: 3, 4, 7 is accepted, a
    // repeated number is not.
    if (!sheet->tracks.empty() && number <= sheet->tracks.back().number)
      return Fail("track " + w[1] + " does not come after track " +
                  std::to_string(sheet->tracks.back().number));
    std::string type = Upper(w[2]);
    const TrackType* found = nullptr;
    for (const TrackType& t : kTrackTypes)
      if (type == t.name) found = &t;
    if (!found) return Fail("a track of type " + w[2] + " is not one a disc holds");
    // A decoded file gives sound frames and has no raw sectors a data track could be read from.
    // Index repeats this test, since INDEX 01 may lie in a later file.
    if (!found->audio && sheet->files.back().kind == CD_IMAGE_DECODED)
      return Fail("a data track in the audio file " + sheet->files.back().name);
    CdImageTrack t;
    t.number = int32_t(number);
    t.audio = found->audio;
    t.sectorBytes = found->sectorBytes;
    // Holds until INDEX 01 is read, which sets the file it lies in.
    t.file = sheet->files.size() - 1;
    sheet->tracks.push_back(t);
    linesOfFile++;
    lastIndex = -1;
    return true;
  }

  bool Index(const std::vector<std::string>& w) {
    if (sheet->tracks.empty()) return Fail("INDEX before any TRACK");
    if (w.size() != 3) return Fail("INDEX takes a number and a time");
    int64_t number, at;
    if (!ReadNumber(w[1], 2, &number)) return Fail("the index number " + w[1] + " is not 0 to 99");
    if (!ReadTime(w[2], &at)) return Fail("the time " + w[2] + " is not mm:ss:ff");
    // A repeated number is refused along with a lower one. Together with EndTrack this means INDEX
    // 01 must be there and can't follow INDEX 02.
    if (number <= lastIndex) return Fail("INDEX " + w[1] + " comes after a higher index");
    // Equal positions pass, so the first index of a file may be at 00:00:00. LayOut relies on
    // positions never going backwards within a file.
    if (at < lastPosition) return Fail("INDEX " + w[1] + " lies before the index above it");
    CdImageTrack& t = sheet->tracks.back();
    // Can't wrap below zero: a track exists here, and Track accepts none before a FILE.
    size_t file = sheet->files.size() - 1;
    // Indices from 2 up are checked for order and move lastPosition, but are not stored.
    if (number == 0) {
      t.index0 = at;
      t.index0File = file;
    } else if (number == 1) {
      if (!t.audio && sheet->files[file].kind == CD_IMAGE_DECODED)
        return Fail("a data track in the audio file " + sheet->files[file].name);
      t.index1 = at;
      t.file = file;
    }
    lastIndex = number;
    lastPosition = at;
    linesOfFile++;
    return true;
  }

  bool Gap(const std::vector<std::string>& w) {
    if (sheet->tracks.empty()) return Fail(w[0] + " before any TRACK");
    int64_t sectors;
    // The time is checked for its form and then dropped. lastPosition stays, because a gap takes
    // no room in the file.
    if (w.size() != 2 || !ReadTime(w[1], &sectors)) return Fail(w[0] + " takes a time mm:ss:ff");
    return true;  // silence the disc has and the files do not: nothing to play
  }
};

// --- the layout ---------------------------------------------------------------------

// Where an index of a file starts, in the file's own units (bytes of a raw
// file, frames of a decoded one).
struct Mark {
  int64_t position;     // sectors from the file's start
  int32_t sectorBytes;  // of the track the mark begins
  // Position in the sheet's track list, not the number the sheet gives the track.
  size_t track;
};

// Marks must be sorted by position; CdImage_LayOut collects them in track order, which Index has
// kept rising. With marks at sector 0 (2352 bytes) and 100 (2048 bytes), position 150 is 100 *
// 2352 + 50 * 2048 = 337600 bytes. In a decoded file, position 75 is 75 * 588 = 44100 frames.
int64_t UnitsAt(const std::vector<Mark>& marks, CdImageFileKind kind, int64_t position) {
  if (kind == CD_IMAGE_DECODED) return position * kCdSectorFrames;
  // Sectors before a mark take the size of the track whose mark they follow
  // (the first track's before the first mark).
  int64_t bytes = 0, from = 0;
  int32_t size = marks.empty() ? kCdSectorBytes : marks.front().sectorBytes;
  for (const Mark& m : marks) {
    // A mark exactly at position is still taken in: its bytes are added up to there, and the rest
    // after the loop is then zero.
    if (m.position > position) break;
    bytes += (m.position - from) * size;
    from = m.position;
    size = m.sectorBytes;
  }
  return bytes + (position - from) * size;
}

// Guards both the current image and the tray flag. Hold it for as long as the reference from
// CurrentImage is in use.
std::mutex& StateLock() {
  static std::mutex* lock = new std::mutex;  // used up to the end of the process
  return *lock;
}
std::shared_ptr<const CdImageSheet>& CurrentImage() {
  static auto* image = new std::shared_ptr<const CdImageSheet>;
  return *image;
}
// Under StateLock. Putting in another image or going back to the drive closes the tray.
bool g_imageTrayOpen = false;

}  // namespace

bool CdImage_NameStaysInside(const std::string& name, std::string* inside) {
  std::string n = name;
  // Done before any test, so that "..\x" and "\x" are caught by the same checks as their forms
  // with '/'.
  std::replace(n.begin(), n.end(), '\\', '/');
  if (n.empty() || n[0] == '/' || IsDriveLetter(n)) return false;
  // Taken as unsigned, bytes from 0x80 up pass; as signed chars they could be negative and fall
  // below 0x20.
  for (unsigned char c : n)
    if (c < 0x20 || c == 0x7F) return false;
  std::string out;
  size_t start = 0;
  // Rebuilds the name without empty and "." parts: "a\.\b//c.bin" becomes "a/b/c.bin". With <=, a
  // name ending in '/' gets one more round with an empty part, which is skipped.
  while (start <= n.size()) {
    size_t slash = n.find('/', start);
    if (slash == std::string::npos) slash = n.size();
    std::string part = n.substr(start, slash - start);
    // Only a whole part counts: "a..b" is an ordinary name.
    if (part == "..") return false;
    if (!part.empty() && part != ".") out += (out.empty() ? "" : "/") + part;
    start = slash + 1;
  }
  // A name such as "./" has no part left and names no file. *inside is written on success only.
  if (out.empty()) return false;
  *inside = out;
  return true;
}

bool CdImage_ParseSheet(const std::string& text, CdImageSheet* sheet, std::string* problem) {
  // Files and tracks are appended to *sheet as the lines are read, so after a failure it may hold
  // those from before the faulty line.
  if (text.find('\0') != std::string::npos) {
    *problem = "it is no cue sheet (it holds zero bytes)";
    return false;
  }
  SheetParse p{sheet, problem};
  // Left in place, the mark would stick to the first word, and a FILE command there would be
  // passed over as unknown.
  size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a byte-order mark
  std::vector<std::string> words;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    p.line++;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Applies to lines with ignored commands too: a TITLE with an open quote fails the whole
    // sheet.
    if (!SplitWords(line, &words)) return p.Fail("a quote is not closed");
    if (words.empty()) continue;
    std::string command = Upper(words[0]);
    bool ok = true;
    if (command == "FILE")
      ok = p.File(words);
    else if (command == "TRACK")
      ok = p.Track(words);
    else if (command == "INDEX")
      ok = p.Index(words);
    else if (command == "PREGAP" || command == "POSTGAP")
      ok = p.Gap(words);
    // Everything else (REM, TITLE, PERFORMER, FLAGS, ISRC, CATALOG, ...)
    // names or describes and changes no track.
    if (!ok) return false;
  }
  // Faults found from here on belong to the sheet as a whole, so Fail leaves out the line number.
  p.line = 0;
  if (!p.EndTrack()) return false;
  if (!p.EndFile()) return false;
  // Reached with no track only when the sheet has no FILE line either; a file without a track has
  // failed in EndFile.
  if (sheet->tracks.empty()) {
    *problem = "it names no track";
    return false;
  }
  return true;
}

bool CdImage_LayOut(CdImageSheet* sheet, std::string* problem) {
  for (size_t f = 0; f < sheet->files.size(); f++) {
    const CdImageFile& file = sheet->files[f];
    // All marks of the file are gathered before any track is placed, because a track's end depends
    // on marks of later tracks.
    std::vector<Mark> marks;
    for (size_t t = 0; t < sheet->tracks.size(); t++) {
      const CdImageTrack& track = sheet->tracks[t];
      if (track.index0 >= 0 && track.index0File == f)
        marks.push_back({track.index0, track.sectorBytes, t});
      if (track.index1 >= 0 && track.file == f)
        marks.push_back({track.index1, track.sectorBytes, t});
    }
    for (size_t t = 0; t < sheet->tracks.size(); t++) {
      CdImageTrack& track = sheet->tracks[t];
      if (track.file != f) continue;
      track.begin = UnitsAt(marks, file.kind, track.index1);
      track.end = file.length;
      // The first mark of a later track ends this one, be it INDEX 00 or INDEX 01, so the next
      // track's gap is left out. With raw audio from sector 0 and the next INDEX 00 at sector 300,
      // end is 300 * 2352 = 705600.
      for (const Mark& m : marks)
        if (m.track > t) {
          int64_t next = UnitsAt(marks, file.kind, m.position);
          track.end = file.length < 0 ? next : std::min(next, file.length);
          break;
        }
      if (!track.audio) continue;  // never read
      std::string name = "track " + std::to_string(track.number);
      // While the length is unknown (-1) this can't be judged and is passed over.
      if (file.length >= 0 && track.begin >= file.length) {
        *problem = name + " starts past the end of " + file.name;
        return false;
      }
      // Catches a next track marked at the same position as this one. An end of -1 is still open
      // and passes.
      if (track.end >= 0 && track.end <= track.begin) {
        *problem = name + " holds no sound";
        return false;
      }
    }
  }
  return true;
}

int CdImage_TrackCode(const CdImageSheet& sheet, uint32_t track) {
  // track is a position in the list: in a sheet numbered from 3, track 0 is number 3.
  if (track >= sheet.tracks.size()) return BASS_ERROR_CDTRACK;
  return sheet.tracks[track].audio ? BASS_OK : BASS_ERROR_NOTAUDIO;
}

std::shared_ptr<const CdImageSheet> CdImage_Current() {
  std::lock_guard<std::mutex> g(StateLock());
  // The caller gets its own share of the sheet, which stays alive even if another image is put in
  // meanwhile.
  return CurrentImage();
}

void CdImage_SetTrayOpen(bool open) {
  std::lock_guard<std::mutex> g(StateLock());
  g_imageTrayOpen = open;
}

bool CdImage_TrayOpen() {
  std::lock_guard<std::mutex> g(StateLock());
  return g_imageTrayOpen;
}

bool CdImage_Use(const char* path, std::string* problem) {
  std::string why;
  // Loaded before the lock is taken, so that reading files doesn't hold up threads that ask for
  // the current image or the tray.
  std::shared_ptr<const CdImageSheet> image = path ? CdImage_Load(path, &why) : nullptr;
  // On failure the image in the drive and its tray stay as they were. problem may be null.
  if (!image) {
    if (problem) *problem = path ? why : "no image named";
    return false;
  }
  std::lock_guard<std::mutex> g(StateLock());
  // Image and tray change under one lock, so no other caller gets in between them.
  CurrentImage() = std::move(image);
  g_imageTrayOpen = false;
  return true;
}

void CdImage_UseDrive() {
  std::lock_guard<std::mutex> g(StateLock());
  // Drops only this share; a reader that still holds the sheet keeps it.
  CurrentImage().reset();
  g_imageTrayOpen = false;
}
