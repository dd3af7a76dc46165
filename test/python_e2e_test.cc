// Python targets: interpreter resolution, the main file, arguments, the
// command-line limit, standard streams and print-only mode.
#include <windows.h>

#include "test/launcher_fixture.h"

namespace wharf::testing {
namespace {

class PythonTest : public LauncherTest {
 protected:
  PythonTest() { python_ = InstallProbe(L"bin\\python.exe"); }
  Entries Keys(const std::wstring& python, Entries extra = {{"python_file_short_path", L"app.py"}}) {
    Entries e = {{"binary_type", L"Python"},
                 {"workspace_name", L"ws"},
                 {"symlink_runfiles_enabled", L"0"},
                 {"python_bin_path", python}};
    e.insert(e.end(), extra.begin(), extra.end());
    return e;
  }
  // Starts `line` with standard output on `out` (a pipe's write end, closed
  // here once the child has its copy) and standard error into `err_path`.
  static PROCESS_INFORMATION StartWithOutput(std::wstring line, HANDLE out, const std::wstring& err_path) {
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    HANDLE err = CreateFileW(err_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi = {};
    EXPECT_TRUE(CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi));
    CloseHandle(out);
    CloseHandle(err);
    return pi;
  }
  // Waits for the process (a minute at most) and returns its exit code.
  static uint32_t WaitAndClose(const PROCESS_INFORMATION& pi) {
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = 0xDEAD;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return code;
  }
  std::wstring python_;
};

TEST_F(PythonTest, InterpreterResolution) {
  // A bare name is looked up along PATH alone and started by its full path:
  // the copies planted in the working directory and beside the launcher,
  // where the system's own search would look first, are never run.
  const std::wstring work = tmp().Make(L"work");
  CreateDirectoryW(work.c_str(), nullptr);
  CopyFileTo(python_, work + L"\\python.exe");
  CopyFileTo(python_, tmp().path() + L"\\python.exe");
  const EnvChanges on_path = {{L"PATH", L"\"" + tmp().path() + L"\\bin\";C:\\windows\\system32"}};
  for (const wchar_t* bare : {L"python", L"python.exe", L"python.EXE"}) {
    const RunResult r = RunTarget(WriteTarget(L"bare.exe", Keys(bare)), {}, on_path, work);
    ASSERT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_EQ(Report().command_line.rfind(L"\"" + python_ + L"\" ", 0), 0u) << ToUtf8(Report().command_line);
  }
  // An absolute path is used as it is.
  EXPECT_EQ(RunTarget(WriteTarget(L"abs.exe", Keys(python_))).exit_code, 0u);
  EXPECT_EQ(Report().command_line.rfind(L"\"" + python_ + L"\" ", 0), 0u);
  // "Python" is not the bare name: it goes through the MANIFEST.
  tmp().Write(L"cased.exe.runfiles_manifest", ToUtf8(L"Python " + python_ + L"\n"));
  EXPECT_EQ(RunTarget(WriteTarget(L"cased.exe", Keys(L"Python", {{"use_zip_file", L"0"}}))).exit_code, 0u);
  EXPECT_EQ(Report().crt_args.at(0), python_);
}

// A writable directory `dir` on a network share (made here, removed by the
// caller): below WHARF_TEST_SHARE (\\host\share\dir), or where Wine
// answers for \\wharf-host\wharf-share from its prefix's dosdevices\unc;
// empty if neither.
std::wstring ShareDirectory(const std::wstring& dir) {
  const std::wstring named = ReadVariable(L"WHARF_TEST_SHARE");
  const std::wstring prefix = ReadVariable(L"WINEPREFIX");
  std::wstring unc;
  if (!named.empty()) {
    unc = named + L"\\" + dir;
  } else if (!prefix.empty()) {
    std::wstring made = L"Z:" + prefix;
    for (wchar_t& c : made) c = c == L'/' ? L'\\' : c;
    made += L"\\dosdevices\\unc";
    for (const wchar_t* part : {L"", L"\\wharf-host", L"\\wharf-share"}) {
      made += part;
      CreateDirectoryW(made.c_str(), nullptr);
    }
    unc = L"\\\\wharf-host\\wharf-share\\" + dir;
  } else {
    return std::wstring();
  }
  CreateDirectoryW(unc.c_str(), nullptr);
  return unc;
}

constexpr const char* kNeedsAShare = "needs a writable network share: set WHARF_TEST_SHARE to \\\\host\\share\\dir";

TEST_F(PythonTest, ANetworkShareOnPathIsSearched) {
  const std::wstring unc = ShareDirectory(L"py dir " + std::to_wstring(GetCurrentProcessId()));
  if (unc.empty()) GTEST_SKIP() << kNeedsAShare;
  ASSERT_TRUE(CopyFileW(python_.c_str(), (unc + L"\\python.exe").c_str(), FALSE)) << ToUtf8(unc);
  const std::wstring work = tmp().Make(L"work");
  CreateDirectoryW(work.c_str(), nullptr);
  const RunResult r = RunTarget(WriteTarget(L"share.exe", Keys(L"python")), {}, {{L"PATH", L"c:\\nowhere;" + unc}}, work);
  EXPECT_EQ(r.exit_code, 0u) << r.err;
  EXPECT_EQ(Report().command_line.rfind(L"\"" + unc + L"\\python.exe\" ", 0), 0u) << ToUtf8(Report().command_line);
  DeleteFileW((unc + L"\\python.exe").c_str());
  RemoveDirectoryW(unc.c_str());
}

TEST_F(PythonTest, ALauncherOnANetworkShareIsRefusedByName) {
  // The launcher's own path is a network path: it is refused (as every
  // network path is), naming that path.
  const std::wstring unc = ShareDirectory(L"launcher dir " + std::to_wstring(GetCurrentProcessId()));
  if (unc.empty()) GTEST_SKIP() << kNeedsAShare;
  const std::wstring exe = WriteTarget(L"app.exe", Keys(python_));
  const std::wstring shared = unc + L"\\app.exe";
  ASSERT_TRUE(CopyFileW(exe.c_str(), shared.c_str(), FALSE)) << ToUtf8(unc);
  ASSERT_TRUE(CopyFileW(python_.c_str(), (unc + L"\\probe.exe").c_str(), FALSE));
  const std::wstring work = tmp().Make(L"work");
  CreateDirectoryW(work.c_str(), nullptr);
  // What the system calls a program started from there.
  wharf::testing::Run(unc + L"\\probe.exe", {}, {{L"PROBE_REPORT", report_path()}}, work);
  const std::wstring module = Report().module;
  const RunResult r = RunTarget(shared, {L"a b"}, {}, work);
  for (const wchar_t* name : {L"\\app.exe", L"\\probe.exe"}) DeleteFileW((unc + name).c_str());
  RemoveDirectoryW(unc.c_str());
  if (module.rfind(L"\\\\", 0) != 0) {
    GTEST_SKIP() << "needs a system that names a program on a share by its \\\\host\\share path (this one says "
                 << ToUtf8(module) << ")";
  }
  EXPECT_EQ(r.exit_code, 1u) << r.err;
  EXPECT_EQ(r.err, LauncherErrorLine("Couldn't convert " + ToUtf8(module.substr(0, module.size() - 9)) +
                                     "app.exe to absolute Windows path: network paths are unsupported"));
}

TEST_F(PythonTest, MainFileBesideTheLauncher) {
  const struct {
    Entries extra;
    uint32_t exit_code;
    std::wstring main_file;  // below the tree
    std::string err;
  } cases[] = {
      {{{"use_zip_file", L"1"}}, 0, L"\\out\\tool.zip", ""},
      {{{"use_zip_file", L"0"}}, 0, L"\\out\\tool", ""},
      {{}, 1, L"", LauncherErrorLine("Cannot find key \"use_zip_file\" from launch data.\n")},
  };
  for (const auto& c : cases) {
    const RunResult r = RunTarget(WriteTarget(L"out\\tool.exe", Keys(python_, c.extra)));
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.err, c.err);
    if (c.exit_code == 0) EXPECT_EQ(Report().crt_args.at(1), tmp().path() + c.main_file);
  }
}

TEST_F(PythonTest, HardArgumentsArriveOneForOne) {
  const std::vector<std::wstring> args = {
      L"",        L"plain",       L"two words",    L"\"",            L"a\"b",
      L"a\\\"b",  L"a\\\\\"b",    L"trail\\",      L"sp trail\\\\",  L"tab\there",
      L"\t",      L"caf\u00e9",   L"\u4e2d \u6587", L"\U0001F600",   L"--flag=\"x y\"",
      L"'single'", L"%PATH%",     L"c:\\dir\\",    L"\\\\server\\share",
  };
  const RunResult r = RunTarget(WriteTarget(L"app.exe", Keys(python_)), args);
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  const ProbeReport report = Report();
  std::vector<std::wstring> expected = {python_, Lower(tmp().path() + L"\\app.exe.runfiles") + L"/ws/app.py"};
  expected.insert(expected.end(), args.begin(), args.end());
  EXPECT_EQ(report.crt_args, expected);
  EXPECT_EQ(report.argv_args, expected);
}

TEST_F(PythonTest, MissingInterpreter) {
  // A named interpreter that is not there, in each form: nothing else runs
  // in its place (a python.exe stands on PATH).
  const std::wstring gone = tmp().path() + L"\\gone\\python.exe";
  tmp().Write(L"app.exe.runfiles_manifest",
              ToUtf8(L"ws/py/python.exe " + gone + L"\nws/empty \nws/app.py " + tmp().path() + L"\\app.py\n"));
  const EnvChanges on_path = {{L"PATH", tmp().path() + L"\\bin"}};
  const struct {
    std::wstring value, resolved;
  } named[] = {
      {gone, gone},
      {L"ws/py/python.exe", gone},
      {L"ws/empty", L""},
      {L"C:\\", L"C:\\"},
  };
  for (const auto& c : named) {
    const RunResult r = RunTarget(WriteTarget(L"app.exe", Keys(c.value)), {L"x"}, on_path);
    EXPECT_EQ(r.exit_code, 1u) << ToUtf8(c.value);
    EXPECT_EQ(r.err, LauncherErrorLine("The interpreter python_bin_path=" + ToUtf8(c.value) + " resolves to " +
                                       ToUtf8(c.resolved) + ", which is not an existing file"));
    EXPECT_FALSE(PathExists(report_path()));
  }
  // A bare name that PATH does not lead to.
  const std::wstring nowhere = tmp().path() + L"\\nowhere";
  const RunResult r = RunTarget(WriteTarget(L"app.exe", Keys(L"python")), {L"x"}, {{L"PATH", nowhere}});
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(r.err, LauncherErrorLine("Cannot find python.exe in any directory on PATH: " + ToUtf8(nowhere)));
}

TEST_F(PythonTest, AnInterpreterThatCannotStart) {
  // Found, but not a program: the system's error code is the status, and its
  // text ends the message (one line end after it, nothing more), the
  // program filling its insert.
  const std::wstring bad = tmp().Write(L"bad\\python.exe", "not a program");
  const RunResult r = RunTarget(WriteTarget(L"app.exe", Keys(bad)), {L"x"});
  ASSERT_NE(r.exit_code, 0u);
  const std::wstring main_file = Lower(tmp().path() + L"\\app.exe.runfiles") + L"/ws/app.py";
  EXPECT_EQ(r.err, LauncherErrorLine("Cannot launch process: \"" + ToUtf8(bad) + "\" " + ToUtf8(main_file) +
                                     " x\nReason: (error: " + std::to_string(r.exit_code) + "): " +
                                     SystemText(r.exit_code, ToUtf8(bad))));
  EXPECT_EQ(r.err.find('%'), std::string::npos) << r.err;
  EXPECT_EQ(r.err.substr(r.err.size() - 3), ".\r\n");
}

TEST_F(PythonTest, CommandLineLimit) {
  const std::wstring exe = WriteTarget(L"app.exe", Keys(python_));
  std::wstring main_file = Lower(tmp().path() + L"\\app.exe.runfiles");
  main_file += L"/ws/app.py";
  // "\"python\" main pad": pad fills the line up to the length wanted.
  const size_t fixed = 2 + python_.size() + 1 + main_file.size() + 1;
  const std::wstring longest(32766 - fixed, L'x');
  const RunResult fits = RunTarget(exe, {longest});
  ASSERT_EQ(fits.exit_code, 0u) << fits.err.substr(0, 200);
  EXPECT_EQ(Report().command_line.size(), 32766u);
  EXPECT_EQ(Report().crt_args.back(), longest);

  const std::wstring one_more = longest + L"x";
  const RunResult too_long = RunTarget(exe, {one_more});
  EXPECT_EQ(too_long.exit_code, 1u);
  EXPECT_EQ(too_long.err, LauncherErrorLine("Command line too long: \"" + ToUtf8(python_) + "\" " +
                                            ToUtf8(main_file) + " " + ToUtf8(one_more)));
}

TEST_F(PythonTest, StandardStreamsPassThrough) {
  const std::wstring exe = WriteTarget(L"app.exe", Keys(python_));
  const std::wstring big(20000, L'o');
  const RunResult r = RunTarget(exe, {}, {{L"PROBE_STDOUT", L"out \u00e9\n" + big}, {L"PROBE_STDERR", L"err\r\n"}});
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_EQ(r.out, "out \xC3\xA9\n" + ToUtf8(big));
  EXPECT_EQ(r.err, "err\r\n");
}

TEST_F(PythonTest, StandardOutputThroughAPipe) {
  const std::wstring exe = WriteTarget(L"app.exe", Keys(python_));
  std::wstring chunk;
  for (int i = 0; i < 1000; ++i) chunk += L"line " + std::to_wstring(i) + L"\n";
  SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, &sa, 0));
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  const std::wstring err_path = tmp().path() + L"\\err";
  SetEnvironmentVariableW(L"PROBE_STDOUT", chunk.c_str());
  SetEnvironmentVariableW(L"PROBE_STDOUT_REPEAT", L"100");  // about 900 KB
  SetEnvironmentVariableW(L"PROBE_STDERR", L"to the file");
  const PROCESS_INFORMATION pi = StartWithOutput(L"\"" + exe + L"\"", write_end, err_path);
  SetEnvironmentVariableW(L"PROBE_STDOUT", nullptr);
  SetEnvironmentVariableW(L"PROBE_STDOUT_REPEAT", nullptr);
  SetEnvironmentVariableW(L"PROBE_STDERR", nullptr);
  std::string out;
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(read_end, buffer, sizeof(buffer), &n, nullptr) && n > 0) out.append(buffer, n);
  const uint32_t code = WaitAndClose(pi);
  CloseHandle(read_end);
  EXPECT_EQ(code, 0u);
  std::string expected;
  for (int i = 0; i < 100; ++i) expected += ToUtf8(chunk);
  EXPECT_EQ(out, expected);
  EXPECT_EQ(ReadFileBytes(err_path), "to the file");
}

TEST_F(PythonTest, AChildGivenNoInputReadsNone) {
  // Started with no standard input at all: the child's read ends at once (a
  // windowed launcher once handed it a hidden console's input, which waits).
  const std::wstring exe = WriteTarget(L"app.exe", Keys(python_));
  DeleteFileW(report_path().c_str());
  const RunResult r = RunCommandLine(L"\"" + exe + L"\"",
                                     {{L"PROBE_REPORT", report_path()}, {L"PROBE_READ_STDIN", L"1"},
                                      {L"RUNFILES_DIR", std::nullopt}, {L"RUNFILES_MANIFEST_FILE", std::nullopt}},
                                     L"", nullptr, /*no_input=*/true);
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  const std::wstring seen = Report().stdin_read;
  EXPECT_TRUE(seen == L"end" || seen == L"failed") << ToUtf8(seen);
}

TEST_F(PythonTest, PrintingIntoAClosedPipeFails) {
  const std::wstring exe = WriteTarget(L"app.exe", Keys(python_));
  SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, &sa, 0));
  CloseHandle(read_end);  // nobody reads: every write fails
  const std::wstring err_path = tmp().path() + L"\\err";
  const uint32_t code = WaitAndClose(StartWithOutput(L"\"" + exe + L"\" --print_launcher_command", write_end, err_path));
  EXPECT_EQ(code, 1u);
  EXPECT_EQ(ReadFileBytes(err_path).rfind("LAUNCHER ERROR: Cannot write to standard output: (error: ", 0), 0u)
      << ReadFileBytes(err_path);
}

TEST_F(PythonTest, PrintLauncherCommand) {
  const std::wstring exe = WriteTarget(L"app.exe", Keys(python_));
  const RunResult r = RunTarget(exe, {L"a b", L"--print_launcher_command", L"caf\u00e9"},
                                {{L"RUNFILES_DIR", std::nullopt}});
  EXPECT_EQ(r.exit_code, 0u);
  EXPECT_EQ(r.err, "");
  std::wstring main_file = Lower(tmp().path() + L"\\app.exe.runfiles");
  EXPECT_EQ(r.out, ToUtf8(python_ + L"\r\n" + main_file + L"/ws/app.py\r\n\"a b\"\r\n"
                                              L"--print_launcher_command\r\ncaf\u00e9\r\n"));
  EXPECT_FALSE(PathExists(report_path()));  // nothing was started
}

}  // namespace
}  // namespace wharf::testing
