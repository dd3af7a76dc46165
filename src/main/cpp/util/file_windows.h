// Directories: the current one (and paths made absolute against it), final
// paths, making, listing and walking directories. (Files are file_io.h,
// junctions and long paths src/main/native/windows/file.h.)
#ifndef COBALT_UTIL_FILE_WINDOWS_H_
#define COBALT_UTIL_FILE_WINDOWS_H_

#include <cstdint>
#include <vector>

#include "src/main/cpp/util/portable/path_windows.h"
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/zstring_view.h"

namespace cobalt_util {

/// The process's current directory, lowercased; exits with 36 on failure.
WString CurrentDirectoryW();
/// The process's current directory as a WorkingDirectory.
const WorkingDirectory& ProcessWorkingDirectory();

/// AsWindowsPath against the process's current directory.
bool AsWindowsPath(const WString& path, WString* result, String* error);
/// MakeAbsoluteWindowsPath against the process's current directory.
bool MakeAbsoluteWindowsPath(const WString& path, AbsolutePath* result, String* error);

/// The final path of the existing file or directory at `path`:
/// every link on the way resolved, as GetFinalPathNameByHandleW gives it,
/// without a namespace prefix ("c:\x", "\\server\share\x"). False, with
/// GetLastError() set, if it cannot be had.
bool FinalPathW(const AbsolutePath& path, WString* final_path);

/// Creates the directory and its missing parents; true if it exists after.
/// A path with no Windows form ends the process with status 36.
bool MakeDirectoriesW(const WString& path);

/// Creates the directory at `path`, which must not exist yet.
bool MakeNewDirectoryW(const AbsolutePath& path);

/// One entry of a directory listing.
struct DirectoryEntryW {
  WString name;
  uint32_t attributes = 0;  // FILE_ATTRIBUTE_* bits
  /// A directory, or a junction or link to one (what a reader of files
  /// through it sees).
  bool IsDirectory() const { return (attributes & kAttributeDirectory) != 0; }
  /// A directory that is no junction or link: what removing a tree enters.
  bool IsPlainDirectory() const { return IsDirectory() && (attributes & kAttributeReparsePoint) == 0; }
  static constexpr uint32_t kAttributeDirectory = 0x10;     // FILE_ATTRIBUTE_DIRECTORY
  static constexpr uint32_t kAttributeReparsePoint = 0x400;  // FILE_ATTRIBUTE_REPARSE_POINT
};

/// Appends the entries of the directory at `path` (absolute, in its Windows
/// form, with the "\\?\" prefix or without: it is added), "." and ".."
/// left out; false, with GetLastError() telling why, if it cannot be listed.
bool ListDirectoryW(std::wstring_view path, std::vector<DirectoryEntryW>* entries);

/// Receives the entries of a directory.
class DirectoryEntryConsumerW {
 public:
  virtual ~DirectoryEntryConsumerW() = default;
  /// One entry: its full path, and whether it is a plain directory.
  virtual void OnEntry(const WString& path, bool is_directory) = 0;
};

/// Reports every entry of the directory but "." and ".." to `consumer`,
/// from one listing (ListDirectoryW). A path with no Windows form ends the
/// process with status 36.
void ForEachDirectoryEntryW(const WString& path, DirectoryEntryConsumerW* consumer);

/// For each of `paths` (absolute, lowercased), whether it names an existing
/// directory. Paths that share a parent are answered from one listing of it
/// (names compared in ASCII lower case), the others each by itself.
std::vector<bool> WhichAreDirectoriesW(const std::vector<WString>& paths);

/// Collects the non-directories (junctions included) below a directory.
class DirectoryTreeWalkerW : public DirectoryEntryConsumerW {
 public:
  using WalkFunction = void (*)(const WString&, DirectoryEntryConsumerW*);
  DirectoryTreeWalkerW(std::vector<WString>* files, WalkFunction walk)
      : files_(files), walk_(walk) {}
  /// Descends into plain directories, appends everything else.
  void OnEntry(const WString& path, bool is_directory) override;

 private:
  std::vector<WString>* files_;
  WalkFunction walk_;
};

/// Appends every non-directory and reparse point below `path` to `files`.
void CollectFilesUnderW(const WString& path, std::vector<WString>* files);

}  // namespace cobalt_util

#endif  // COBALT_UTIL_FILE_WINDOWS_H_
