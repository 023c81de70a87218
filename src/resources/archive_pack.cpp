// The authors' side of the archive: build, list, unpack.
#include "resources/archive_pack.h"

#include "resources/archive.h"
#include "resources/archive_scan.h"
#include "resources/names.h"

#include "platform/system.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

// Builds, lists, reads back and unpacks archives, reporting failure as false with a message in
// *error. Packing turns a sorted folder listing into entries in memory, then into one block of
// bytes that is written beside the target and renamed over it. Reading and unpacking first walk
// the headers into a listing, so a damaged archive is turned down before its data is used; the
// data is then fetched through a second open at the offsets the listing recorded. Unpacking checks
// the names of all entries before its first write.
void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; i++) out.push_back(uint8_t(v >> (8 * i)));
}

// The longest name a header holds with its NUL.
constexpr size_t kLongestName = size_t(kResNameSize) - 1;

// Holds a file open for one scope, so the early returns need no close of their own. It serves
// reading only: the writers close by hand because they need the result of the close.
struct FileCloser {
  SysFile* f;
  ~FileCloser() { Sys_FileClose(f); }
};

bool ReadWholeFile(const std::string& name, std::vector<uint8_t>* out, std::string* error) {
  FileCloser in{Sys_FileOpen(name.c_str(), SYS_FILE_READ)};
  SysFileInfo info;
  if (!in.f || !Sys_FileGetInfo(in.f, &info)) {
    *error = "cannot read " + name;
    return false;
  }
  out->resize(size_t(info.size));
  // The buffer has the size reported before the read, so a file that shrank in between gives a
  // short count and fails.
  if (Sys_FileRead(in.f, out->data(), out->size()) != out->size()) {
    *error = "cannot read " + name + ": it changed while it was read";
    return false;
  }
  return true;
}

// Writes bytes into out, the file name just opened, and closes it; a file
// that could not be written whole, its close included (a full disk shows
// there), is removed again and named in *error.
bool WriteAndClose(SysFile* out, const std::string& name, const uint8_t* bytes, size_t size,
                   std::string* error) {
  bool written = size == 0 || Sys_FileWrite(out, bytes, size) == size;
  // Closed even after a failed write, so the file is no longer open when it is removed below.
  bool closed = Sys_FileClose(out);
  if (written && closed) return true;
  *error = "cannot write " + name + " (is the disk full?)";
  if (Sys_FileRemove(name.c_str())) *error += "; the partial file was removed";
  return false;
}

// Writes bytes as the whole of the file name; a file that could not be
// written whole, its close included (a full disk shows there), is removed
// again and named in *error.
bool WriteWholeFile(const std::string& name, const uint8_t* bytes, size_t size,
                    std::string* error) {
  SysFile* out = Sys_FileOpen(name.c_str(), SYS_FILE_WRITE);
  if (!out) {
    *error = "cannot create " + name;
    return false;
  }
  return WriteAndClose(out, name, bytes, size, error);
}

// An empty dir gives name alone, since a leading '/' would make the path absolute. Both "out" and
// "out/" with "a.txt" give "out/a.txt".
std::string Below(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// WriteWholeFile for dir/rel, never through a symbolic link below dir.
bool WriteWholeFileBelow(const std::string& dir, const std::string& rel, const uint8_t* bytes,
                         size_t size, std::string* error) {
  // The joined path serves the messages and the removal of a partial file. The open takes dir and
  // rel apart, because links are refused only in the part below dir.
  std::string name = Below(dir, rel);
  bool link = false;
  SysFile* out = Sys_FileOpenBelow(dir.c_str(), rel.c_str(), SYS_FILE_WRITE, &link);
  if (!out) {
    *error = link ? "refusing to write " + name + ": a symbolic link stands in the way"
                  : "cannot create " + name + ": " + Sys_FileError();
    return false;
  }
  return WriteAndClose(out, name, bytes, size, error);
}

// The offset is that of the header where the walk stopped or, for data cut short, of that data's
// first byte. With one whole 10-byte entry and a bad header after it, the text ends in "at offset
// 278" (268 + 10). A walk that reached its end gives an empty string.
std::string ScanProblem(const ResScanResult& r) {
  char at[64];
  std::snprintf(at, sizeof at, " at offset %lld", static_cast<long long>(r.stopOffset));
  switch (r.stop) {
    case RES_SCAN_SHORT_HEADER: return std::string("damaged archive: truncated entry header") + at;
    case RES_SCAN_BAD_MAGIC: {
      char magic[64];
      std::snprintf(magic, sizeof magic, "damaged archive: entry header without the magic 0x%X",
                    unsigned(kResMagic));
      return magic + std::string(at);
    }
    case RES_SCAN_SHORT_DATA:
      return std::string("damaged archive: the last entry's data is cut short") + at;
    case RES_SCAN_END: break;
  }
  return "";
}

bool CollectListing(const ResScanEntry& e, void* context) {
  auto* out = static_cast<std::vector<ResPackListing>*>(context);
  out->push_back({std::string(reinterpret_cast<const char*>(e.name), size_t(e.nameLength)), e.size,
                  e.dataOffset});
  // Returning false would stop the walk with RES_SCAN_END, and a partial listing would pass for a
  // whole one.
  return true;
}

// The name as the reader compares it: folded, either separator as '\'.
std::string FoldedName(std::string s) {
  for (char& c : s) {
    c = static_cast<char>(Name_Fold(static_cast<uint8_t>(c)));
    // "Maps/A.txt" and "maps\a.txt" both become "maps\a.txt".
    if (c == '/') c = '\\';
  }
  return s;
}

void CollectName(const char* name, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(name);
}

}  // namespace

std::vector<uint8_t> ResPack_Build(const std::vector<ResPackEntry>& entries) {
  std::vector<uint8_t> out;
  for (const ResPackEntry& e : entries) {
    PutLe32(out, kResMagic);
    // Starting from zeros gives the name its NUL and padding, and the copy stops at 259 bytes so
    // that one NUL remains. An entry with 3 bytes of data takes 271 bytes in all, so the next
    // magic stands at 271.
    uint8_t name[kResNameSize] = {};
    std::memcpy(name, e.name.data(), std::min(e.name.size(), kLongestName));
    out.insert(out.end(), name, name + sizeof name);
    PutLe32(out, static_cast<uint32_t>(e.data.size()));
    out.insert(out.end(), e.data.begin(), e.data.end());
  }
  return out;
}

bool ResPack_Write(const std::string& path, const std::vector<ResPackEntry>& entries,
                   std::string* error) {
  // Names and sizes are checked here because ResPack_Build reports nothing: it would cut a
  // 300-byte name to 259 bytes and so store a different name.
  for (const ResPackEntry& e : entries) {
    if (e.name.empty() || e.name.size() > kLongestName) {
      *error = "entry name must be 1 to " + std::to_string(kLongestName) + " bytes long: \"" +
               e.name + "\"";
      return false;
    }
    // An entry at this limit plus the 8 zero bytes the reader appends comes to 0x7FFFFFF8, which
    // still fits a signed 32-bit size.
    if (e.data.size() > 0x7FFFFFF0u) {
      *error = "entry too large for the archive: " + e.name;
      return false;
    }
  }
  std::vector<uint8_t> bytes = ResPack_Build(entries);
  // The temporary file stands in the same folder as path, so the rename need not move data between
  // file systems.
  std::string temp = path + ".tmp";
  if (!WriteWholeFile(temp, bytes.data(), bytes.size(), error)) return false;
  if (!Sys_FileRename(temp.c_str(), path.c_str())) {
    *error = "cannot move " + temp + " to " + path;
    // WriteWholeFile cleans up after its own failures; only a failed rename leaves a complete
    // temporary file to remove here.
    Sys_FileRemove(temp.c_str());
    return false;
  }
  return true;
}

bool ResPack_CollectNames(const std::string& dir, std::vector<std::string>* names,
                          std::string* error) {
  names->clear();
  if (!Sys_FolderExists(dir.c_str())) {
    *error = "not a folder: " + dir;
    return false;
  }
  if (!Sys_ListFiles(dir.c_str(), CollectName, names)) {
    *error = "cannot read the folder " + dir;
    return false;
  }
  // The order decides which file the reader finds when names differ only in case: "A.txt" sorts
  // before "a.txt" and so wins. std::string compares bytes as unsigned values, so the result
  // depends neither on the locale nor on the order the system lists files in.
  std::sort(names->begin(), names->end());
  return true;
}

bool ResPack_CollectDir(const std::string& dir, std::vector<ResPackEntry>* entries,
                        std::string* error) {
  std::vector<std::string> names;
  if (!ResPack_CollectNames(dir, &names, error)) return false;
  entries->clear();
  for (const std::string& name : names) {
    // ResPack_Write checks the length as well, but here an overlong path is reported before its
    // file is read.
    if (name.size() > kLongestName) {
      *error = "path too long for an entry name (" + std::to_string(kLongestName) +
               " bytes at most): " + name;
      return false;
    }
    ResPackEntry e{name, {}};
    if (!ReadWholeFile(Below(dir, name), &e.data, error)) return false;
    entries->push_back(std::move(e));
  }
  return true;
}

bool ResPack_List(const std::string& path, std::vector<ResPackListing>* listing,
                  std::string* error) {
  FileCloser in{Sys_FileOpen(path.c_str(), SYS_FILE_READ)};
  if (!in.f) {
    *error = "cannot open the archive " + path;
    return false;
  }
  listing->clear();
  ResScanResult r = ResScan_Walk(in.f, CollectListing, listing);
  // The walk hands over an entry before it checks that its data fits in the file, so after a
  // failure *listing can hold the damaged entry too. Use it only when this function returns true.
  if (r.stop != RES_SCAN_END) {
    *error = path + ": " + ScanProblem(r);
    return false;
  }
  return true;
}

bool ResPack_Read(const std::string& path, std::vector<ResPackEntry>* entries, std::string* error) {
  std::vector<ResPackListing> listing;
  if (!ResPack_List(path, &listing, error)) return false;
  FileCloser in{Sys_FileOpen(path.c_str(), SYS_FILE_READ)};
  if (!in.f) {
    *error = "cannot open the archive " + path;
    return false;
  }
  entries->clear();
  for (const ResPackListing& l : listing) {
    ResPackEntry e{l.name, std::vector<uint8_t>(l.size)};
    // An empty entry has no buffer to read into, so its read is skipped. For the others a short
    // count fails the whole call instead of handing out part of an entry.
    if (!Sys_FileSeek(in.f, l.dataOffset, SYS_SEEK_SET) ||
        (l.size && Sys_FileRead(in.f, e.data.data(), l.size) != l.size)) {
      *error = "cannot read the data of " + l.name;
      return false;
    }
    entries->push_back(std::move(e));
  }
  return true;
}

std::string ResPack_UnsafeNameReason(const std::string& name) {
  const char* why = Name_LeavesFolder(name.c_str());
  return why ? why : "";
}

bool ResPack_Extract(const std::string& path, const std::string& dir, std::string* error,
                     std::vector<std::string>* notes) {
  std::vector<ResPackListing> listing;
  if (!ResPack_List(path, &listing, error)) return false;
  // This pass must finish before the folder is made or a file is written, which is what lets its
  // errors say that nothing was extracted. It also covers later duplicates, so a refused name
  // stops the extraction even if its entry would have been skipped.
  for (const ResPackListing& l : listing) {
    std::string why = ResPack_UnsafeNameReason(l.name);
    if (!why.empty()) {
      *error = "refusing to extract \"" + l.name + "\": " + why + "; nothing was extracted";
      return false;
    }
    // DIVERGES(extract-no-links): the packer wrote through whatever stood
    // below the folder, so a link there sent the archive's files into the
    // folder it named or over the file it named; a link where an entry
    // goes is refused before anything is written, and every file is opened
    // without following one.
    std::string rel = l.name;
    // The link check must see the same path that the write below will use: a stored "maps\a.txt"
    // goes to a.txt in the folder maps.
    std::replace(rel.begin(), rel.end(), '\\', '/');
    if (Sys_LinkBelow(dir.c_str(), rel.c_str())) {
      *error = "refusing to extract \"" + l.name + "\": a symbolic link stands in the way below " +
               dir + "; nothing was extracted";
      return false;
    }
  }
  FileCloser in{Sys_FileOpen(path.c_str(), SYS_FILE_READ)};
  if (!in.f) {
    *error = "cannot open the archive " + path;
    return false;
  }
  // An archive without entries leaves no folder behind.
  if (!listing.empty() && !Sys_MakeFolder(dir.c_str())) {
    *error = "cannot create the folder " + dir;
    return false;
  }
  std::set<std::string> written;
  std::vector<uint8_t> data;
  for (const ResPackListing& l : listing) {
    // The set holds folded names, so "MAPS\A.TXT" after "maps/a.txt" is skipped. Without this, a
    // file system that ignores case would let the later entry overwrite the one the reader finds.
    if (!written.insert(FoldedName(l.name)).second) {
      if (notes) notes->push_back("skipped \"" + l.name + "\": an earlier entry has the same name");
      continue;
    }
    std::string rel = l.name;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    data.resize(l.size);
    if (!Sys_FileSeek(in.f, l.dataOffset, SYS_SEEK_SET) ||
        Sys_FileRead(in.f, data.data(), l.size) != l.size) {
      *error = "cannot read the data of " + l.name;
      return false;
    }
    // The first failure ends the extraction; files already written for earlier entries stay in
    // place.
    if (!WriteWholeFileBelow(dir, rel, data.data(), l.size, error)) return false;
  }
  return true;
}
