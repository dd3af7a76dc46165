/*
 * Gives the launchdata command its file access through POSIX descriptors: whole-file reads, reads
 * at offsets, atomic replacement and output to the standard streams. Reads and writes are repeated
 * after EINTR and carry on after a partial transfer. Messages are built from errno, so they have
 * to be made before another call can change it. A replacement goes through a temporary file that
 * is renamed only after its mode, contents, sync and close have all succeeded.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "tools/launchdata/file_io.h"
#include "tools/launchdata/file_io_testing.h"

namespace wharf::launchdata {
namespace {

std::string Errno(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// write may take fewer bytes than asked, so the loop moves on by what was taken: of 100 bytes with
// 60 written, the next call gets the last 40. A size of zero succeeds without a call.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Owns the descriptor and closes it when destroyed. Reads use pread, which leaves the descriptor's
// own position alone, so they don't depend on each other's order.
class FdFile : public launcher::RandomAccessFile {
 public:
  explicit FdFile(int fd) : fd_(fd) {}
  ~FdFile() override { close(fd_); }
  bool Size(uint64_t* size) override {
    struct stat st;
    if (fstat(fd_, &st) != 0) return false;
    *size = static_cast<uint64_t>(st.st_size);
    return true;
  }
  bool ReadAt(uint64_t offset, void* buffer, size_t size) override {
    char* out = static_cast<char*>(buffer);
    while (size > 0) {
      const ssize_t n = pread(fd_, out, size, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      // Zero means the file ended before size bytes were read, which is a failure here: a read
      // gives the full range or false.
      if (n <= 0) return false;
      out += n;
      offset += static_cast<uint64_t>(n);
      size -= static_cast<size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
};

}  // namespace

bool ReadWholeFile(const std::string& path, std::string* bytes, uint32_t* mode,
                   std::string* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = Errno("cannot open", path);
    return false;
  }
  struct stat st;
  bool ok = fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    close(fd);
    *error = path + " is not a regular file";
    return false;
  }
  char buffer[1 << 16];
  while (ok) {
    const ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Zero bytes is the normal end of the file; a negative count is an error and leaves errno
      // for the message below.
      ok = n == 0;
      break;
    }
    bytes->append(buffer, static_cast<size_t>(n));
  }
  // The message is made before close, which may set errno itself.
  if (!ok) *error = Errno("cannot read", path);
  close(fd);
  *mode = static_cast<uint32_t>(st.st_mode & 07777);
  return ok;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, uint32_t mode,
                         std::string* error) {
  return WriteFileAtomicallyWith(path, bytes, mode, error, close);
}

bool WriteFileAtomicallyWith(const std::string& path, const std::string& bytes, uint32_t mode,
                             std::string* error, int (*close_file)(int)) {
  std::vector<char> name(path.begin(), path.end());
  const char kSuffix[] = ".tmp-XXXXXX";
  // sizeof counts the terminating zero, so the copied suffix also ends the string that mkstemp
  // needs. mkstemp then replaces the six X characters in place, and name holds the real temporary
  // path.
  name.insert(name.end(), kSuffix, kSuffix + sizeof(kSuffix));
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    *error = Errno("cannot create a file beside", path);
    return false;
  }
  // mkstemp creates the file for its owner only, so the wanted mode is set explicitly. fsync comes
  // before the rename so that the new name doesn't appear ahead of the data on disk.
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
  if (!ok) *error = Errno("cannot write", path);
  // A failed close can be the first word of a failed write (NFS, a full
  // disk): the file is then not renamed into place.
  if (close_file(fd) != 0 && ok) {
    *error = Errno("cannot write", path);
    ok = false;
  }
  if (ok && rename(name.data(), path.c_str()) == 0) return true;
  // Reached with ok still true only when rename failed; earlier failures have already set their
  // message. unlink comes afterwards because it may change errno.
  if (ok) *error = Errno("cannot write", path);
  unlink(name.data());
  return false;
}

std::unique_ptr<launcher::RandomAccessFile> OpenRandomAccess(const std::string& path,
                                                            std::string* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = Errno("cannot open", path);
    return nullptr;
  }
  auto file = std::make_unique<FdFile>(fd);
  struct stat st;
  // Opening a directory read-only succeeds on POSIX systems, so it has to be refused here. file
  // already owns the descriptor and closes it on return.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    *error = path + " is a directory";
    return nullptr;
  }
  return file;
}

bool WriteStdout(const std::string& bytes) { return WriteAll(STDOUT_FILENO, bytes.data(), bytes.size()); }

void WriteStderr(const std::string& text) { WriteAll(STDERR_FILENO, text.data(), text.size()); }

}  // namespace wharf::launchdata
