#include "launcher/launcher.h"

#include <memory>

#include "launcher/portable/command_line.h"
#include "launcher/launcher_util.h"
#include "launcher/messages.h"
#include "launcher/process.h"
#include "src/main/cpp/util/file_io.h"
#include "src/main/cpp/util/file_windows.h"
#include "src/main/cpp/util/portable/path_windows.h"
#include "src/main/cpp/util/strings.h"
#include "src/main/cpp/util/portable/utf8.h"
#include "src/main/cpp/util/windows_h.h"

namespace wharf::launcher {
namespace {

std::wstring Replace(std::wstring s, wchar_t from, wchar_t to) {
  for (wchar_t& c : s) {
    if (c == from) c = to;
  }
  return s;
}

// An environment value without a "\\?\" prefix: joined with "/MANIFEST" or
// with forward slashes, a prefixed path would read as a network path.
bool ReadPathVariable(const wchar_t* name, std::wstring* value) {
  if (!ReadEnvironmentVariable(name, value)) return false;
  *value = cobalt_util::SkipNamespacePrefix(value->c_str());
  return true;
}

std::string CanonicalUtf8(const std::string& bytes) {
  return cobalt_util::WstringToCstring(cobalt_util::CstringToWstring(bytes));
}

}  // namespace

BinaryLauncherBase::BinaryLauncherBase(const LaunchInfoMap& launch_info,
                                       const std::wstring& launcher_path, int argc,
                                       wchar_t** argv)
    : own_path(launcher_path), info_map(launch_info), symlink_runfiles_enabled(false) {
  std::wstring manifest;
  if (LocateManifestFile(own_path, &manifest)) manifest_path = Replace(manifest, L'\\', L'/');
  runfiles_root = GetRunfilesDir(own_path);
  workspace_name = RequireLaunchValue("workspace_name");
  symlink_runfiles_enabled = RequireLaunchValue("symlink_runfiles_enabled") == L"1";
  launcher_args.assign(argv, argv + argc);
  if (!manifest_path.empty()) LoadRunfileMap(manifest_path);
}

std::wstring BinaryLauncherBase::RequireLaunchValue(const char* key) const {
  const auto it = info_map.find(key);
  if (it == info_map.end()) {
    FatalLauncherError("Cannot find key \"%hs\" from launch data.\n", key);
  }
  return it->second;
}

std::wstring BinaryLauncherBase::LaunchValueOrEmpty(const char* key) const {
  const auto it = info_map.find(key);
  return it == info_map.end() ? std::wstring() : it->second;
}

std::wstring BinaryLauncherBase::ResolveInterpreter(const char* key, const wchar_t* bare_name,
                                                    bool* found) const {
  std::wstring path = RequireLaunchValue(key);
  if (WithoutExeSuffix(path) != bare_name) path = Rlocation(path, true);
  *found = IsExistingFile(path);
  return *found ? path : std::wstring(bare_name) + L".exe";
}

std::wstring BinaryLauncherBase::BinaryRunfilesDir() const {
  return Replace(WithExeSuffix(own_path) + L".runfiles", L'/', L'\\');
}

bool BinaryLauncherBase::LocateManifestFile(const std::wstring& path, std::wstring* manifest) {
  std::wstring value;
  if (ReadPathVariable(L"RUNFILES_MANIFEST_FILE", &value) && IsExistingFile(value)) {
    *manifest = value;
    return true;
  }
  if (ReadPathVariable(L"RUNFILES_DIR", &value) && IsExistingFile(value + L"/MANIFEST")) {
    *manifest = value + L"/MANIFEST";
    return true;
  }
  const std::wstring runfiles = WithExeSuffix(path) + L".runfiles";
  for (const wchar_t* suffix : {L"/MANIFEST", L"_manifest"}) {
    if (IsExistingFile(runfiles + suffix)) {
      *manifest = runfiles + suffix;
      return true;
    }
  }
  return false;
}

std::wstring BinaryLauncherBase::GetRunfilesDir(const std::wstring& path) {
  std::wstring dir;
  if (!ReadPathVariable(L"RUNFILES_DIR", &dir)) dir = WithExeSuffix(path) + L".runfiles";
  if (!cobalt_util::IsAbsolutePathW(dir)) dir = cobalt_util::CurrentDirectoryW() + L"\\" + dir;
  std::wstring normalized;
  if (!LowercaseWindowsPath(dir, &normalized)) FatalLauncherError("GetRunfilesDir Failed");
  return normalized;
}

void BinaryLauncherBase::LoadRunfileMap(const std::wstring& manifest) {
  // Mapped rather than copied: a MANIFEST can be hundreds of megabytes and is
  // read once, front to back.
  if (!manifest_bytes.Open(AbsolutePathOrExit(manifest))) {
    FatalLauncherError("Couldn't open MANIFEST file: %s", manifest.c_str());
  }
  std::string bad_line;
  if (!runfile_map.Load(std::string_view(manifest_bytes.data(), manifest_bytes.size()), CanonicalUtf8,
                        RandomHashKey(manifest_bytes.size()), &bad_line)) {
    FatalLauncherError("Wrong MANIFEST format at line: %s",
                       cobalt_util::CstringToWstring(bad_line).c_str());
  }
}

std::wstring BinaryLauncherBase::Rlocation(const std::wstring& path,
                                           bool workspace_qualified) const {
  if (cobalt_util::IsAbsolutePathW(path)) return path;
  std::wstring lookup;
  if (path.compare(0, 3, L"../") == 0) {
    lookup = path.substr(3);
  } else if (!workspace_qualified) {
    lookup = workspace_name + L"/" + path;
  } else {
    lookup = path;
  }
  if (runfile_map.empty()) return runfiles_root + L"/" + lookup;
  std::string key;
  std::string_view real_path;
  // A lone surrogate has no UTF-8 form, and no MANIFEST line decodes to one.
  if (!cobalt_util::WideToUtf8Exact(lookup, &key) || !runfile_map.Find(key, &real_path)) {
    FatalLauncherError("Rlocation failed on %s, path doesn't exist in MANIFEST file",
                       lookup.c_str());
  }
  return cobalt_util::CstringToWstring(std::string(real_path));
}

void BinaryLauncherBase::ExportRunfilesEnvironment() const {
  if (symlink_runfiles_enabled || manifest_path.empty()) {
    WriteEnvironmentVariable(L"RUNFILES_DIR", runfiles_root);
  } else {
    WriteEnvironmentVariable(L"RUNFILES_MANIFEST_ONLY", L"1");
    WriteEnvironmentVariable(L"RUNFILES_MANIFEST_FILE", manifest_path);
  }
}

ExitCode BinaryLauncherBase::RunChildProcess(const std::wstring& executable,
                                             const std::vector<std::wstring>& arguments,
                                             bool no_window) {
  for (const std::wstring& argument : arguments) {
    if (argument != L"--print_launcher_command") continue;
    std::wstring text = executable + L"\n";
    for (const std::wstring& a : arguments) text += a + L"\n";
    PrintToStdout(text);
    return 0;
  }
  ExportRunfilesEnvironment();
  const std::wstring command_line = BuildCommandLineText(executable, arguments);
  if (command_line.size() > kMaxCommandLineLength) {
    FatalLauncherError("Command line too long: %s", command_line.c_str());
  }
  return StartChildAndWait(command_line, no_window);
}

}  // namespace wharf::launcher
