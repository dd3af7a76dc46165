/*
 * Puts the probe where an interpreter belongs, writes launcher copies whose launch data can name
 * it, and runs them. The probe leaves its report in one file in the tree, so Report() describes
 * the last run only and must be read before the next RunTarget.
 */
#include "test/launcher_fixture.h"

#include <windows.h>

namespace wharf::testing {

LauncherTest::LauncherTest() = default;

std::wstring LauncherTest::InstallProbe(const std::wstring& relative) {
  const std::wstring path = tmp_.Make(relative);
  // A link where the file system allows one: no copy to write, and every
  // stand-in is the one probe.exe.
  if (!CreateHardLinkW(path.c_str(), ProbeExe().c_str(), nullptr)) CopyFileTo(ProbeExe(), path);
  return path;
}

Entries LauncherTest::PythonEntries(const std::wstring& python, const std::wstring& short_path,
                                    const std::wstring& workspace) {
  return {{"binary_type", L"Python"},
          {"workspace_name", workspace},
          {"symlink_runfiles_enabled", L"0"},
          {"python_bin_path", python},
          {"python_file_short_path", short_path}};
}

std::wstring LauncherTest::WriteTarget(const std::wstring& relative, const Entries& entries) {
  const std::wstring path = tmp_.Make(relative);
  WriteLauncherCopy(path, entries);
  return path;
}

RunResult LauncherTest::RunTarget(const std::wstring& exe, const std::vector<std::wstring>& args,
                                  EnvChanges env, const std::wstring& cwd) {
  // Without this, a run that never reaches the probe would be judged by the previous run's report.
  DeleteFileW(report_path().c_str());
  env.emplace(L"PROBE_REPORT", report_path());
  for (const wchar_t* name : {L"RUNFILES_DIR", L"RUNFILES_MANIFEST_FILE", L"RUNFILES_MANIFEST_ONLY",
                              L"JAVA_RUNFILES", L"TEST_TMPDIR", L"JVM_FLAGS"}) {
    // emplace keeps an entry that already exists, so a value the test passed in wins over this
    // removal.
    env.emplace(name, std::nullopt);
  }
  RunResult r;
  // After the third attempt the result is returned even if it is still that failure.
  for (int attempt = 0; attempt < 3; ++attempt) {
    r = testing::Run(exe, args, env, cwd);
    // Wine failed to start the launcher's child: the same run again.
    if (r.exit_code != kWineStartFailure || r.err.find("(error: 1359)") == std::string::npos) break;
  }
  return r;
}

}  // namespace wharf::testing
