// A temporary tree with stand-in interpreters (copies of the probe) and
// launcher copies, for the end-to-end tests.
#ifndef WHARF_TEST_LAUNCHER_FIXTURE_H_
#define WHARF_TEST_LAUNCHER_FIXTURE_H_

#include <gtest/gtest.h>

#include "test/harness.h"

namespace wharf::testing {

using Entries = std::vector<std::pair<std::string, std::wstring>>;

class LauncherTest : public ::testing::Test {
 protected:
  LauncherTest();

  /// A copy of the probe at `relative` below the tree; returns its path.
  std::wstring InstallProbe(const std::wstring& relative);
  /// The launch data of a Python target with interpreter `python`.
  static Entries PythonEntries(const std::wstring& python, const std::wstring& short_path = L"app.py",
                               const std::wstring& workspace = L"ws");
  /// Writes a launcher copy at `relative` with `entries`; returns its path.
  std::wstring WriteTarget(const std::wstring& relative, const Entries& entries);
  /// Runs `exe` with the probe reporting to report_path() and, unless the
  /// test overrides them, RUNFILES_* unset.
  RunResult RunTarget(const std::wstring& exe, const std::vector<std::wstring>& args = {},
                      EnvChanges env = {}, const std::wstring& cwd = L"");
  /// What the probe received in the last run.
  ProbeReport Report() const { return ReadProbeReport(report_path()); }
  std::wstring report_path() const { return tmp_.path() + L"\\probe-report"; }
  const TempDir& tmp() const { return tmp_; }

 private:
  TempDir tmp_;
};

}  // namespace wharf::testing

#endif  // WHARF_TEST_LAUNCHER_FIXTURE_H_
