// The reading state's file: its folder and name, its lines, and the write
// that replaces it whole.
//
//   tavrik reading state 1
//   magazine SIZE PATH
//   volume LEVEL on|muted            (the reader's volume, 1 to 10)
//   document ROW NAME TITLE
//   history ROW NAME                 (oldest first)
//   bookmark ROW NAME TITLE TEXT     (in the order made)
//
// Fields are separated by one space; in the names and texts every byte up
// to the space, '%' and every byte from 0x7F up are written as %XX.
#include "shell/reading_state.h"

#include "base/magazine.h"
#include "document/document.h"
#include "platform/system.h"
#include "sound/volume.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Turns a ReadingState into lines of text and back, and moves that text to and from disk. Saving
// encodes the state, writes a temporary file and renames it over the real one; loading reads the
// file and hands it to the decoder, which accepts it whole or not at all. The encoder's line order
// is the order the decoder demands, so a change to one needs the same change in the other. Nothing
// is kept between calls: the caller gets the path from the folder and file name functions and
// passes it back in.
constexpr const char* kFirstLine = "tavrik reading state 1";
// A state file larger than this is none of ours.
constexpr int64_t kStateFileMax = 1 << 20;

// Keeps a space or line end inside a field from being taken for a separator: "a b%" becomes
// "a%20b%25". The unsigned char matters, as a signed byte from 0x80 up would be negative and print
// as more than two digits.
std::string Escape(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c <= 0x20 || c == '%' || c >= 0x7F) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out.push_back(char(c));
    }
  }
  return out.empty() ? "%" : out;  // a lone '%' is the empty field
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Unescape(const std::string& field, std::string* out) {
  out->clear();
  if (field == "%") return true;
  for (size_t i = 0; i < field.size(); i++) {
    char c = field[i];
    if (c != '%') {
      out->push_back(c);
      continue;
    }
    // Both digits must lie inside the field: "%41" has size 3 and gives 4 * 16 + 1 = 65, 'A',
    // while "%4" is refused.
    if (i + 2 >= field.size()) return false;
    int hi = HexDigit(field[i + 1]), lo = HexDigit(field[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(char(hi * 16 + lo));
    i += 2;
  }
  return true;
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  size_t p = 0;
  // The <= yields a last empty field after a trailing space, and one empty field for an empty
  // line, so f[0] exists for every line.
  while (p <= line.size()) {
    size_t q = line.find(' ', p);
    if (q == std::string::npos) q = line.size();
    fields.push_back(line.substr(p, q - p));
    p = q + 1;
  }
  return fields;
}

bool ReadRow(const std::string& field, int32_t* row) {
  // An empty field would otherwise pass as 0, and 11 characters are too few to overflow strtoll.
  if (field.empty() || field.size() > 11) return false;
  char* end = nullptr;
  long long v = std::strtoll(field.c_str(), &end, 10);
  if (*end || v < 0 || v > INT32_MAX) return false;
  *row = int32_t(v);
  return true;
}

// The strict size limit leaves room for a terminator, and a name holding a decoded %00 would end
// early as a C string.
bool ReadName(const std::string& field, std::string* name) {
  return Unescape(field, name) && !name->empty() && name->size() < size_t(kDocumentNameSize) &&
         name->find('\0') == std::string::npos;
}

// Applied before Escape, so the limit counts raw bytes and a %XX is never split.
std::string Cut(const std::string& s) {
  return s.size() > kReadingTextMax ? s.substr(0, kReadingTextMax) : s;
}

// 64-bit FNV-1a, whose product is meant to wrap. A different hash would give different file names,
// and states already saved would not be found.
uint64_t Fnv1a(const std::string& s) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

std::string ReadingState_Folder(const char* xdgStateHome, const char* home) {
  // A relative XDG_STATE_HOME is ignored, as the desktop's rule for its
  // base folders has it.
  if (xdgStateHome && xdgStateHome[0] == '/') return std::string(xdgStateHome) + "/tavrik";
  if (home && home[0]) return std::string(home) + "/.local/state/tavrik";
  // With an empty folder the file name stays bare and saving makes no folder.
  return std::string();
}

std::string ReadingState_FileName(const std::string& folder, const std::string& magazine,
                                  int64_t size) {
  char name[48];
  // The line end keeps path and size apart, so "a1" with 2 and "a" with 12 hash different text.
  // Should two magazines still share a name, the magazine line inside the file tells them apart.
  std::snprintf(name, sizeof name, "%016llx.state",
                static_cast<unsigned long long>(Fnv1a(magazine + "\n" + std::to_string(size))));
  return folder.empty() ? std::string(name) : folder + "/" + name;
}

std::string ReadingState_Encode(const std::string& magazine, int64_t size,
                                const ReadingState& state) {
  std::string out = std::string(kFirstLine) + "\n";
  out += "magazine " + std::to_string(size) + " " + Escape(magazine) + "\n";
  // Level 0 stands for no volume known, and the decoder likewise takes 0 to mean no volume line
  // has come yet.
  if (state.volumeLevel > 0)
    out += "volume " + std::to_string(state.volumeLevel) + (state.volumeMuted ? " muted" : " on") +
           "\n";
  if (state.valid)
    out += "document " + std::to_string(state.document.row) + " " + Escape(state.document.name) +
           " " + Escape(Cut(state.title)) + "\n";
  for (const ReadingPlace& h : state.history)
    out += "history " + std::to_string(h.row) + " " + Escape(h.name) + "\n";
  for (const ReadingBookmark& b : state.bookmarks)
    out += "bookmark " + std::to_string(b.place.row) + " " + Escape(b.place.name) + " " +
           Escape(Cut(b.title)) + " " + Escape(Cut(b.text)) + "\n";
  return out;
}

bool ReadingState_Decode(const std::string& text, const std::string& magazine, int64_t size,
                         ReadingState* state) {
  // Filled in place of *state, which a refused file therefore leaves untouched.
  ReadingState s;
  size_t p = 0;
  int32_t lineNumber = 0;
  bool haveMagazine = false;
  while (p < text.size()) {
    size_t q = text.find('\n', p);
    if (q == std::string::npos) return false;  // a file cut short
    std::string line = text.substr(p, q - p);
    p = q + 1;
    if (lineNumber++ == 0) {
      if (line != kFirstLine) return false;
      continue;
    }
    std::vector<std::string> f = Split(line);
    // Each branch tests what has already been read, so a line repeated or out of order falls
    // through to the final refusal. History and bookmarks may repeat.
    if (f[0] == "magazine" && f.size() == 3 && !haveMagazine) {
      std::string path;
      // The size is compared as text, so "0120" does not match 120.
      if (f[1] != std::to_string(size) || !Unescape(f[2], &path) || path != magazine) return false;
      haveMagazine = true;
    } else if (f[0] == "volume" && f.size() == 3 && haveMagazine && !s.valid &&
               s.volumeLevel == 0) {
      // Two digits at most keep atoi within range.
      if (f[1].size() > 2 || f[1].empty() ||
          f[1].find_first_not_of("0123456789") != std::string::npos)
        return false;
      s.volumeLevel = std::atoi(f[1].c_str());
      if (s.volumeLevel < 1 || s.volumeLevel > kVolumeLevels) return false;
      if (f[2] != "on" && f[2] != "muted") return false;
      s.volumeMuted = f[2] == "muted";
    } else if (f[0] == "document" && f.size() == 4 && haveMagazine && !s.valid) {
      if (!ReadRow(f[1], &s.document.row) || !ReadName(f[2], &s.document.name) ||
          !Unescape(f[3], &s.title))
        return false;
      s.valid = true;
    } else if (f[0] == "history" && f.size() == 3 && s.valid && s.bookmarks.empty()) {
      ReadingPlace h;
      if (!ReadRow(f[1], &h.row) || !ReadName(f[2], &h.name)) return false;
      // One entry too many refuses the whole file, so a state to be saved must keep within this
      // limit and the bookmarks' one.
      if (s.history.size() >= size_t(kHistorySize)) return false;
      s.history.push_back(h);
    } else if (f[0] == "bookmark" && f.size() == 5 && s.valid) {
      ReadingBookmark b;
      if (!ReadRow(f[1], &b.place.row) || !ReadName(f[2], &b.place.name) ||
          !Unescape(f[3], &b.title) || !Unescape(f[4], &b.text))
        return false;
      if (s.bookmarks.size() >= kBookmarkLimit) return false;
      s.bookmarks.push_back(b);
    } else {
      return false;
    }
  }
  // A volume alone is enough; an empty file or one with just the magazine line ends here.
  if (!s.valid && s.volumeLevel == 0) return false;
  *state = s;
  return true;
}

bool ReadingState_Load(const std::string& file, const std::string& magazine, int64_t size,
                       ReadingState* state) {
  SysFile* f = Sys_FileOpen(file.c_str(), SYS_FILE_READ);
  if (!f) return false;
  SysFileInfo info;
  std::string text;
  // The size is checked before the buffer is made, so an oversized file costs no memory.
  bool ok = Sys_FileGetInfo(f, &info) && info.size >= 0 && info.size <= kStateFileMax;
  if (ok) {
    text.resize(size_t(info.size));
    ok = Sys_FileRead(f, text.data(), text.size()) == text.size();
  }
  Sys_FileClose(f);
  return ok && ReadingState_Decode(text, magazine, size, state);
}

bool ReadingState_Save(const std::string& folder, const std::string& file,
                       const std::string& magazine, int64_t size, const ReadingState& state) {
  if (!folder.empty() && !Sys_MakeFolder(folder.c_str())) return false;
  std::string text = ReadingState_Encode(magazine, size, state);
  std::string temporary = file + ".tmp";
  SysFile* f = Sys_FileOpen(temporary.c_str(), SYS_FILE_WRITE);
  if (!f) return false;
  bool whole = Sys_FileWrite(f, text.data(), text.size()) == text.size();
  // The close comes first in the && so that it runs after a short write too, and its own failure
  // counts as a failed write.
  whole = Sys_FileClose(f) && whole;
  // Until this rename the old file is untouched, so a failed write loses only the temporary one.
  if (whole && Sys_FileRename(temporary.c_str(), file.c_str())) return true;
  Sys_FileRemove(temporary.c_str());
  return false;
}
