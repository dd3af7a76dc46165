/*
 * Reads and writes files through POSIX descriptors. Both readers go through OpenRegularFile, which
 * refuses anything but a regular file before a byte is read; one then reads to the end, the other
 * hands the descriptor to an FdFile for reads at offsets. Writing fills a temporary file in the
 * target's directory and renames it over the target only once its mode, bytes, fsync and close
 * have all succeeded. Messages are built from errno, so each is made before the clean-up calls
 * that could change it.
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

// Reports errno as it stands at the call, so no other system call may come between the failure and
// this.
std::string Errno(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// write() may take only part of the data, so the loop moves on by what was taken. A result of 0
// counts as failure, or the loop could spin without progress.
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

// Owns the descriptor and closes it on destruction.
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
      // pread takes its own offset and leaves the descriptor's position alone, so reads do not
      // depend on their order.
      const ssize_t n = pread(fd_, out, size, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      // The end of the file before `size` bytes is a failure too: 10 bytes asked for at offset 95
      // of a 100-byte file give false, with 5 bytes already in the buffer.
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

// Opens `path` for reading only if it is a regular file: opened without
// blocking (a FIFO nobody writes to would wait in open() for ever), then
// checked, then read as usual.
int OpenRegularFile(const std::string& path, std::string* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    *error = Errno("cannot open", path);
    return -1;
  }
  struct stat st;
  // The open descriptor is checked, not the path, so the file judged is the one later read, even
  // if the path is replaced meanwhile.
  if (fstat(fd, &st) != 0) {
    *error = Errno("cannot read", path);
  } else if (S_ISDIR(st.st_mode)) {
    *error = path + " is a directory";
  } else if (!S_ISREG(st.st_mode)) {
    *error = path + " is not a regular file";
  } else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    *error = Errno("cannot read", path);
  } else {
    // The caller owns the descriptor from here; each refusal above falls through to the close
    // below.
    return fd;
  }
  close(fd);
  return -1;
}

// A template for mkstemp beside `path`: its name with ".tmp-XXXXXX" after
// it, the name cut (at a character's start) where the whole would pass the
// directory's longest name, so that every name that fits gets one.
std::vector<char> TemporaryNameBeside(const std::string& path) {
  // mkstemp replaces the six X's, which must be the last characters of the name.
  static const char kSuffix[] = ".tmp-XXXXXX";
  const size_t suffix = sizeof(kSuffix) - 1;
  const size_t slash = path.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  // The directory part keeps its slash, so a file in the root gives "/" and not an empty name.
  const std::string dir = base == 0 ? "." : path.substr(0, base);
  const long max = pathconf(dir.c_str(), _PC_NAME_MAX);
  // pathconf gives -1 both for an error and for no fixed limit; 255 is used for either.
  const size_t longest = max > 0 ? static_cast<size_t>(max) : 255;
  size_t end = path.size();
  if (end - base + suffix > longest) {
    // With a limit of 255 and the 11-byte suffix, 244 bytes of the name stay. The loop below steps
    // back while the first byte cut off is a UTF-8 continuation byte (10xxxxxx), and leaves at
    // least one byte.
    end = base + (longest > suffix ? longest - suffix : 1);
    while (end > base + 1 && (static_cast<unsigned char>(path[end]) & 0xC0) == 0x80) --end;
  }
  std::vector<char> name(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(end));
  // sizeof counts the closing NUL as well, which mkstemp needs.
  name.insert(name.end(), kSuffix, kSuffix + sizeof(kSuffix));
  return name;
}

}  // namespace

// Appends to `bytes` without clearing it, and what was read before a failure stays there.
bool ReadWholeFile(const std::string& path, std::string* bytes, uint32_t* mode,
                   std::string* error) {
  const int fd = OpenRegularFile(path, error);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0;
  char buffer[1 << 16];
  while (ok) {
    // Reads until read() returns 0 rather than trusting st_size, so a file that changes size
    // meanwhile is still read to its end.
    const ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    bytes->append(buffer, static_cast<size_t>(n));
  }
  if (!ok) *error = Errno("cannot read", path);
  close(fd);
  *mode = static_cast<uint32_t>(st.st_mode & 07777);
  return ok;
}

// stat follows symbolic links, so a link and its target count as the same file. A path that cannot
// be examined gives false.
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
  std::vector<char> name = TemporaryNameBeside(path);
  // Creates the file under a name not yet in use and writes that name back into `name`, which the
  // rename and unlink below rely on.
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    *error = Errno("cannot create a file beside", path);
    return false;
  }
  // fchmod sets the exact bits, which the umask does not reduce. fsync comes before the rename, so
  // that a crash cannot leave the new name on data that never reached the disk.
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
  if (!ok) *error = Errno("cannot write", path);
  // A failed close can be the first word of a failed write (NFS, a full
  // disk): the file is then not renamed into place.
  if (close_file(fd) != 0 && ok) {
    *error = Errno("cannot write", path);
    ok = false;
  }
  // Both names are in one directory, so rename swaps the file in as one step: a reader opening
  // `path` gets the old content or the new, never a part.
  if (ok && rename(name.data(), path.c_str()) == 0) return true;
  if (ok) *error = Errno("cannot write", path);
  unlink(name.data());
  return false;
}

std::unique_ptr<launcher::RandomAccessFile> OpenRandomAccess(const std::string& path,
                                                            std::string* error) {
  const int fd = OpenRegularFile(path, error);
  if (fd < 0) return nullptr;
  return std::make_unique<FdFile>(fd);
}

bool WriteStdout(const std::string& bytes) { return WriteAll(STDOUT_FILENO, bytes.data(), bytes.size()); }

// The result is dropped, so a caller does not learn of a failed write.
void WriteStderr(const std::string& text) { WriteAll(STDERR_FILENO, text.data(), text.size()); }

}  // namespace wharf::launchdata
