#include "launcher/launcher.h"
#include "launcher/portable/names.h"

#include <memory>

#include "launcher/portable/command_line.h"
#include "launcher/environment.h"
#include "launcher/files.h"
#include "launcher/random_values.h"
#include "launcher/messages.h"
#include "launcher/process.h"
#include "src/main/cpp/util/file_io.h"
#include "src/main/cpp/util/file_windows.h"
#include "src/main/cpp/util/portable/path_windows.h"
#include "src/main/cpp/util/strings.h"
#include "src/main/cpp/util/portable/utf8.h"
#include "src/main/cpp/util/windows_h.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {
namespace {

WString Replace(WString s, wchar_t from, wchar_t to) {
  for (wchar_t& c : s) {
    if (c == from) c = to;
  }
  return s;
}

// An environment value without a "\\?\" prefix: joined with "/MANIFEST" or
// with forward slashes, a prefixed path would read as a network path.
bool ReadPathVariable(const wchar_t* name, WString* value) {
  if (!ReadEnvironmentVariable(name, value)) return false;
  *value = cobalt_util::SkipNamespacePrefix(value->c_str());
  return true;
}

// True if `value` is `bare_name` itself, with or without ".exe" (in any
// letter case): a program looked up along PATH, not a file named.
bool NamesBareProgram(std::string_view value, const wchar_t* bare_name) {
  size_t i = 0;
  for (; bare_name[i] != L'\0'; ++i) {
    if (i >= value.size() || value[i] != bare_name[i]) return false;
  }
  const std::string_view rest = value.substr(i);
  if (rest.size() != 4) return rest.empty();
  for (size_t k = 0; k < 4; ++k) {
    if (cobalt_util::AsciiLowercase(static_cast<unsigned char>(rest[k])) != L".exe"[k]) return false;
  }
  return true;
}

}  // namespace

BinaryLauncherBase::BinaryLauncherBase(const LaunchInfoMap& launch_info,
                                       const WString& launcher_path, int argc,
                                       wchar_t** argv)
    : own_path(launcher_path), info_map(launch_info), symlink_runfiles_enabled(false) {
  AbsolutePath manifest;
  // Absolute, as the child is told it: a child that changes directory keeps
  // its runfiles.
  if (LocateManifestFile(own_path, &manifest, &manifest_source)) manifest_path = Replace(manifest.Display(), L'\\', L'/');
  runfiles_root = GetRunfilesDir(own_path);
  workspace_name = RequireLaunchValue(kWorkspaceName);
  symlink_runfiles_enabled = RequireLaunchValue(kSymlinkRunfilesEnabled) == "1";
  launcher_args.assign(argv, argv + argc);
  if (!manifest_path.empty()) LoadRunfileMap(manifest);
}

const String& BinaryLauncherBase::RequireLaunchValue(const char* key) const {
  const auto it = info_map.find(key);
  if (it == info_map.end()) {
    FatalLauncherError("Cannot find key \"%s\" from launch data.\n", key);
  }
  return it->second;
}

WString BinaryLauncherBase::RequireWideLaunchValue(const char* key) const {
  return cobalt_util::CstringToWstring(RequireLaunchValue(key));
}

std::string_view BinaryLauncherBase::LaunchValueOrEmpty(const char* key) const {
  const auto it = info_map.find(key);
  return it == info_map.end() ? std::string_view() : std::string_view(it->second);
}

WString BinaryLauncherBase::ResolveInterpreter(const char* key, const wchar_t* bare_name,
                                                    bool* named_file) const {
  const String& value = RequireLaunchValue(key);
  *named_file = !NamesBareProgram(value, bare_name);
  if (*named_file) {
    const WString path = Rlocation(value, true);
    if (!IsExistingFile(path)) {
      FatalLauncherError("The interpreter %s=%s resolves to %ls, which is not an existing file", key,
                         value.c_str(), path.c_str());
    }
    return path;
  }
  // Started by its full path, so that the system searches nowhere else: its
  // own search would try the launcher's and the working directory first.
  const WString file_name = WString(bare_name) + L".exe";
  WString found, path_value;
  if (!FindOnPath(file_name, &found, &path_value)) {
    if (path_value.empty()) FatalLauncherError("Cannot find %ls: PATH is empty or not set", file_name.c_str());
    FatalLauncherError("Cannot find %ls in any directory on PATH: %ls", file_name.c_str(), path_value.c_str());
  }
  return found;
}

WString BinaryLauncherBase::BinaryRunfilesDir() const {
  return Replace(WithExeSuffix(own_path) + L".runfiles", L'/', L'\\');
}

bool BinaryLauncherBase::LocateManifestFile(const WString& path, AbsolutePath* manifest, const wchar_t** source) {
  // Each candidate's absolute form, made once: it is also what is opened.
  const auto found = [manifest](const WString& candidate) {
    *manifest = AbsolutePathOrExit(candidate);
    return IsFileAt(*manifest);
  };
  WString value;
  // The variables' names are the texts they are read by.
  *source = kRunfilesManifestFile;
  if (ReadPathVariable(*source, &value) && found(value)) return true;
  *source = kRunfilesDir;
  if (ReadPathVariable(*source, &value) && found(value + L"/MANIFEST")) return true;
  *source = L"the launcher";  // its own path, with ".runfiles"
  const WString runfiles = WithExeSuffix(path) + L".runfiles";
  for (const wchar_t* suffix : {L"/MANIFEST", L"_manifest"}) {
    if (found(runfiles + suffix)) return true;
  }
  *manifest = AbsolutePath();
  return false;
}

WString BinaryLauncherBase::GetRunfilesDir(const WString& path) {
  WString dir;
  if (!ReadPathVariable(kRunfilesDir, &dir)) dir = WithExeSuffix(path) + L".runfiles";
  if (!cobalt_util::IsAbsolutePathW(dir)) dir = cobalt_util::CurrentDirectoryW() + L"\\" + dir;
  // The directory the launcher joins runfile paths to and tells the child,
  // in its lowercased Windows form.
  return PathKeyOrExit(dir, "GetRunfilesDir Failed").text();
}

void BinaryLauncherBase::LoadRunfileMap(const AbsolutePath& absolute) {
  // Mapped rather than copied: a MANIFEST can be hundreds of megabytes and is
  // read once, front to back.
  if (!manifest_bytes.Open(absolute)) {
    FatalLauncherError("Couldn't open MANIFEST file: %ls", manifest_path.c_str());
  }
  String bad_line;
  const std::string_view bytes(manifest_bytes.data(), manifest_bytes.size());
  if (!runfile_map.Load(bytes, RandomHashKey(bytes.size()), &bad_line)) {
    // What Windows PowerShell 5.1's ">" and Out-File write: a byte-order
    // mark, or every other byte NUL.
    const unsigned char b0 = bytes.size() >= 2 ? bytes[0] : 1, b1 = bytes.size() >= 2 ? bytes[1] : 1;
    const bool utf16 = b1 == 0 || ((b0 ^ b1) == 1 && (b0 & 0xFE) == 0xFE);  // NUL, or FF FE or FE FF
    FatalLauncherError("Wrong MANIFEST format at line: %s\nLine %u of the MANIFEST file %ls%s", bad_line.c_str(),
                       static_cast<unsigned>(runfile_map.LineCount() + 1), manifest_path.c_str(),
                       utf16 ? "; it is UTF-16, not UTF-8" : "");
  }
}

WString BinaryLauncherBase::Rlocation(std::string_view path, bool workspace_qualified) const {
  if (cobalt_util::IsAbsolutePath(path)) return cobalt_util::CstringToWstring(path);
  const bool above = path.substr(0, 3) == "../";
  const String lookup = above || workspace_qualified ? String(path.substr(above ? 3 : 0)) : workspace_name + "/" + path;
  if (runfile_map.empty()) return runfiles_root + L"/" + cobalt_util::CstringToWstring(lookup);
  std::string_view real_path;
  size_t line = 0;
  if (!runfile_map.Find(lookup, &real_path, &line)) RlocationFailed(lookup.c_str());
  // Bytes that are not UTF-8 name no file: read with replacement characters,
  // the path would lead nowhere.
  const std::string_view text = runfile_map.LineText(line);
  if (!cobalt_util::IsValidUtf8(text)) {
    FatalLauncherError("Line %u of the MANIFEST file %ls is not valid UTF-8: %ls", static_cast<unsigned>(line + 1),
                       manifest_path.c_str(), cobalt_util::CstringToWstring(text).c_str());
  }
  // A writer that forgot to escape a backslash would get "C:\foo" right by
  // luck and "C:\new" silently wrong: an escape the form does not define
  // stops the run.
  if (!EscapesAreDefined(text)) {
    FatalLauncherError("Line %u of the MANIFEST file %ls holds an escape the escaped form does not define: %ls",
                       static_cast<unsigned>(line + 1), manifest_path.c_str(),
                       cobalt_util::CstringToWstring(text).c_str());
  }
  return cobalt_util::CstringToWstring(real_path);
}

void BinaryLauncherBase::RlocationFailed(const char* lookup) const {
  // A stale variable in the user's shell is the usual cause: say which file.
  FatalLauncherError("Rlocation failed on %s, path doesn't exist in MANIFEST file\nMANIFEST file %ls, named by %ls",
                     lookup, manifest_path.c_str(), manifest_source);
}

void BinaryLauncherBase::ExportRunfilesEnvironment() const {
  // The child sees one way to its runfiles: a parent's variables of the
  // other way would lead a runfiles library elsewhere.
  if (UsesRunfilesDirectory()) {
    WriteEnvironmentVariable(kRunfilesDir, runfiles_root);
    RemoveEnvironmentVariable(kRunfilesManifestOnly);
    RemoveEnvironmentVariable(kRunfilesManifestFile);
  } else {
    WriteEnvironmentVariable(kRunfilesManifestOnly, L"1");
    WriteEnvironmentVariable(kRunfilesManifestFile, manifest_path);
    RemoveEnvironmentVariable(kRunfilesDir);
  }
}

ExitCode BinaryLauncherBase::RunChildProcess(const WString& executable, const ChildArguments& arguments,
                                             Quoting quoting, PrintFlag print_flag) {
  // Decided on the raw words; they are quoted once, for what is printed or
  // for the command line.
  for (const WString& word : arguments.words) {
    if (print_flag != PrintFlag::kLaunchers || word != L"--print_launcher_command") continue;
    WString text = executable + L"\n";
    for (const WString& w : CommandLineWords(arguments, quoting)) text += w + L"\n";
    return PrintToStdout(text) ? 0 : 1;
  }
  ExportRunfilesEnvironment();
  const WString command_line = BuildCommandLine(executable, arguments, quoting);
  if (command_line.size() > kMaxCommandLineLength) {
    FatalLauncherError("Command line too long: %ls", command_line.c_str());
  }
  // A child that could not start has no status of its own: the launcher
  // ends with the system's error code instead.
  const ChildOutcome child = StartChildAndWait(command_line, executable.size());
  return child.ran ? child.exit_code : child.error;
}

}  // namespace wharf::launcher
