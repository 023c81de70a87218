// Disc images on the disk: the cue sheet and the files it names, each a
// regular file inside the sheet's folder, opened without blocking; raw
// sectors read as they lie, WAV, FLAC and the like through libsndfile.
#include "platform/cd_image.h"
#include "platform/cd_image_sheet.h"

#include "platform/sound_mixer.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sectors read at a time, as from a drive.
constexpr int64_t kSectorsPerRead = 16;
constexpr sf_count_t kFramesPerRead = kSectorsPerRead * kCdSectorFrames;

// A descriptor for path when it names a regular file, opened so that
// nothing else (a pipe, a device) can block the open; -1 with *why
// otherwise. *size gets its length.
int OpenRegular(const std::string& path, std::string* why, int64_t* size) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *why = errno == ENOENT ? "does not exist" : "cannot be opened";
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *why = "is not a regular file";
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *size = int64_t(st.st_size);
  return fd;
}

// True when path, its links followed, lies inside folder (canonical).
bool LiesInside(const fs::path& folder, const std::string& path) {
  std::error_code ec;
  fs::path real = fs::weakly_canonical(path, ec);
  if (ec) return false;
  fs::path rel = real.lexically_relative(folder);
  return !rel.empty() && *rel.begin() != ".." && !rel.is_absolute();
}

bool ReadWhole(int fd, std::string* text, int64_t size) {
  text->resize(size_t(size));
  size_t got = 0;
  while (got < text->size()) {
    ssize_t n = read(fd, text->data() + got, text->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += size_t(n);
  }
  return true;
}

// The length and layout of one file; false with *problem.
bool LoadFile(const fs::path& folder, CdImageFile* file, std::string* problem) {
  const std::string named = "the file " + file->name;
  if (!LiesInside(folder, file->path)) {
    *problem = named + " leads outside the cue sheet's folder";
    return false;
  }
  std::string why;
  int64_t size = 0;
  int fd = OpenRegular(file->path, &why, &size);
  if (fd < 0) {
    *problem = named + " " + why;
    return false;
  }
  if (file->kind != CD_IMAGE_DECODED) {
    close(fd);
    file->length = size;
    return true;
  }
  SF_INFO info{};
  SNDFILE* sound = sf_open_fd(fd, SFM_READ, &info, 1);
  if (!sound) {
    *problem = named + " is no sound file that can be read (WAV, FLAC, AIFF, ...)";
    return false;
  }
  sf_close(sound);
  if (info.samplerate != 44100) {
    *problem =
        named + " is at " + std::to_string(info.samplerate) + " Hz; a disc's sound is at 44100 Hz";
    return false;
  }
  if (info.channels != 1 && info.channels != 2) {
    *problem = named + " has " + std::to_string(info.channels) + " channels; a disc has two";
    return false;
  }
  file->length = int64_t(info.frames);
  file->channels = info.channels;
  return true;
}

// Raw sectors: each holds a sector of sound at its start (a CDG sector has
// its graphics after it), samples in the file's byte order.
void ReadRaw(const CdImageFile& file, const CdImageTrack& track, CdRingSource& ring, bool loop,
             bool* cancelled) {
  std::string why;
  int64_t size = 0;
  int fd = OpenRegular(file.path, &why, &size);
  if (fd < 0) return;
  const int64_t stride = track.sectorBytes;
  std::vector<uint8_t> raw(size_t(kSectorsPerRead * stride));
  std::vector<int16_t> frames(size_t(kSectorsPerRead * kCdSectorFrames) * 2);
  const bool bigEndian = file.kind == CD_IMAGE_RAW_BIG_ENDIAN;
  int64_t at = track.begin;
  bool played = false;  // something came of this pass: a loop may start again
  for (;;) {
    if (at >= track.end) {
      if (!loop || !played) break;
      at = track.begin;
      played = false;
    }
    size_t want = size_t(std::min<int64_t>(int64_t(raw.size()), track.end - at));
    ssize_t got = pread(fd, raw.data(), want, off_t(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // a file cut short ends the track
    size_t count = 0;
    for (int64_t s = 0; s * stride < got; s++) {
      size_t sound = size_t(std::min<int64_t>(kCdSectorBytes, got - s * stride)) / 4 * 4;
      const uint8_t* p = raw.data() + s * stride;
      for (size_t i = 0; i < sound; i += 2) {
        uint16_t v = bigEndian ? uint16_t(p[i] << 8 | p[i + 1]) : uint16_t(p[i] | p[i + 1] << 8);
        frames[count++] = int16_t(v);
      }
    }
    if (count && !ring.Write(frames.data(), count / 2)) {
      *cancelled = true;
      break;
    }
    played = played || count > 0;
    at += got;
  }
  close(fd);
}

// A decoded file: frames from the track's start to its end, a mono file's
// one channel on both sides.
void ReadDecoded(const CdImageFile& file, const CdImageTrack& track, CdRingSource& ring, bool loop,
                 bool* cancelled) {
  std::string why;
  int64_t size = 0;
  int fd = OpenRegular(file.path, &why, &size);
  if (fd < 0) return;
  SF_INFO info{};
  SNDFILE* sound = sf_open_fd(fd, SFM_READ, &info, 1);
  if (!sound) return;
  if (info.channels == 1 || info.channels == 2) {
    std::vector<int16_t> in(size_t(kFramesPerRead) * size_t(info.channels));
    std::vector<int16_t> frames(size_t(kFramesPerRead) * 2);
    int64_t at = track.begin;
    bool played = false;
    if (sf_seek(sound, at, SEEK_SET) < 0) at = track.end;
    for (;;) {
      if (at >= track.end) {
        if (!loop || !played || sf_seek(sound, track.begin, SEEK_SET) < 0) break;
        at = track.begin;
        played = false;
      }
      sf_count_t want = sf_count_t(std::min<int64_t>(kFramesPerRead, track.end - at));
      sf_count_t got = sf_readf_short(sound, in.data(), want);
      if (got <= 0) break;
      for (sf_count_t i = 0; i < got; i++) {
        frames[size_t(2 * i)] = in[size_t(i * info.channels)];
        frames[size_t(2 * i + 1)] = in[size_t(i * info.channels + info.channels - 1)];
      }
      if (!ring.Write(frames.data(), size_t(got))) {
        *cancelled = true;
        break;
      }
      played = true;
      at += got;
    }
  }
  sf_close(sound);
}

}  // namespace

std::shared_ptr<const CdImageSheet> CdImage_Load(const std::string& path, std::string* problem) {
  auto sheet = std::make_shared<CdImageSheet>();
  fs::path sheetPath(path);
  sheet->folder = sheetPath.has_parent_path() ? sheetPath.parent_path().string() : ".";

  std::string why;
  int64_t size = 0;
  int fd = OpenRegular(path, &why, &size);
  if (fd < 0) {
    *problem = "the cue sheet " + why;
    return nullptr;
  }
  std::string text;
  bool read = size <= kCdImageMaxSheetBytes && ReadWhole(fd, &text, size);
  close(fd);
  if (size > kCdImageMaxSheetBytes) {
    *problem = "it is no cue sheet (larger than 1 MiB)";
    return nullptr;
  }
  if (!read) {
    *problem = "the cue sheet cannot be read";
    return nullptr;
  }
  if (!CdImage_ParseSheet(text, sheet.get(), problem)) return nullptr;

  std::error_code ec;
  fs::path folder = fs::canonical(sheet->folder, ec);
  if (ec) {
    *problem = "its folder cannot be found";
    return nullptr;
  }
  for (CdImageFile& file : sheet->files)
    if (!LoadFile(folder, &file, problem)) return nullptr;
  if (!CdImage_LayOut(sheet.get(), problem)) return nullptr;
  return sheet;
}

void CdImage_ReadTrack(std::shared_ptr<const CdImageSheet> sheet, uint32_t track,
                       std::shared_ptr<CdRingSource> ring, bool loop) {
  bool cancelled = false;
  if (sheet && track < sheet->tracks.size() && sheet->tracks[track].audio) {
    const CdImageTrack& t = sheet->tracks[track];
    const CdImageFile& file = sheet->files[t.file];
    if (file.kind == CD_IMAGE_DECODED)
      ReadDecoded(file, t, *ring, loop, &cancelled);
    else
      ReadRaw(file, t, *ring, loop, &cancelled);
  }
  if (!cancelled) ring->Finish();
}
