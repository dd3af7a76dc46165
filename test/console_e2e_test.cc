// Ctrl-C while a child runs. Console events reach programs under Wine only
// when Wine has a terminal, so these tests run under `script` (see
// run_console_tests.sh).
#include <windows.h>

#include "test/launcher_fixture.h"

namespace wharf::testing {
namespace {

BOOL WINAPI SurviveCtrlC(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

class ConsoleTest : public LauncherTest {
 protected:
  ConsoleTest() { SetConsoleCtrlHandler(SurviveCtrlC, TRUE); }
  ~ConsoleTest() override { SetConsoleCtrlHandler(SurviveCtrlC, FALSE); }

  // Starts `exe`, waits until its probe child handles Ctrl-C, sends Ctrl-C to
  // the console and returns the launcher's exit code.
  uint32_t InterruptRun(const std::wstring& command_line, EnvChanges env) {
    const std::wstring pid_file = tmp().path() + L"\\pids";
    DeleteFileW(pid_file.c_str());
    env.emplace(L"PROBE_PID_FILE", pid_file);
    env.emplace(L"PROBE_CTRL_C_EXIT", L"42");
    env.emplace(L"PROBE_SLEEP_MS", L"30000");
    HANDLE launcher = StartCommandLine(command_line, env);
    WaitForProbePids(pid_file);
    // The probe writes "ready" once its handler is in place, and the launcher
    // put its own in place before the probe ran: no wait is needed.
    EXPECT_NE(ReadIfExists(pid_file).find("ready"), std::string::npos);
    const uint32_t code = InterruptAndWait(launcher);
    EXPECT_NE(ReadIfExists(pid_file).find("interrupted"), std::string::npos) << ReadIfExists(pid_file);
    return code;
  }
  // Sends Ctrl-C to the console, waits for `launcher` (closing it) and
  // returns its exit code (0xDEAD if it did not end).
  static uint32_t InterruptAndWait(HANDLE launcher) {
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    const bool ended = WaitForSingleObject(launcher, 20000) == WAIT_OBJECT_0;
    DWORD code = 0xDEAD;
    if (ended) GetExitCodeProcess(launcher, &code);
    if (!ended) TerminateProcess(launcher, 0xDEAD);
    CloseHandle(launcher);
    return code;
  }
  static std::string ReadIfExists(const std::wstring& path) {
    return PathExists(path) ? ReadFileBytes(path) : std::string();
  }
};

TEST_F(ConsoleTest, CtrlCReachesTheChildAndItsStatusIsTheLaunchers) {
  const std::wstring python = InstallProbe(L"bin\\python.exe");
  const std::wstring exe = WriteTarget(L"app.exe", PythonEntries(python));
  EXPECT_EQ(InterruptRun(L"\"" + exe + L"\"", {}), 42u);
}

TEST_F(ConsoleTest, AnInterruptedJavaRunStillDeletesItsClasspathJar) {
  const std::wstring java = InstallProbe(L"jdk\\java.exe");
  const std::wstring exe = WriteTarget(L"app.exe", {{"binary_type", L"Java"},
                                                    {"workspace_name", L"ws"},
                                                    {"symlink_runfiles_enabled", L"0"},
                                                    {"java_bin_path", java},
                                                    {"java_start_class", L"Main"},
                                                    {"classpath", L"a.jar"},
                                                    {"jvm_flags", L""}});
  EXPECT_EQ(InterruptRun(L"\"" + exe + L"\"", {}), 42u) << "without a jar";
  EXPECT_EQ(InterruptRun(L"\"" + exe + L"\" --classpath_limit=0", {}), 42u);
  for (const std::wstring& name : ListDirectory(tmp().path())) {
    EXPECT_EQ(name.find(L"classpath.jar"), std::wstring::npos) << ToUtf8(name);
    EXPECT_NE(name, L"app.exe.j");
  }
}

TEST_F(ConsoleTest, AnInterruptBeforeTheJvmStartsEndsTheRunAndLeavesNothing) {
  const std::wstring java = InstallProbe(L"jdk\\java.exe");
  // A class path long enough that the run is still writing its jar when the
  // interrupt comes.
  std::wstring class_path;
  for (int i = 0; i < 100000; ++i) class_path += L"lib/e" + std::to_wstring(i) + L".jar;";
  const std::wstring exe = WriteTarget(L"app.exe", {{"binary_type", L"Java"},
                                                    {"workspace_name", L"ws"},
                                                    {"symlink_runfiles_enabled", L"0"},
                                                    {"java_bin_path", java},
                                                    {"java_start_class", L"Main"},
                                                    {"classpath", class_path},
                                                    {"jvm_flags", L""}});
  const std::wstring report = tmp().path() + L"\\report";
  const std::wstring base = tmp().path() + L"\\app.exe.j";
  // As soon as the run has made its lock, before its JVM can start. Where
  // the run is over before a listing sees the lock (under an emulator, where
  // every listing is slow), it is tried again, and the test is skipped if it
  // never is.
  for (int attempt = 0; attempt < 3; ++attempt) {
    HANDLE launcher = StartCommandLine(L"\"" + exe + L"\" --classpath_limit=0",
                                       {{L"PROBE_REPORT", report}, {L"PROBE_CTRL_C_EXIT", L"42"},
                                        {L"RUNFILES_DIR", std::nullopt}, {L"RUNFILES_MANIFEST_FILE", std::nullopt}});
    bool made = false;
    for (int i = 0; i < 20000 && !made && WaitForSingleObject(launcher, 0) == WAIT_TIMEOUT; ++i) {
      made = !ListDirectory(base).empty();
    }
    const uint32_t code = InterruptAndWait(launcher);
    if (!made) {
      DeleteFileW(report.c_str());
      continue;
    }
    EXPECT_EQ(code, 0xC000013Au);  // as any console program Ctrl-C ends
    EXPECT_FALSE(PathExists(report));  // the JVM never ran
    EXPECT_FALSE(PathExists(base)) << (PathExists(base) ? ToUtf8(ListDirectory(base).front()) : "");
    return;
  }
  GTEST_SKIP() << "no run was seen between making its directory and starting its JVM";
}

}  // namespace
}  // namespace wharf::testing
