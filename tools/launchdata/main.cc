// launchdata: appends launch data to a copy of the launcher, and shows the
// launch data of a launcher copy.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/launchdata/launchdata_lib.h"

namespace wharf::launchdata {
namespace {

constexpr char kUsage[] =
    "usage: launchdata write LAUNCHER OUTPUT KEY=VALUE...\n"
    "       launchdata dump [-0|--null] FILE\n"
    "       launchdata --help\n";

constexpr char kHelp[] =
    "launchdata writes and reads the launch data of launcher copies.\n"
    "\n"
    "  write LAUNCHER OUTPUT KEY=VALUE...\n"
    "      Writes OUTPUT: a copy of LAUNCHER followed by the entries, in the\n"
    "      order given, and the size trailer. The first \"=\" of an argument\n"
    "      ends its key; the value may be empty and hold any text. OUTPUT is\n"
    "      written under a temporary name and renamed into place, with\n"
    "      LAUNCHER's permission bits.\n"
    "  dump [-0|--null] FILE\n"
    "      Prints each entry of FILE as KEY=VALUE on its own line, or ended by\n"
    "      a NUL with -0, in block order.\n"
    "\n"
    "Exit status: 0 on success, 1 when FILE holds no valid launch data, 2 for\n"
    "a wrong call or a refused write.\n";

int Usage(const std::string& message) {
  std::fprintf(stderr, "launchdata: %s\n%s", message.c_str(), kUsage);
  return 2;
}

int Refuse(const std::string& message) {
  std::fprintf(stderr, "launchdata: %s\n", message.c_str());
  return 2;
}

std::string Errno(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

class FdFile : public launcher::RandomAccessFile {
 public:
  explicit FdFile(int fd) : fd_(fd) {}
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

bool ReadAll(int fd, std::string* out) {
  char buffer[1 << 16];
  while (true) {
    const ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out->append(buffer, static_cast<size_t>(n));
  }
}

class TempFile {
 public:
  ~TempFile() {
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) unlink(path_.c_str());
  }
  bool Create(const std::string& target) {
    std::vector<char> name(target.begin(), target.end());
    const char kSuffix[] = ".tmp-XXXXXX";
    name.insert(name.end(), kSuffix, kSuffix + sizeof(kSuffix));
    fd_ = mkstemp(name.data());
    if (fd_ < 0) return false;
    path_ = name.data();
    return true;
  }
  int fd() const { return fd_; }
  bool CloseAndRename(const std::string& target) {
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 || rename(path_.c_str(), target.c_str()) != 0) return false;
    path_.clear();
    return true;
  }

 private:
  int fd_ = -1;
  std::string path_;
};

int Write(const std::vector<std::string>& args) {
  if (args.size() < 2) return Usage("write needs LAUNCHER and OUTPUT");
  const std::string& launcher = args[0];
  const std::string& output = args[1];
  std::vector<Entry> entries;
  std::string error;
  if (!ParseAssignments({args.begin() + 2, args.end()}, &entries, &error)) {
    return Refuse(error);
  }
  const int in = open(launcher.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Refuse(Errno("cannot open", launcher));
  struct stat in_stat;
  std::string bytes;
  const bool read_ok = fstat(in, &in_stat) == 0 && ReadAll(in, &bytes);
  close(in);
  if (!read_ok) return Refuse(Errno("cannot read", launcher));
  if (!S_ISREG(in_stat.st_mode)) return Refuse(launcher + " is not a regular file");
  struct stat out_stat;
  if (stat(output.c_str(), &out_stat) == 0 && out_stat.st_dev == in_stat.st_dev &&
      out_stat.st_ino == in_stat.st_ino) {
    return Refuse("OUTPUT " + output + " is the same file as LAUNCHER");
  }
  bytes += EncodeLaunchData(entries, bytes.size());
  TempFile temp;
  if (!temp.Create(output)) return Refuse(Errno("cannot create a file beside", output));
  if (fchmod(temp.fd(), in_stat.st_mode & 07777) != 0 ||
      !WriteAll(temp.fd(), bytes.data(), bytes.size()) || fsync(temp.fd()) != 0 ||
      !temp.CloseAndRename(output)) {
    return Refuse(Errno("cannot write", output));
  }
  return 0;
}

int Dump(const std::vector<std::string>& args) {
  bool null_ends = false;
  std::vector<std::string> files;
  for (const std::string& a : args) {
    if (a == "-0" || a == "--null") {
      null_ends = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 1) return Usage("dump takes one FILE");
  const int fd = open(files[0].c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "launchdata: %s\n", Errno("cannot open", files[0]).c_str());
    return 1;
  }
  FdFile file(fd);
  std::vector<Entry> entries;
  std::string error;
  const bool ok = DecodeLaunchData(&file, &entries, &error);
  close(fd);
  if (!ok) {
    std::fprintf(stderr, "launchdata: %s: %s\n", files[0].c_str(), error.c_str());
    return 1;
  }
  std::string out;
  for (const Entry& e : entries) {
    out += e.first + "=" + e.second;
    out.push_back(null_ends ? '\0' : '\n');
  }
  return WriteAll(STDOUT_FILENO, out.data(), out.size()) ? 0 : 1;
}

int Main(int argc, char** argv) {
  if (argc < 2) return Usage("no command given");
  const std::string command = argv[1];
  const std::vector<std::string> rest(argv + 2, argv + argc);
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kHelp, stdout);
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "write") return Write(rest);
  if (command == "dump") return Dump(rest);
  return Usage("unknown command " + command);
}

}  // namespace
}  // namespace wharf::launchdata

int main(int argc, char** argv) { return wharf::launchdata::Main(argc, argv); }
