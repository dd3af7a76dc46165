// The stand-in interpreter of the end-to-end tests (python.exe, bash.exe,
// java.exe). It takes its orders from environment variables only
// and reports what it received to the file named by PROBE_REPORT:
//   PROBE_REPORT   file to write the report to (UTF-8 records, see below)
//   PROBE_EXIT     exit code, decimal or 0x-hex (default 0)
//   PROBE_STDOUT   text to write to standard output, as UTF-8 bytes
//   PROBE_STDOUT_REPEAT  how many times to write PROBE_STDOUT (default 1)
//   PROBE_STDERR   text to write to standard error, as UTF-8 bytes
//   PROBE_SLEEP_MS milliseconds to sleep before exiting
//   PROBE_PID_FILE file to append "child PID" to, then the PIDs of what it
//                  spawns ("spawned PID", "breakaway PID"), then "ready"
//   PROBE_SPAWN    command line of a process to start (it inherits no PROBE_SPAWN*)
//   PROBE_SPAWN_BREAKAWAY  the same, started with CREATE_BREAKAWAY_FROM_JOB
//   PROBE_CTRL_C_EXIT  on Ctrl-C or Ctrl-Break, exit with this code
//   PROBE_ECHO     when set, print the command line, the arguments and the
//                  RUNFILES_* variables to standard output, for people
//   PROBE_READ_STDIN  when set, read standard input once and report how
//                  that went ("stdin": "data", "end" or "failed")
//   PROBE_CLASSPATH_COPY  started as java ("-classpath" first), copy the
//                  file the class path names (a classpath jar) here
// A report is a sequence of records "NAME LENGTH\n" + LENGTH bytes + "\n".
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cwchar>
#include <string>

namespace {

std::string ToUtf8(const std::wstring& w) {
  if (w.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &s[0], n, nullptr,
                      nullptr);
  return s;
}

bool GetVar(const wchar_t* name, std::wstring* value) {
  wchar_t buffer[32768];
  const DWORD n = GetEnvironmentVariableW(name, buffer, 32768);
  if (n == 0 || n >= 32768) return false;
  value->assign(buffer, n);
  return true;
}

void Record(std::string* out, const char* name, const std::wstring& value) {
  const std::string bytes = ToUtf8(value);
  *out += std::string(name) + " " + std::to_string(bytes.size()) + "\n" + bytes + "\n";
}

void WriteBytes(HANDLE h, const std::string& bytes) {
  DWORD written;
  if (!bytes.empty()) WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  return ok && written == bytes.size();
}

std::string ReadWholeFile(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes;
  char buffer[65536];
  DWORD n = 0;
  while (ReadFile(h, buffer, sizeof(buffer), &n, nullptr) && n > 0) bytes.append(buffer, n);
  CloseHandle(h);
  return bytes;
}

void AppendLine(const std::wstring& path, const std::string& line) {
  HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  WriteBytes(h, line + "\n");
  CloseHandle(h);
}

DWORD Spawn(std::wstring command_line, DWORD flags) {
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(nullptr, &command_line[0], nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                      &si, &pi)) {
    return 0;
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return pi.dwProcessId;
}

UINT g_ctrl_c_exit = 0;
std::wstring g_pid_file;

BOOL WINAPI OnCtrlC(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (!g_pid_file.empty()) AppendLine(g_pid_file, "interrupted");
  ExitProcess(g_ctrl_c_exit);
}

// Supervision orders: report, spawn, handle Ctrl-C.
void Supervise() {
  std::wstring value, pid_file;
  if (GetVar(L"PROBE_CTRL_C_EXIT", &value)) {
    g_ctrl_c_exit = static_cast<UINT>(wcstoul(value.c_str(), nullptr, 0));
    SetConsoleCtrlHandler(OnCtrlC, TRUE);
  }
  if (!GetVar(L"PROBE_PID_FILE", &pid_file)) return;
  g_pid_file = pid_file;
  SetEnvironmentVariableW(L"PROBE_PID_FILE", nullptr);
  AppendLine(pid_file, "child " + std::to_string(GetCurrentProcessId()));
  std::wstring spawn, breakaway;
  const bool has_spawn = GetVar(L"PROBE_SPAWN", &spawn);
  const bool has_breakaway = GetVar(L"PROBE_SPAWN_BREAKAWAY", &breakaway);
  SetEnvironmentVariableW(L"PROBE_SPAWN", nullptr);
  SetEnvironmentVariableW(L"PROBE_SPAWN_BREAKAWAY", nullptr);
  SetEnvironmentVariableW(L"PROBE_CTRL_C_EXIT", nullptr);
  if (has_spawn) AppendLine(pid_file, "spawned " + std::to_string(Spawn(spawn, 0)));
  if (has_breakaway) {
    AppendLine(pid_file, "breakaway " + std::to_string(Spawn(breakaway, CREATE_BREAKAWAY_FROM_JOB)));
  }
  AppendLine(pid_file, "ready");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring value;
  std::string report;
  Record(&report, "cmdline", GetCommandLineW());
  for (int i = 0; i < argc; ++i) Record(&report, "crt_arg", argv[i]);
  int shell_argc = 0;
  wchar_t** shell_argv = CommandLineToArgvW(GetCommandLineW(), &shell_argc);
  for (int i = 0; shell_argv && i < shell_argc; ++i) Record(&report, "argv_arg", shell_argv[i]);
  if (shell_argv) LocalFree(shell_argv);
  wchar_t cwd[32768];
  const DWORD cwd_length = GetCurrentDirectoryW(32768, cwd);
  Record(&report, "cwd", std::wstring(cwd, cwd_length < 32768 ? cwd_length : 0));
  // Its own path, as the system names it (for a copy on a share: the share's).
  const DWORD module_length = GetModuleFileNameW(nullptr, cwd, 32768);
  Record(&report, "module", std::wstring(cwd, module_length < 32768 ? module_length : 0));
  if (wchar_t* env = GetEnvironmentStringsW()) {
    for (const wchar_t* p = env; *p; p += wcslen(p) + 1) Record(&report, "env", p);
    FreeEnvironmentStringsW(env);
  }

  int status = 0;
  if (argc > 2 && std::wstring(argv[1]) == L"-classpath" && GetVar(L"PROBE_CLASSPATH_COPY", &value) &&
      !WriteWholeFile(value, ReadWholeFile(argv[2]))) {
    status = 98;
  }
  if (GetVar(L"PROBE_READ_STDIN", &value)) {
    char byte = 0;
    DWORD read = 0;
    const BOOL ok = ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &read, nullptr);
    Record(&report, "stdin", !ok ? L"failed" : read == 0 ? L"end" : L"data");
  }
  if (GetVar(L"PROBE_REPORT", &value)) WriteWholeFile(value, report);
  if (GetVar(L"PROBE_ECHO", &value)) {
    std::wstring text = L"  command line: " + std::wstring(GetCommandLineW()) + L"\r\n";
    for (int i = 0; i < argc; ++i) {
      text += L"  argv[" + std::to_wstring(i) + L"]: " + argv[i] + L"\r\n";
    }
    for (const wchar_t* name : {L"RUNFILES_MANIFEST_ONLY", L"RUNFILES_MANIFEST_FILE",
                                L"RUNFILES_DIR"}) {
      if (GetVar(name, &value)) text += std::wstring(L"  ") + name + L"=" + value + L"\r\n";
    }
    WriteBytes(GetStdHandle(STD_OUTPUT_HANDLE), ToUtf8(text));
  }
  if (GetVar(L"PROBE_STDOUT", &value)) {
    std::wstring repeat;
    const unsigned long times = GetVar(L"PROBE_STDOUT_REPEAT", &repeat) ? wcstoul(repeat.c_str(), nullptr, 0) : 1;
    for (unsigned long i = 0; i < times; ++i) WriteBytes(GetStdHandle(STD_OUTPUT_HANDLE), ToUtf8(value));
  }
  if (GetVar(L"PROBE_STDERR", &value)) WriteBytes(GetStdHandle(STD_ERROR_HANDLE), ToUtf8(value));
  Supervise();
  if (GetVar(L"PROBE_SLEEP_MS", &value)) Sleep(wcstoul(value.c_str(), nullptr, 0));
  if (GetVar(L"PROBE_EXIT", &value)) {
    ExitProcess(static_cast<UINT>(wcstoul(value.c_str(), nullptr, 0)));
  }
  return status;
}
