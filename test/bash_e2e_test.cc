// Shell-script targets: bash resolution, PATH, and the exact command line.
#include <windows.h>

#include <optional>

#include "test/launcher_fixture.h"
#include "test/shell_rules.h"

namespace wharf::testing {
namespace {

// The words bash reads from `line`, as the harness's strings.
std::vector<std::wstring> MsysWords(std::wstring_view line) {
  std::vector<std::wstring> words;
  for (const cobalt_util::WString& word : SplitLikeMsys(line)) words.emplace_back(word.data(), word.size());
  return words;
}

// Continues after the inserted text, so doubling a backslash does not find its own output again:
// in `a\b` the match is at 1 and the search resumes at 3. `from` must not be empty, or the loop
// would never end.
std::wstring Replace(std::wstring text, const std::wstring& from, const std::wstring& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::wstring::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

// Installs a probe as bash.exe, in a directory whose name has a space so that quoting matters, and
// two scripts that differ in having a `#!` line. The manifest maps all three; tests that need
// another mapping overwrite it.
class BashTest : public LauncherTest {
 protected:
  BashTest() {
    bash_ = InstallProbe(L"tools dir\\bash.exe");
    script_ = tmp().Write(L"src\\t.sh", "#!/bin/bash\necho");
    plain_script_ = tmp().Write(L"src\\plain.sh", "echo");
    tmp().Write(L"app.exe.runfiles_manifest", ToUtf8(L"ws/bin/bash.exe " + bash_ + L"\nws/t.sh " + script_ +
                                                     L"\nws/plain.sh " + plain_script_ + L"\n"));
  }
  // Puts `bash` into the launch data unchanged, so a test can pass a runfiles path, an absolute
  // path or a bare name. Each call rewrites the same app.exe.
  std::wstring Target(const std::wstring& bash, const std::wstring& script = L"ws/t.sh") {
    return WriteTarget(L"app.exe", {{"binary_type", L"Bash"},
                                    {"workspace_name", L"ws"},
                                    {"symlink_runfiles_enabled", L"0"},
                                    {"bash_bin_path", bash},
                                    {"bash_file_rlocationpath", script}});
  }
  std::wstring bash_, script_, plain_script_;
};

TEST_F(BashTest, ExactCommandLineAndPath) {
  // The parent's block holds PATH twice: the child gets one, the launcher's.
  const RunResult r = RunTarget(Target(L"ws/bin/bash.exe"), {L"a b", L"c", L"", L"$HOME", L"q\"\\"},
                                {{L"PATH", L"C:\\windows\\system32"}, {L"+Path", L"c:\\stale"}});
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  const ProbeReport report = Report();
  // bash runs a fixed command; the script and each argument are words of
  // their own for the MSYS2 runtime.
  const std::wstring head = L"\"" + bash_ + L"\" -c \"\\\"$0\\\" \\\"$@\\\"\" \"";
  const std::wstring tail = L"\" \"a b\" \"c\" \"\" \"$HOME\" \"q\\\"\\\\\"";
  const std::wstring& line = report.command_line;
  ASSERT_EQ(line.rfind(head, 0), 0u) << ToUtf8(line);
  ASSERT_EQ(line.substr(line.size() - tail.size()), tail) << ToUtf8(line);
  EXPECT_EQ(MsysWords(line), (std::vector<std::wstring>{bash_, L"-c", L"\"$0\" \"$@\"", script_,
                                                             L"a b", L"c", L"", L"$HOME", L"q\"\\"}));
  EXPECT_EQ(report.EnvEntries(L"PATH"), std::vector<std::wstring>{tmp().path() + L"\\tools dir;C:\\windows\\system32"});
}

TEST_F(BashTest, AScriptWithoutAnInterpreterLineIsReadByBash) {
  // MSYS2 would refuse to run it by name: bash reads it, with the same $0
  // and arguments.
  const RunResult r = RunTarget(Target(L"ws/bin/bash.exe", L"ws/plain.sh"), {L"a b", L"", L"$HOME"});
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  const ProbeReport report = Report();
  // `--` ends bash's options, so the next word is the script to read. Its backslashes are doubled
  // inside the quotes and come out single again in the words below, while the path of bash itself
  // is written with single ones.
  EXPECT_EQ(report.command_line, L"\"" + bash_ + L"\" -- \"" + Replace(plain_script_, L"\\", L"\\\\") +
                                     L"\" \"a b\" \"\" \"$HOME\"");
  EXPECT_EQ(MsysWords(report.command_line),
            (std::vector<std::wstring>{bash_, L"--", plain_script_, L"a b", L"", L"$HOME"}));
  // A script that cannot be read is run by name, for bash to report.
  tmp().Write(L"app.exe.runfiles_manifest", ToUtf8(L"ws/gone.sh " + tmp().path() + L"\\gone.sh\n"));
  // The manifest now lists only the script, so bash is named by its absolute path.
  ASSERT_EQ(RunTarget(Target(bash_, L"ws/gone.sh")).exit_code, 0u);
  EXPECT_EQ(MsysWords(Report().command_line),
            (std::vector<std::wstring>{bash_, L"-c", L"\"$0\" \"$@\"", tmp().path() + L"\\gone.sh"}));
  // Only "#!" as the first two bytes makes a script one to run by name.
  for (const char* head : {"#", "x!echo", "#x!"}) {
    // `#` is too short to hold both bytes, `x!echo` has only the second one right and `#x!` only
    // the first. All three are therefore read by bash.
    const std::wstring odd = tmp().Write(L"src\\odd.sh", head);
    tmp().Write(L"app.exe.runfiles_manifest", ToUtf8(L"ws/odd.sh " + odd + L"\n"));
    ASSERT_EQ(RunTarget(Target(bash_, L"ws/odd.sh")).exit_code, 0u) << head;
    EXPECT_EQ(MsysWords(Report().command_line), (std::vector<std::wstring>{bash_, L"--", odd})) << head;
  }
}

TEST_F(BashTest, LongArgumentsArriveWholeOrAreRefused) {
  const std::wstring exe = Target(bash_);
  // The limit counts UTF-8 bytes, and each `x` is one byte, so 8000 characters sit exactly on it.
  const std::wstring longest(8000, L'x');
  const RunResult whole = RunTarget(exe, {longest, L"second", L"third"});
  ASSERT_EQ(whole.exit_code, 0u) << whole.err;
  EXPECT_EQ(MsysWords(Report().command_line),
            (std::vector<std::wstring>{bash_, L"-c", L"\"$0\" \"$@\"", script_, longest, L"second", L"third"}));
  // The check at the end takes a missing report to mean that nothing was started, so the one from
  // this run has to be gone first.
  DeleteFileW(report_path().c_str());

  // One byte over the limit. The message counts from 1 and leaves out the script, so this is
  // argument 2.
  const RunResult refused = RunTarget(exe, {L"first", longest + L"x", L"third"});
  EXPECT_EQ(refused.exit_code, 1u);
  EXPECT_EQ(refused.err, LauncherErrorLine("Argument 2 of the Bash target is 8001 bytes long in UTF-8; "
                                           "bash's runtime passes at most 8000 bytes of one argument whole"));
  EXPECT_FALSE(PathExists(report_path()));
}

TEST_F(BashTest, BareNameIsFoundOnPathAloneAndLeavesPath) {
  // Planted where the system's own search would look first: the working
  // directory and the launcher's directory. Neither is asked.
  const std::wstring work = tmp().Make(L"work");
  CreateDirectoryW(work.c_str(), nullptr);
  CopyFileTo(bash_, work + L"\\bash.exe");
  CopyFileTo(bash_, tmp().path() + L"\\bash.exe");
  const std::wstring path = L"\"" + tmp().path() + L"\\nowhere\";;" + tmp().path() + L"\\tools dir;C:\\windows\\system32";
  for (const wchar_t* bare : {L"bash", L"bash.exe", L"bash.EXE"}) {
    const RunResult r = RunTarget(Target(bare), {}, {{L"Path", path}}, work);
    ASSERT_EQ(r.exit_code, 0u) << r.err;
    const ProbeReport report = Report();
    EXPECT_EQ(report.command_line.rfind(L"\"" + bash_ + L"\" -c ", 0), 0u) << ToUtf8(report.command_line);
    EXPECT_EQ(report.Env(L"PATH"), path);  // its directory is on it already
  }
  // Nothing on PATH: nothing runs, and the message says what was looked for where.
  const struct {
    std::optional<std::wstring> path;
    std::string err;
  } missing[] = {
      {L".;.\\;..\\work;work", "Cannot find bash.exe in any directory on PATH: .;.\\;..\\work;work"},
      {L"", "Cannot find bash.exe: PATH is empty or not set"},
      {std::nullopt, "Cannot find bash.exe: PATH is empty or not set"},
  };
  for (const auto& m : missing) {
    const RunResult r = RunTarget(Target(L"bash"), {}, {{L"PATH", m.path}}, work);
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_EQ(r.err, LauncherErrorLine(m.err));
    EXPECT_FALSE(PathExists(report_path()));
  }
  // "BASH" is looked up in the MANIFEST, which does not list it.
  const RunResult cased = RunTarget(Target(L"BASH"));
  EXPECT_EQ(cased.exit_code, 1u);
  EXPECT_EQ(cased.err.rfind(LauncherErrorLine("Rlocation failed on BASH, path doesn't exist in MANIFEST file"), 0), 0u)
      << cased.err;
}

TEST_F(BashTest, ANamedBashThatIsMissingIsAnError) {
  // Listed in the MANIFEST, or absolute, but not there: no other bash runs.
  tmp().Write(L"app.exe.runfiles_manifest",
              ToUtf8(L"ws/bin/bash.exe " + tmp().path() + L"\\gone\\bash.exe\nws/t.sh " + script_ + L"\n"));
  // A working bash is on PATH, so falling back to a search would succeed and show up as a run.
  const std::wstring path = tmp().path() + L"\\tools dir";
  // `value` is what the launch data names and `resolved` what the message reports. An absolute
  // path resolves to itself; the second one exists but is a directory, which does not count as a
  // file.
  const struct {
    std::wstring value, resolved;
  } cases[] = {
      {L"ws/bin/bash.exe", tmp().path() + L"\\gone\\bash.exe"},
      {tmp().path() + L"\\tools dir", tmp().path() + L"\\tools dir"},  // a directory
  };
  for (const auto& c : cases) {
    const RunResult r = RunTarget(Target(c.value), {}, {{L"PATH", path}});
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_EQ(r.err, LauncherErrorLine("The interpreter bash_bin_path=" + ToUtf8(c.value) + " resolves to " +
                                       ToUtf8(c.resolved) + ", which is not an existing file"));
    EXPECT_FALSE(PathExists(report_path()));
  }
}

TEST_F(BashTest, ABashFoundAsAFileLeadsPathWithoutAnEmptyElement) {
  // Covers PATH set to nothing and PATH not set. Joining with a semicolon in either case would
  // leave an empty element, which shells take as the current directory.
  for (const std::optional<std::wstring>& path : {std::optional<std::wstring>(L""), std::optional<std::wstring>()}) {
    const RunResult r = RunTarget(Target(bash_), {}, {{L"PATH", path}});
    ASSERT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_EQ(Report().Env(L"PATH"), tmp().path() + L"\\tools dir");
  }
}

TEST_F(BashTest, PrintFlagReachesTheScriptAndExitCodesPass) {
  // The probe exits with the number in PROBE_EXIT. 300 does not fit in one byte, so a status cut
  // to 8 bits would show as 44.
  const RunResult r = RunTarget(Target(bash_), {L"--print_launcher_command"},
                                {{L"PROBE_EXIT", L"300"}});
  EXPECT_EQ(r.exit_code, 300u);
  // The launcher prints no command of its own here: for a Bash target the flag is an ordinary
  // argument of the script.
  EXPECT_EQ(r.out, "");
  const ProbeReport report = Report();
  EXPECT_EQ(MsysWords(report.command_line),
            (std::vector<std::wstring>{bash_, L"-c", L"\"$0\" \"$@\"", script_, L"--print_launcher_command"}));
}

TEST_F(BashTest, UnixStyleBashPathIsFatal) {
  // The leading slash is refused with its own message, not with the one for a path the manifest
  // does not list.
  const RunResult r = RunTarget(Target(L"/usr/bin/bash"));
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(r.err, LauncherErrorLine("Couldn't convert /usr/bin/bash to absolute Windows path: "
                                     "Unix-style paths are unsupported"));
}

}  // namespace
}  // namespace wharf::testing
