// A disc image standing in for the CD drive, for a machine without one: a
// cue sheet (".cue") with its raw ".bin", or with one WAV or FLAC file per
// track (anything libsndfile reads, 44100 Hz, mono or stereo). While it is
// in use, the sound library's CD functions opened on the default drive
// (BASS_CDInit with no name) and the tray act on it as on a drive: its audio
// tracks play, its data tracks are refused as a drive refuses them, and
// opening the tray takes the disc out until the tray is closed again.
//
// Backends: cd_image_real.cpp reads the files from the disk;
// cd_image_memory.cpp reads the cue sheet and checks its files in the
// memory system's files, for the recording sound library.
#pragma once

#include <string>

// Reads the cue sheet at path and checks every file it names (a name is
// taken relative to the sheet's folder and must stay inside it: no absolute
// name, no drive letter, no ".."), then puts the image in the drive in
// place of the real one, its tray closed. False, with a sentence saying
// what is wrong in *problem, when the image cannot be used; the drive is
// then as it was.
bool CdImage_Use(const char* path, std::string* problem);

// The real drive again in place of any image.
void CdImage_UseDrive();
