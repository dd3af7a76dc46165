// Finding the runfiles (MANIFEST or directory), Rlocation, and what the
// child sees in its RUNFILES_* variables.
#include <windows.h>

#include "test/launcher_fixture.h"

namespace wharf::testing {
namespace {

// Changes separators and nothing else, so letter case survives: C:\T\MANIFEST becomes
// C:/T/MANIFEST. The tests expect a MANIFEST's path in this form, while a runfiles directory is
// expected through Lower, lowercased with its backslashes kept.
std::wstring Slashes(std::wstring s) {
  for (wchar_t& c : s) {
    if (c == L'\\') c = L'/';
  }
  return s;
}

// Holds one probe standing in for the Python interpreter and one main file, both outside any
// runfiles tree. A test that sees main_ as the child's argument therefore knows that a MANIFEST
// led there, since a path built from a runfiles directory would look different.
class RunfilesTest : public LauncherTest {
 protected:
  RunfilesTest() {
    python_ = InstallProbe(L"bin\\python.exe");
    main_ = tmp().Write(L"src\\app.py", "print()");
  }
  // A Python target whose interpreter and main file come through Rlocation.
  std::wstring Target(const std::wstring& name, const wchar_t* symlinks = L"0") {
    // python_bin_path already begins with the workspace, but python_file_short_path does not: the
    // launcher joins ws and pkg/app.py to get the key ws/pkg/app.py. Both results must match the
    // keys in Manifest() and the places under a runfiles directory.
    return WriteTarget(name, {{"binary_type", L"Python"},
                              {"workspace_name", L"ws"},
                              {"symlink_runfiles_enabled", symlinks},
                              {"python_bin_path", L"ws/tools/python.exe"},
                              {"python_file_short_path", L"pkg/app.py"}});
  }
  std::string Manifest() const {
    return ToUtf8(L"ws/tools/python.exe " + python_ + L"\nws/pkg/app.py " + main_ + L"\n");
  }
  std::wstring python_, main_;
};

TEST_F(RunfilesTest, ManifestFoundEachWay) {
  const std::wstring exe = Target(L"out\\app.exe");
  const std::wstring elsewhere = tmp().Write(L"elsewhere\\MANIFEST", Manifest());
  const std::wstring dir_manifest = tmp().Write(L"rdir\\MANIFEST", Manifest());
  const struct {
    std::wstring name;
    EnvChanges env;
    std::wstring manifest;  // as the child should see it
    std::wstring inside;    // a MANIFEST to lay down first (relative), or empty
  } cases[] = {
      {L"RUNFILES_MANIFEST_FILE", {{L"RUNFILES_MANIFEST_FILE", elsewhere}}, Slashes(elsewhere), L""},
      {L"RUNFILES_DIR", {{L"RUNFILES_DIR", tmp().path() + L"\\rdir"}}, Slashes(dir_manifest), L""},
      {L"missing RUNFILES_MANIFEST_FILE",
       {{L"RUNFILES_MANIFEST_FILE", tmp().path() + L"\\nope"}, {L"RUNFILES_DIR", tmp().path() + L"\\rdir"}},
       Slashes(dir_manifest), L""},
      {L"RUNFILES_MANIFEST_FILE naming a directory",
       {{L"RUNFILES_MANIFEST_FILE", tmp().path() + L"\\rdir"}, {L"RUNFILES_DIR", tmp().path() + L"\\rdir"}},
       Slashes(dir_manifest), L""},
      {L"prefixed RUNFILES_MANIFEST_FILE", {{L"RUNFILES_MANIFEST_FILE", L"\\\\?\\" + elsewhere}},
       Slashes(elsewhere), L""},
      {L"inside the runfiles directory", {}, Slashes(tmp().path() + L"\\out\\app.exe.runfiles\\MANIFEST"),
       L"out\\app.exe.runfiles\\MANIFEST"},
      {L"beside the executable", {}, Slashes(tmp().path() + L"\\out\\app.exe.runfiles_manifest"),
       L"out\\app.exe.runfiles_manifest"},
  };
  for (const auto& c : cases) {
    // Laid down just for this case, as a MANIFEST of the launcher's own would otherwise be on hand
    // in the rows that test the variables.
    if (!c.inside.empty()) tmp().Write(c.inside, Manifest());
    const RunResult r = RunTarget(exe, {}, c.env);
    ASSERT_EQ(r.exit_code, 0u) << ToUtf8(c.name) << r.err;
    const ProbeReport report = Report();
    EXPECT_EQ(report.Env(L"RUNFILES_MANIFEST_ONLY"), L"1") << ToUtf8(c.name);
    EXPECT_EQ(report.Env(L"RUNFILES_MANIFEST_FILE"), c.manifest) << ToUtf8(c.name);
    // Argument 0 is the interpreter, so 1 is the main file. It must equal the MANIFEST's text
    // exactly, backslashes included: the launcher rewrites the path of the MANIFEST, not the paths
    // it lists.
    EXPECT_EQ(report.crt_args.at(1), main_) << ToUtf8(c.name);
    // Without this the next case would find two MANIFESTs of the launcher's own and could pass on
    // the wrong one. The emptied app.exe.runfiles directory stays, so the last case also shows
    // that such a directory does not hide the file beside the executable.
    if (!c.inside.empty()) DeleteFileW(tmp().Make(c.inside).c_str());
  }
}

TEST_F(RunfilesTest, DirectoryWithoutManifest) {
  // The capitals matter: they make the lowercasing of the runfiles directory visible in the values
  // expected below.
  const std::wstring exe = Target(L"Out\\App.exe");
  CreateDirectoryW((tmp().path() + L"\\Out\\App.exe.runfiles").c_str(), nullptr);
  // The interpreter is found as a file under the runfiles directory.
  const std::wstring root = Lower(tmp().path() + L"\\Out\\App.exe.runfiles");
  // The interpreter has to be a real program here, because the launcher starts it from this place.
  // No ws\pkg\app.py is written: the main file's path is expected all the same, joined from the
  // directory and the key.
  tmp().Write(L"Out\\App.exe.runfiles\\ws\\tools\\python.exe", ReadFileBytes(ProbeExe()));
  // A parent's variables of the other way (its MANIFEST is not there) do
  // not reach the child.
  const RunResult r = RunTarget(exe, {}, {{L"RUNFILES_MANIFEST_ONLY", L"1"},
                                          {L"RUNFILES_MANIFEST_FILE", tmp().path() + L"\\gone\\MANIFEST"}});
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  const ProbeReport report = Report();
  EXPECT_EQ(report.Env(L"RUNFILES_DIR"), root);
  EXPECT_EQ(report.Env(L"RUNFILES_MANIFEST_ONLY"), std::nullopt);
  EXPECT_EQ(report.Env(L"RUNFILES_MANIFEST_FILE"), std::nullopt);
  // The two kinds of slash show how the path is made: the directory keeps its backslashes and the
  // key is appended as it stands, giving ...\app.exe.runfiles/ws/tools/python.exe.
  EXPECT_EQ(report.crt_args.at(0), root + L"/ws/tools/python.exe");
  EXPECT_EQ(report.crt_args.at(1), root + L"/ws/pkg/app.py");
}

TEST_F(RunfilesTest, SymlinkedRunfilesAnnounceTheDirectory) {
  // With "1" for symlink_runfiles_enabled the child is told the directory, although a MANIFEST
  // exists. The same layout with "0" would announce the MANIFEST, as ManifestFoundEachWay shows.
  const std::wstring exe = Target(L"app.exe", L"1");
  tmp().Write(L"app.exe.runfiles\\MANIFEST", Manifest());
  const RunResult r = RunTarget(exe);
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  const ProbeReport report = Report();
  EXPECT_EQ(report.Env(L"RUNFILES_DIR"), Lower(tmp().path() + L"\\app.exe.runfiles"));
  EXPECT_EQ(report.Env(L"RUNFILES_MANIFEST_ONLY"), std::nullopt);
  EXPECT_EQ(report.crt_args.at(1), main_);  // the MANIFEST is still read
}

TEST_F(RunfilesTest, RunfilesDirVariable) {
  const std::wstring exe = Target(L"app.exe");
  // There is no MANIFEST in rel, nor beside the launcher, so the directory itself has to supply
  // the interpreter.
  tmp().Write(L"rel\\ws\\tools\\python.exe", ReadFileBytes(ProbeExe()));
  // The last argument is the directory the launcher starts in, which completes rel to an absolute
  // path. Without it the result would depend on where the test program runs.
  const RunResult relative = RunTarget(exe, {}, {{L"RUNFILES_DIR", L"rel"}}, tmp().path());
  ASSERT_EQ(relative.exit_code, 0u) << relative.err;
  EXPECT_EQ(Report().Env(L"RUNFILES_DIR"), Lower(tmp().path() + L"\\rel"));

  const RunResult prefixed = RunTarget(exe, {}, {{L"RUNFILES_DIR", L"\\\\?\\" + tmp().path() + L"\\rel"}});
  ASSERT_EQ(prefixed.exit_code, 0u) << prefixed.err;
  EXPECT_EQ(Report().Env(L"RUNFILES_DIR"), Lower(tmp().path() + L"\\rel"));
  EXPECT_EQ(Report().crt_args.at(1), Lower(tmp().path() + L"\\rel") + L"/ws/pkg/app.py");

  // The MANIFEST search meets RUNFILES_DIR first, unless the MANIFEST
  // variable has already answered.
  const RunResult unix_style = RunTarget(exe, {}, {{L"RUNFILES_DIR", L"/tmp/r"}});
  // A value that cannot be converted ends the launcher; it is not passed over as a missing file
  // is. The message names /tmp/r/MANIFEST because the failure comes while looking for a MANIFEST
  // under the directory.
  EXPECT_EQ(unix_style.exit_code, 1u);
  EXPECT_EQ(unix_style.err, LauncherErrorLine("Couldn't convert /tmp/r/MANIFEST to absolute Windows "
                                              "path: Unix-style paths are unsupported"));
  const std::wstring manifest = tmp().Write(L"m\\MANIFEST", Manifest());
  const RunResult unnormalized =
      RunTarget(exe, {}, {{L"RUNFILES_DIR", L"/tmp/r"}, {L"RUNFILES_MANIFEST_FILE", manifest}});
  // The same bad RUNFILES_DIR now fails at a later step. The MANIFEST has been found, yet the
  // directory is still normalized, so the message names /tmp/r alone and a second line follows
  // from the caller.
  EXPECT_EQ(unnormalized.exit_code, 1u);
  EXPECT_EQ(unnormalized.err,
            LauncherErrorLine("Failed to normalize /tmp/r: Unix-style paths are unsupported") +
                LauncherErrorLine("GetRunfilesDir Failed"));
}

TEST_F(RunfilesTest, TheChildIsToldAbsolutePathsOfOneWay) {
  const std::wstring exe = Target(L"out\\app.exe");
  const std::wstring manifest = tmp().Write(L"m\\MANIFEST", Manifest());
  // Dropping the two characters of the drive, as in C:\T\m\MANIFEST to \T\m\MANIFEST, leaves a
  // path that Windows completes with the current drive. It names the right file because the
  // launcher is started in tmp().path(), on that same drive.
  const std::wstring rooted = manifest.substr(2);  // "\\users\\...": on the current drive
  // The row for RUNFILES_DIR without a drive cuts 9 characters, the length of \MANIFEST, so
  // \T\m\MANIFEST becomes \T\m. The last row gives a RUNFILES_DIR that is not needed, to check
  // that it is removed and not handed on.
  const struct {
    std::wstring name;
    EnvChanges env;
  } cases[] = {
      {L"relative RUNFILES_MANIFEST_FILE", {{L"RUNFILES_MANIFEST_FILE", L"m\\MANIFEST"}}},
      {L"relative RUNFILES_DIR", {{L"RUNFILES_DIR", L"m"}}},
      {L"RUNFILES_MANIFEST_FILE without a drive", {{L"RUNFILES_MANIFEST_FILE", rooted}}},
      {L"RUNFILES_DIR without a drive", {{L"RUNFILES_DIR", rooted.substr(0, rooted.size() - 9)}}},
      {L"a parent's RUNFILES_DIR", {{L"RUNFILES_MANIFEST_FILE", manifest}, {L"RUNFILES_DIR", L"elsewhere"}}},
  };
  for (const auto& c : cases) {
    const RunResult r = RunTarget(exe, {}, c.env, tmp().path());
    ASSERT_EQ(r.exit_code, 0u) << ToUtf8(c.name) << r.err;
    const ProbeReport report = Report();
    // What the launcher completed comes from the current directory, which
    // it reads lowercased.
    std::wstring expected = Slashes(manifest);
    // The whole current directory is supplied by the launcher here, so all of it is lowercase,
    // while the part from the variable keeps its case: with C:\T as the directory,
    // c:/t/m/MANIFEST.
    if (c.name.find(L"relative") == 0) expected = Lower(Slashes(tmp().path())) + L"/m/MANIFEST";
    // Just the drive is supplied here, so one letter changes: C:/T/m/MANIFEST becomes
    // c:/T/m/MANIFEST. A name that matches neither test leaves the path as the parent wrote it.
    if (c.name.find(L"without a drive") != std::wstring::npos) expected[0] = Lower(expected.substr(0, 1))[0];
    EXPECT_EQ(report.Env(L"RUNFILES_MANIFEST_FILE"), expected) << ToUtf8(c.name);
    EXPECT_EQ(report.Env(L"RUNFILES_MANIFEST_ONLY"), L"1") << ToUtf8(c.name);
    // This holds even in the rows where RUNFILES_DIR is what led to the MANIFEST: the child gets
    // the answer, not the variable it came from.
    EXPECT_EQ(report.Env(L"RUNFILES_DIR"), std::nullopt) << ToUtf8(c.name);
    EXPECT_EQ(report.crt_args.at(1), main_) << ToUtf8(c.name);
  }
}

// A parent that builds its own environment block may hold a name twice, in
// any letter case: each variable the launcher sets or removes reaches the
// child once, the launcher's, or not at all. Others pass as they are.
TEST_F(RunfilesTest, EachVariableTheLauncherSetsReachesTheChildOnce) {
  const std::wstring exe = Target(L"app.exe");
  const std::wstring dir = tmp().path() + L"\\r";
  tmp().Write(L"r\\ws\\tools\\python.exe", ReadFileBytes(ProbeExe()));
  // A name with a leading + adds a further entry beside those already there. The usable directory
  // comes first and the stale ones after it, so a run that succeeds also shows that the first
  // entry is the one read.
  const EnvChanges twice = {{L"RUNFILES_DIR", dir},
                            {L"+RUNFILES_DIR", L"c:\\stale"},
                            {L"+runfiles_dir", L"c:\\stale too"},
                            {L"RUNFILES_MANIFEST_ONLY", L"1"},
                            {L"+Runfiles_Manifest_Only", L"1"},
                            {L"OTHER_VARIABLE", L"a"},
                            {L"+OTHER_VARIABLE", L"b"}};
  ASSERT_EQ(RunTarget(exe, {}, twice).exit_code, 0u);
  ProbeReport report = Report();
  EXPECT_EQ(report.EnvEntries(L"RUNFILES_DIR"), std::vector<std::wstring>{Lower(dir)});
  EXPECT_EQ(report.EnvEntries(L"RUNFILES_MANIFEST_ONLY"), std::vector<std::wstring>{});
  // The extra parentheses keep the comma between the braces from splitting the macro's arguments.
  EXPECT_EQ(report.EnvEntries(L"OTHER_VARIABLE"), (std::vector<std::wstring>{L"a", L"b"}));

  const std::wstring manifest = tmp().Write(L"m\\MANIFEST", Manifest());
  // The reverse of the first run: now a MANIFEST answers, so the RUNFILES_DIR entries have to
  // vanish in both spellings and RUNFILES_MANIFEST_ONLY has to appear.
  ASSERT_EQ(RunTarget(exe, {}, {{L"RUNFILES_MANIFEST_FILE", manifest}, {L"+RUNFILES_MANIFEST_FILE", L"c:\\stale"},
                                {L"RUNFILES_DIR", L"c:\\old"}, {L"+runfiles_dir", L"c:\\older"}})
                .exit_code,
            0u);
  report = Report();
  EXPECT_EQ(report.EnvEntries(L"RUNFILES_MANIFEST_FILE"), std::vector<std::wstring>{Slashes(manifest)});
  EXPECT_EQ(report.EnvEntries(L"RUNFILES_MANIFEST_ONLY"), std::vector<std::wstring>{L"1"});
  EXPECT_EQ(report.EnvEntries(L"RUNFILES_DIR"), std::vector<std::wstring>{});
}

TEST_F(RunfilesTest, PrefixedNetworkPathsAreRefusedLikeNetworkPaths) {
  // The launcher's own MANIFEST is there: it must not answer instead.
  const std::wstring exe = Target(L"app.exe");
  // A valid MANIFEST, so that quietly falling back to it would end with status 0 and fail the
  // checks below.
  tmp().Write(L"app.exe.runfiles_manifest", Manifest());
  // shown is the path as the message gives it. For RUNFILES_DIR it has /MANIFEST appended, since
  // the search for that file meets the network path first. UNC appears in both letter cases
  // because either must be recognised.
  const struct {
    const wchar_t* name;
    std::wstring value, shown;
  } cases[] = {
      {L"RUNFILES_MANIFEST_FILE", L"\\\\?\\UNC\\server\\share\\MANIFEST", L"\\\\?\\UNC\\server\\share\\MANIFEST"},
      {L"RUNFILES_MANIFEST_FILE", L"\\\\server\\share\\MANIFEST", L"\\\\server\\share\\MANIFEST"},
      {L"RUNFILES_DIR", L"\\\\?\\unc\\server\\share", L"\\\\?\\unc\\server\\share/MANIFEST"},
  };
  for (const auto& c : cases) {
    const RunResult r = RunTarget(exe, {}, {{c.name, c.value}});
    EXPECT_EQ(r.exit_code, 1u) << ToUtf8(c.value);
    EXPECT_EQ(r.err, LauncherErrorLine("Couldn't convert " + ToUtf8(c.shown) +
                                       " to absolute Windows path: network paths are unsupported"));
  }
}

TEST_F(RunfilesTest, ManifestErrors) {
  const std::wstring exe = Target(L"app.exe");
  const std::wstring manifest_slashes = Slashes(tmp().path() + L"\\app.exe.runfiles_manifest");
  // Each error names the MANIFEST: the line's number for a malformed one
  // (and what a UTF-16 file is), what named the file for a lookup.
  const std::string at = " of the MANIFEST file " + ToUtf8(manifest_slashes);
  const std::string utf16 = "; it is UTF-16, not UTF-8";
  // Lengths are given where the text holds NUL bytes, which would otherwise end it early: k, NUL,
  // space, v and newline make 5, and the mark's 2 bytes plus 7 characters of 2 bytes make 16. In
  // the messages a line stops at its first NUL, and a byte that is not valid UTF-8 shows as EF BF
  // BD, the replacement character, while the valid C3 A9 stays.
  const struct {
    std::string manifest;
    std::string err;
  } cases[] = {
      {Manifest() + "\n", LauncherErrorLine("Wrong MANIFEST format at line: \nLine 3" + at)},
      {"ws/x y\nno-space-here\n",
       LauncherErrorLine("Wrong MANIFEST format at line: no-space-here\nLine 2" + at)},
      {"ws/x y\nca\xC3\xA9\xFF\n", LauncherErrorLine("Wrong MANIFEST format at line: ca\xC3\xA9\xEF\xBF\xBD\nLine 2" + at)},
      {std::string("k\0 v\n", 5), LauncherErrorLine("Wrong MANIFEST format at line: k\nLine 1" + at + utf16)},
      // What Windows PowerShell 5.1's ">" writes: UTF-16 with its mark.
      {std::string("\xFF\xFEw\0s\0/\0a\0 \0b\0\n\0", 16),
       LauncherErrorLine("Wrong MANIFEST format at line: \xEF\xBF\xBD\xEF\xBF\xBDw\nLine 1" + at + utf16)},
      {"ws/other x\n",
       LauncherErrorLine("Rlocation failed on ws/tools/python.exe, path doesn't exist in MANIFEST file\nMANIFEST file " + ToUtf8(manifest_slashes) + ", named by the launcher")},
  };
  for (const auto& c : cases) {
    tmp().Write(L"app.exe.runfiles_manifest", c.manifest);
    const RunResult r = RunTarget(exe);
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_EQ(r.err, c.err);
  }
  // What named it: each variable by its name.
  tmp().Write(L"named", "ws/other x\n");
  tmp().Write(L"dir\\MANIFEST", "ws/other x\n");
  for (const auto& [name, value, file] :
       {std::tuple<std::wstring, std::wstring, std::wstring>{L"RUNFILES_MANIFEST_FILE", tmp().path() + L"\\named",
                                                             tmp().path() + L"\\named"},
        {L"RUNFILES_DIR", tmp().path() + L"\\dir", tmp().path() + L"\\dir\\MANIFEST"}}) {
    const RunResult r = RunTarget(exe, {}, {{name, value}});
    // The line breaks on both sides make sure that this text fills a whole line of the message,
    // with nothing after the variable's name.
    EXPECT_NE(r.err.find("\r\nMANIFEST file " + ToUtf8(Slashes(file)) + ", named by " + ToUtf8(name) + "\r\n"),
              std::string::npos)
        << r.err;
  }
  // An empty MANIFEST holds no lines: the directory answers, and the child
  // is told that directory, so that its runfiles library finds the same.
  for (const std::string empty : {"", "\xEF\xBB\xBF"}) {
    tmp().Write(L"app.exe.runfiles_manifest", empty);
    tmp().Write(L"app.exe.runfiles\\ws\\tools\\python.exe", ReadFileBytes(ProbeExe()));
    EXPECT_EQ(RunTarget(exe).exit_code, 0u);
    const ProbeReport report = Report();
    EXPECT_EQ(report.crt_args.at(1), Lower(tmp().path() + L"\\app.exe.runfiles") + L"/ws/pkg/app.py");
    EXPECT_EQ(report.EnvEntries(L"RUNFILES_DIR"), std::vector<std::wstring>{Lower(tmp().path() + L"\\app.exe.runfiles")});
    EXPECT_EQ(report.EnvEntries(L"RUNFILES_MANIFEST_FILE"), std::vector<std::wstring>{});
    EXPECT_EQ(report.EnvEntries(L"RUNFILES_MANIFEST_ONLY"), std::vector<std::wstring>{});
  }

  // A MANIFEST that another process holds without sharing cannot be opened.
  tmp().Write(L"app.exe.runfiles_manifest", Manifest());
  // The share mode of 0 refuses every other open while the handle lives, so the launcher has to
  // run before CloseHandle.
  HANDLE held = CreateFileW(tmp().Make(L"app.exe.runfiles_manifest").c_str(), GENERIC_READ, 0,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const RunResult locked = RunTarget(exe);
  CloseHandle(held);
  EXPECT_EQ(locked.exit_code, 1u);
  // The app.exe.runfiles tree from the loop above still holds an interpreter, so this also shows
  // that an unreadable MANIFEST is an error and does not fall back to the directory as an empty
  // one does.
  EXPECT_EQ(locked.err, LauncherErrorLine("Couldn't open MANIFEST file: " + ToUtf8(manifest_slashes)));
}

TEST_F(RunfilesTest, MissingKeysInConstructorOrder) {
  // The second row lacks two keys and expects workspace_name, which fixes the order of the checks.
  // The Bash row shows that the common keys are checked for another binary type too.
  const struct {
    Entries entries;
    std::string err;
  } cases[] = {
      {{{"binary_type", L"Python"}, {"symlink_runfiles_enabled", L"0"}}, "workspace_name"},
      {{{"binary_type", L"Python"}}, "workspace_name"},
      {{{"binary_type", L"Bash"}, {"workspace_name", L"ws"}}, "symlink_runfiles_enabled"},
      {{{"binary_type", L"Python"}, {"workspace_name", L"ws"}, {"symlink_runfiles_enabled", L"0"}},
       "python_bin_path"},
  };
  for (const auto& c : cases) {
    tmp().Write(L"k.exe.runfiles_manifest", "\n");  // a broken MANIFEST is read last
    const RunResult r = RunTarget(WriteTarget(L"k.exe", c.entries));
    EXPECT_EQ(r.exit_code, 1u);
    const std::string expected =
        c.err == "python_bin_path"
            ? LauncherErrorLine("Wrong MANIFEST format at line: \nLine 1 of the MANIFEST file " + ToUtf8(Slashes(tmp().path())) + "/k.exe.runfiles_manifest")
            : LauncherErrorLine("Cannot find key \"" + c.err + "\" from launch data.\n");
    EXPECT_EQ(r.err, expected);
  }
}

}  // namespace
}  // namespace wharf::testing
