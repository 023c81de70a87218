// Disc images in the memory system's files, for the recording sound
// library: the sheet is read and checked as on the disk, its raw files are
// measured, its decoded files only looked for (nothing here decodes sound,
// and nothing plays it: the recording library takes the tracks' kinds from
// the sheet).
#include "platform/cd_image.h"
#include "platform/cd_image_sheet.h"

#include "platform/system.h"

namespace {

// The whole of a memory file of at most limit bytes; false when there is
// none or it is larger.
bool ReadMemoryFile(const std::string& path, int64_t limit, std::string* text, int64_t* size) {
  SysFile* f = Sys_FileOpen(path.c_str(), SYS_FILE_READ);
  if (!f) return false;
  SysFileInfo info{};
  bool ok = Sys_FileGetInfo(f, &info);
  *size = info.size;
  if (ok && text && info.size <= limit) {
    text->resize(size_t(info.size));
    ok = Sys_FileRead(f, text->data(), text->size()) == text->size();
  }
  Sys_FileClose(f);
  return ok;
}

}  // namespace

std::shared_ptr<const CdImageSheet> CdImage_Load(const std::string& path, std::string* problem) {
  auto sheet = std::make_shared<CdImageSheet>();
  size_t slash = path.rfind('/');
  sheet->folder = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string text;
  int64_t size = 0;
  if (!ReadMemoryFile(path, kCdImageMaxSheetBytes, &text, &size)) {
    *problem = "the cue sheet does not exist";
    return nullptr;
  }
  if (size > kCdImageMaxSheetBytes) {
    *problem = "it is no cue sheet (larger than 1 MiB)";
    return nullptr;
  }
  if (!CdImage_ParseSheet(text, sheet.get(), problem)) return nullptr;
  for (CdImageFile& file : sheet->files) {
    int64_t length = 0;
    if (!ReadMemoryFile(file.path, 0, nullptr, &length)) {
      *problem = "the file " + file.name + " does not exist";
      return nullptr;
    }
    if (file.kind != CD_IMAGE_DECODED) file.length = length;
  }
  if (!CdImage_LayOut(sheet.get(), problem)) return nullptr;
  return sheet;
}
