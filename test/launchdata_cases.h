// What both launchdata commands (the Linux one and launchdata.exe) are run
// against, so that their tests share one table: writes they refuse, files
// whose launch data they refuse to dump, and the launch data size trailer as
// bytes. Portable code.
#ifndef WHARF_TEST_LAUNCHDATA_CASES_H_
#define WHARF_TEST_LAUNCHDATA_CASES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace wharf::testing {

/// The 8-byte size trailer that ends a launch data block: `n`, little-endian.
inline std::string SizeTrailer(int64_t n) {
  std::string t(8, '\0');
  for (int i = 0; i < 8; ++i) t[i] = static_cast<char>((static_cast<uint64_t>(n) >> (8 * i)) & 0xFF);
  return t;
}

/// A command line the command refuses with status 2, leaving no file. The
/// words "LAUNCHER", "OUTPUT" and "MISSING" stand for a launcher image, the
/// output to write and a file that does not exist.
struct Refusal {
  std::vector<std::string> args;
  std::string message;  // a part of standard error
};

inline std::vector<Refusal> Refusals() {
  return {
      {{"write", "LAUNCHER", "OUTPUT", "novalue"}, "expected KEY=VALUE"},
      {{"write", "LAUNCHER", "OUTPUT", "=value"}, "empty key"},
      {{"write", "LAUNCHER", "OUTPUT", "k=1", "k=2"}, "key \"k\" given twice"},
      {{"write", "MISSING", "OUTPUT", "k=1"}, "cannot open"},
      {{"write", "LAUNCHER", "LAUNCHER", "k=1"}, "same file"},
      {{"write", "LAUNCHER"}, "usage:"},
      {{"frobnicate"}, "usage:"},
  };
}

/// A file whose launch data `dump` refuses with status 1, and the launcher's
/// own reason, which it prints.
struct BadFile {
  std::string bytes;
  std::string reason;
};

inline std::vector<BadFile> BadFiles() {
  return {
      {std::string("MZ") + std::string(8, '\0'), "No data appended, cannot launch anything!"},
      {"short", "fewer than the 8 of a launch data size"},
      {"abc" + SizeTrailer(4), "is larger than the 3 bytes"},
      {SizeTrailer(-1), "Launch data size -1 is negative"},
      {std::string("x=1\0noeq", 8) + SizeTrailer(8), "Cannot find equal symbol in line: noeq"},
      {"=v" + SizeTrailer(2), "Key is empty string in line: =v"},
      {std::string("k=1\0k=2", 7) + SizeTrailer(7), "Duplicated launch info key: k"},
  };
}

}  // namespace wharf::testing

#endif  // WHARF_TEST_LAUNCHDATA_CASES_H_
