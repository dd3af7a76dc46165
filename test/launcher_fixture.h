// A temporary tree with stand-in interpreters (copies of the probe) and
// launcher copies, for the end-to-end tests.
#ifndef WHARF_TEST_LAUNCHER_FIXTURE_H_
#define WHARF_TEST_LAUNCHER_FIXTURE_H_

#include <gtest/gtest.h>

#include "src/main/cpp/util/windows_h.h"
#include "src/main/native/windows/file.h"
#include "test/harness.h"

namespace wharf::testing {

using Entries = std::vector<std::pair<std::string, std::wstring>>;

/// Whether the system makes directory junctions (under Wine it makes none),
/// tried in `scratch` (made and emptied here); `why` says why not.
inline bool JunctionsCanBeMade(const std::wstring& scratch, std::string* why) {
  const std::wstring target = scratch + L"\\target", name = scratch + L"\\junction";
  CreateDirectoryW(scratch.c_str(), nullptr);
  CreateDirectoryW(target.c_str(), nullptr);
  cobalt_util::WString error;
  const int made = cobalt_util::CreateJunction(cobalt_util::WString(name), cobalt_util::WString(target), &error);
  *why = ToUtf8(std::wstring_view(error.c_str(), error.size()));
  RemoveDirectoryW(name.c_str());
  RemoveDirectoryW(target.c_str());
  return made == cobalt_util::JUNCTION_IN_PLACE;
}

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
