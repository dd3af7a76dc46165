// launchdata.exe, the Windows build of the launch data writer and reader:
// the same behaviour, messages and statuses as the Linux command.
#include <windows.h>
#include <winioctl.h>

#include <map>

#include "test/launchdata_cases.h"
#include "test/launcher_fixture.h"

namespace wharf::testing {
namespace {

// This build's, or the one WHARF_LAUNCHDATA_EXE names (another toolchain's).
std::wstring LaunchdataExe() { return BuiltProgram(L"WHARF_LAUNCHDATA_EXE", L"launchdata.exe"); }

class LaunchdataExeTest : public LauncherTest {
 protected:
  RunResult Launchdata(const std::vector<std::wstring>& args) {
    // The qualifier is needed because ::testing::Test has a member named Run, which an unqualified
    // call would find first.
    return testing::Run(LaunchdataExe(), args);
  }
};

TEST_F(LaunchdataExeTest, WriteThenDumpAndRunWithUtf8Arguments) {
  const std::wstring python = InstallProbe(L"bin\\python.exe");
  const std::wstring out = tmp().Make(L"caf\u00e9 app.exe");
  const std::vector<std::wstring> entries = {
      L"binary_type=Python", L"workspace_name=ws", L"symlink_runfiles_enabled=0",
      L"python_bin_path=" + python, L"python_file_short_path=p\u00e9/a=b c.py", L"note=\u4e2d\t\U0001F600"};
  std::vector<std::wstring> args = {L"write", LauncherExe(), out};
  args.insert(args.end(), entries.begin(), entries.end());
  const RunResult w = Launchdata(args);
  ASSERT_EQ(w.exit_code, 0u) << w.err;
  // Only the probe's folder and the output may be there, so a temporary file left by the write
  // would fail this.
  EXPECT_EQ(ListDirectory(tmp().path()), (std::vector<std::wstring>{L"bin", L"caf\u00e9 app.exe"}));

  std::string expected;
  // Dump must give the entries in the order they were written, each as UTF-8 and ended by one
  // newline.
  for (const std::wstring& e : entries) expected += ToUtf8(e) + "\n";
  const RunResult d = Launchdata({L"dump", out});
  EXPECT_EQ(d.exit_code, 0u);
  EXPECT_EQ(d.out, expected);
  const RunResult d0 = Launchdata({L"--null", out});
  EXPECT_EQ(d0.exit_code, 2u);  // an option is not a command

  const RunResult run = RunTarget(out);
  ASSERT_EQ(run.exit_code, 0u) << run.err;
  // Argument 0 is the interpreter, so argument 1 is the script path. Its "=" shows that only the
  // first "=" of an entry separates key from value.
  EXPECT_NE(Report().crt_args.at(1).find(L"/ws/p\u00e9/a=b c.py"), std::wstring::npos);
}

TEST_F(LaunchdataExeTest, RefusalsAndBadFiles) {
  const std::wstring out = tmp().Make(L"out.exe");
  const TempDir inputs;  // apart from where nothing may be left
  const std::wstring copy = inputs.Write(L"copy.exe", ReadFileBytes(LauncherExe()) + "k=1" + SizeTrailer(3));
  const std::wstring signed_image = inputs.Write(L"signed.exe", SignedImage());
  const std::map<std::string, std::wstring> words = {{"LAUNCHER", LauncherExe()}, {"OUTPUT", out},
                                                     {"MISSING", tmp().path() + L"\\missing.exe"},
                                                     {"COPY", copy}, {"SIGNED", signed_image}};
  for (const Refusal& c : Refusals()) {
    std::vector<std::wstring> args;
    for (const std::string& a : c.args) args.push_back(words.count(a) ? words.at(a) : FromUtf8(a));
    const RunResult r = Launchdata(args);
    EXPECT_EQ(r.exit_code, 2u) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(ListDirectory(tmp().path()).empty()) << c.message;
  }
  for (const BadFile& c : BadFiles()) {
    const std::wstring file = tmp().Write(L"f", c.bytes);
    const RunResult r = Launchdata({L"dump", file});
    EXPECT_EQ(r.exit_code, 1u) << c.reason;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  DeleteFileW(tmp().Make(L"f").c_str());
  // A device has no end to read a trailer before: said so, not another reason.
  for (const wchar_t* device : {L"NUL", L"\\\\.\\NUL"}) {
    const RunResult r = Launchdata({L"dump", device});
    EXPECT_EQ(r.exit_code, 1u) << ToUtf8(device);
    EXPECT_EQ(r.err, "launchdata: " + ToUtf8(device) + " is not a regular file\n");
  }
  // A sparse file whose trailer claims terabytes: refused before anything is
  // allocated for it.
  const std::wstring sparse = tmp().Write(L"sparse", "");
  {
    HANDLE h = CreateFileW(sparse.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD ignored = 0;
    DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(kSparseFileSize - 8);
    const std::string trailer = SizeTrailer(static_cast<int64_t>(kSparseFileSize - 8));
    DWORD written = 0;
    EXPECT_TRUE(SetFilePointerEx(h, at, nullptr, FILE_BEGIN) &&
                WriteFile(h, trailer.data(), 8, &written, nullptr) && written == 8);
    CloseHandle(h);
  }
  const RunResult big = Launchdata({L"dump", sparse});
  EXPECT_EQ(big.exit_code, 1u);
  EXPECT_EQ(big.err, "launchdata: " + ToUtf8(sparse) + ": " + kSparseFileReason + "\n");
  DeleteFileW(sparse.c_str());

  // An OUTPUT of the longest name a file may have is written.
  const std::wstring longest = tmp().Make(FromUtf8(LongestName()));
  const RunResult written = Launchdata({L"write", LauncherExe(), longest, L"binary_type=Bash", L"workspace_name=ws",
                                        L"symlink_runfiles_enabled=0", L"bash_bin_path=bash",
                                        L"bash_file_rlocationpath=ws/t.sh"});
  EXPECT_EQ(written.exit_code, 0u) << written.err;
  EXPECT_EQ(ListDirectory(tmp().path()), std::vector<std::wstring>{FromUtf8(LongestName())});

  const RunResult version = Launchdata({L"--version"});
  EXPECT_EQ(version.out.rfind("launchdata ", 0), 0u);
  // The launcher's own version, from its version resource: the one
  // launchdata says it is.
  const RunResult dumped = Launchdata({L"dump", LauncherExe()});
  EXPECT_EQ(dumped.exit_code, 1u);
  const std::string number = version.out.substr(11, version.out.find_first_of("\r\n") - 11);
  EXPECT_EQ(dumped.err.rfind("launchdata: " + ToUtf8(LauncherExe()) + ": launcher " + number + "\n", 0), 0u)
      << dumped.err;
}

}  // namespace
}  // namespace wharf::testing
