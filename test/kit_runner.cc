// The test kit's runner (run-tests.cmd and run-tests.ps1 call it): runs every
// suite of the kit against the launcher beside it, or another one, prints a
// line per suite and a closing "N passed, N failed, N skipped" line, writes
// JUnit XML, and exits with 1 on any failure.
//
//   run-tests.cmd [--launcher PATH] [--python PATH] [--bash PATH] [--java PATH]
//                 [--jobs N] [--results DIR]
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/portable/command_line.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace {

std::wstring Variable(const wchar_t* name) {
  std::wstring value(32768, L'\0');
  const DWORD n = GetEnvironmentVariableW(name, &value[0], static_cast<DWORD>(value.size()));
  value.resize(n < value.size() ? n : 0);
  return value;
}

std::string Utf8(const std::wstring& w) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
  return s;
}

void Say(const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string ReadFile(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes;
  char buffer[65536];
  DWORD n = 0;
  while (::ReadFile(h, buffer, sizeof(buffer), &n, nullptr) && n > 0) bytes.append(buffer, n);
  CloseHandle(h);
  return bytes;
}

bool WriteFile(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  return ok && written == bytes.size();
}

// A command-line word as the C runtime reads it back.
std::wstring Quote(const std::wstring& arg) {
  const cobalt_util::WString quoted = wharf::launcher::QuoteWindowsArgument(cobalt_util::WString(arg.c_str()));
  return std::wstring(quoted.c_str(), quoted.size());
}

struct Counts {
  int passed = 0, failed = 0, skipped = 0;
};

// The counts of one gtest XML file, the skipped tests' reasons, and its
// <testsuite> elements for the merged file.
Counts ReadResults(const std::string& xml, std::string* suites, std::string* reasons) {
  Counts c;
  for (size_t at = xml.find("<testcase "); at != std::string::npos; at = xml.find("<testcase ", at + 1)) {
    const size_t next = xml.find("<testcase ", at + 1);
    const std::string one = xml.substr(at, next == std::string::npos ? std::string::npos : next - at);
    if (one.find("<failure") != std::string::npos) {
      ++c.failed;
    } else if (one.find("result=\"skipped\"") != std::string::npos || one.find("<skipped") != std::string::npos) {
      ++c.skipped;
      const size_t name = one.find("name=\""), message = one.find("message=\"", one.find("<skipped"));
      std::string reason = message == std::string::npos ? "" : one.substr(message + 9, one.find('"', message + 9) - message - 9);
      // The message as gtest wrote it: "FILE:LINE", a line end, the reason.
      const struct { const char* entity; const char* text; } entities[] = {
          {"&#x0A;", "\n"}, {"&apos;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
      for (const auto& e : entities) {
        for (size_t k = reason.find(e.entity); k != std::string::npos; k = reason.find(e.entity, k + 1)) {
          reason.replace(k, std::strlen(e.entity), e.text);
        }
      }
      reason = reason.substr(reason.find('\n') + 1);
      *reasons += "    skipped: " + one.substr(name + 6, one.find('"', name + 6) - name - 6) + ": " + reason + "\n";
    } else {
      ++c.passed;
    }
  }
  const size_t open = xml.find("<testsuites"), close = xml.rfind("</testsuites>");
  if (open != std::string::npos && close != std::string::npos) {
    const size_t inner = xml.find('>', open) + 1;
    *suites += xml.substr(inner, close - inner);
  }
  return c;
}

struct Suite {
  const char* name;
  const wchar_t* program;  // below bin\test
  const wchar_t* filter;
  bool sharded;
  // The console suite sends Ctrl-C to every process of its console: it gets
  // a console of its own, so that the runner and the shell it runs in are
  // not among them.
  bool own_console;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  wchar_t self[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring bin(self, n);
  bin = bin.substr(0, bin.find_last_of(L"\\/"));
  const std::wstring kit = bin.substr(0, bin.find_last_of(L"\\/"));
  std::wstring results = kit + L"\\results";
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  int jobs = info.dwNumberOfProcessors > 8 ? 8 : static_cast<int>(info.dwNumberOfProcessors);
  for (int i = 1; i < argc; ++i) {
    const std::wstring a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == L"--launcher" && has_value) {
      // Absolute, so that every test program finds it wherever it runs.
      std::vector<wchar_t> full(32768);
      const DWORD length = GetFullPathNameW(argv[++i], 32768, full.data(), nullptr);
      const DWORD attributes = length > 0 && length < 32768 ? GetFileAttributesW(full.data()) : INVALID_FILE_ATTRIBUTES;
      if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        Say("run-tests: no launcher at " + Utf8(argv[i]) + "\n");
        return 2;
      }
      SetEnvironmentVariableW(L"WHARF_LAUNCHER_EXE", full.data());
    } else if (a == L"--python" && has_value) {
      SetEnvironmentVariableW(L"WHARF_REAL_PYTHON", argv[++i]);
    } else if (a == L"--bash" && has_value) {
      SetEnvironmentVariableW(L"WHARF_REAL_BASH", argv[++i]);
    } else if (a == L"--java" && has_value) {
      SetEnvironmentVariableW(L"WHARF_REAL_JAVA", argv[++i]);
    } else if (a == L"--jobs" && has_value) {
      jobs = _wtoi(argv[++i]);
      if (jobs < 1) jobs = 1;
    } else if (a == L"--results" && has_value) {
      results = argv[++i];
    } else {
      Say("usage: run-tests [--launcher PATH] [--python PATH] [--bash PATH] [--java PATH] [--jobs N] [--results DIR]\n");
      return 2;
    }
  }
  SetEnvironmentVariableW(L"WHARF_TEST_KIT", L"1");
  SetEnvironmentVariableW(L"WHARF_RUNFILES_CASES", (kit + L"\\runfiles_cases").c_str());
  SetEnvironmentVariableW(L"WHARF_READERS_DIR", (kit + L"\\lib").c_str());
  CreateDirectoryW(results.c_str(), nullptr);
  // A second drive for the tests of other drives, as subst makes one: a
  // free letter onto a directory of the run's own, while the run lasts.
  std::wstring mapped_drive, mapped_target;
  if (Variable(L"WHARF_TEST_OTHER_DRIVE").empty()) {
    wchar_t temp[MAX_PATH + 1];
    const DWORD t = GetTempPathW(MAX_PATH + 1, temp);
    mapped_target = std::wstring(temp, t) + L"wharf-kit-drive-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(mapped_target.c_str(), nullptr);
    const DWORD used = GetLogicalDrives();
    for (wchar_t letter = L'Y'; letter >= L'H' && mapped_drive.empty(); --letter) {
      if (used & (1u << (letter - L'A'))) continue;
      const wchar_t drive[] = {letter, L':', L'\0'};
      if (!DefineDosDeviceW(0, drive, mapped_target.c_str())) continue;
      // Wine keeps such a mapping for the process that made it alone: no
      // drive a child could use.
      const std::wstring probe = std::wstring(drive) + L"\\probe";
      HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
      const bool usable = GetFileAttributesW((mapped_target + L"\\probe").c_str()) != INVALID_FILE_ATTRIBUTES;
      DeleteFileW(probe.c_str());
      if (usable) {
        mapped_drive = drive;
        SetEnvironmentVariableW(L"WHARF_TEST_OTHER_DRIVE", (mapped_drive + L"\\").c_str());
        Say("second drive: " + Utf8(mapped_drive) + " (" + Utf8(mapped_target) + ")\n");
      } else {
        DefineDosDeviceW(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, drive, mapped_target.c_str());
        break;
      }
    }
    // Under Wine, whose prefix gives D: to the tests (a directory of its
    // own), that one; on Windows no drive of the machine's is written in.
    const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    if (mapped_drive.empty() && wine && GetFileAttributesW(L"D:\\") != INVALID_FILE_ATTRIBUTES) {
      SetEnvironmentVariableW(L"WHARF_TEST_OTHER_DRIVE", L"D:\\");
      Say("second drive: D: (Wine's prefix maps it)\n");
    }
  }
  const std::wstring launcher = Variable(L"WHARF_LAUNCHER_EXE");
  Say("launcher under test: " + Utf8(launcher.empty() ? bin + L"\\launcher.exe" : launcher) + "\n");

  const Suite suites[] = {
      {"end-to-end", L"e2e_tests.exe", L"-RealPython.*:RealBash.*:RealJava.*", true, false},
      {"console", L"console_tests.exe", L"*", false, true},
      {"real Python", L"e2e_tests.exe", L"RealPython.*", false, false},
      {"real bash", L"e2e_tests.exe", L"RealBash.*", false, false},
      {"real Java", L"e2e_tests.exe", L"RealJava.*", false, false},
  };
  Counts total;
  std::string merged;
  for (const Suite& suite : suites) {
    const int shards = suite.sharded ? jobs : 1;
    // Each shard: its program's process (none if it could not start) and
    // where its results go.
    struct Shard {
      PROCESS_INFORMATION pi;
      bool started;
      DWORD start_error;  // why it did not
      std::wstring xml;
    };
    std::vector<Shard> started;
    for (int shard = 0; shard < shards; ++shard) {
      const std::wstring xml = results + L"\\" + std::wstring(suite.program, wcslen(suite.program) - 4) + L"-" +
                               std::to_wstring(&suite - suites) + L"-" + std::to_wstring(shard) + L".xml";
      DeleteFileW(xml.c_str());
      SetEnvironmentVariableW(L"GTEST_TOTAL_SHARDS", std::to_wstring(shards).c_str());
      SetEnvironmentVariableW(L"GTEST_SHARD_INDEX", std::to_wstring(shard).c_str());
      std::wstring line = Quote(bin + L"\\test\\" + suite.program) + L" --gtest_brief=1 " +
                          Quote(std::wstring(L"--gtest_filter=") + suite.filter) + L" " +
                          Quote(L"--gtest_output=xml:" + xml);
      STARTUPINFOW si = {};
      si.cb = sizeof(si);
      PROCESS_INFORMATION pi = {};
      const DWORD flags = suite.own_console ? CREATE_NEW_CONSOLE : 0;
      const bool ok =
          CreateProcessW(nullptr, &line[0], nullptr, nullptr, !suite.own_console, flags, nullptr, nullptr, &si, &pi);
      started.push_back({pi, ok, ok ? 0 : GetLastError(), xml});
    }
    SetEnvironmentVariableW(L"GTEST_TOTAL_SHARDS", nullptr);
    SetEnvironmentVariableW(L"GTEST_SHARD_INDEX", nullptr);
    Counts c;
    std::string reasons;
    for (const Shard& shard : started) {
      DWORD code = shard.start_error;
      if (shard.started) {
        WaitForSingleObject(shard.pi.hProcess, INFINITE);
        GetExitCodeProcess(shard.pi.hProcess, &code);
        CloseHandle(shard.pi.hProcess);
        CloseHandle(shard.pi.hThread);
      }
      const Counts one = ReadResults(ReadFile(shard.xml), &merged, &reasons);
      c.passed += one.passed, c.failed += one.failed, c.skipped += one.skipped;
      DeleteFileW(shard.xml.c_str());
      // A program that failed without a failing test (it did not start, it
      // crashed, it wrote no results) is a failure of its own, in the XML
      // too: a CI system that counts test cases sees it.
      if ((!shard.started || code != 0) && one.failed == 0) {
        ++c.failed;
        char what[160];
        std::snprintf(what, sizeof(what), "%s %s %lu and reported no failing test", Utf8(suite.program).c_str(),
                      shard.started ? "ended with exit code" : "could not be started: error",
                      static_cast<unsigned long>(code));
        reasons += std::string("    failed: ") + what + "\n";
        merged += std::string("<testsuite name=\"") + suite.name + "\" tests=\"1\" failures=\"1\"><testcase name=\"" +
                  Utf8(suite.program) + "\" classname=\"" + suite.name + "\"><failure message=\"" + what +
                  "\"/></testcase></testsuite>";
      }
    }
    char line[256];
    std::snprintf(line, sizeof(line), "suite %s: %d passed, %d failed, %d skipped\n", suite.name, c.passed, c.failed,
                  c.skipped);
    Say(line + reasons);
    total.passed += c.passed, total.failed += c.failed, total.skipped += c.skipped;
  }
  if (!mapped_drive.empty()) {
    DefineDosDeviceW(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, mapped_drive.c_str(), mapped_target.c_str());
  }
  if (!mapped_target.empty()) RemoveDirectoryW(mapped_target.c_str());
  char header[256];
  std::snprintf(header, sizeof(header), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites tests=\"%d\" failures=\"%d\" "
                "skipped=\"%d\" name=\"launcher test kit\">", total.passed + total.failed + total.skipped, total.failed,
                total.skipped);
  const std::wstring junit = results + L"\\junit.xml";
  const bool written = WriteFile(junit, header + merged + "</testsuites>\n");
  Say("JUnit XML: " + Utf8(junit) + (written ? "\n" : " (not written)\n"));
  char closing[128];
  std::snprintf(closing, sizeof(closing), "kit: %d passed, %d failed, %d skipped\n", total.passed, total.failed,
                total.skipped);
  Say(closing);
  return total.failed == 0 && written ? 0 : 1;
}
