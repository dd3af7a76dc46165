// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// Copyright 2026-2027 The Wharf launcher authors
//
// A stand-in interpreter for trying targets where no Windows interpreter is
// installed: under Wine, copied as python.exe, bash.exe or java.exe (or run
// with HOST_INTERPRETER naming the host's program), it runs the host's own
// python3, bash or java on the command line the launcher gave it, its
// Windows paths mapped back to the host's (as Wine maps its drives), with
// the environment the launcher set (the runfiles variables mapped too), and
// exits with that program's status. With HOST_INTERPRETER=- it prints what
// it was given instead: its arguments, a line each, and the runfiles
// variables. Where it is not under Wine it has no host to run and says so
// (status 127), rather than pass for an interpreter that ran.
#include <windows.h>

#include <string>
#include <vector>

#include "launcher/portable/command_line.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace {

// Wine's own exports for its drive mapping; absent on Windows.
using UnixNameFn = char*(CDECL*)(const wchar_t*);
using DosNameFn = wchar_t*(CDECL*)(const char*);

constexpr const wchar_t* kMappedVariables[] = {L"RUNFILES_MANIFEST_FILE", L"RUNFILES_DIR", L"JAVA_RUNFILES",
                                               L"TEST_TMPDIR"};

std::wstring Variable(const wchar_t* name) {
  std::wstring value(32768, L'\0');
  const DWORD n = GetEnvironmentVariableW(name, &value[0], static_cast<DWORD>(value.size()));
  value.resize(n < value.size() ? n : 0);
  return value;
}

void Write(HANDLE h, const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                    nullptr);
  std::string bytes(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], n, nullptr, nullptr);
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

int Fail(const std::wstring& message) {
  Write(GetStdHandle(STD_ERROR_HANDLE), L"host_interpreter: " + message + L"\n");
  return 127;
}

// "C:\x", "c:/x", "\\?\C:\x": a path with a drive, which Wine maps.
bool IsWindowsPath(const std::wstring& s) {
  const size_t at = s.compare(0, 4, L"\\\\?\\") == 0 ? 4 : 0;
  return s.size() >= at + 3 && iswalpha(s[at]) && s[at + 1] == L':' && (s[at + 2] == L'\\' || s[at + 2] == L'/');
}

class Mapper {
 public:
  explicit Mapper(UnixNameFn unix_name) : unix_name_(unix_name) {}
  // A Windows path as the host names it; anything else as it is. A path Wine
  // cannot name (its drive, or a directory on the way, is missing) is kept as
  // the first unmapped one, for a refusal.
  std::wstring Path(const std::wstring& s) {
    if (!IsWindowsPath(s)) return s;
    char* name = unix_name_(s.c_str());
    if (name == nullptr) {
      if (unmapped_.empty()) unmapped_ = s;
      return s;
    }
    const int n = MultiByteToWideChar(CP_UTF8, 0, name, -1, nullptr, 0);
    std::wstring out(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, name, -1, &out[0], n);
    HeapFree(GetProcessHeap(), 0, name);
    return out;
  }
  // A class path: ";" between Windows paths, ":" between the host's.
  std::wstring ClassPath(const std::wstring& s) {
    std::wstring out;
    for (size_t start = 0; start <= s.size();) {
      size_t end = s.find(L';', start);
      if (end == std::wstring::npos) end = s.size();
      if (!out.empty()) out += L':';
      out += Path(s.substr(start, end - start));
      start = end + 1;
    }
    return out;
  }
  // One argument: a path, a JVM option's path value ("-Dx=C:\y"), or a
  // class path after -classpath.
  std::wstring Argument(const std::wstring& s, bool class_path) {
    if (class_path) return ClassPath(s);
    const size_t eq = s.find(L'=');
    if (s.size() > 1 && s[0] == L'-' && eq != std::wstring::npos) return s.substr(0, eq + 1) + Path(s.substr(eq + 1));
    return Path(s);
  }
  const std::wstring& unmapped() const { return unmapped_; }

 private:
  UnixNameFn unix_name_;
  std::wstring unmapped_;
};

// The host program this copy stands for: HOST_INTERPRETER, else by the
// copy's own name.
std::wstring HostProgram(const wchar_t* own_path) {
  const std::wstring named = Variable(L"HOST_INTERPRETER");
  if (!named.empty()) return named;
  std::wstring base = own_path;
  base = base.substr(base.find_last_of(L"\\/") + 1);
  for (wchar_t& c : base) c = towlower(c);
  if (base.size() > 4 && base.compare(base.size() - 4, 4, L".exe") == 0) base.resize(base.size() - 4);
  if (base == L"python" || base == L"python3") return L"python3";
  return base;
}

int Print(int argc, wchar_t** argv) {
  std::wstring text = L"host_interpreter: " + std::wstring(argv[0]) + L"\n";
  for (int i = 1; i < argc; ++i) text += L"arg: " + std::wstring(argv[i]) + L"\n";
  for (const wchar_t* name : kMappedVariables) {
    const std::wstring value = Variable(name);
    if (!value.empty()) text += L"env: " + std::wstring(name) + L"=" + value + L"\n";
  }
  Write(GetStdHandle(STD_OUTPUT_HANDLE), text);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  const auto unix_name = reinterpret_cast<UnixNameFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel32, "wine_get_unix_file_name")));
  const auto dos_name = reinterpret_cast<DosNameFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel32, "wine_get_dos_file_name")));
  const std::wstring program = HostProgram(argv[0]);
  if (program == L"-") return Print(argc, argv);
  if (unix_name == nullptr || dos_name == nullptr) {
    return Fail(L"not under Wine: there is no host's " + program + L" to run (HOST_INTERPRETER=- prints what was given)");
  }
  Mapper map(unix_name);
  for (const wchar_t* name : kMappedVariables) {
    const std::wstring value = Variable(name);
    if (!value.empty()) SetEnvironmentVariableW(name, map.Path(value).c_str());
  }

  // Wine starts a host program but hands back no process to wait on: the
  // host's shell runs it and leaves its status in a file, which this copy
  // waits for.
  wchar_t temp[MAX_PATH + 1], status_file[MAX_PATH + 1];
  if (GetTempPathW(MAX_PATH + 1, temp) == 0 || GetTempFileNameW(temp, L"hst", 0, status_file) == 0) {
    return Fail(L"cannot make a status file");
  }
  wchar_t* shell = dos_name("/bin/sh");
  if (shell == nullptr) return Fail(L"/bin/sh has no Windows name");
  const std::wstring shell_path = shell;
  HeapFree(GetProcessHeap(), 0, shell);
  std::vector<std::wstring> words = {L"sh", L"-c", L"s=$1; shift; \"$@\"; echo $? >\"$s.w\" && mv \"$s.w\" \"$s\"",
                                     L"sh", map.Path(status_file), program};
  for (int i = 1; i < argc; ++i) {
    const bool class_path = i > 1 && (std::wstring(argv[i - 1]) == L"-classpath" || std::wstring(argv[i - 1]) == L"-cp");
    words.push_back(map.Argument(argv[i], class_path));
  }
  // Handed on as it is, such a path would name nothing on the host.
  if (!map.unmapped().empty()) {
    DeleteFileW(status_file);
    return Fail(L"Wine has no host name for " + map.unmapped() + L" (its drive, or a directory on the way, is missing)");
  }
  std::wstring line;
  for (const std::wstring& w : words) {
    const cobalt_util::WString quoted = wharf::launcher::QuoteWindowsArgument(cobalt_util::WString(w.c_str()));
    line += (line.empty() ? L"" : L" ") + std::wstring(quoted.c_str(), quoted.size());
  }
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(shell_path.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    DeleteFileW(status_file);
    return Fail(L"cannot start the host's /bin/sh for " + program);
  }
  if (pi.hThread != nullptr) CloseHandle(pi.hThread);
  if (pi.hProcess != nullptr) CloseHandle(pi.hProcess);
  for (;;) {
    HANDLE h = CreateFileW(status_file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      char text[16] = {};
      DWORD n = 0;
      const BOOL read = ReadFile(h, text, sizeof(text) - 1, &n, nullptr);
      CloseHandle(h);
      if (read && n > 0) {
        DeleteFileW(status_file);
        return atoi(text);
      }
    }
    Sleep(10);
  }
}
