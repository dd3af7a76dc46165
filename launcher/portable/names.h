// The names the launchers, launchdata and the runfiles readers share: every
// launch-data key, which binary type needs it and when, and every runfiles
// variable a launcher tells its child. One table: launchdata checks, helps
// and lists from it ("launchdata keys"), the launchers read their keys by
// these constants, and the readers' tests compare their names with it.
// Portable code.
#ifndef WHARF_LAUNCHER_PORTABLE_NAMES_H_
#define WHARF_LAUNCHER_PORTABLE_NAMES_H_

#include <cstdint>

namespace wharf::launcher {

inline constexpr const char* kBinaryType = "binary_type";
inline constexpr const char* kWorkspaceName = "workspace_name";
inline constexpr const char* kSymlinkRunfilesEnabled = "symlink_runfiles_enabled";
inline constexpr const char* kPythonBinPath = "python_bin_path";
inline constexpr const char* kPythonFileShortPath = "python_file_short_path";
inline constexpr const char* kUseZipFile = "use_zip_file";
inline constexpr const char* kBashBinPath = "bash_bin_path";
inline constexpr const char* kBashFileRlocationpath = "bash_file_rlocationpath";
inline constexpr const char* kJavaBinPath = "java_bin_path";
inline constexpr const char* kJavaStartClass = "java_start_class";
inline constexpr const char* kClasspath = "classpath";
inline constexpr const char* kJvmFlags = "jvm_flags";
inline constexpr const char* kJarBinPath = "jar_bin_path";

/// When a launcher needs a key.
enum class KeyNeed : uint8_t {
  kAlways,       // every launch of its binary type reads it: launchdata refuses a block without it
  kConditional,  // read in the case `condition` names
  kOptional,     // read when present
  kUnread,       // read by no launcher any more; a block that carries it stays valid
};

struct LaunchKey {
  const char* name;
  const char* binary_type;  // "Python", "Bash", "Java", or "" for every type
  KeyNeed need;
  const char* condition;    // for kConditional: when it is needed
  const char* meaning;
};

inline constexpr LaunchKey kLaunchKeys[] = {
    {kBinaryType, "", KeyNeed::kAlways, "", "Python, Bash or Java: the launcher that runs"},
    {kWorkspaceName, "", KeyNeed::kAlways, "", "the workspace's name, put before a runfile path that lacks one"},
    {kSymlinkRunfilesEnabled, "", KeyNeed::kAlways, "",
     "1: the child is told the runfiles directory even when a MANIFEST exists; anything else: not"},
    {kPythonBinPath, "Python", KeyNeed::kAlways, "",
     "the interpreter: python (found on PATH alone), an absolute path, or a runfile path with its repository "
     "name"},
    {kPythonFileShortPath, "Python", KeyNeed::kOptional, "", "the main file, relative to the workspace"},
    {kUseZipFile, "Python", KeyNeed::kConditional, "without python_file_short_path",
     "1: the main file is <name>.zip beside the launcher; anything else: <name> (the copy's name without .exe)"},
    {kBashBinPath, "Bash", KeyNeed::kAlways, "", "bash (found on PATH alone), an absolute path, or a runfile path"},
    {kBashFileRlocationpath, "Bash", KeyNeed::kAlways, "", "the script's runfile path, with its repository name"},
    {kJavaBinPath, "Java", KeyNeed::kAlways, "", "the java executable's runfile path, with its repository name"},
    {kJavaStartClass, "Java", KeyNeed::kAlways, "",
     "the main class; --print_javabin makes every run print the java path instead"},
    {kClasspath, "Java", KeyNeed::kConditional, "unless the run passes --singlejar",
     "runfile paths separated by ;"},
    {kJvmFlags, "Java", KeyNeed::kAlways, "", "JVM flags separated by tabs (may be empty)"},
    {kJarBinPath, "Java", KeyNeed::kUnread, "", "no longer read: the launcher writes the classpath jar itself"},
};

/// The variables a runfiles library reads, as a launcher tells them to its
/// child: RUNFILES_MANIFEST_FILE and RUNFILES_MANIFEST_ONLY=1 for a
/// MANIFEST, RUNFILES_DIR for a directory.
inline constexpr const wchar_t* kRunfilesManifestFile = L"RUNFILES_MANIFEST_FILE";
inline constexpr const wchar_t* kRunfilesManifestOnly = L"RUNFILES_MANIFEST_ONLY";
inline constexpr const wchar_t* kRunfilesDir = L"RUNFILES_DIR";
inline constexpr const wchar_t* kRunfilesVariables[] = {kRunfilesManifestFile, kRunfilesManifestOnly, kRunfilesDir};
/// A Java target's child is told this too: its runfiles directory.
inline constexpr const wchar_t* kJavaRunfiles = L"JAVA_RUNFILES";

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_PORTABLE_NAMES_H_
