// Choosing faces: fontconfig resolves a GDI-style request (face name, weight,
// italic) to a font file, with Windows names going to their metric twins.
// Choices and file contents are kept for the run, so making the same font
// again costs no lookup and no file read. A name that fontconfig cannot
// know (no installed face starts with its letter, no rule of its
// configuration names any part of it) resolves as every such name does,
// without asking fontconfig again: a page may name thousands of faces that
// are not there.
#include "platform/text_faces.h"
#include "platform/text.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

namespace {

// DIVERGES(default-face-dejavu-mono): the original's default OEM face was
// the system's fixed-width terminal face, which is not here; this one is
// scalable to every size a document asks for, has real bold and oblique
// forms, and covers the box drawing, blocks, Greek and Cyrillic of all
// seven code pages.
constexpr const char* kDefaultFamily = "DejaVu Sans Mono";

struct Alias {
  const char* windowsName;
  const char* family;
};

// Windows faces that fontconfig's own rules send somewhere poor (or nowhere)
// on a system without them. Metric twins come first where they exist. The
// real face, when installed, still wins: it is asked for before the alias.
const Alias kAliases[] = {
    {"Terminal", kDefaultFamily},
    {"Fixedsys", kDefaultFamily},
    {"System", "DejaVu Sans"},
    {"Courier", "Liberation Mono"},
    {"Courier New", "Liberation Mono"},
    {"Lucida Console", "Liberation Mono"},
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Helv", "Liberation Sans"},  // the old name of the dialogs' sans face
    {"MS Shell Dlg", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},
    {"Georgia", "DejaVu Serif"},
    {"Book Antiqua", "Liberation Serif"},
    {"Garamond", "Liberation Serif"},
    {"Verdana", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans"},
    {"Trebuchet MS", "DejaVu Sans"},
    {"Comic Sans MS", "DejaVu Sans"},
    {"Impact", "DejaVu Sans Condensed"},
    {"Century Gothic", "DejaVu Sans"},
};

bool SameName(const std::string& a, const char* b) {
  // Windows face names compare without regard to letter case.
  size_t i = 0;
  for (; i < a.size() && b[i]; i++)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && b[i] == 0;
}

// DIVERGES(face-name-printable-ascii): GDI took a face name's bytes as they
// were; they come from documents, in a code page, and fontconfig wants
// UTF-8, so only printable ASCII (at most 64 bytes) reaches it: nothing
// else can name an installed face reliably.
std::string CleanName(const char* name) {
  std::string s;
  for (const char* p = name ? name : ""; *p && s.size() < 64; p++)
    if (*p >= 0x20 && *p < 0x7F) s.push_back(*p);
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::string GetString(FcPattern* p, const char* object) {
  FcChar8* s = nullptr;
  return FcPatternGetString(p, object, 0, &s) == FcResultMatch && s ? reinterpret_cast<char*>(s)
                                                                    : "";
}

std::atomic<int64_t> g_matches{0};

bool Initialised() {
  static bool initialised = [] {
    if (!FcInit()) return false;
    // Hands fontconfig's own caches back at exit; without this they show up
    // as leaks in every sanitized run.
    std::atexit([] { FcFini(); });
    return true;
  }();
  return initialised;
}

bool Match(const std::string& name, int32_t weight, bool italic, TextFaceChoice* out) {
  if (!Initialised()) return false;
  g_matches++;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  // The face asked for comes first, so that a real Windows face, where one is
  // installed, wins over the face that stands in for it.
  std::vector<std::string> families;
  if (name.empty()) {
    families = {kDefaultFamily, "monospace"};
  } else {
    families.push_back(name);
    std::string family = TextFaces_Family(name.c_str());
    if (family != name) families.push_back(family);
  }
  for (const std::string& f : families)
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(f.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  out->file = GetString(match, FC_FILE);
  int index = 0, faceWeight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  FcPatternGetInteger(match, FC_WEIGHT, 0, &faceWeight);
  FcPatternGetInteger(match, FC_SLANT, 0, &slant);
  out->index = index;
  out->family = GetString(match, FC_FAMILY);
  out->style = GetString(match, FC_STYLE);
  // A first guess only: the text service asks the face itself.
  out->faceIsBold = faceWeight >= FC_WEIGHT_DEMIBOLD;
  out->faceIsItalic = slant != FC_SLANT_ROMAN;
  FcPatternDestroy(match);
  return !out->file.empty();
}

// A name as fontconfig compares family names: letter case and blanks do
// not count.
std::string Folded(const std::string& name) {
  std::string f;
  for (char c : name)
    if (c != ' ') f.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return f;
}

// The whole of a regular file of configuration (at most 16 MiB).
bool ReadRegularFile(const char* path, std::string* out) {
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (16 << 20)) return false;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out->append(chunk, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// Text between <tag> and </tag> in an XML file, entities read.
void CollectElements(const std::string& xml, const char* tag, std::vector<std::string>* out) {
  std::string open = std::string("<") + tag + ">", close = std::string("</") + tag + ">";
  for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
    size_t from = at + open.size(), to = xml.find(close, from);
    if (to == std::string::npos) break;
    std::string text = xml.substr(from, to - from), plain;
    for (size_t i = 0; i < text.size(); i++) {
      static const std::pair<const char*, char> kEntities[] = {
          {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
      bool entity = false;
      for (const auto& [name, c] : kEntities)
        if (text.compare(i, std::strlen(name), name) == 0) {
          plain.push_back(c);
          i += std::strlen(name) - 1;
          entity = true;
          break;
        }
      if (!entity) plain.push_back(text[i]);
    }
    out->push_back(plain);
  }
}

// What fontconfig can know a family name by. Its matching tells a name
// from an installed face's family or PostScript name by the first letter
// before it compares further, and its rules and aliases compare names with
// the strings they hold (equal, or contained). A name whose first letter
// starts no installed face's name and that contains none of those strings
// is matched like any other such name: the fonts fontconfig offers for it
// come from the rules that add families to every pattern.
struct KnownNames {
  bool usable = false;                                // both lists could be read
  std::array<bool, 256> firstLetters{};               // of installed names, lower case
  std::array<std::vector<std::string>, 256> strings;  // of the rules, by first byte
};

KnownNames ReadKnownNames() {
  KnownNames k;
  FcPattern* all = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_POSTSCRIPT_NAME, nullptr);
  FcFontSet* fonts = all && objects ? FcFontList(nullptr, all, objects) : nullptr;
  if (objects) FcObjectSetDestroy(objects);
  if (all) FcPatternDestroy(all);
  if (!fonts) return k;
  for (int i = 0; i < fonts->nfont; i++)
    for (const char* object : {FC_FAMILY, FC_FULLNAME, FC_POSTSCRIPT_NAME}) {
      FcChar8* v = nullptr;
      for (int n = 0; FcPatternGetString(fonts->fonts[i], object, n, &v) == FcResultMatch; n++)
        if (v && v[0]) k.firstLetters[uint8_t(std::tolower(v[0]))] = true;
    }
  FcFontSetDestroy(fonts);
  FcStrList* files = FcConfigGetConfigFiles(nullptr);
  if (!files) return k;
  int read = 0;
  for (FcChar8* file; (file = FcStrListNext(files)) != nullptr;) {
    // The list names the folders it read too (conf.d); their files follow.
    std::string xml;
    if (!ReadRegularFile(reinterpret_cast<const char*>(file), &xml)) continue;
    std::vector<std::string> found;
    for (const char* tag : {"string", "family", "const"}) CollectElements(xml, tag, &found);
    for (const std::string& f : found) {
      std::string folded = Folded(f);
      if (!folded.empty()) k.strings[uint8_t(folded[0])].push_back(folded);
    }
    read++;
  }
  FcStrListDone(files);
  k.usable = read > 0;
  return k;
}

// Whether fontconfig cannot tell name (cleaned, not empty) from any other
// name it cannot know.
bool Unknowable(const std::string& name) {
  static const KnownNames known = ReadKnownNames();
  if (!known.usable || name.empty()) return false;
  if (known.firstLetters[uint8_t(std::tolower(static_cast<unsigned char>(name[0])))]) return false;
  std::string folded = Folded(name);
  for (size_t i = 0; i < folded.size(); i++)
    for (const std::string& s : known.strings[uint8_t(folded[i])]) {
      if (s.size() > folded.size() - i) continue;
      size_t k = 1;  // the first byte chose the bucket
      while (k < s.size() && s[k] == folded[i + k]) k++;
      if (k == s.size()) return false;
    }
  return true;
}

// The choices of names asked for before, by name, weight and slant: at most
// this many, then they start again (a choice is made again alike).
constexpr size_t kChoicesKept = 4096;

}  // namespace

bool TextFaces_ChooseThroughFontconfig(const char* name, int32_t weight, bool italic,
                                       TextFaceChoice* choice) {
  std::lock_guard<std::mutex> guard(TextFaces_Lock());
  return Match(CleanName(name), weight >= 600 ? 700 : 400, italic, choice);
}

int64_t TextFaces_FontconfigMatches() { return g_matches; }

int32_t TextFaces_Number(const TextFaceChoice& choice) {
  std::lock_guard<std::mutex> guard(TextFaces_Lock());
  static std::map<std::pair<std::string, int>, int32_t> numbers;
  auto [at, added] = numbers.try_emplace({choice.file, choice.index}, 0);
  if (added) at->second = int32_t(numbers.size());
  return at->second;
}

std::string TextFaces_Family(const char* name) {
  std::string clean = CleanName(name);
  if (clean.empty()) return kDefaultFamily;
  for (const Alias& a : kAliases)
    if (SameName(clean, a.windowsName)) return a.family;
  return clean;
}

bool TextFaces_Choose(const char* name, int32_t weight, bool italic, TextFaceChoice* choice) {
  std::string clean = CleanName(name);
  bool bold = weight >= 600;
  std::lock_guard<std::mutex> guard(TextFaces_Lock());
  static std::map<std::tuple<std::string, bool, bool>, TextFaceChoice> chosen;
  std::string key;
  for (char c : clean)
    key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  auto found = chosen.find({key, bold, italic});
  if (found != chosen.end()) {
    *choice = found->second;
    return true;
  }
  // The one choice of every name fontconfig cannot know, by weight and slant.
  static std::map<std::pair<bool, bool>, TextFaceChoice> unknowable;
  bool plain = Initialised() && TextFaces_Family(clean.c_str()) == clean && Unknowable(clean);
  if (plain) {
    auto same = unknowable.find({bold, italic});
    if (same != unknowable.end()) {
      *choice = same->second;
      return true;
    }
  }
  TextFaceChoice c;
  if (!Match(clean, bold ? 700 : 400, italic, &c)) return false;
  if (plain) {
    unknowable[{bold, italic}] = c;
  } else {
    if (chosen.size() >= kChoicesKept) chosen.clear();
    chosen[{key, bold, italic}] = c;
  }
  *choice = c;
  return true;
}

std::shared_ptr<const std::vector<uint8_t>> TextFaces_FileBytes(const std::string& path) {
  // Called with TextFaces_Lock held.
  static std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> files;
  auto found = files.find(path);
  if (found != files.end()) return found->second;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    bytes->insert(bytes->end(), chunk, chunk + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok || bytes->empty()) return nullptr;
  files[path] = bytes;
  return bytes;
}

FT_Library TextFaces_Library() {
  // Called with TextFaces_Lock held; the library lives until the process ends.
  static FT_Library library = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return library;
}

std::mutex& TextFaces_Lock() {
  static std::mutex* lock = new std::mutex;  // never destroyed: fonts may outlive statics
  return *lock;
}

bool Text_FontsAvailable() {
  TextFaceChoice choice;
  return TextFaces_Choose("", 400, false, &choice);
}
