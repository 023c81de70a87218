// Where the reader writes its own files (the setup "tavrik.cfg", the
// exports "art-N.txt", the screenshots "tavrik-NNN.png"): the magazine's
// folder, the working folder, when it can be written, as always; when it
// cannot (a CD-ROM, a read-only mount, a system install), the user's data
// folder for the magazine, $XDG_DATA_HOME/tavrik/NAME (~/.local/share/tavrik/NAME
// when XDG_DATA_HOME is not an absolute path), NAME the working folder's
// own name. The choice is made again at every save, so all three savers
// agree. Shared by both backends (system_save.cpp); the two questions it
// asks of the system are each backend's own.
#pragma once

#include <string>

// --- The backends' part ------------------------------------------------------------

// True when files can be made in the folder name ("" and "." are the
// working folder): it is a folder and the system lets this process write
// there. A read-only mount and a folder without the write right (for this
// user) answer false.
bool Sys_FolderWritable(const char* name);
// The working folder's own name, the last part of its path ("demo" for
// /home/ann/demo); "" for the root or when it cannot be told.
std::string Sys_WorkingFolderName();

// --- The choice ------------------------------------------------------------------------

// The folder the reader's files go to: "" for the working folder, else the
// data folder above, made (with the folders above it) when make is true and
// it is missing. "" also when the working folder cannot be written but no
// data folder can be named (neither XDG_DATA_HOME nor HOME set, or the
// working folder is the root) or made: the saves then fail where they
// always did, for the reason the magazine's folder gives.
std::string Sys_SaveFolder(bool make);
// name (a plain file name) where it is to be written: name itself in the
// working folder, else FOLDER/name.
std::string Sys_SavePath(const char* name, bool make);
// The data folder for the working folder, as Sys_SaveFolder would take it
// when the working folder cannot be written; "" when none can be named.
std::string Sys_FallbackSaveFolder();
// The characters a saved file's name may take on the notice line, after
// "saved " (the line holds 78 of the bitmap font's).
constexpr size_t kSavePathShownWidth = 72;
// path as a notice names it: the home folder written "~", and a path too
// long for the notice line cut at its front to at most width characters
// ("..." first), so that the file's own name always shows.
std::string Sys_SavePathShown(const std::string& path, size_t width);
