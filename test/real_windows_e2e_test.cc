// What only a real Windows machine, or its real interpreters, can show: 8.3
// short names in the launcher's path and in runfiles, and targets whose
// interpreter is a real python.exe, bash.exe or java.exe (each found on
// PATH, or named by WHARF_REAL_PYTHON, WHARF_REAL_BASH, WHARF_REAL_JAVA),
// with the shipped runfiles readers (WHARF_READERS_DIR: the kit's lib/), and
// a working directory past 260 characters (the long-path setting).
// Each test skips, naming what it needs, where the machine lacks it: under
// Wine, all of them.
#include <windows.h>

#include <algorithm>

#include "test/launcher_fixture.h"

namespace wharf::testing {
namespace {

// The arguments no quoting may lose: empty, spaces, quotes, backslashes
// before a quote and at the end, non-ASCII.
const std::vector<std::wstring> kHardArguments = {L"", L"a b", L"\"q\"", L"back\\\\\"slash\\", L"caf\u00e9 \u4e2d",
                                                  L"%PATH%", L"$HOME", L"*"};

// A program named by `variable`, else found as `name` on PATH (never in
// System32, where bash.exe is WSL's), else at one of `places`; "" if none.
std::wstring FindProgram(const wchar_t* variable, const wchar_t* name, std::vector<std::wstring> places = {}) {
  const std::wstring named = ReadVariable(variable);
  if (!named.empty()) return named;
  wchar_t found[MAX_PATH];
  if (SearchPathW(nullptr, name, nullptr, MAX_PATH, found, nullptr) > 0 &&
      Lower(found).find(L"\\system32\\") == std::wstring::npos) {
    places.insert(places.begin(), found);
  }
  for (const std::wstring& place : places) {
    if (GetFileAttributesW(place.c_str()) != INVALID_FILE_ATTRIBUTES) return place;
  }
  return std::wstring();
}

// The shipped readers: the kit's lib/, or the tree's.
std::wstring ReadersDir() {
  const std::wstring named = ReadVariable(L"WHARF_READERS_DIR");
  return named.empty() ? ReadVariable(L"WHARF_SOURCE_DIR") + L"\\lib" : named;
}

// The arguments as a program prints them: each, and a line end.
std::string Lines(const std::vector<std::wstring>& words) {
  std::string out;
  for (const std::wstring& w : words) out += ToUtf8(w) + "\n";
  return out;
}

std::string WithoutCarriageReturns(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return s;
}

class RealWindows : public LauncherTest {};

TEST_F(RealWindows, ShortNamesInTheLaunchersPathAndInRunfiles) {
  const std::wstring dir = tmp().Make(L"a directory with a long name");
  CreateDirectoryW(dir.c_str(), nullptr);
  wchar_t short_dir[MAX_PATH];
  const DWORD n = GetShortPathNameW(dir.c_str(), short_dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH || Lower(std::wstring(short_dir, n)) == Lower(dir)) {
    GTEST_SKIP() << "needs 8.3 short names (the temporary directory's volume makes none)";
  }
  const std::wstring python = InstallProbe(L"a directory with a long name\\python.exe");
  WriteTarget(L"a directory with a long name\\app.exe", PythonEntries(python));
  tmp().Write(L"a directory with a long name\\app.exe.runfiles_manifest",
              ToUtf8(L"ws/app.py " + std::wstring(short_dir, n) + L"\\app.py\n"));
  // Started by its short path: the runfiles beside it are found all the same.
  const RunResult r = RunTarget(std::wstring(short_dir, n) + L"\\app.exe", {L"x"});
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  EXPECT_EQ(Report().crt_args.at(1), std::wstring(short_dir, n) + L"\\app.py");
}

// The system's long-path setting: 1 where programs that declare themselves
// long-path aware (the launcher and this test program do) are not held to
// 260 characters; 0 where it is off or not there.
DWORD LongPathsEnabled() {
  DWORD value = 0, size = sizeof(value);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\FileSystem", L"LongPathsEnabled",
                   RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
    return 0;
  }
  return value;
}

// Whether the system lets this process use paths past 260 characters: ""
// if so, else what it lacks.
std::string WhyNoLongPaths() {
  using Query = BOOLEAN(WINAPI*)();
  const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlAreLongPathsEnabled")));
  if (query == nullptr) return "a system that can allow long paths (its ntdll has no RtlAreLongPathsEnabled)";
  if (!query()) return "the long-path setting (LongPathsEnabled is " + std::to_string(LongPathsEnabled()) + ", not 1)";
  return std::string();
}

TEST_F(RealWindows, AWorkingDirectoryPast260Characters) {
  // Started in a directory of more than 260 characters, the launcher
  // completes a relative MANIFEST path from it and tells the child the whole.
  const std::string why = WhyNoLongPaths();
  if (!why.empty()) GTEST_SKIP() << "needs " << why;
  std::wstring deep = tmp().path();
  while (deep.size() <= 300) {
    deep += L"\\" + std::wstring(40, L'd');
    CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr);
  }
  const std::wstring exe = WriteTarget(L"app.exe", PythonEntries(InstallProbe(L"python.exe")));
  WriteFileBytes(L"\\\\?\\" + deep + L"\\MANIFEST", ToUtf8(L"ws/app.py " + deep + L"\\app.py\n"));
  // The launcher's child inherits that directory: a program that says
  // nothing of long paths (the probe) must start there at all.
  try {
    wharf::testing::Run(ProbeExe(), {}, {}, deep);
  } catch (const std::exception& e) {
    GTEST_SKIP() << "needs a system that starts a program in a directory past 260 characters; this one, with "
                    "long paths allowed, refused (" << e.what() << ")";
  }
  const RunResult r = RunTarget(exe, {L"x"}, {{L"RUNFILES_MANIFEST_FILE", L"MANIFEST"}}, deep);
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  const ProbeReport report = Report();
  std::wstring told = Lower(deep) + L"\\MANIFEST";
  for (wchar_t& c : told) c = c == L'\\' ? L'/' : c;
  EXPECT_EQ(report.Env(L"RUNFILES_MANIFEST_FILE"), told);
  EXPECT_EQ(report.crt_args.at(1), deep + L"\\app.py");
}

class RealPython : public LauncherTest {
 protected:
  void SetUp() override {
    python_ = FindProgram(L"WHARF_REAL_PYTHON", L"python.exe");
    if (python_.empty()) GTEST_SKIP() << "needs a real python.exe: on PATH, or named by WHARF_REAL_PYTHON";
  }
  std::wstring python_;
};

TEST_F(RealPython, ArgumentsExitCodesAndTheReaderInBothModes) {
  // The program prints its arguments, finds a data file through the shipped
  // reader, and a grandchild it starts finds it too; it exits with 7.
  const std::string program =
      "import subprocess, sys, wharf_runfiles\n"
      "sys.stdout.reconfigure(encoding='utf-8', newline='\\n')\n"
      "for a in sys.argv[1:]: print(a)\n"
      "r = wharf_runfiles.create()\n"
      "print(open(r.rlocation('ws/data.txt')).read(), end='')\n"
      "subprocess.run([sys.executable, '-c', 'import wharf_runfiles; "
      "print(open(wharf_runfiles.create().rlocation(\"ws/data.txt\")).read(), end=\"\")'], env=r.environment(), "
      "check=True, cwd='\\\\')\n"
      "sys.exit(7)\n";
  const std::wstring reader = ReadersDir() + L"\\python\\wharf_runfiles\\__init__.py";
  for (const bool directory : {false, true}) {
    SCOPED_TRACE(directory ? "directory mode" : "MANIFEST mode");
    const std::wstring name = directory ? L"dir" : L"manifest";
    const std::wstring root = tmp().path() + L"\\" + name + L".exe.runfiles\\ws";
    tmp().Write(name + L".exe.runfiles\\ws\\app.py", program);
    tmp().Write(name + L".exe.runfiles\\ws\\data.txt", "data\n");
    CopyFileTo(reader, root + L"\\wharf_runfiles.py");
    Entries entries = PythonEntries(python_);
    entries[2].second = directory ? L"1" : L"0";
    const std::wstring exe = WriteTarget(name + L".exe", entries);
    if (!directory) {
      tmp().Write(name + L".exe.runfiles_manifest", ToUtf8(L"ws/app.py " + root + L"\\app.py\nws/data.txt " + root +
                                                          L"\\data.txt\n"));
    }
    const RunResult r = RunTarget(exe, kHardArguments);
    EXPECT_EQ(r.exit_code, 7u) << r.err;
    EXPECT_EQ(WithoutCarriageReturns(r.out), Lines(kHardArguments) + "data\ndata\n") << r.err;
  }
}

class RealBash : public LauncherTest {
 protected:
  void SetUp() override {
    bash_ = FindProgram(L"WHARF_REAL_BASH", L"bash.exe",
                        {L"C:\\Program Files\\Git\\usr\\bin\\bash.exe", L"C:\\msys64\\usr\\bin\\bash.exe"});
    if (bash_.empty()) {
      GTEST_SKIP() << "needs Git for Windows' or MSYS2's bash.exe: on PATH, at its usual place, or named by "
                      "WHARF_REAL_BASH";
    }
  }
  std::wstring bash_;
};

TEST_F(RealBash, ArgumentsExitCodesAndTheReader) {
  tmp().Write(L"app.exe.runfiles\\ws\\t.sh",
              "#!/usr/bin/env bash\nset -euo pipefail\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\n"
              "source \"$(dirname \"$0\")/runfiles.bash\"\nrlocation -v data ws/data.txt\ncat \"$data\"\nexit 9\n");
  tmp().Write(L"app.exe.runfiles\\ws\\data.txt", "data\n");
  CopyFileTo(ReadersDir() + L"\\bash\\runfiles.bash", tmp().path() + L"\\app.exe.runfiles\\ws\\runfiles.bash");
  const std::wstring exe = WriteTarget(L"app.exe", {{"binary_type", L"Bash"},
                                                    {"workspace_name", L"ws"},
                                                    {"symlink_runfiles_enabled", L"1"},
                                                    {"bash_bin_path", bash_},
                                                    {"bash_file_rlocationpath", L"ws/t.sh"}});
  const RunResult r = RunTarget(exe, kHardArguments);
  EXPECT_EQ(r.exit_code, 9u) << r.err;
  EXPECT_EQ(WithoutCarriageReturns(r.out), Lines(kHardArguments) + "data\n") << r.err;
}

class RealJava : public LauncherTest {
 protected:
  void SetUp() override {
    std::vector<std::wstring> places;
    const std::wstring home = ReadVariable(L"JAVA_HOME");
    if (!home.empty()) places.push_back(home + L"\\bin\\java.exe");
    java_ = FindProgram(L"WHARF_REAL_JAVA", L"java.exe", places);
    if (java_.empty()) GTEST_SKIP() << "needs a real java.exe: on PATH, in JAVA_HOME, or named by WHARF_REAL_JAVA";
    classes_ = ReadersDir() + L"\\java\\test-classes";
    if (GetFileAttributesW((classes_ + L"\\RealMain.class").c_str()) == INVALID_FILE_ATTRIBUTES) {
      GTEST_SKIP() << "needs the kit's compiled test class (lib/java/test-classes/RealMain.class)";
    }
  }
  std::wstring java_, classes_;
};

TEST_F(RealJava, BelowAndPastTheClassPathLimitWithWrapperFlags) {
  // RealMain prints its arguments and the system property "x", reads the
  // runfile ws/data.txt through the shipped reader, and exits with 5.
  std::wstring jar;
  for (const std::wstring& name : ListDirectory(ReadersDir() + L"\\java")) {
    if (name.rfind(L"wharf-runfiles-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == L".jar") {
      jar = ReadersDir() + L"\\java\\" + name;
    }
  }
  ASSERT_FALSE(jar.empty());
  // Where another drive and junctions are there, the reader's jar is on that
  // drive: past the limit the JVM reaches it through the jar's junction.
  const std::wstring drive = OtherDriveRoot();
  std::string why;
  std::wstring moved_dir;
  if (!drive.empty() && JunctionsCanBeMade(tmp().Make(L"scratch"), &why)) {
    moved_dir = drive + L"real-java-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(moved_dir.c_str(), nullptr);
    CopyFileTo(jar, moved_dir + L"\\runfiles.jar");
    jar = moved_dir + L"\\runfiles.jar";
  }
  tmp().Write(L"app.exe.runfiles\\ws\\data.txt", "data\n");
  tmp().Write(L"app.exe.runfiles_manifest",
              ToUtf8(L"ws/jdk/bin/java.exe " + java_ + L"\nws/classes " + classes_ + L"\nws/lib/runfiles.jar " + jar +
                     L"\nws/data.txt " + tmp().path() + L"\\app.exe.runfiles\\ws\\data.txt\n"));
  const std::wstring exe = WriteTarget(L"app.exe", {{"binary_type", L"Java"},
                                                    {"workspace_name", L"ws"},
                                                    {"symlink_runfiles_enabled", L"0"},
                                                    {"java_bin_path", L"ws/jdk/bin/java.exe"},
                                                    {"java_start_class", L"RealMain"},
                                                    {"classpath", L"classes;lib/runfiles.jar"},
                                                    {"jvm_flags", L""}});
  for (const wchar_t* limit : {L"--classpath_limit=7000", L"--classpath_limit=0"}) {
    SCOPED_TRACE(ToUtf8(limit));
    std::vector<std::wstring> args = {limit, L"--jvm_flag=-Dx=from a wrapper flag"};
    args.insert(args.end(), kHardArguments.begin(), kHardArguments.end());
    const RunResult r = RunTarget(exe, args);
    EXPECT_EQ(r.exit_code, 5u) << r.err;
    EXPECT_EQ(WithoutCarriageReturns(r.out), Lines(kHardArguments) + "x=from a wrapper flag\ndata\n") << r.err;
    EXPECT_FALSE(PathExists(tmp().path() + L"\\app.exe.j") && !ListDirectory(tmp().path() + L"\\app.exe.j").empty());
  }
  if (!moved_dir.empty()) {
    EXPECT_TRUE(PathExists(jar));  // the junction went, not what it led to
    DeleteFileW(jar.c_str());
    RemoveDirectoryW(moved_dir.c_str());
  }
}

}  // namespace
}  // namespace wharf::testing
