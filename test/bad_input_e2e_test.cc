// Hostile input, end to end: every row states the message and exit status
// it must produce; none may crash or leave a file behind.
#include <windows.h>

#include <algorithm>

#include "test/launchdata_cases.h"
#include "test/launcher_fixture.h"

namespace wharf::testing {
namespace {

// Runs the launcher on malformed or oversized launch data, manifests and paths, and compares its
// exit status and error text with exact expectations. The fixture installs a probe as the Python
// interpreter, and most tests build a target whose entries name it. The launch-data rows instead
// append their own raw block to the launcher's image. Where a run should succeed, the probe's
// report shows which script path reached the interpreter.
class BadInputTest : public LauncherTest {
 protected:
  BadInputTest() { python_ = InstallProbe(L"bin\\python.exe"); }
  Entries Python() const { return PythonEntries(python_, L"pkg/app.py"); }
  void ExpectNoCrash(const RunResult& r, const std::string& row) {
    // Windows exception statuses such as 0xC0000005, an access violation, start at this value. The
    // check does not stop the test, so the row's status and message are still compared.
    EXPECT_LT(r.exit_code, 0xC0000000u) << row << ": crash status";
  }
  std::wstring python_;
};

TEST_F(BadInputTest, LaunchDataRows) {
  const std::string image = ReadFileBytes(LauncherExe());
  // Appends the block as it stands, with a trailer giving its true size, so that only the block's
  // content is malformed. Each row overwrites the same raw.exe.
  auto raw = [&](const std::string& block) {
    return tmp().Write(L"raw.exe", image + block + SizeTrailer(static_cast<int64_t>(block.size())));
  };
  const std::string big_key(1 << 20, 'k');
  // A NUL separates entries, and the first row adds it as a one-character string because a literal
  // would end there. That row's huge key has its `=`, so the run gets as far as the binary type;
  // without one, parsing itself fails and two lines are printed.
  const struct {
    std::string row;
    std::string block;
    std::string err;
  } cases[] = {
      {"1 MB key", big_key + "=v" + std::string(1, '\0') + "binary_type=Bogus",
       LauncherErrorLine("Unknown binary type, cannot launch anything.")},
      {"1 MB entry without =", big_key, LauncherErrorLine("Cannot find equal symbol in line: " + big_key) +
                                            LauncherErrorLine("Failed to parse launch info.")},
      {"invalid UTF-8 value", "binary_type=Py\xff\xfethon",
       LauncherErrorLine("Unknown binary type, cannot launch anything.")},
      {"invalid UTF-8 key", "\xff\xfe=1",
       LauncherErrorLine("Cannot find key \"binary_type\" from launch data.")},
  };
  for (const auto& c : cases) {
    const RunResult r = RunTarget(raw(c.block));
    ExpectNoCrash(r, c.row);
    EXPECT_EQ(r.exit_code, 1u) << c.row;
    EXPECT_EQ(r.err, c.err) << c.row;
  }
}

TEST_F(BadInputTest, ManifestRows) {
  const std::wstring exe = WriteTarget(L"app.exe", Python());
  const std::string main = ToUtf8(L" " + tmp().path() + L"\\app.py");
  std::string escaped_main;
  for (char c : main) escaped_main += c == '\\' ? std::string("\\b") : std::string(1, c);
  std::string manifest_path = ToUtf8(tmp().path() + L"\\app.exe.runfiles_manifest");
  for (char& c : manifest_path) c = c == '\\' ? '/' : c;
  const std::string rlocation_failed =
      LauncherErrorLine("Rlocation failed on ws/pkg/app.py, path doesn't exist in MANIFEST file\nMANIFEST file " + manifest_path + ", named by the launcher");
  const struct {
    std::string row;
    std::string manifest;
    uint32_t status;
    std::string err;
  } cases[] = {
      {"empty", "", 0, ""},
      {"no final LF", "ws/pkg/app.py" + main, 0, ""},
      {"CR LF line ends", "x y\r\nws/pkg/app.py" + main + "\r\n", 0, ""},
      {"CR-only line ends: one line", "x y\rws/pkg/app.py" + main + "\r", 1, rlocation_failed},
      {"NUL byte", std::string("ws/pkg/app.py\0", 14) + main + "\n", 1,
       LauncherErrorLine("Wrong MANIFEST format at line: ws/pkg/app.py\nLine 1 of the MANIFEST file " + manifest_path)},
      {"1 MB line", "ws/big " + std::string(1 << 20, 'x') + "\nws/pkg/app.py" + main + "\n", 0, ""},
      {"invalid UTF-8 runfile path", "ws/pkg/app.py\xff" + main + "\n", 1, rlocation_failed},
      // A line looked up must be UTF-8 (read with a replacement character,
      // the path would name nothing); lines not looked up may hold anything.
      {"invalid UTF-8 real path", "x \xff\nws/pkg/app.py" + main + "\xff\n", 1,
       LauncherErrorLine("Line 2 of the MANIFEST file " + manifest_path + " is not valid UTF-8: ws/pkg/app.py" + main +
                         "\xEF\xBF\xBD")},
      // An escaped line looked up must use only the escapes the form
      // defines: a real path written with bare backslashes is refused, not
      // read with some of them as line feeds.
      {"escaped line with bare backslashes", " ws/pkg/app.py" + main + "\n", 1,
       LauncherErrorLine("Line 1 of the MANIFEST file " + manifest_path +
                         " holds an escape the escaped form does not define:  ws/pkg/app.py" + main)},
      {"escaped line, \\b for each backslash", " ws/pkg/app.py" + escaped_main + "\n", 0, ""},
      {"undefined escape elsewhere", " x c:\\foo\\\nws/pkg/app.py" + main + "\n", 0, ""},
      {"invalid UTF-8 elsewhere", "x \xff\xC0\xED\xA0\x80\nws/pkg/app.py" + main + "\n", 0, ""},
  };
  for (const auto& c : cases) {
    tmp().Write(L"app.exe.runfiles_manifest", c.manifest);
    const RunResult r = RunTarget(exe);
    ExpectNoCrash(r, c.row);
    EXPECT_EQ(r.exit_code, c.status) << c.row << r.err;
    EXPECT_EQ(r.err, c.err) << c.row;
  }
  EXPECT_EQ(Report().crt_args.at(1), tmp().path() + L"\\app.py");  // the last row ran
}

TEST_F(BadInputTest, LongValuesAndPaths) {
  const std::wstring exe = WriteTarget(L"app.exe", Python());
  // A runfiles directory of 32,766 characters, Wine's longest variable: the
  // command line built from it is too long.
  const std::wstring dir = L"c:\\" + std::wstring(32763, L'd');
  const RunResult r = RunTarget(exe, {}, {{L"RUNFILES_DIR", dir}});
  ExpectNoCrash(r, "long RUNFILES_DIR");
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(r.err.rfind("LAUNCHER ERROR: Command line too long: \"", 0), 0u) << r.err.substr(0, 100);

  // A launcher deep in a tree with non-ASCII names: its runfiles lie past
  // 260 characters and still work. Its own path is 254 characters, whatever
  // the temporary directory's length: Wine starts no longer one.
  std::wstring deep = L"caf\u00e9 \u4e2d";
  const size_t fixed = tmp().path().size() + std::wstring(L"\\\\app.exe").size();
  while (fixed + deep.size() + 33 <= 254) deep += L"\\" + std::wstring(30, L'\u00e9');
  deep += L"\\" + std::wstring(254 - fixed - deep.size() - 1, L'\u00e9');
  const std::wstring deep_exe = WriteTarget(deep + L"\\app.exe", Python());
  const std::wstring runfiles = tmp().path() + L"\\" + deep + L"\\app.exe.runfiles";
  ASSERT_GT(runfiles.size(), 260u);
  const RunResult deep_run = RunTarget(deep_exe, {L"\u00e9"});
  ExpectNoCrash(deep_run, "deep launcher");
  ASSERT_EQ(deep_run.exit_code, 0u) << deep_run.err;
  EXPECT_EQ(Report().crt_args.at(1), Lower(runfiles) + L"/ws/pkg/app.py");

  // An interpreter whose own path is that long cannot be started, and the
  // message says why (the system's text speaks only of a missing path).
  const std::wstring longer = tmp().path() + L"\\" + deep + L"\\" + std::wstring(20, L'\u00e9');
  CreateDirectoryW((L"\\\\?\\" + longer).c_str(), nullptr);
  CopyFileTo(ProbeExe(), L"\\\\?\\" + longer + L"\\python.exe");
  Entries entries = Python();
  entries[3].second = longer + L"\\python.exe";
  const RunResult refused = RunTarget(WriteTarget(L"long.exe", entries));
  ExpectNoCrash(refused, "long interpreter path");
  EXPECT_NE(refused.exit_code, 0u);
  EXPECT_EQ(refused.err,
            LauncherErrorLine("Cannot launch process: \"" + ToUtf8(entries[3].second) + "\" " +
                              ToUtf8(Lower(tmp().path() + L"\\long.exe.runfiles")) +
                              "/ws/pkg/app.py\nReason: (error: " + std::to_string(refused.exit_code) +
                              "): " + SystemText(refused.exit_code) + "\nThe program's path is " +
                              std::to_string(entries[3].second.size()) +
                              " characters long: Windows cannot start a program from a path of 260 characters or "
                              "more on this machine."));

  // At the boundary: 259 characters start, 260 get the explanation.
  for (const size_t length : {259u, 260u}) {
    const std::wstring dir = tmp().path() + L"\\" + std::wstring(length - tmp().path().size() - 12, L'b');
    const std::wstring interpreter = dir + L"\\python.exe";
    ASSERT_EQ(interpreter.size(), length);
    CreateDirectoryW((L"\\\\?\\" + dir).c_str(), nullptr);
    CopyFileTo(ProbeExe(), L"\\\\?\\" + interpreter);
    entries[3].second = interpreter;
    const RunResult r = RunTarget(WriteTarget(L"edge.exe", entries));
    ExpectNoCrash(r, "interpreter path at the boundary");
    EXPECT_EQ(r.exit_code == 0, length == 259) << length << ": " << r.err;
    EXPECT_EQ(r.err.find("The program's path is 260 characters long") != std::string::npos, length == 260) << r.err;
  }
}

TEST_F(BadInputTest, NothingIsLeftBehind) {
  // Taken after the fixture has installed its probe, so that is not counted as left behind.
  const std::vector<std::wstring> before = ListDirectory(tmp().path());
  const std::wstring exe = WriteTarget(L"app.exe", Python());
  // One run has no entry for the script and the other only prints its command. Their results are
  // not checked here, only the directory afterwards.
  tmp().Write(L"app.exe.runfiles_manifest", "\n");
  RunTarget(exe);
  tmp().Write(L"app.exe.runfiles_manifest", "ws/pkg/app.py x\n");
  RunTarget(exe, {L"--print_launcher_command"});
  std::vector<std::wstring> after = ListDirectory(tmp().path());
  std::vector<std::wstring> expected = before;
  for (const wchar_t* made : {L"app.exe", L"app.exe.runfiles_manifest"}) expected.push_back(made);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(after, expected);
}

// The string types' failures (a position past the end, a length past the
// limit) end a program built as the launchers are with the launcher's
// message and status 1, on every toolchain: never an abort without a word.
std::wstring StringFailureExe() { return BuiltProgram(L"WHARF_STRING_FAILURE_EXE", L"string_failure.exe"); }

TEST(StringFailures, EndWithTheLaunchersMessage) {
  const struct {
    const wchar_t* which;
    const char* text;
  } cases[] = {
      {L"insert-past-end", "string position past the end"},  {L"substr-past-end", "string position past the end"},
      {L"compare-past-end", "string position past the end"}, {L"erase-past-end", "string position past the end"},
      {L"append-overflow", "string length past the limit"},   {L"insert-overflow", "string length past the limit"},
      {L"reserve-max", "string length past the limit"},       {L"resize-max", "string length past the limit"},
      {L"append-view-past-end", "string position past the end"},
  };
  EXPECT_EQ(testing::Run(StringFailureExe(), {L"none"}).exit_code, 0u);
  for (const auto& c : cases) {
    const RunResult r = testing::Run(StringFailureExe(), {c.which});
    EXPECT_EQ(r.exit_code, 1u) << ToUtf8(c.which);
    EXPECT_EQ(r.err.rfind("LAUNCHER ERROR: Internal error: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

}  // namespace
}  // namespace wharf::testing
