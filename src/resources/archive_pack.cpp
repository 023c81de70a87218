// The authors' side of the archive: build, list, unpack.
#include "resources/archive_pack.h"

#include "resources/archive.h"
#include "resources/archive_scan.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; i++) out.push_back(uint8_t(v >> (8 * i)));
}

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

struct FileCloser {
  FILE* f;
  ~FileCloser() {
    if (f) std::fclose(f);
  }
};

bool ReadWholeFile(const fs::path& p, std::vector<uint8_t>* out, std::string* error) {
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    *error = Errno("cannot read " + p.string());
    return false;
  }
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    *error = "cannot read " + p.string();
    return false;
  }
  return true;
}

std::string ScanProblem(const ResScanResult& r) {
  char at[64];
  std::snprintf(at, sizeof at, " at offset %lld", static_cast<long long>(r.stopOffset));
  switch (r.stop) {
    case RES_SCAN_SHORT_HEADER: return std::string("damaged archive: truncated entry header") + at;
    case RES_SCAN_BAD_MAGIC:
      return std::string("damaged archive: entry header without the magic 0x666") + at;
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
  return true;
}

std::string FoldedName(std::string s) {
  for (char& c : s) {
    c = static_cast<char>(ResScan_Fold(static_cast<uint8_t>(c)));
    if (c == '/') c = '\\';
  }
  return s;
}

}  // namespace

std::vector<uint8_t> ResPack_Build(const std::vector<ResPackEntry>& entries) {
  std::vector<uint8_t> out;
  for (const ResPackEntry& e : entries) {
    PutLe32(out, kResMagic);
    uint8_t name[260] = {};
    std::memcpy(name, e.name.data(), std::min<size_t>(e.name.size(), 259));
    out.insert(out.end(), name, name + sizeof name);
    PutLe32(out, static_cast<uint32_t>(e.data.size()));
    out.insert(out.end(), e.data.begin(), e.data.end());
  }
  return out;
}

bool ResPack_Write(const std::string& path, const std::vector<ResPackEntry>& entries,
                   std::string* error) {
  for (const ResPackEntry& e : entries) {
    if (e.name.empty() || e.name.size() > 259) {
      *error = "entry name must be 1 to 259 bytes long: \"" + e.name + "\"";
      return false;
    }
    if (e.data.size() > 0x7FFFFFF0u) {
      *error = "entry too large for the archive: " + e.name;
      return false;
    }
  }
  std::vector<uint8_t> bytes = ResPack_Build(entries);
  std::string temp = path + ".tmp";
  {
    FileCloser out{std::fopen(temp.c_str(), "wb")};
    if (!out.f) {
      *error = Errno("cannot create " + temp);
      return false;
    }
    if ((!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out.f) != bytes.size()) ||
        std::fflush(out.f) != 0) {
      *error = Errno("cannot write " + temp);
      std::remove(temp.c_str());
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    *error = "cannot move " + temp + " to " + path + ": " + ec.message();
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool ResPack_CollectDir(const std::string& dir, std::vector<ResPackEntry>* entries,
                        std::string* error) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    *error = "not a folder: " + dir;
    return false;
  }
  std::vector<std::pair<std::string, fs::path>> files;
  fs::recursive_directory_iterator it(dir, fs::directory_options::none, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string rel = fs::relative(it->path(), dir, ec).generic_string();
    if (ec) break;
    files.emplace_back(rel, it->path());
  }
  if (ec) {
    *error = "cannot read the folder " + dir + ": " + ec.message();
    return false;
  }
  std::sort(files.begin(), files.end());
  entries->clear();
  for (auto& [name, p] : files) {
    if (name.size() > 259) {
      *error = "path too long for an entry name (259 bytes at most): " + name;
      return false;
    }
    ResPackEntry e{name, {}};
    if (!ReadWholeFile(p, &e.data, error)) return false;
    entries->push_back(std::move(e));
  }
  return true;
}

bool ResPack_List(const std::string& path, std::vector<ResPackListing>* listing,
                  std::string* error) {
  FileCloser in{std::fopen(path.c_str(), "rb")};
  if (!in.f) {
    *error = Errno("cannot open the archive " + path);
    return false;
  }
  listing->clear();
  ResScanResult r = ResScan_Walk(in.f, CollectListing, listing);
  if (r.stop != RES_SCAN_END) {
    *error = path + ": " + ScanProblem(r);
    return false;
  }
  return true;
}

bool ResPack_Read(const std::string& path, std::vector<ResPackEntry>* entries, std::string* error) {
  std::vector<ResPackListing> listing;
  if (!ResPack_List(path, &listing, error)) return false;
  FileCloser in{std::fopen(path.c_str(), "rb")};
  if (!in.f) {
    *error = Errno("cannot open the archive " + path);
    return false;
  }
  entries->clear();
  for (const ResPackListing& l : listing) {
    ResPackEntry e{l.name, std::vector<uint8_t>(l.size)};
    if (std::fseek(in.f, static_cast<long>(l.dataOffset), SEEK_SET) != 0 ||
        (l.size && std::fread(e.data.data(), 1, l.size, in.f) != l.size)) {
      *error = "cannot read the data of " + l.name;
      return false;
    }
    entries->push_back(std::move(e));
  }
  return true;
}

std::string ResPack_UnsafeNameReason(const std::string& name) {
  if (name.empty()) return "empty name";
  if (name[0] == '/' || name[0] == '\\') return "absolute name";
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
    return "absolute name (drive letter)";
  if (name.find("..") != std::string::npos) return "name contains \"..\"";
  return "";
}

bool ResPack_Extract(const std::string& path, const std::string& dir, std::string* error,
                     std::vector<std::string>* notes) {
  std::vector<ResPackListing> listing;
  if (!ResPack_List(path, &listing, error)) return false;
  for (const ResPackListing& l : listing) {
    std::string why = ResPack_UnsafeNameReason(l.name);
    if (!why.empty()) {
      *error = "refusing to extract \"" + l.name + "\": " + why + "; nothing was extracted";
      return false;
    }
  }
  FileCloser in{std::fopen(path.c_str(), "rb")};
  if (!in.f) {
    *error = Errno("cannot open the archive " + path);
    return false;
  }
  std::set<std::string> written;
  std::vector<uint8_t> data;
  for (const ResPackListing& l : listing) {
    if (!written.insert(FoldedName(l.name)).second) {
      if (notes) notes->push_back("skipped \"" + l.name + "\": an earlier entry has the same name");
      continue;
    }
    std::string rel = l.name;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    fs::path target = fs::path(dir) / rel;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
      *error = "cannot create the folder " + target.parent_path().string() + ": " + ec.message();
      return false;
    }
    data.resize(size_t(l.size) + 1);  // never empty: stdio wants a real buffer
    if (std::fseek(in.f, static_cast<long>(l.dataOffset), SEEK_SET) != 0 ||
        std::fread(data.data(), 1, l.size, in.f) != l.size) {
      *error = "cannot read the data of " + l.name;
      return false;
    }
    FileCloser out{std::fopen(target.string().c_str(), "wb")};
    if (!out.f || std::fwrite(data.data(), 1, l.size, out.f) != l.size) {
      *error = Errno("cannot write " + target.string());
      return false;
    }
  }
  return true;
}
