// The base of the three language launchers: runfiles discovery, the MANIFEST,
// launch data lookups, Rlocation, and starting the child process.
#ifndef WHARF_LAUNCHER_LAUNCHER_H_
#define WHARF_LAUNCHER_LAUNCHER_H_

#include <cstdint>
#include <vector>

#include "launcher/launch_data_file.h"
#include "launcher/files.h"
#include "launcher/portable/command_line.h"
#include "launcher/portable/runfile_map.h"
#include "src/main/cpp/util/file_io.h"
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/span.h"

namespace wharf::launcher {

using ExitCode = uint32_t;

/// Whose "--print_launcher_command" a child's words hold: the launcher's (a
/// Python or Java target prints its command instead of running it) or the
/// script's (a Bash target hands it on, as every other word).
enum class PrintFlag { kLaunchers, kScripts };

class BinaryLauncherBase {
 public:
  /// Finds the runfiles and loads the MANIFEST; ends the process on errors.
  BinaryLauncherBase(const LaunchInfoMap& launch_info, const WString& launcher_path,
                     int argc, wchar_t** argv);
  virtual ~BinaryLauncherBase() = default;
  BinaryLauncherBase(const BinaryLauncherBase&) = delete;
  BinaryLauncherBase& operator=(const BinaryLauncherBase&) = delete;

  /// Runs the target and returns its exit code.
  virtual ExitCode RunTarget() = 0;

 protected:
  /// The value of `key`, UTF-8 as the launch data holds it; the process
  /// ends if it is absent.
  const String& RequireLaunchValue(const char* key) const;
  /// The same as wide text, for what is passed on as text, not looked up.
  WString RequireWideLaunchValue(const char* key) const;
  /// The value of `key`, or empty if it is absent.
  std::string_view LaunchValueOrEmpty(const char* key) const;
  /// The launcher's own path.
  const WString& LauncherPath() const { return own_path; }
  /// Every argument of the launcher process, the program name first.
  const std::vector<WString>& LauncherArgs() const { return launcher_args; }
  /// The arguments after the launcher's own name.
  Span<WString> UserArgs() const { return Span<WString>(launcher_args).Tail(1); }
  /// The interpreter named by launch-data `key`: a bare `bare_name` (with or
  /// without ".exe") is looked up along PATH alone, anything else in the
  /// runfiles. The process ends if that finds no file. `named_file` tells
  /// that the launch data named the file (it was not found on PATH).
  WString ResolveInterpreter(const char* key, const wchar_t* bare_name, bool* named_file) const;
  /// The launcher path with ".exe" ensured, ".runfiles", "\" separators.
  WString BinaryRunfilesDir() const;
  /// True if runfiles are found in a directory (no MANIFEST, one with no
  /// lines, or symlinked runfiles): the child is told RUNFILES_DIR, so that
  /// its runfiles library finds what the launcher found.
  bool UsesRunfilesDirectory() const { return symlink_runfiles_enabled || runfile_map.empty(); }
  /// The runfiles directory the launcher joins runfile paths to.
  const WString& RunfilesRoot() const { return runfiles_root; }
  /// The real path of a runfile, given in UTF-8 as the launch data and the
  /// MANIFEST hold it: it becomes wide once, as the path found. The process
  /// ends if the MANIFEST lacks it.
  WString Rlocation(std::string_view path, bool workspace_qualified) const;
  /// Starts `executable` with `arguments`, quoted by `quoting` into its
  /// command line, waits and returns its exit code; prints the program and
  /// the quoted arguments instead when the flag is the launcher's and one of
  /// the raw words is "--print_launcher_command".
  ExitCode RunChildProcess(const WString& executable, const ChildArguments& arguments, Quoting quoting,
                           PrintFlag print_flag);

 private:
  friend struct BinaryLauncherBaseTesting;
  /// The MANIFEST the candidates lead to first, in its absolute "\\?\" form.
  /// `source` gets what named it, as a message says it.
  static bool LocateManifestFile(const WString& path, AbsolutePath* manifest, const wchar_t** source);
  static WString GetRunfilesDir(const WString& path);
  /// Maps and reads the MANIFEST at `absolute`.
  void LoadRunfileMap(const AbsolutePath& absolute);
  void ExportRunfilesEnvironment() const;
  /// The lookup of `lookup` (UTF-8) found nothing in the MANIFEST.
  [[noreturn]] void RlocationFailed(const char* lookup) const;

  const WString own_path;
  const LaunchInfoMap& info_map;
  WString manifest_path;
  const wchar_t* manifest_source = L"";  // what named manifest_path, for messages
  WString runfiles_root;  // what runfile paths are joined to, and the child is told
  std::vector<WString> launcher_args;
  String workspace_name;  // UTF-8, joined to runfile paths for lookups
  cobalt_util::MappedFile manifest_bytes;  // what runfile_map reads
  RunfileMap runfile_map;
  bool symlink_runfiles_enabled;
};

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_LAUNCHER_H_
