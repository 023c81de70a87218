// The system service's files over the C library's streams, with POSIX for
// what the C library cannot tell (a file's identity, an atomic rename) and
// the C++ library's folders. Another system replaces this file alone.
#include "platform/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

struct SysFile {
  FILE* stream;
  bool writing;
  bool failed;  // a write came up short
};

namespace {

// The calling thread's last failure, for Sys_FileError.
thread_local char t_fileError[128] = "";

void Fail(const char* why) { std::snprintf(t_fileError, sizeof t_fileError, "%s", why); }

// The failure errno names, in the words a reader understands.
void FailWith(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: Fail("the disk is full"); break;
    case EROFS: Fail("the disk is read-only"); break;
    case EACCES:
    case EPERM: Fail("no right to do that there"); break;
    case ENOENT: Fail("there is no such file or folder"); break;
    case EEXIST: Fail("the name is taken"); break;
    case EISDIR: Fail("it is a folder"); break;
    case ENXIO: Fail("it is no regular file"); break;
    default: Fail(std::strerror(error)); break;
  }
}

}  // namespace

const char* Sys_FileError() { return t_fileError; }

// DIVERGES(files-regular-only): the original's C library opened whatever
// a name named, so a "tavrik.rs" that is a pipe hung the reader after OK
// (open waits for a writer; nothing answered X or a signal), and a device
// or a folder was read as if it were a file; every file is now opened
// without blocking and read only when it is a regular file (written also
// when it is a character device, which never blocks).
SysFile* Sys_FileOpen(const char* name, SysFileMode mode) {
  if (!name) return nullptr;
  bool writing = mode != SYS_FILE_READ;
  // O_EXCL: the file is created only when the name is free, in one step
  // with the check. O_NONBLOCK: a pipe or a device does not make the open
  // wait; it is refused below.
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (mode == SYS_FILE_READ)
    flags |= O_RDONLY;
  else
    flags |= O_WRONLY | O_CREAT | (mode == SYS_FILE_CREATE ? O_EXCL : O_TRUNC);
  int fd = open(name, flags, 0666);
  if (fd < 0) {
    FailWith(errno);
    return nullptr;
  }
  // A character device (/dev/null, /dev/full) takes what is written
  // without making anyone wait; a pipe, a socket, a folder does not.
  struct stat st;
  bool kept = fstat(fd, &st) == 0 &&
              (S_ISREG(st.st_mode) || (mode == SYS_FILE_WRITE && S_ISCHR(st.st_mode)));
  if (!kept || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    if (kept)
      FailWith(errno);
    else
      Fail(S_ISDIR(st.st_mode) ? "it is a folder" : "it is no regular file");
    close(fd);
    return nullptr;
  }
  FILE* stream = fdopen(fd, writing ? "wb" : "rb");
  if (!stream) {
    FailWith(errno);
    close(fd);
    return nullptr;
  }
  return new SysFile{stream, writing, false};
}

size_t Sys_FileRead(SysFile* file, void* buffer, size_t bytes) {
  if (!file || file->writing || bytes == 0) return 0;
  return std::fread(buffer, 1, bytes, file->stream);
}

size_t Sys_FileWrite(SysFile* file, const void* buffer, size_t bytes) {
  if (!file || !file->writing || bytes == 0) return 0;
  size_t n = std::fwrite(buffer, 1, bytes, file->stream);
  if (n != bytes) {
    file->failed = true;
    FailWith(errno);
  }
  return n;
}

bool Sys_FileSeek(SysFile* file, int64_t offset, SysSeekOrigin origin) {
  if (!file) return false;
  int whence = origin == SYS_SEEK_SET ? SEEK_SET : origin == SYS_SEEK_CUR ? SEEK_CUR : SEEK_END;
  off_t before = ftello(file->stream);
  if (fseeko(file->stream, static_cast<off_t>(offset), whence) != 0) {
    fseeko(file->stream, before, SEEK_SET);
    return false;
  }
  return true;
}

int64_t Sys_FileTell(SysFile* file) { return file ? int64_t(ftello(file->stream)) : -1; }

bool Sys_FileClose(SysFile* file) {
  if (!file) return true;
  bool ok = !file->failed;
  if (file->writing && std::fflush(file->stream) != 0) {
    if (ok) FailWith(errno);
    ok = false;
  }
  if (std::fclose(file->stream) != 0) {
    if (ok) FailWith(errno);
    ok = false;
  }
  delete file;
  return ok;
}

bool Sys_FileGetInfo(SysFile* file, SysFileInfo* info) {
  struct stat st;
  if (!file || !info || fstat(fileno(file->stream), &st) != 0) return false;
  info->size = int64_t(st.st_size);
  // Device and inode name the file; the two times change with every write
  // and every replacement (an inode number may be reused, its times not).
  info->identity[0] = uint64_t(st.st_dev);
  info->identity[1] = uint64_t(st.st_ino);
  info->identity[2] = uint64_t(st.st_mtim.tv_sec) * 1000000000u + uint64_t(st.st_mtim.tv_nsec);
  info->identity[3] = uint64_t(st.st_ctim.tv_sec) * 1000000000u + uint64_t(st.st_ctim.tv_nsec);
  return true;
}

bool Sys_FileExists(const char* name) {
  struct stat st;
  return name && stat(name, &st) == 0 && S_ISREG(st.st_mode);
}

bool Sys_NameTaken(const char* name) {
  struct stat st;
  return name && lstat(name, &st) == 0;
}

// Only a regular file of that very name goes: never a folder, a device, a
// pipe or the name of a link (what a write went through is not the
// writer's to remove).
bool Sys_FileRemove(const char* name) {
  struct stat st;
  return name && lstat(name, &st) == 0 && S_ISREG(st.st_mode) && std::remove(name) == 0;
}

// POSIX rename replaces the target atomically.
bool Sys_FileRename(const char* from, const char* to) {
  if (!from || !to) return false;
  if (std::rename(from, to) == 0) return true;
  FailWith(errno);
  return false;
}

bool Sys_FileRenameNew(const char* from, const char* to) {
  if (!from || !to) return false;
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) {
    FailWith(errno);
    return false;
  }
  // A file system without the no-replace rename: a second name made only
  // when free, then the first one dropped.
  if (link(from, to) != 0) {
    FailWith(errno);
    return false;
  }
  unlink(from);
  return true;
}

namespace {

// The '/'-separated parts of a name, empty ones and "." left out.
std::vector<std::string> PartsOf(const char* name) {
  std::vector<std::string> parts;
  std::string part;
  for (const char* p = name;; p++) {
    if (*p == '/' || *p == 0) {
      if (!part.empty() && part != ".") parts.push_back(part);
      part.clear();
      if (*p == 0) break;
    } else {
      part.push_back(*p);
    }
  }
  return parts;
}

}  // namespace

// Each folder is opened from the one above it with O_NOFOLLOW, so that a
// link put in place between a look and the open is refused too.
SysFile* Sys_FileOpenBelow(const char* folder, const char* name, SysFileMode mode, bool* link) {
  if (link) *link = false;
  if (!folder || !name || mode == SYS_FILE_READ) return nullptr;
  std::vector<std::string> parts = PartsOf(name);
  if (parts.empty()) return nullptr;
  int dir = open(*folder ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    FailWith(errno);
    return nullptr;
  }
  auto refuse = [&](int at, const std::string& part) {
    struct stat st;
    bool isLink = fstatat(at, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    if (isLink) Fail("a symbolic link stands in the way");
    if (link) *link = isLink;
  };
  for (size_t i = 0; i + 1 < parts.size(); i++) {
    mkdirat(dir, parts[i].c_str(), 0777);  // already there is fine
    int next = openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      FailWith(errno);
      refuse(dir, parts[i]);
      close(dir);
      return nullptr;
    }
    close(dir);
    dir = next;
  }
  int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY |
              (mode == SYS_FILE_CREATE ? O_EXCL : O_TRUNC);
  int fd = openat(dir, parts.back().c_str(), flags, 0666);
  if (fd < 0) {
    FailWith(errno);
    refuse(dir, parts.back());
    close(dir);
    return nullptr;
  }
  close(dir);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    Fail("it is no regular file");
    close(fd);
    return nullptr;
  }
  FILE* stream = fdopen(fd, "wb");
  if (!stream) {
    FailWith(errno);
    close(fd);
    return nullptr;
  }
  return new SysFile{stream, true, false};
}

bool Sys_LinkBelow(const char* folder, const char* name) {
  if (!folder || !name) return false;
  std::string path = *folder ? folder : ".";
  for (const std::string& part : PartsOf(name)) {
    path += "/" + part;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return false;  // nothing there, nor below
    if (S_ISLNK(st.st_mode)) return true;
  }
  return false;
}

namespace fs = std::filesystem;

namespace {
fs::path FolderPath(const char* name) { return fs::path(*name ? name : "."); }
}  // namespace

bool Sys_FolderExists(const char* name) {
  std::error_code ec;
  return name && fs::is_directory(FolderPath(name), ec);
}

bool Sys_MakeFolder(const char* name) {
  if (!name) return false;
  std::error_code ec;
  fs::create_directories(FolderPath(name), ec);
  return fs::is_directory(FolderPath(name), ec);
}

bool Sys_ListFiles(const char* folder, void (*visit)(const char* name, void* context),
                   void* context) {
  if (!folder || !Sys_FolderExists(folder)) return false;
  fs::path root = FolderPath(folder);
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (!it->is_regular_file(kind)) continue;
    std::string name = it->path().lexically_relative(root).generic_string();
    visit(name.c_str(), context);
  }
  return !ec;
}
