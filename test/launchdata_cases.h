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
/// output to write and a file that does not exist; "COPY" and "SIGNED" for
/// a launcher image with launch data and one with a signature (SignedImage).
struct Refusal {
  std::vector<std::string> args;
  std::string message;  // a part of standard error
};

inline std::vector<Refusal> Refusals() {
  const std::vector<std::string> python = {"write", "LAUNCHER", "OUTPUT", "binary_type=Python", "workspace_name=ws",
                                           "symlink_runfiles_enabled=0"};
  const std::vector<std::string> bash = {"write", "LAUNCHER", "OUTPUT", "binary_type=Bash", "workspace_name=ws",
                                         "symlink_runfiles_enabled=0"};
  const std::vector<std::string> java = {"write", "LAUNCHER", "OUTPUT", "binary_type=Java", "workspace_name=ws",
                                         "symlink_runfiles_enabled=0"};
  const auto with = [](std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  return {
      // Launch data that every launcher would reject when the copy runs.
      {{"write", "LAUNCHER", "OUTPUT"}, "no entries"},
      {{"write", "LAUNCHER", "OUTPUT", "workspace_name=ws"}, "key \"binary_type\" is missing"},
      {{"write", "LAUNCHER", "OUTPUT", "binary_type=python"}, "binary_type \"python\" is none of Python, Bash and Java"},
      {{"write", "LAUNCHER", "OUTPUT", "binary_type=Java", "symlink_runfiles_enabled=0"},
       "key \"workspace_name\" is missing: a Java target needs it"},
      {python, "key \"python_bin_path\" is missing: a Python target needs it"},
      {with(python, {"python_bin_path=python", "python_file_short_path="}),
       "key \"use_zip_file\" is missing: a Python target needs it without python_file_short_path"},
      // Each key a type requires, missing alone.
      {with(bash, {"bash_bin_path=bash"}), "key \"bash_file_rlocationpath\" is missing: a Bash target needs it"},
      {with(bash, {"bash_file_rlocationpath=ws/t.sh"}), "key \"bash_bin_path\" is missing: a Bash target needs it"},
      {with(java, {"java_bin_path=ws/java", "java_start_class=Main"}),
       "key \"jvm_flags\" is missing: a Java target needs it"},
      {with(java, {"java_bin_path=ws/java", "jvm_flags="}),
       "key \"java_start_class\" is missing: a Java target needs it"},
      {with(java, {"java_start_class=Main", "jvm_flags="}),
       "key \"java_bin_path\" is missing: a Java target needs it"},
      // A launcher that is not one to copy.
      {{"write", "COPY", "OUTPUT", "k=1"}, "already carries launch data"},
      {{"write", "SIGNED", "OUTPUT", "k=1"}, "it is signed"},
      {{"write", "LAUNCHER", "OUTPUT", "novalue"}, "expected KEY=VALUE"},
      {{"write", "LAUNCHER", "OUTPUT", "=value"}, "empty key"},
      {{"write", "LAUNCHER", "OUTPUT", "k=1", "k=2"}, "key \"k\" given twice"},
      {{"write", "MISSING", "OUTPUT", "k=1"}, "cannot open"},
      {{"write", "LAUNCHER", "LAUNCHER", "k=1"}, "same file"},
      {{"write", "LAUNCHER"}, "usage:"},
      {{"frobnicate"}, "usage:"},
  };
}

/// A small PE32+ image whose security entry names a certificate table at its
/// end, as a signed launcher's does.
inline std::string SignedImage() {
  std::string image(512, '\0');
  image[0] = 'M', image[1] = 'Z';
  image[0x3C] = 0x40;  // the PE header
  image.replace(0x40, 4, std::string("PE\0\0", 4));
  image[0x40 + 20] = static_cast<char>(240);  // the optional header's size
  const size_t optional = 0x40 + 24;
  image[optional] = 0x0B, image[optional + 1] = 0x02;  // PE32+
  image[optional + 108] = 16;                           // directories
  const size_t security = optional + 112 + 4 * 8;
  image[security] = static_cast<char>(0xF0), image[security + 1] = 0x01;  // the table at 496
  image[security + 4] = 16;                                              // of 16 bytes
  return image;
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

/// A sparse file of 8 TiB whose trailer claims a block of all but its last 8
/// bytes, and the reason `dump` refuses it with: no launch data is that
/// large, and nothing is allocated for it.
constexpr uint64_t kSparseFileSize = uint64_t{8} << 40;
constexpr char kSparseFileReason[] =
    "Launch data size 8796093022200 is larger than the 1073741824 bytes that launch data can have";

/// The longest name a Linux or Windows file may have (255 bytes, or UTF-16
/// units), which a written OUTPUT may have too.
inline std::string LongestName() { return std::string(251, 'n') + ".exe"; }

}  // namespace wharf::testing

#endif  // WHARF_TEST_LAUNCHDATA_CASES_H_
