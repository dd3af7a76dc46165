/*
 * Starts launchers and probe programs for the end-to-end tests and gathers what they leave behind:
 * exit codes, output streams, probe reports and pid files. A run builds an environment block,
 * opens inheritable standard handles, creates the process through one shared start function, and
 * then either waits and collects the result or hands the process handle to the caller. The rest
 * supports this: scratch directories removed with their object, launcher copies with launch data
 * appended, UTF-8 conversion, and builders for the exact error text a test expects. File reads,
 * writes and copies that fail throw std::runtime_error, while existence checks and listings report
 * a missing path as false or empty.
 */
#include "test/harness.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <sstream>
#include <stdexcept>

#include "src/main/cpp/util/scoped_handle.h"
#include "tools/launchdata/launchdata_lib.h"

namespace wharf::testing {
namespace {

std::wstring Quote(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    out.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
    slashes = 0;
    out.push_back(c);
  }
  out.append(2 * slashes, L'\\');
  return out + L"\"";
}

// Makes the key under which environment names are compared, since Windows ignores their case: Path
// and PATH both become PATH.
std::wstring Upper(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(c));
  return s;
}

// Deletes a directory and its contents depth first, because RemoveDirectoryW takes only empty
// directories. Failures are ignored, so cleanup goes as far as it can.
void RemoveTree(const std::wstring& dir) {
  WIN32_FIND_DATAW data;
  cobalt_util::ScopedFindHandle search(FindFirstFileW((dir + L"\\*").c_str(), &data));
  if (search.valid()) {
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = dir + L"\\" + name;
      // A junction or directory link is removed as a link and never entered; recursing into it
      // would delete the files it points to.
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
          !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        RemoveTree(child);
      } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveDirectoryW(child.c_str());
      } else {
        // DeleteFileW refuses a read-only file, so the attribute is cleared first.
        SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(search.get(), &data));
  }
  RemoveDirectoryW(dir.c_str());
}

// A new environment block: the current one with `changes` applied.
std::wstring EnvironmentBlock(const EnvChanges& changes) {
  // Being ordered by the upper-case name, the map also sorts the block, and a change to "path"
  // replaces an inherited "Path" instead of adding a second entry.
  std::map<std::wstring, std::pair<std::wstring, std::wstring>> vars;  // UPPER -> name, value
  if (wchar_t* env = GetEnvironmentStringsW()) {
    for (const wchar_t* p = env; *p; p += wcslen(p) + 1) {
      const std::wstring entry = p;
      // The search starts at index 1 because Windows keeps per-drive directories in entries whose
      // names begin with an equals sign, such as =C:=C:\dir. Searching from 0 would give them an
      // empty name.
      const size_t eq = entry.find(L'=', 1);
      if (eq == std::wstring::npos) continue;
      const std::wstring name = entry.substr(0, eq);
      vars[Upper(name)] = {name, entry.substr(eq + 1)};
    }
    FreeEnvironmentStringsW(env);
  }
  std::multimap<std::wstring, std::pair<std::wstring, std::wstring>> twins;  // UPPER -> name, value
  for (const auto& [name, value] : changes) {
    // A leading + asks for an additional entry of the same name instead of a replacement. With
    // PATH=a and +Path=b the child's block holds PATH=a followed by Path=b, which lets a test hand
    // over duplicate names. A change without a value removes the variable.
    if (!name.empty() && name[0] == L'+') {
      twins.emplace(Upper(name.substr(1)), std::make_pair(name.substr(1), value.value_or(L"")));
    } else if (value) {
      vars[Upper(name)] = {name, *value};
    } else {
      vars.erase(Upper(name));
    }
  }
  std::wstring block;
  const auto add = [&block](const std::pair<std::wstring, std::wstring>& entry) {
    block += entry.first + L"=" + entry.second;
    block.push_back(L'\0');
  };
  for (const auto& [key, entry] : vars) {
    add(entry);
    for (auto [twin, end] = twins.equal_range(key); twin != end; ++twin) add(twin->second);
  }
  // Twins whose name has no ordinary entry were not reached by the loop above, so they are added
  // here.
  for (const auto& [key, entry] : twins) {
    if (!vars.count(key)) add(entry);
  }
  // Each entry ends with its own NUL; this further one ends the block.
  block.push_back(L'\0');
  return block;
}

// Opens a file whose handle a child can inherit; without the TRUE in the security attributes the
// child's standard handles would be useless to it.
cobalt_util::ScopedFileHandle InheritableFile(const std::wstring& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
  return cobalt_util::ScopedFileHandle(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                   &sa, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

std::wstring TestBinDir() {
  wchar_t buffer[32768];
  const DWORD n = GetModuleFileNameW(nullptr, buffer, 32768);
  std::wstring path(buffer, n);
  return path.substr(0, path.find_last_of(L"\\/"));
}

// Finds a program under test: the path in the environment variable if it is set and fits,
// otherwise `file_name` in the parent of the test binary's directory. For tests in c:\out\test
// that is c:\out\launcher.exe.
std::wstring BuiltProgram(const wchar_t* variable, const wchar_t* file_name) {
  wchar_t other[32768];
  const DWORD n = GetEnvironmentVariableW(variable, other, 32768);
  // When the buffer is too small the call returns the size needed, so a result of 32768 or more
  // means nothing usable was written.
  if (n > 0 && n < 32768) return std::wstring(other, n);
  const std::wstring dir = TestBinDir();
  return dir.substr(0, dir.find_last_of(L"\\/")) + L"\\" + file_name;
}

// The end-to-end tests run against another build of the launcher (the
// windowed one, another machine's) when WHARF_LAUNCHER_EXE names one.
std::wstring LauncherExe() { return BuiltProgram(L"WHARF_LAUNCHER_EXE", L"launcher.exe"); }

std::wstring ProbeExe() { return TestBinDir() + L"\\probe.exe"; }

// Returns an empty string alike for a variable that is unset, empty or too long for the buffer.
std::wstring ReadVariable(const wchar_t* name) {
  std::wstring value(32768, L'\0');
  const DWORD n = GetEnvironmentVariableW(name, &value[0], static_cast<DWORD>(value.size()));
  value.resize(n < value.size() ? n : 0);
  return value;
}

// The root of a second drive, ending in a backslash, or an empty string when there is none to use.
// A drive named by the environment wins over the D: guess.
std::wstring OtherDriveRoot() {
  const std::wstring named = ReadVariable(L"WHARF_TEST_OTHER_DRIVE");
  if (!named.empty()) return named.back() == L'\\' ? named : named + L"\\";
  // A test kit writes on no drive of the machine's own: its runner maps one.
  if (!ReadVariable(L"WHARF_TEST_KIT").empty()) return std::wstring();
  return GetFileAttributesW(L"D:\\") == INVALID_FILE_ATTRIBUTES ? std::wstring() : std::wstring(L"D:\\");
}

std::string ToUtf8(std::wstring_view w) {
  // The conversion call treats a length of zero as an error, so empty text is answered here.
  // Otherwise the first call measures and the second fills; with explicit lengths, embedded NULs
  // survive and no terminator is counted.
  if (w.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &s[0], n, nullptr,
                      nullptr);
  return s;
}

// Folds only ASCII A to Z, unlike Upper, so accented letters keep their case whatever the locale.
std::wstring Lower(std::wstring_view text) {
  std::wstring s(text);
  for (wchar_t& c : s) c = c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
  return s;
}

// With no flags set, invalid UTF-8 does not fail: the bad bytes come out as U+FFFD.
std::wstring FromUtf8(const std::string& s) {
  if (s.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &w[0], n);
  return w;
}

std::string ReadFileBytes(std::wstring_view path_text) {
  const std::wstring path(path_text);
  // Sharing for writing lets a test read a file that a running process still holds open, as the
  // polling of pid files needs.
  cobalt_util::ScopedFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) throw std::runtime_error("cannot read " + ToUtf8(path));
  std::string bytes;
  char buffer[65536];
  DWORD n = 0;
  while (ReadFile(file.get(), buffer, sizeof(buffer), &n, nullptr) && n > 0) bytes.append(buffer, n);
  return bytes;
}

void WriteFileBytes(std::wstring_view path_text, const std::string& bytes) {
  const std::wstring path(path_text);
  // Replaces any existing content, and shares the file with nobody until the write is done.
  cobalt_util::ScopedFileHandle file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) throw std::runtime_error("cannot write " + ToUtf8(path));
  DWORD written = 0;
  const BOOL ok = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  if (!ok || written != bytes.size()) throw std::runtime_error("short write " + ToUtf8(path));
}

void CopyFileTo(std::wstring_view from_text, std::wstring_view to_text) {
  const std::wstring from(from_text), to(to_text);
  if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) {
    throw std::runtime_error("cannot copy to " + ToUtf8(to));
  }
}

// True for directories as well as files.
bool PathExists(std::wstring_view path_text) {
  const std::wstring path(path_text);
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Names only, without the dot entries, sorted so that tests can compare whole lists. A directory
// that does not exist gives an empty list, which lets a test poll for one that is yet to be made.
std::vector<std::wstring> ListDirectory(std::wstring_view dir_text) {
  const std::wstring dir(dir_text);
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  cobalt_util::ScopedFindHandle search(FindFirstFileW((dir + L"\\*").c_str(), &data));
  if (!search.valid()) return names;
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search.get(), &data));
  std::sort(names.begin(), names.end());
  return names;
}

TempDir::TempDir() {
  wchar_t base[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, base);
  static unsigned counter = 0;
  for (;;) {
    // The process id keeps parallel test programs apart and the counter keeps objects within one
    // program apart, as in lt1234_1 and lt1234_2. A name already taken makes the creation fail,
    // and the next number is tried.
    path_ = std::wstring(base) + L"lt" + std::to_wstring(GetCurrentProcessId()) + L"_" +
            std::to_wstring(++counter);
    if (CreateDirectoryW(path_.c_str(), nullptr)) break;
  }
  // The launcher works with long names; keep the tests' paths comparable.
  wchar_t long_path[32768];
  const DWORD n = GetLongPathNameW(path_.c_str(), long_path, 32768);
  if (n > 0 && n < 32768) path_.assign(long_path, n);
}

TempDir::~TempDir() { RemoveTree(path_); }

// Turns a relative path into a full one and creates its parent directories, but not the last
// component. For src\t.sh it creates src and returns the path of t.sh inside it. A parent that
// already exists only makes CreateDirectoryW fail, which is ignored.
std::wstring TempDir::Make(std::wstring_view relative_text) const {
  const std::wstring relative(relative_text);
  std::wstring path = path_;
  size_t start = 0;
  while (true) {
    const size_t sep = relative.find_first_of(L"\\/", start);
    path += L"\\" + relative.substr(start, sep == std::wstring::npos ? sep : sep - start);
    if (sep == std::wstring::npos) return path;
    CreateDirectoryW(path.c_str(), nullptr);
    start = sep + 1;
  }
}

std::wstring TempDir::Write(std::wstring_view relative, const std::string& bytes) const {
  const std::wstring path = Make(relative);
  WriteFileBytes(path, bytes);
  return path;
}

// Makes a runnable target: the launcher's image followed by the encoded entries, values converted
// to UTF-8. The encoder is also given the image's size, the offset at which its data will start.
void WriteLauncherCopy(const std::wstring& path,
                       const std::vector<std::pair<std::string, std::wstring>>& entries) {
  std::vector<launchdata::Entry> narrow;
  for (const auto& [key, value] : entries) narrow.emplace_back(key, ToUtf8(value));
  const std::string image = ReadFileBytes(LauncherExe());
  WriteFileBytes(path, image + launchdata::EncodeLaunchData(narrow, image.size()));
}

namespace {

// Owns both handles of a started process; assigning an empty value closes them.
struct Started {
  cobalt_util::ScopedKernelHandle process, thread;
};

// Starts `command_line` with the given standard handles (`err` may be
// `out`) and a changed environment; suspended if asked.
Started StartWith(const std::wstring& command_line, const EnvChanges& env, const std::wstring& cwd,
                  const cobalt_util::ScopedFileHandle& in, const cobalt_util::ScopedFileHandle& out,
                  const cobalt_util::ScopedFileHandle& err, bool suspended) {
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  // This flag makes the process use the three handles below; they reach it because CreateProcessW
  // is told to inherit handles.
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in.get();
  si.hStdOutput = out.get();
  si.hStdError = err.get();
  PROCESS_INFORMATION pi = {};
  std::wstring block = EnvironmentBlock(env);
  BOOL started = FALSE;
  DWORD start_error = 0;
  // Under load Wine now and then fails a start with ERROR_INTERNAL_ERROR
  // before the program runs at all (seen about once in a hundred parallel
  // starts, for files that never change); that says nothing of the program.
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt > 0) Sleep(50);
    // CreateProcessW may write into the command line it is given, so each attempt gets a fresh
    // copy.
    std::wstring line = command_line;
    started = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE,
                             CREATE_UNICODE_ENVIRONMENT | (suspended ? CREATE_SUSPENDED : 0), &block[0],
                             cwd.empty() ? nullptr : cwd.c_str(), &si, &pi);
    start_error = started ? 0 : GetLastError();
    // Only the known Wine failure is worth another try; a success, recorded as 0, or any other
    // error leaves the loop at once.
    if (start_error != kWineStartFailure) break;
  }
  if (!started) {
    throw std::runtime_error("cannot start " + ToUtf8(command_line) + ": error " +
                             std::to_string(start_error));
  }
  return {cobalt_util::ScopedKernelHandle(pi.hProcess), cobalt_util::ScopedKernelHandle(pi.hThread)};
}

}  // namespace

// Runs a command line to its end and returns its exit code and output. The streams go to files,
// not pipes, so a child that writes a lot cannot block on a reader that is itself waiting for the
// child to exit.
RunResult RunCommandLine(const std::wstring& command_line, const EnvChanges& env,
                         const std::wstring& cwd, const BeforeResume& before, bool no_input) {
  TempDir streams;
  const std::wstring out_path = streams.path() + L"\\out";
  const std::wstring err_path = streams.path() + L"\\err";
  Started child = StartWith(command_line, env, cwd,
                            no_input ? cobalt_util::ScopedFileHandle() : InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING),
                            InheritableFile(out_path, GENERIC_WRITE, CREATE_ALWAYS),
                            InheritableFile(err_path, GENERIC_WRITE, CREATE_ALWAYS), before != nullptr);
  // With a callback the child was created suspended, so the callback sees the process before any
  // of its code runs.
  if (before) {
    before(child.process.get());
    ResumeThread(child.thread.get());
  }
  // A child still running after two minutes is ended, and its exit code then reads 0xDEAD. The
  // second wait is needed because TerminateProcess returns before the process is gone.
  if (WaitForSingleObject(child.process.get(), 120000) != WAIT_OBJECT_0) {
    TerminateProcess(child.process.get(), 0xDEAD);
    WaitForSingleObject(child.process.get(), INFINITE);
  }
  RunResult result;
  DWORD code = 0;
  GetExitCodeProcess(child.process.get(), &code);
  result.exit_code = code;
  child = {};
  result.out = ReadFileBytes(out_path);
  result.err = ReadFileBytes(err_path);
  return result;
}

// Starts a process without waiting for it, its streams tied to NUL. The caller owns the returned
// process handle and must close it; the thread handle is closed on return.
void* StartCommandLine(const std::wstring& command_line, const EnvChanges& env) {
  const cobalt_util::ScopedFileHandle null_out = InheritableFile(L"NUL", GENERIC_WRITE, OPEN_EXISTING);
  Started child =
      StartWith(command_line, env, L"", InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING), null_out, null_out,
                false);
  return child.process.release();
}

// Builds the command line from separate arguments, each quoted so that it arrives as one word.
RunResult Run(const std::wstring& exe, const std::vector<std::wstring>& args,
              const EnvChanges& env, const std::wstring& cwd) {
  std::wstring line = Quote(exe);
  for (const std::wstring& a : args) line += L" " + Quote(a);
  return RunCommandLine(line, env, cwd);
}

// Every value reported under the name, in report order, so that a test can see duplicates that the
// `env` map folds into one.
std::vector<std::wstring> ProbeReport::EnvEntries(const std::wstring& name) const {
  std::vector<std::wstring> values;
  for (const std::wstring& entry : env_entries) {
    const size_t eq = entry.find(L'=', 1);
    if (eq != std::wstring::npos && Upper(entry.substr(0, eq)) == Upper(name)) values.push_back(entry.substr(eq + 1));
  }
  return values;
}

// An absent variable gives no value, which a test can tell from one that is set but empty.
std::optional<std::wstring> ProbeReport::Env(const std::wstring& name) const {
  const auto it = env.find(Upper(name));
  if (it == env.end()) return std::nullopt;
  return it->second;
}

// Parses records of the form name, space, byte length, line feed, value, line feed. Since the
// length delimits the value, it may itself contain line feeds. Names not listed here are skipped.
ProbeReport ReadProbeReport(const std::wstring& path) {
  const std::string bytes = ReadFileBytes(path);
  ProbeReport report;
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t space = bytes.find(' ', i);
    const size_t newline = bytes.find('\n', space);
    const std::string name = bytes.substr(i, space - i);
    const size_t length = std::stoul(bytes.substr(space + 1, newline - space - 1));
    const std::wstring value = FromUtf8(bytes.substr(newline + 1, length));
    // Steps over the value and the line feed after it. For "crt_arg 3", a line feed and "a b", the
    // first line feed is at 9, the value starts at 10 and the next record at 14.
    i = newline + 1 + length + 1;
    if (name == "cmdline") {
      report.command_line = value;
    } else if (name == "crt_arg") {
      report.crt_args.push_back(value);
    } else if (name == "argv_arg") {
      report.argv_args.push_back(value);
    } else if (name == "cwd") {
      report.cwd = value;
    } else if (name == "module") {
      report.module = value;
    } else if (name == "stdin") {
      report.stdin_read = value;
    } else if (name == "env") {
      report.env_entries.push_back(value);
      const size_t eq = value.find(L'=', 1);
      // A later entry of the same name overwrites an earlier one here, while env_entries keeps
      // both.
      if (eq != std::wstring::npos) report.env[Upper(value.substr(0, eq))] = value.substr(eq + 1);
    }
  }
  return report;
}

// Polls the pid file for up to about ten seconds (400 rounds of 25 ms) until it holds the word
// "ready", and returns the pids by name. Each round parses the file afresh, so a half-written file
// is simply read again. An empty map means the time ran out.
std::map<std::string, uint32_t> WaitForProbePids(const std::wstring& pid_file) {
  for (int i = 0; i < 400; ++i) {
    std::map<std::string, uint32_t> pids;
    bool ready = false;
    if (PathExists(pid_file)) {
      std::istringstream lines(ReadFileBytes(pid_file));
      std::string name;
      uint32_t pid = 0;
      while (lines >> name) {
        if (name == "ready") {
          ready = true;
        } else if (lines >> pid) {
          pids[name] = pid;
        }
      }
    }
    if (ready) return pids;
    Sleep(25);
  }
  return {};
}

// The exact bytes expected on standard error: the prefix, the text with each line feed turned into
// CR LF, and a final CR LF. Callers therefore write plain line feeds, and "a\nb" comes out as two
// CR LF lines.
std::string LauncherErrorLine(const std::string& text) {
  std::string line = "LAUNCHER ERROR: ";
  for (char c : text) {
    if (c == '\n') line.push_back('\r');
    line.push_back(c);
  }
  return line + "\r\n";
}

// The system's message for an error code, trimmed of its trailing line end and spaces, with %1
// replaced by `insert`. A code without a message gives an empty string.
std::string SystemText(uint32_t code, const std::string& insert) {
  wchar_t* text = nullptr;
  // Ignoring inserts keeps %1 literally in the text, since no arguments are passed to fill it. The
  // system allocates the buffer, hence the cast of the pointer's address and the LocalFree below.
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text),
      0, nullptr);
  std::string result = n ? ToUtf8(std::wstring(text, n)) : std::string();
  if (text) LocalFree(text);
  while (!result.empty() && (result.back() == '\r' || result.back() == '\n' || result.back() == ' ')) result.pop_back();
  for (size_t at; (at = result.find("%1")) != std::string::npos;) result.replace(at, 2, insert);
  return result;
}

}  // namespace wharf::testing
