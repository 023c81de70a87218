// The tools' one reader of whole input files.
#include "common/tool_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Every failure of ToolFile_Read ends here, directly or through Kind, so a refused file always
// leaves *bytes empty and the message starting with the path.
ToolFileResult Refuse(ToolFileResult result, const std::string& path, const std::string& why,
                      std::vector<uint8_t>* bytes, std::string* error) {
  bytes->clear();
  if (error) *error = path + ": " + why;
  return result;
}

// Applied twice in ToolFile_Read, to the name and then to the opened descriptor. A size equal to
// limit passes; on TOOL_FILE_OK neither output is touched.
ToolFileResult Kind(const struct stat& st, const std::string& path, uint64_t limit,
                    std::vector<uint8_t>* bytes, std::string* error) {
  if (S_ISDIR(st.st_mode))
    return Refuse(TOOL_FILE_FOLDER, path, "is a folder, not a file", bytes, error);
  if (!S_ISREG(st.st_mode))
    return Refuse(TOOL_FILE_NOT_REGULAR, path,
                  S_ISFIFO(st.st_mode)   ? "is a pipe, not a regular file"
                  : S_ISCHR(st.st_mode)  ? "is a device, not a regular file"
                  : S_ISBLK(st.st_mode)  ? "is a device, not a regular file"
                  : S_ISSOCK(st.st_mode) ? "is a socket, not a regular file"
                                         : "is not a regular file",
                  bytes, error);
  if (uint64_t(st.st_size) > limit)
    return Refuse(TOOL_FILE_TOO_LARGE, path,
                  "is " + ToolFile_SizeText(uint64_t(st.st_size)) + ", more than the " +
                      ToolFile_SizeText(limit) + " this tool reads of a file",
                  bytes, error);
  return TOOL_FILE_OK;
}

}  // namespace

// Exact multiples get the larger unit, other sizes are rounded only from 10 units up, so small
// ones stay exact: 1536 gives "1536 bytes", 2048 "2 KiB", 11000 "11 KiB" and one and a half MiB
// "1536 KiB".
std::string ToolFile_SizeText(uint64_t bytes) {
  if (bytes >= (uint64_t(1) << 20) && bytes % (uint64_t(1) << 20) == 0)
    return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (uint64_t(10) << 20)) return std::to_string((bytes + (1 << 19)) >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  if (bytes >= 10240) return std::to_string((bytes + 512) >> 10) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

ToolFileResult ToolFile_Read(const std::string& path, std::vector<uint8_t>* bytes,
                             std::string* error, uint64_t limit) {
  bytes->clear();
  // What the name is, before anything is opened: opening a pipe for
  // reading waits for a writer, and a device may never end.
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      return Refuse(TOOL_FILE_MISSING, path, "no such file", bytes, error);
    return Refuse(TOOL_FILE_UNREADABLE, path,
                  std::string("cannot be read: ") + std::strerror(errno), bytes, error);
  }
  ToolFileResult kind = Kind(st, path, limit, bytes, error);
  if (kind != TOOL_FILE_OK) return kind;
  // Opened without blocking, and looked at again once open: the name may
  // have been given to something else in between.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return Refuse(TOOL_FILE_MISSING, path, "no such file", bytes, error);
    return Refuse(TOOL_FILE_UNREADABLE, path,
                  std::string("cannot be read: ") + std::strerror(errno), bytes, error);
  }
  // Closes the descriptor on every return from here on, refusals included.
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  // This overwrites st, so the check and the first buffer size below describe the file actually
  // opened.
  if (fstat(fd, &st) != 0)
    return Refuse(TOOL_FILE_UNREADABLE, path,
                  std::string("cannot be read: ") + std::strerror(errno), bytes, error);
  kind = Kind(st, path, limit, bytes, error);
  if (kind != TOOL_FILE_OK) return kind;
  // Read to its end, never past the limit: a file that grows meanwhile is
  // refused rather than followed.
  bytes->resize(size_t(st.st_size));
  size_t got = 0;
  for (;;) {
    // A full buffer must grow before the next read, since a read of 0 bytes returns 0 and would
    // pass for the end. A 100-byte file fills its buffer, grows it to 65636, reads 0 and is cut
    // back to 100.
    if (got == bytes->size()) {
      if (bytes->size() >= limit) {
        // At the limit a single byte is read outside the buffer, telling a file that just fits
        // from one that goes on without storing more than limit allows.
        uint8_t probe;
        ssize_t n = read(fd, &probe, 1);
        if (n > 0)
          return Refuse(TOOL_FILE_TOO_LARGE, path,
                        "grew past the " + ToolFile_SizeText(limit) +
                            " this tool reads of a file while it was read",
                        bytes, error);
        break;
      }
      bytes->resize(std::min<uint64_t>(limit, bytes->size() + 65536));
    }
    ssize_t n = read(fd, bytes->data() + got, bytes->size() - got);
    // Interrupted by a signal before any data came; got is unchanged, so the same read is
    // repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      return Refuse(TOOL_FILE_UNREADABLE, path,
                    std::string("cannot be read: ") + std::strerror(errno), bytes, error);
    if (n == 0) break;
    got += size_t(n);
  }
  bytes->resize(got);
  if (error) error->clear();
  return TOOL_FILE_OK;
}
