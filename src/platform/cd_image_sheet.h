// Inside the platform layer only: a disc image's cue sheet, read and laid
// out, and the image that stands in the drive with its tray. The sheet's
// parser and the layout are shared by both backends; each backend loads the
// files its own way (CdImage_Load) and the real one reads the tracks.
// PLATFORM-LOCAL: included only by the platform layer, its tests and benchmarks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CdRingSource;

// A sector of CD audio: 588 frames of two 16-bit samples.
constexpr int32_t kCdSectorBytes = 2352;
constexpr int32_t kCdSectorFrames = 588;
// Positions in a sheet are minutes, seconds and sectors, 75 to the second.
constexpr int32_t kCdSectorsPerSecond = 75;
constexpr int32_t kCdImageMaxTracks = 99;
// No cue sheet comes near this; a larger file is not one.
constexpr int64_t kCdImageMaxSheetBytes = 1 << 20;

enum CdImageFileKind {
  CD_IMAGE_RAW_LITTLE_ENDIAN,  // BINARY: raw sectors, samples little-endian
  CD_IMAGE_RAW_BIG_ENDIAN,     // MOTOROLA: raw sectors, samples big-endian
  CD_IMAGE_DECODED,            // WAVE, FLAC, AIFF, MP3: audio libsndfile decodes
};

struct CdImageFile {
  std::string name;  // as the sheet names it, folders separated by '/'
  std::string path;  // that name in the sheet's folder
  CdImageFileKind kind = CD_IMAGE_RAW_LITTLE_ENDIAN;
  // Bytes of a raw file, frames of a decoded one; -1 while not known.
  int64_t length = -1;
  int32_t channels = 2;  // of a decoded file: 1 or 2
};

struct CdImageTrack {
  int32_t number = 0;  // as the sheet numbers it, 1 to 99
  bool audio = false;
  int32_t sectorBytes = kCdSectorBytes;  // of a raw file
  size_t file = 0;                       // index into the sheet's files, of INDEX 01
  // INDEX 00 (-1 when the sheet gives none) and INDEX 01, in sectors from
  // the start of the file.
  int64_t index0 = -1, index1 = -1;
  // The file INDEX 00 lies in: a sheet may end a file with the next
  // track's gap and start that track's sound in the next file.
  size_t index0File = 0;
  // Where the track's own sound lies, from INDEX 01 to the start of the
  // next track in the file, or the file's end: bytes of a raw file, frames
  // of a decoded one. end is -1 while the file's length is not known.
  int64_t begin = 0, end = -1;
};

struct CdImageSheet {
  std::string folder;  // the sheet's folder, every name is taken in
  std::vector<CdImageFile> files;
  std::vector<CdImageTrack> tracks;  // in the order of the disc
};

// The name a FILE line gives, with '\' taken as '/' between folders, as it
// is to be opened in the sheet's folder, into *inside; false when the name
// is empty, absolute, starts with a drive letter, holds a control byte or
// has a ".." part.
bool CdImage_NameStaysInside(const std::string& name, std::string* inside);

// Parses the sheet's text into *sheet (whose folder is set already): its
// files with their paths and kinds, its tracks with their indices. False,
// with the line and what is wrong with it in *problem, when it is no sheet
// the image can be played from.
bool CdImage_ParseSheet(const std::string& text, CdImageSheet* sheet, std::string* problem);

// Works out where every track lies once the lengths of the files that are
// known are set; false with *problem when a track starts past the end of
// its file, or is empty.
bool CdImage_LayOut(CdImageSheet* sheet, std::string* problem);

// What BASS_CDPlay gives for track (0 is the first): BASS_OK for an audio
// track, BASS_ERROR_NOTAUDIO for a data track, BASS_ERROR_CDTRACK beyond
// the last.
int CdImage_TrackCode(const CdImageSheet& sheet, uint32_t track);

// The backend's reading of a sheet and its files: the sheet parsed, every
// file found (a regular file inside the sheet's folder) and the lengths the
// backend can know set, laid out. Null with *problem when it cannot be used.
std::shared_ptr<const CdImageSheet> CdImage_Load(const std::string& path, std::string* problem);

// The image in the drive, or null when the drive is the real one.
std::shared_ptr<const CdImageSheet> CdImage_Current();
// The image's tray: open, the disc is out (a drive without a disc).
void CdImage_SetTrayOpen(bool open);
bool CdImage_TrayOpen();

// The real backend's reading of an audio track into the ring, from its
// start to its end, again from its start when looped, until the ring is
// cancelled; a file that cannot be read ends the track, as a scratched
// disc does.
void CdImage_ReadTrack(std::shared_ptr<const CdImageSheet> sheet, uint32_t track,
                       std::shared_ptr<CdRingSource> ring, bool loop);
