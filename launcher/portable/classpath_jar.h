// The classpath jar of a Java launch: which junctions it needs, its
// Class-Path text, the manifest and the archive's bytes. Portable code.
#ifndef WHARF_LAUNCHER_PORTABLE_CLASSPATH_JAR_H_
#define WHARF_LAUNCHER_PORTABLE_CLASSPATH_JAR_H_

#include <vector>

#include "launcher/portable/path_util.h"
#include "src/main/cpp/util/portable/path_windows.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

/// One class-path entry, as the launcher found it.
struct ClassPathEntry {
  /// Lowercased when absolute; otherwise as resolved.
  WString path;
  bool absolute = false;
  /// The entry names an existing directory: a JVM reads a Class-Path URL as
  /// a directory only when it ends in "/".
  bool is_directory = false;
};

/// The jar's view of a class path.
struct ClassPathEntries {
  std::vector<ClassPathEntry> entries;  // is_directory still to be found
  /// Where the JVM looks for each entry (absolute, lowercased): what to ask
  /// whether it is a directory.
  std::vector<WString> probes;
  /// The first absolute entry with no Windows form, and why; empty if none.
  WString error_path;
  String error;
};

/// The entries of `class_path` (as resolved) for a jar in a run directory:
/// an absolute entry in its lowercased Windows form (a rooted one on the
/// drive of `cwd`); a relative one, which names a place below the launcher's
/// directory `launcher_dir` (absolute, lowercased), as seen from the run
/// directory (`from_run` in front). Stops at the first entry with no Windows
/// form.
ClassPathEntries ClassPathEntriesOf(const std::vector<WString>& class_path, const cobalt_util::PathKey& launcher_dir,
                                    const WString& from_run, const cobalt_util::WorkingDirectory& cwd);

/// A junction to make before the JVM starts: at `name`, leading to `target`.
struct PlannedJunction {
  WString name;
  WString target;
  bool operator==(const PlannedJunction& o) const { return name == o.name && target == o.target; }
};

enum class ClassPathPlanError { kNone, kRelativePath, kLoneSurrogate };

struct ClassPathPlan {
  /// "Class-Path:" and, for each entry, a space and its URL.
  String class_path_text;
  /// One junction a directory on another drive than the jar's, numbered
  /// from 0 beside the jar in the order of first use.
  std::vector<PlannedJunction> junctions;
  ClassPathPlanError error = ClassPathPlanError::kNone;
  /// For kRelativePath: why, and the two paths; for kLoneSurrogate: the entry.
  RelativePathResult relative_result = RelativePathResult::kOk;
  WString error_path, error_base;
};

/// The Class-Path text and the junctions for `entries`, given the jar's
/// directory (lowercased, absolute), where its junctions go too. An absolute
/// entry is written relative to the jar's directory, through a junction when
/// it is on another drive; a relative one (relative to the jar's directory
/// already) is written as it is. Stops at the first entry that has no
/// relative path or no UTF-8 form.
ClassPathPlan PlanClassPath(const std::vector<ClassPathEntry>& entries, const cobalt_util::PathKey& jar_dir);

/// An entry as a Class-Path URL: unreserved ASCII kept, "\" as "/", all else
/// percent-encoded UTF-8. False if the entry holds a lone surrogate.
bool EncodeClassPathEntry(const WString& entry, String* encoded);

/// The manifest's bytes for a Class-Path text: "Manifest-Version: 1.0", then
/// the text cut every 71 characters, continuation lines starting with a
/// space, every line ended by CR LF.
String ManifestFileBytes(const String& class_path_text);

/// A ZIP archive holding only META-INF/MANIFEST.MF with `manifest`, stored
/// uncompressed, dated 1980-01-01: the same manifest gives the same bytes.
String ClasspathJarBytes(const String& manifest);

/// The ZIP format's CRC-32 of `bytes`.
uint32_t Crc32(const String& bytes);

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PORTABLE_CLASSPATH_JAR_H_
