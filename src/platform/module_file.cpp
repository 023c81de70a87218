// Reading and judging module files, for the sound library and the tools.
#include "platform/module_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sound_mixer.h"

ModuleFileResult ModuleFile_Read(const std::string& path, std::vector<uint8_t>* bytes) {
  bytes->clear();
  // DIVERGES(module-file-regular-limited): the original sound library
  // opened whatever a module name named; only a regular file of at most
  // 64 MiB is read here, opened without blocking and checked again once
  // open, since a folder, a pipe or a device would fail or block the
  // reader, and a huge file would take its memory.
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return MODULE_FILE_MISSING;
  if (!S_ISREG(st.st_mode)) return MODULE_FILE_NOT_REGULAR;
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? MODULE_FILE_MISSING : MODULE_FILE_UNREADABLE;
  ModuleFileResult result = MODULE_FILE_OK;
  if (fstat(fd, &st) != 0) {
    result = MODULE_FILE_UNREADABLE;
  } else if (!S_ISREG(st.st_mode)) {
    result = MODULE_FILE_NOT_REGULAR;
  } else if (st.st_size <= 0 || uint64_t(st.st_size) > SoundModule::kMaxBytes) {
    result = MODULE_FILE_SIZE;
  } else {
    bytes->resize(size_t(st.st_size));
    size_t got = 0;
    while (got < bytes->size()) {
      ssize_t n = read(fd, bytes->data() + got, bytes->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += size_t(n);
    }
    if (got != bytes->size()) result = MODULE_FILE_UNREADABLE;
  }
  close(fd);
  if (result != MODULE_FILE_OK) bytes->clear();
  return result;
}

ModuleFileResult ModuleFile_Check(const std::string& path, std::string* why) {
  std::vector<uint8_t> bytes;
  ModuleFileResult result = ModuleFile_Read(path, &bytes);
  if (result == MODULE_FILE_OK && !SoundModule::FromBytes(std::move(bytes), 0))
    result = MODULE_FILE_NOT_A_MODULE;
  if (why) {
    switch (result) {
      case MODULE_FILE_OK: why->clear(); break;
      case MODULE_FILE_MISSING: *why = "does not exist"; break;
      case MODULE_FILE_NOT_REGULAR: *why = "is not a regular file"; break;
      case MODULE_FILE_SIZE: *why = "is empty or larger than the 64 MiB a module may have"; break;
      case MODULE_FILE_UNREADABLE: *why = "cannot be read"; break;
      case MODULE_FILE_NOT_A_MODULE: *why = "is not a module the player can load"; break;
    }
  }
  return result;
}
