// Makes classpath jars for test/jvm_jar_test.sh to open with a real JVM:
// for each case a Java target below WORK\CASE, run past the class-path limit
// with the probe as java, which keeps a copy of the jar it was given
// (WORK\CASE\copy.jar, beside the original, so relative URLs still resolve).
// WORK\CASE\expected holds the Class-Path attribute the JVM must read.
//   jvm_jar_export WORK
#include <windows.h>

#include <cstdio>

#include "test/harness.h"

namespace wharf::testing {
namespace {

struct Case {
  std::wstring name;
  std::vector<std::wstring> runfiles;  // the class path, as runfile paths
  std::string expected;                // the Class-Path attribute's value
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const std::wstring long_name(150, L'l');
  cases.push_back({L"odd",
                   {L"my lib/a b.jar", L"pct%20/x.jar", L"hash#1.jar", L"caf\u00e9/\u00fc.jar",
                    L"\U0001F600.jar", long_name + L".jar", L"dir"},
                   "app.exe.runfiles/ws/my%20lib/a%20b.jar app.exe.runfiles/ws/pct%2520/x.jar "
                   "app.exe.runfiles/ws/hash%231.jar app.exe.runfiles/ws/caf%C3%A9/%C3%BC.jar "
                   "app.exe.runfiles/ws/%F0%9F%98%80.jar app.exe.runfiles/ws/" +
                       std::string(150, 'l') + ".jar app.exe.runfiles/ws/dir/"});
  Case many{L"many", {}, ""};
  for (int i = 0; i < 2000; ++i) {
    wchar_t name[32];
    swprintf(name, 32, L"lib/e%04d.jar", i);
    many.runfiles.push_back(name);
    many.expected += (i ? " " : "") + std::string("app.exe.runfiles/ws/") + ToUtf8(name);
  }
  cases.push_back(many);
  cases.push_back({L"hello", {L"classes"}, "app.exe.runfiles/ws/classes/"});
  return cases;
}

int Export(const std::wstring& work) {
  int failures = 0;
  for (const Case& c : Cases()) {
    const std::wstring dir = work + L"\\" + c.name;
    CreateDirectoryW(dir.c_str(), nullptr);
    std::wstring class_path;
    for (const std::wstring& r : c.runfiles) {
      class_path += (class_path.empty() ? L"" : L";") + r;
      // Every entry exists, so that the JVM's side can check where each URL leads.
      std::wstring file = dir + L"\\app.exe.runfiles\\ws\\" + r;
      for (wchar_t& ch : file) ch = ch == L'/' ? L'\\' : ch;
      for (size_t at = file.find(L'\\', 3); at != std::wstring::npos; at = file.find(L'\\', at + 1)) {
        CreateDirectoryW(file.substr(0, at).c_str(), nullptr);
      }
      if (r == L"dir" || r == L"classes") {
        CreateDirectoryW(file.c_str(), nullptr);
      } else {
        WriteFileBytes(file, "");
      }
    }
    const std::wstring exe = dir + L"\\app.exe";
    WriteLauncherCopy(exe, {{"binary_type", L"Java"},
                            {"workspace_name", L"ws"},
                            {"symlink_runfiles_enabled", L"0"},
                            {"java_bin_path", ProbeExe()},
                            {"java_start_class", L"Hello"},
                            {"classpath", class_path},
                            {"jvm_flags", L""}});
    for (const wchar_t* copy : {L"copy.jar", L"again.jar"}) {
      const RunResult r = Run(exe, {L"--classpath_limit=0"},
                              {{L"PROBE_CLASSPATH_COPY", dir + L"\\" + copy},
                               {L"RUNFILES_DIR", std::nullopt},
                               {L"RUNFILES_MANIFEST_FILE", std::nullopt}});
      if (r.exit_code != 0) {
        std::fprintf(stderr, "%s: exit %u: %s\n", ToUtf8(c.name).c_str(), r.exit_code, r.err.c_str());
        ++failures;
      }
    }
    WriteFileBytes(dir + L"\\expected", c.expected);
  }
  return failures;
}

}  // namespace
}  // namespace wharf::testing

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: jvm_jar_export WORK\n");
    return 2;
  }
  return wharf::testing::Export(argv[1]) == 0 ? 0 : 1;
}
