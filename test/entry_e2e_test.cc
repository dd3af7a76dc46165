// The entry and the launch data, seen from outside: launcher copies run as
// child processes, their exact standard error and exit status.
#include <windows.h>

#include "test/launchdata_cases.h"
#include "test/launcher_fixture.h"

namespace wharf::testing {
namespace {


// Builds launcher copies whose tail is written byte by byte, so a test can append blocks and size
// trailers that WriteTarget has no way to express.
class EntryTest : public LauncherTest {
 protected:
  // The tail goes straight after the launcher image and must bring its own trailer. Each call
  // overwrites the same raw.exe, so a copy has to be run before the next one is written.
  std::wstring WriteRaw(const std::string& tail) {
    return tmp().Write(L"raw.exe", ReadFileBytes(LauncherExe()) + tail);
  }
};

TEST_F(EntryTest, ACopyWithoutLaunchDataSaysSo) {
  const std::string image = ReadFileBytes(LauncherExe());
  // The message expected below belongs to an image whose last eight bytes are zero. A build that
  // ends in other bytes would be testing something else, so the test stops here.
  ASSERT_EQ(image.substr(image.size() - 8), std::string(8, '\0'));
  const std::wstring exe = tmp().Write(L"plain.exe", image);
  const RunResult r = RunTarget(exe);
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(r.err, LauncherErrorLine("No data appended, cannot launch anything!") +
                       LauncherErrorLine("Failed to parse launch info."));
  EXPECT_EQ(r.out, "");
}

TEST_F(EntryTest, MalformedBlocksAreReportedThenFatal) {
  // Where a tail is nothing but a trailer, the bytes before that trailer are exactly the image, so
  // this is the number the launcher has to name in its size messages.
  const std::string image_size = std::to_string(ReadFileBytes(LauncherExe()).size());
  const auto reported = [](const std::string& report) {
    return LauncherErrorLine(report) + LauncherErrorLine("Failed to parse launch info.");
  };
  const struct {
    // Literals with embedded NULs are given an explicit length, because a plain conversion would
    // stop at the first NUL: "a=1" and "noequal", each with its NUL, make 4 + 8 = 12 bytes, the
    // same 12 the trailer states.
    std::string tail;
    std::string err;
  } cases[] = {
      {std::string("a=1\0noequal\0", 12) + SizeTrailer(12), reported("Cannot find equal symbol in line: noequal")},
      {std::string("=v", 2) + SizeTrailer(2), reported("Key is empty string in line: =v")},
      {std::string("k=1\0k=2\0", 8) + SizeTrailer(8), reported("Duplicated launch info key: k")},
      {"caf\xC3\xA9" + SizeTrailer(5), reported("Cannot find equal symbol in line: caf\xC3\xA9")},
      {"x" + SizeTrailer(-1), reported("Launch data size -1 is negative")},
      {"x" + SizeTrailer(INT64_MIN), reported("Launch data size -9223372036854775808 is negative")},
      {SizeTrailer(0x7fffffffffffffffLL),
       reported("Launch data size 9223372036854775807 is larger than the " + image_size +
                " bytes before the size trailer")},
      {"" + SizeTrailer(std::stoll(image_size) + 1),
       reported("Launch data size " + std::to_string(std::stoll(image_size) + 1) + " is larger than the " +
                image_size + " bytes before the size trailer")},
      // Only NULs: the block parses, but names no binary type.
      {std::string(64, '\0') + SizeTrailer(64), LauncherErrorLine("Cannot find key \"binary_type\" from launch data.")},
  };
  for (const auto& c : cases) {
    const RunResult r = RunTarget(WriteRaw(c.tail));
    // The exit code is 1 in every case, so the expected text is attached to tell which one failed.
    EXPECT_EQ(r.exit_code, 1u) << c.err;
    EXPECT_EQ(r.err, c.err);
  }
}

TEST_F(EntryTest, BinaryTypeIsDecidedFirst) {
  const RunResult missing = RunTarget(WriteTarget(L"m.exe", {{"workspace_name", L"ws"}}));
  EXPECT_EQ(missing.exit_code, 1u);
  EXPECT_EQ(missing.err, LauncherErrorLine("Cannot find key \"binary_type\" from launch data."));
  // No runfiles and no workspace_name: the type message still comes first.
  for (const wchar_t* type : {L"python", L"Python ", L"", L"JAVA", L"Ruby"}) {
    // An empty value is expected to count as an unknown type, not as a missing key, and the names
    // differ from the accepted ones in case or by a trailing space.
    const RunResult r = RunTarget(WriteTarget(L"t.exe", {{"binary_type", type}}));
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_EQ(r.err, LauncherErrorLine("Unknown binary type, cannot launch anything."));
  }
}

TEST_F(EntryTest, CannotOpenItsOwnFile) {
  const std::wstring exe = WriteTarget(L"locked.exe", {{"binary_type", L"Python"}});
  HANDLE held = INVALID_HANDLE_VALUE;
  // The callback runs while the launcher is still suspended. Opening its file with share mode 0
  // then makes the launcher's own later open fail, and the handle stays open until the run is
  // over.
  const RunResult r = RunCommandLine(L"\"" + exe + L"\"", {}, L"", [&](void*) {
    held = CreateFileW(exe.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  });
  if (held == INVALID_HANDLE_VALUE) GTEST_SKIP() << "the running image cannot be held here";
  CloseHandle(held);
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(r.err, LauncherErrorLine("Cannot open the binary to read launch data") +
                       LauncherErrorLine("Failed to parse launch info."));
}

// The value holds a second "=", a space, a tab and characters of two, three and four UTF-8 bytes.
// It shows that a line is split at its first "=" only and that the text survives both the encoding
// and the command line.
TEST_F(EntryTest, LaunchDataValuesArriveUnchanged) {
  // The main file is runfiles_root + "/" + workspace + "/" + short path, so
  // the probe's first argument shows both values as the launcher parsed them.
  const std::wstring value = L"a=b c\td\u00e9\u20ac\U0001F600";
  InstallProbe(L"bin\\python.exe");
  const std::wstring exe =
      WriteTarget(L"app.exe", PythonEntries(tmp().path() + L"\\bin\\python.exe", value, L"w s"));
  const RunResult r = RunTarget(exe);
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  const ProbeReport report = Report();
  // Exactly two arguments also proves that the space and the tab did not split the path, and it
  // guards the index below.
  ASSERT_EQ(report.crt_args.size(), 2u);
  std::wstring root = Lower(tmp().path() + L"\\app.exe.runfiles");
  EXPECT_EQ(report.crt_args[1], root + L"/w s/" + value);
}

TEST_F(EntryTest, ExitCodesPassThroughWhole) {
  InstallProbe(L"bin\\python.exe");
  const std::wstring exe = WriteTarget(L"app.exe", PythonEntries(tmp().path() + L"\\bin\\python.exe"));
  // The codes would show a narrowing on the way: 256 cut to eight bits would be 0, and those from
  // 0x80000000 up are negative as signed numbers.
  for (uint32_t code : {0u, 3u, 256u, 0x80000000u, 0xC000013Au, 0xFFFFFFFFu}) {
    const RunResult r = RunTarget(exe, {}, {{L"PROBE_EXIT", std::to_wstring(code)}});
    EXPECT_EQ(r.exit_code, code);
    EXPECT_EQ(r.err, "");
  }
}

}  // namespace
}  // namespace wharf::testing
