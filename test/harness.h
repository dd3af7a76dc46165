// End-to-end test support: temporary trees, launcher copies with launch
// data, running a program with its own environment and reading what it
// wrote, and the probe's reports.
#ifndef WHARF_TEST_HARNESS_H_
#define WHARF_TEST_HARNESS_H_

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wharf::testing {

/// The directory holding the test executables and probe.exe.
std::wstring TestBinDir();
/// A program of this build, beside the test directory (`file_name`), or
/// another build's that the environment variable `variable` names.
std::wstring BuiltProgram(const wchar_t* variable, const wchar_t* file_name);
/// The stripped launcher.exe of this build, or the one WHARF_LAUNCHER_EXE
/// names.
std::wstring LauncherExe();
/// The probe program.
std::wstring ProbeExe();
/// The value of a variable of this process, or "" when it is unset.
std::wstring ReadVariable(const wchar_t* name);
/// The root of a second drive ("D:\\") the tests may write in: the one
/// WHARF_TEST_OTHER_DRIVE names (the test kit's runner maps one, as subst
/// does); outside a kit, else D:, which the tree's Wine prefix maps; "" when
/// there is none.
std::wstring OtherDriveRoot();

std::string ToUtf8(std::wstring_view w);
/// "A".."Z" as "a".."z", as the launcher lowercases paths.
std::wstring Lower(std::wstring_view text);
std::wstring FromUtf8(const std::string& s);

std::string ReadFileBytes(std::wstring_view path_text);
void WriteFileBytes(std::wstring_view path_text, const std::string& bytes);
void CopyFileTo(std::wstring_view from_text, std::wstring_view to_text);
bool PathExists(std::wstring_view path_text);
/// The names in a directory, sorted, without "." and "..".
std::vector<std::wstring> ListDirectory(std::wstring_view dir_text);

/// A fresh directory under the temporary directory, removed with its tree.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::wstring& path() const { return path_; }
  /// path() + "\\" + relative; parent directories are created.
  std::wstring Make(std::wstring_view relative_text) const;
  /// Writes a file below path() and returns its full path.
  std::wstring Write(std::wstring_view relative, const std::string& bytes) const;

 private:
  std::wstring path_;
};

/// Writes a copy of launcher.exe with the given entries appended.
void WriteLauncherCopy(const std::wstring& path,
                       const std::vector<std::pair<std::string, std::wstring>>& entries);

/// Changes to the environment of a started program: a value, or nullopt to
/// remove the variable. A name that starts with "+" adds one more entry of
/// the name after it, after the first one: a block that holds a name twice,
/// as a parent that builds its own may pass.
using EnvChanges = std::map<std::wstring, std::optional<std::wstring>>;

struct RunResult {
  uint32_t exit_code = 0;
  std::string out;  // bytes written to standard output
  std::string err;  // bytes written to standard error
};

/// Called with the process handle of a program started suspended, before it
/// runs its first instruction.
using BeforeResume = std::function<void(void* process)>;

/// The error Wine sometimes gives a process start under load, before the
/// program runs (ERROR_INTERNAL_ERROR): starts are tried again on it.
constexpr uint32_t kWineStartFailure = 1359;

/// Runs `command_line` with standard output and error sent to files, and
/// standard input from NUL (or none at all: `no_input`).
RunResult RunCommandLine(const std::wstring& command_line, const EnvChanges& env = {},
                         const std::wstring& cwd = L"", const BeforeResume& before = nullptr,
                         bool no_input = false);
/// Starts `command_line` with its standard streams on NUL and returns its
/// process handle, which the caller closes.
void* StartCommandLine(const std::wstring& command_line, const EnvChanges& env = {});

/// Runs `exe` with `args`, each quoted by the usual Windows rules.
RunResult Run(const std::wstring& exe, const std::vector<std::wstring>& args = {},
              const EnvChanges& env = {}, const std::wstring& cwd = L"");

/// What the probe received, read from its PROBE_REPORT file.
struct ProbeReport {
  std::wstring command_line;
  std::vector<std::wstring> crt_args;
  std::vector<std::wstring> argv_args;
  std::wstring cwd;
  std::wstring module;  // its own path, as GetModuleFileNameW gave it
  std::map<std::wstring, std::wstring> env;  // names upper-cased
  std::vector<std::wstring> env_entries;  // "NAME=value", as the block holds them
  std::wstring stdin_read;  // what PROBE_READ_STDIN saw
  /// The value of an environment variable, or nullopt.
  std::optional<std::wstring> Env(const std::wstring& name) const;
  /// The values of every entry of `name` (in any letter case), in block order.
  std::vector<std::wstring> EnvEntries(const std::wstring& name) const;
};
ProbeReport ReadProbeReport(const std::wstring& path);

/// The probe's PID_FILE entries ("child" 12, "spawned" 13, ...) once it has
/// written "ready"; empty if it does not within ten seconds.
std::map<std::string, uint32_t> WaitForProbePids(const std::wstring& pid_file);

/// "LAUNCHER ERROR: " + text + CR LF, as the launcher writes to a file.
std::string LauncherErrorLine(const std::string& text);
/// The system's text for a Windows error code, as the launcher shows it:
/// without the line end the system puts after it.
/// The system's text for `code`, its "%1" filled with `insert`.
std::string SystemText(uint32_t code, const std::string& insert = std::string());

}  // namespace wharf::testing

#endif  // WHARF_TEST_HARNESS_H_
