// Shell-script targets: bash resolution, PATH, and the exact command line.
#include <windows.h>

#include "test/launcher_fixture.h"

namespace wharf::testing {
namespace {

class BashTest : public LauncherTest {
 protected:
  BashTest() {
    bash_ = InstallProbe(L"tools dir\\bash.exe");
    script_ = tmp().Write(L"src\\t.sh", "echo");
    tmp().Write(L"app.exe.runfiles_manifest",
                ToUtf8(L"ws/bin/bash.exe " + bash_ + L"\nws/t.sh " + script_ + L"\n"));
  }
  std::wstring Target(const std::wstring& bash) {
    return WriteTarget(L"app.exe", {{"binary_type", L"Bash"},
                                    {"workspace_name", L"ws"},
                                    {"symlink_runfiles_enabled", L"0"},
                                    {"bash_bin_path", bash},
                                    {"bash_file_rlocationpath", L"ws/t.sh"}});
  }
  static std::wstring Doubled(const std::wstring& s) {
    std::wstring out;
    for (wchar_t c : s) {
      out.push_back(c);
      if (c == L'\\') out.push_back(c);
    }
    return out;
  }
  std::wstring bash_, script_;
};

TEST_F(BashTest, ExactCommandLineAndPath) {
  const RunResult r = RunTarget(Target(L"ws/bin/bash.exe"), {L"a b", L"c", L"", L"$HOME"},
                                {{L"PATH", L"C:\\windows\\system32"}});
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  const ProbeReport report = Report();
  // In the command string each word is double-quoted for bash; the whole
  // string is one double-quoted argument with backslashes and quotes escaped.
  const std::wstring command = L"\"" + Doubled(script_) + L"\" \"a b\" \"c\" \"\" \"\\$HOME\"";
  std::wstring outer;
  for (wchar_t c : command) {
    if (c == L'\\') outer += L"\\\\";
    else if (c == L'"') outer += L"\\\"";
    else outer.push_back(c);
  }
  EXPECT_EQ(report.command_line, L"\"" + bash_ + L"\" -c \"" + outer + L"\"");
  EXPECT_EQ(report.Env(L"PATH"), tmp().path() + L"\\tools dir;C:\\windows\\system32");
}

TEST_F(BashTest, BareNameUsesTheSystemSearchAndLeavesPath) {
  const std::wstring path = tmp().path() + L"\\tools dir;C:\\windows\\system32";
  for (const wchar_t* bare : {L"bash", L"bash.exe", L"bash.EXE"}) {
    const RunResult r = RunTarget(Target(bare), {}, {{L"PATH", path}});
    ASSERT_EQ(r.exit_code, 0u) << r.err;
    const ProbeReport report = Report();
    EXPECT_EQ(report.command_line.rfind(L"\"bash.exe\" -c ", 0), 0u);
    EXPECT_EQ(report.Env(L"PATH"), path);
  }
  // "BASH" is looked up in the MANIFEST, which does not list it.
  const RunResult cased = RunTarget(Target(L"BASH"));
  EXPECT_EQ(cased.exit_code, 1u);
  EXPECT_EQ(cased.err, LauncherErrorLine("Rlocation failed on BASH, path doesn't exist in MANIFEST file"));
}

TEST_F(BashTest, PrintFlagReachesTheScriptAndExitCodesPass) {
  const RunResult r = RunTarget(Target(bash_), {L"--print_launcher_command"},
                                {{L"PROBE_EXIT", L"300"}});
  EXPECT_EQ(r.exit_code, 300u);
  EXPECT_EQ(r.out, "");
  const ProbeReport report = Report();
  ASSERT_EQ(report.crt_args.size(), 3u);
  EXPECT_NE(report.crt_args[2].find(L"\"--print_launcher_command\""), std::wstring::npos);
}

TEST_F(BashTest, UnixStyleBashPathIsFatal) {
  const RunResult r = RunTarget(Target(L"/usr/bin/bash"));
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(r.err, LauncherErrorLine("Couldn't convert /usr/bin/bash to absolute Windows path: "
                                     "Unix-style paths are unsupported"));
}

}  // namespace
}  // namespace wharf::testing
