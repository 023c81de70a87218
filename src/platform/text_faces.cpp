// Choosing faces: fontconfig resolves a GDI-style request (face name, weight,
// italic) to a font file, with Windows names going to their metric twins.
// Choices and file contents are kept for the run, so making the same font
// again costs no lookup and no file read.
#include "platform/text_faces.h"
#include "platform/text.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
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

bool Match(const std::string& name, int32_t weight, bool italic, TextFaceChoice* out) {
  static bool initialised = [] {
    if (!FcInit()) return false;
    // Hands fontconfig's own caches back at exit; without this they show up
    // as leaks in every sanitized run.
    std::atexit([] { FcFini(); });
    return true;
  }();
  if (!initialised) return false;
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

}  // namespace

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
  TextFaceChoice c;
  if (!Match(clean, bold ? 700 : 400, italic, &c)) return false;
  chosen[{key, bold, italic}] = c;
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
