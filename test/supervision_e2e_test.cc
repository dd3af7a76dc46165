// The launcher supervises its child: a killed launcher takes the child and
// its processes with it (those started to break away survive).
#include <windows.h>

#include <map>

#include "test/launcher_fixture.h"

namespace wharf::testing {
namespace {

// Waits up to ms for the process to end. A pid that can't be opened counts as ended, and a wait
// that times out gives false.
bool EndsWithin(DWORD pid, DWORD ms) {
  HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (h == nullptr) return true;  // already gone
  const bool ended = WaitForSingleObject(h, ms) == WAIT_OBJECT_0;
  CloseHandle(h);
  return ended;
}

TEST_F(LauncherTest, AKilledLauncherTakesItsChildAlong) {
  const std::wstring python = InstallProbe(L"bin\\python.exe");
  const std::wstring exe = WriteTarget(L"app.exe", PythonEntries(python));
  const std::wstring pid_file = tmp().path() + L"\\pids";
  const std::wstring sleeper = L"\"" + python + L"\" sleeper";
  HANDLE launcher = StartCommandLine(L"\"" + exe + L"\"", {{L"PROBE_PID_FILE", pid_file},
                                                            {L"PROBE_SLEEP_MS", L"60000"},
                                                            {L"PROBE_SPAWN", sleeper},
                                                            {L"PROBE_SPAWN_BREAKAWAY", sleeper}});
  const std::map<std::string, uint32_t> pids = WaitForProbePids(pid_file);
  // These checks run before the kill, so a probe that failed to start a process is not mistaken
  // for one that was ended with the launcher.
  ASSERT_EQ(pids.size(), 3u) << "the child did not start its processes";
  ASSERT_NE(pids.at("spawned"), 0u);
  ASSERT_NE(pids.at("breakaway"), 0u) << "breakaway refused";

  TerminateProcess(launcher, 1);
  // TerminateProcess only starts the termination; the wait makes sure the launcher is gone before
  // its processes are checked.
  WaitForSingleObject(launcher, INFINITE);
  CloseHandle(launcher);
  EXPECT_TRUE(EndsWithin(pids.at("child"), 10000));
  EXPECT_TRUE(EndsWithin(pids.at("spawned"), 10000));
  // A survivor uses up the whole wait, so this one is short: 200 ms against 10 seconds.
  EXPECT_FALSE(EndsWithin(pids.at("breakaway"), 200));
  // Nothing else ends the survivor early, and it was told to sleep for 60000 ms.
  HANDLE breakaway = OpenProcess(PROCESS_TERMINATE, FALSE, pids.at("breakaway"));
  TerminateProcess(breakaway, 0);
  CloseHandle(breakaway);
}

}  // namespace
}  // namespace wharf::testing
