// The base of the three language launchers: runfiles discovery, the MANIFEST,
// launch data lookups, Rlocation, and starting the child process.
#ifndef WHARF_LAUNCHER_LAUNCHER_H_
#define WHARF_LAUNCHER_LAUNCHER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "launcher/launch_data_file.h"
#include "launcher/portable/runfile_map.h"
#include "src/main/cpp/util/file_io.h"

namespace wharf::launcher {

using ExitCode = uint32_t;

class BinaryLauncherBase {
 public:
  /// Finds the runfiles and loads the MANIFEST; ends the process on errors.
  BinaryLauncherBase(const LaunchInfoMap& launch_info, const std::wstring& launcher_path,
                     int argc, wchar_t** argv);
  virtual ~BinaryLauncherBase() = default;
  BinaryLauncherBase(const BinaryLauncherBase&) = delete;
  BinaryLauncherBase& operator=(const BinaryLauncherBase&) = delete;

  /// Runs the target and returns its exit code.
  virtual ExitCode RunTarget() = 0;

 protected:
  /// The value of `key`; the process ends if it is absent.
  std::wstring RequireLaunchValue(const char* key) const;
  /// The value of `key`, or empty if it is absent.
  std::wstring LaunchValueOrEmpty(const char* key) const;
  /// The launcher's own path.
  std::wstring LauncherPath() const { return own_path; }
  /// Every argument of the launcher process, the program name first.
  const std::vector<std::wstring>& LauncherArgs() const { return launcher_args; }
  /// The interpreter named by launch-data `key`: a bare `bare_name` (with or
  /// without ".exe") is looked up along PATH alone, anything else in the
  /// runfiles. The process ends if that finds no file. `named_file` tells
  /// that the launch data named the file (it was not found on PATH).
  std::wstring ResolveInterpreter(const char* key, const wchar_t* bare_name, bool* named_file) const;
  /// The launcher path with ".exe" ensured, ".runfiles", "\" separators.
  std::wstring BinaryRunfilesDir() const;
  /// The real path of a runfile; the process ends if the MANIFEST lacks it.
  std::wstring Rlocation(const std::wstring& path, bool workspace_qualified) const;
  /// Starts `executable` with `arguments` (in command-line form), waits and
  /// returns its exit code; prints instead for "--print_launcher_command".
  ExitCode RunChildProcess(const std::wstring& executable,
                           const std::vector<std::wstring>& arguments, bool no_window);

 private:
  friend struct BinaryLauncherBaseTesting;
  /// The MANIFEST the candidates lead to first, in its absolute "\\?\" form.
  static bool LocateManifestFile(const std::wstring& path, std::wstring* manifest);
  static std::wstring GetRunfilesDir(const std::wstring& path);
  /// Maps and reads the MANIFEST at `absolute`.
  void LoadRunfileMap(const std::wstring& absolute);
  void ExportRunfilesEnvironment() const;

  const std::wstring own_path;
  const LaunchInfoMap& info_map;
  std::wstring manifest_path;
  std::wstring runfiles_root;
  std::vector<std::wstring> launcher_args;
  std::wstring workspace_name;
  cobalt_util::MappedFile manifest_bytes;  // what runfile_map reads
  RunfileMap runfile_map;
  bool symlink_runfiles_enabled;
};

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_LAUNCHER_H_
