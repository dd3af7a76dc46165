// Java targets: JVM arguments, wrapper flags, the classpath jar and its
// cleanup, single-jar and print modes.
#include <windows.h>

#include <map>


#include "src/main/cpp/util/file_io.h"
#include "src/main/cpp/util/file_windows.h"
#include "test/launcher_fixture.h"
#include "test/zip_reader.h"

namespace wharf::testing {
namespace {

class JavaTest : public LauncherTest {
 protected:
  JavaTest() {
    java_ = InstallProbe(L"jdk\\bin\\java.exe");
    root_ = Lower(tmp().path() + L"\\app.exe.runfiles");
  }
  std::wstring Target(Entries extra = {}, const std::wstring& name = L"app.exe") {
    Entries e = {{"binary_type", L"Java"},
                 {"workspace_name", L"ws"},
                 {"symlink_runfiles_enabled", L"0"},
                 {"java_bin_path", java_},
                 {"java_start_class", L"com.example.Main"},
                 {"classpath", L"a/x.jar;b/y.jar"},
                 {"jvm_flags", L"-Dgreeting=hello world\t-ea"}};
    for (const auto& [key, value] : extra) {
      bool replaced = false;
      for (auto& entry : e) {
        if (entry.first == key) entry.second = value, replaced = true;
      }
      if (!replaced) e.emplace_back(key, value);
    }
    return WriteTarget(name, e);
  }
  // The files the launcher left beside itself (the probe report aside).
  std::vector<std::wstring> Leftovers() const {
    std::vector<std::wstring> names;
    for (const std::wstring& n : ListDirectory(tmp().path())) {
      if (n != L"jdk" && n != L"probe-report" && n.rfind(L"app", 0) != 0) continue;
      if (n == L"app.exe" || n == L"jdk" || n == L"probe-report") continue;
      names.push_back(n);
    }
    return names;
  }
  // The manifest inside the classpath jar the last run gave java (a copy).
  std::string JarManifest() const {
    std::string name, manifest, problem;
    if (!ReadSingleEntryZip(ReadFileBytes(jar_copy()), &name, &manifest, &problem)) return "bad jar: " + problem;
    return name == "META-INF/MANIFEST.MF" ? manifest : "entry " + name;
  }
  std::wstring jar_copy() const { return tmp().path() + L"\\jar-copy"; }
  // Starts `exe` past the class-path limit with a JVM (the probe) that sleeps
  // a minute, reporting to NAME.report; the launcher's process (the caller
  // closes it) and the JVM's PID, 0 if it did not start.
  std::pair<HANDLE, uint32_t> StartSleepingRun(const std::wstring& exe, const std::wstring& name) {
    const std::wstring pids = tmp().path() + L"\\" + name + L".pids";
    HANDLE launcher = StartCommandLine(L"\"" + exe + L"\" --classpath_limit=0",
                                       {{L"PROBE_PID_FILE", pids},
                                        {L"PROBE_SLEEP_MS", L"60000"},
                                        {L"PROBE_REPORT", tmp().path() + L"\\" + name + L".report"},
                                        {L"RUNFILES_DIR", std::nullopt},
                                        {L"RUNFILES_MANIFEST_FILE", std::nullopt},
                                        {L"JAVA_RUNFILES", std::nullopt}});
    const std::map<std::string, uint32_t> started = WaitForProbePids(pids);
    EXPECT_EQ(started.size(), 1u) << "the JVM of " << ToUtf8(name) << " did not start";
    return std::make_pair(launcher, started.empty() ? 0u : started.begin()->second);
  }
  std::wstring java_, root_;
};

TEST_F(JavaTest, JvmArgumentsInOrder) {
  // Empty class-path pieces and empty flags, from every source, are dropped:
  // the JVM would read them as the working directory and as the main class.
  const RunResult r = RunTarget(
      Target({{"classpath", L";a/x.jar;;b/y.jar;"}, {"jvm_flags", L"\t-Dgreeting=hello world\t\t-ea\t"}}),
      {L"--debug", L"--jvm_flag=-Dcmd=1", L"--jvm_flag=", L"--jvm_flags=\"-Da  -Db \"",
       L"--main_advice=com.example.Advice", L"arg one", L"", L"--debug"},
      {{L"JVM_FLAGS", L" -Xmx1g  -Xss4m "},
       {L"TEST_TMPDIR", tmp().path()},
       {L"DEFAULT_JVM_DEBUG_SUSPEND", L"n"},
       {L"PERSISTENT_TEST_RUNNER", L"true"}});
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  const ProbeReport report = Report();
  const std::vector<std::wstring> expected = {
      java_,
      L"-classpath",
      root_ + L"/ws/a/x.jar;" + root_ + L"/ws/b/y.jar",
      L"-agentlib:jdwp=transport=dt_socket,server=y,suspend=n,address=5005,quiet=y",
      L"-Xmx1g",
      L"-Xss4m",
      L"-Dgreeting=hello world",
      L"-ea",
      L"-Djava.io.tmpdir=" + tmp().path(),
      L"-Dcmd=1",
      L"-Da",
      L"-Db",
      L"com.example.Advice",
      L"com.example.Main",
      L"arg one",
      L"",  // the program's own arguments stay as they are
      L"--debug"};
  EXPECT_EQ(report.crt_args, expected);
  EXPECT_NE(report.command_line.find(L" -Xmx1g -Xss4m "), std::wstring::npos);
  EXPECT_EQ(report.Env(L"JAVA_RUNFILES"), root_);  // the directory the launcher used
}

// JAVA_RUNFILES names the runfiles the launcher used: in directory mode the
// directory (also when RUNFILES_DIR put it elsewhere), with a MANIFEST
// <exe>.runfiles; a parent's value stays. The child sees one entry of it,
// whatever the parent's block held.
TEST_F(JavaTest, JavaRunfilesNamesTheRunfilesTheLauncherUsed) {
  const std::wstring exe = Target();
  const std::wstring elsewhere = tmp().path() + L"\\Elsewhere";
  ASSERT_EQ(RunTarget(exe, {}, {{L"RUNFILES_DIR", elsewhere}}).exit_code, 0u);
  EXPECT_EQ(Report().EnvEntries(L"JAVA_RUNFILES"), std::vector<std::wstring>{Lower(elsewhere)});
  EXPECT_EQ(Report().Env(L"RUNFILES_DIR"), Lower(elsewhere));

  tmp().Write(L"app.exe.runfiles_manifest", ToUtf8(L"ws/a/x.jar " + tmp().path() + L"\\x.jar\nws/b/y.jar " +
                                                   tmp().path() + L"\\y.jar\n"));
  const RunResult manifest = RunTarget(exe, {}, {{L"RUNFILES_DIR", elsewhere}});
  ASSERT_EQ(manifest.exit_code, 0u) << manifest.err;
  EXPECT_EQ(Report().EnvEntries(L"JAVA_RUNFILES"), std::vector<std::wstring>{tmp().path() + L"\\app.exe.runfiles"});

  ASSERT_EQ(RunTarget(exe, {}, {{L"JAVA_RUNFILES", L"c:\\first"}, {L"+java_runfiles", L"c:\\stale"}}).exit_code, 0u);
  EXPECT_EQ(Report().EnvEntries(L"JAVA_RUNFILES"), std::vector<std::wstring>{L"c:\\first"});
}

TEST_F(JavaTest, DebuggerDefaultsAndTemporaryDirectory) {
  const std::wstring exe = Target({{"jvm_flags", L""}});
  const std::wstring file = tmp().Write(L"a-file", "x");
  // TEST_TMPDIR only adds a flag: a value that names no directory, or has no
  // Windows form, is passed over.
  for (const auto& tmpdir : {std::optional<std::wstring>(file), std::optional<std::wstring>(tmp().path() + L"\\missing"),
                             std::optional<std::wstring>(), std::optional<std::wstring>(L"/tmp"),
                             std::optional<std::wstring>(L"Z:t"), std::optional<std::wstring>(L"\\\\server\\share")}) {
    const RunResult r = RunTarget(exe, {L"--debug"},
                                  {{L"TEST_TMPDIR", tmpdir}, {L"PERSISTENT_TEST_RUNNER", L"TRUE"},
                                   {L"JAVA_RUNFILES", L"c:\\given"}});
    ASSERT_EQ(r.exit_code, 0u) << r.err;
    const ProbeReport report = Report();
    const std::vector<std::wstring> expected = {
        java_, L"-classpath", root_ + L"/ws/a/x.jar;" + root_ + L"/ws/b/y.jar",
        L"-agentlib:jdwp=transport=dt_socket,server=y,suspend=y,address=5005", L"com.example.Main"};
    EXPECT_EQ(report.crt_args, expected);
    EXPECT_EQ(report.Env(L"JAVA_RUNFILES"), L"c:\\given");
  }
}

TEST_F(JavaTest, InvalidWrappedFlag) {
  const RunResult r = RunTarget(Target(), {L"x", L"--wrapper_script_flag=--verbose"});
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(r.err, LauncherErrorLine("invalid wrapper argument '--wrapper_script_flag=--verbose'"));
  EXPECT_FALSE(PathExists(report_path()));
}

TEST_F(JavaTest, ClassPathLimit) {
  const std::wstring exe = Target();
  const size_t length = (root_ + L"/ws/a/x.jar;" + root_ + L"/ws/b/y.jar").size();
  const struct {
    std::wstring flag;
    bool jar;
  } cases[] = {
      {L"--classpath_limit=" + std::to_wstring(length), false},
      {L"--classpath_limit=" + std::to_wstring(length - 1), true},
      {L"--classpath_limit=-1", false},
      {L"--classpath_limit=0", true},
  };
  for (const auto& c : cases) {
    const RunResult r = RunTarget(exe, {c.flag}, {{L"PROBE_CLASSPATH_COPY", jar_copy()}});
    ASSERT_EQ(r.exit_code, 0u) << r.err;
    const std::wstring cp = Report().crt_args.at(2);
    if (c.jar) {
      // In the run's own directory, which goes with the run.
      EXPECT_EQ(cp.rfind(Lower(tmp().path()) + L"\\app.exe.j\\", 0), 0u) << ToUtf8(cp);
      EXPECT_EQ(cp.substr(cp.size() - 14), L"\\classpath.jar");
      EXPECT_EQ(JarManifest(),
                "Manifest-Version: 1.0\r\nClass-Path: ../../app.exe.runfiles/ws/a/x.jar ../../app.exe.runfiles/ws\r\n"
                " /b/y.jar\r\n");
    } else {
      EXPECT_EQ(cp.size(), length);
    }
    EXPECT_EQ(Leftovers(), std::vector<std::wstring>{}) << ToUtf8(c.flag);  // jar, junction base gone
    DeleteFileW(jar_copy().c_str());
  }
}

TEST_F(JavaTest, ClassPathEntriesWithSpacesAndNonAscii) {
  const std::wstring lib = tmp().path() + L"\\my lib\\caf\u00e9.jar";
  const RunResult r = RunTarget(Target({{"classpath", lib + L";rel/x.jar;../other/z.jar"}}),
                                {L"--classpath_limit=0"},
                                {{L"PROBE_CLASSPATH_COPY", jar_copy()}});
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  EXPECT_EQ(JarManifest(),
            "Manifest-Version: 1.0\r\n"
            "Class-Path: ../../my%20lib/caf%C3%A9.jar ../../app.exe.runfiles/ws/rel/\r\n"  // 71
            " x.jar ../../app.exe.runfiles/other/z.jar\r\n");
}

TEST_F(JavaTest, JarIsDeletedWhateverHappensToTheJvm) {
  // java cannot be started
  const std::wstring missing_java = Target({{"java_bin_path", tmp().path() + L"\\no\\java.exe"}});
  const RunResult no_java = RunTarget(missing_java, {L"--classpath_limit=0"});
  EXPECT_EQ(no_java.exit_code, 2u);
  EXPECT_EQ(no_java.err.rfind("LAUNCHER ERROR: Cannot launch process: \"" + ToUtf8(tmp().path()) + "\\no\\java.exe\" -classpath ", 0), 0u)
      << no_java.err;
  EXPECT_EQ(Leftovers(), std::vector<std::wstring>{});

  // print-only mode among the program arguments
  const RunResult printed = RunTarget(Target(), {L"--classpath_limit=0", L"--print_launcher_command"});
  EXPECT_EQ(printed.exit_code, 0u);
  EXPECT_EQ(printed.out.rfind(ToUtf8(java_) + "\r\n-classpath\r\n" + ToUtf8(Lower(tmp().path())) + "\\app.exe.j\\", 0), 0u)
      << printed.out;
  EXPECT_EQ(Leftovers(), std::vector<std::wstring>{});

  // the JVM's own exit code
  EXPECT_EQ(RunTarget(Target(), {L"--classpath_limit=0"}, {{L"PROBE_EXIT", L"0xC000013A"}}).exit_code,
            0xC000013Au);
  EXPECT_EQ(Leftovers(), std::vector<std::wstring>{});
}

TEST_F(JavaTest, AnEntryWithALoneSurrogateMakesNoManifest) {
  // Refused where the wrapper flags are read, before anything is looked up.
  const std::wstring lone(1, static_cast<wchar_t>(0xD800));
  const RunResult r = RunTarget(Target(), {L"--classpath_limit=0", L"--main_advice_classpath=x" + lone + L".jar"});
  EXPECT_EQ(r.exit_code, 1u);
  EXPECT_EQ(r.err.rfind("LAUNCHER ERROR: Class-path entry x", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("holds a lone surrogate and has no UTF-8 form"), std::string::npos);
  EXPECT_EQ(Leftovers(), std::vector<std::wstring>{});
}

TEST_F(JavaTest, ADirectoryEntryEndsInASlash) {
  CreateDirectoryW((tmp().path() + L"\\app.exe.runfiles").c_str(), nullptr);
  CreateDirectoryW((tmp().path() + L"\\app.exe.runfiles\\ws").c_str(), nullptr);
  CreateDirectoryW((tmp().path() + L"\\app.exe.runfiles\\ws\\classes").c_str(), nullptr);
  // Many entries of one directory are looked up in one listing of it, which
  // spells names in their own case; those of a missing directory are none.
  std::wstring many;
  for (int i = 0; i < 8; ++i) {
    tmp().Write(L"app.exe.runfiles\\ws\\many\\e" + std::to_wstring(i) + L".jar", "PK");
    many += L";many/e" + std::to_wstring(i) + L".jar;gone/e" + std::to_wstring(i);
  }
  CreateDirectoryW((tmp().path() + L"\\app.exe.runfiles\\ws\\many\\SUB").c_str(), nullptr);
  // Launch data that still names a jar tool stays valid: the key is not read.
  const RunResult r = RunTarget(
      Target({{"classpath", L"classes;lib/a.jar;many/Sub" + many}, {"jar_bin_path", L"ws/no/jar.exe"}}),
      {L"--classpath_limit=0"}, {{L"PROBE_CLASSPATH_COPY", jar_copy()}});
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  std::string manifest = JarManifest();
  for (size_t at; (at = manifest.find("\r\n ")) != std::string::npos;) manifest.erase(at, 3);
  std::string expected = "Manifest-Version: 1.0\r\nClass-Path: ../../app.exe.runfiles/ws/classes/ ../../app.exe.runfiles/ws/lib/a.jar "
                         "../../app.exe.runfiles/ws/many/sub/";
  for (int i = 0; i < 8; ++i) {
    expected += " ../../app.exe.runfiles/ws/many/e" + std::to_string(i) + ".jar ../../app.exe.runfiles/ws/gone/e" + std::to_string(i);
  }
  EXPECT_EQ(manifest, expected + "\r\n");
}

TEST_F(JavaTest, ARelativeEntryIsADirectoryWhereTheJarResolvesIt) {
  // Relative real paths name places below the launcher's directory, not the
  // working directory, whichever the run starts from.
  CreateDirectoryW((tmp().path() + L"\\beside").c_str(), nullptr);
  const std::wstring work = tmp().Make(L"work");
  CreateDirectoryW(work.c_str(), nullptr);
  CreateDirectoryW((work + L"\\here").c_str(), nullptr);
  CreateDirectoryW((tmp().path() + L"\\dotted").c_str(), nullptr);
  tmp().Write(L"app.exe.runfiles_manifest", "ws/beside beside\nws/here here\nws/dot .\\dotted\\\nws/self .\n");
  const RunResult r = RunTarget(Target({{"classpath", L"beside;here;dot;self"}}), {L"--classpath_limit=0"},
                                {{L"PROBE_CLASSPATH_COPY", jar_copy()}}, work);
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  // One "/" ends a directory's URL, and none holds a "." segment.
  EXPECT_EQ(JarManifest(), "Manifest-Version: 1.0\r\nClass-Path: ../../beside/ ../../here ../../dotted/ ../../\r\n");
}

TEST_F(JavaTest, AnEntryWithAnEmptyRealPathIsLeftOut) {
  // How a build lists an empty file: as a class-path element it would be the
  // working directory, as a URL the launcher's directory.
  const std::wstring jar = tmp().Write(L"lib\\x.jar", "PK");
  tmp().Write(L"app.exe.runfiles_manifest", ToUtf8(L"ws/a/x.jar " + jar + L"\nws/b/y.jar \n"));
  const RunResult below = RunTarget(Target());
  ASSERT_EQ(below.exit_code, 0u) << below.err;
  EXPECT_EQ(Report().crt_args.at(2), jar);
  const RunResult past = RunTarget(Target(), {L"--classpath_limit=0"}, {{L"PROBE_CLASSPATH_COPY", jar_copy()}});
  ASSERT_EQ(past.exit_code, 0u) << past.err;
  EXPECT_EQ(JarManifest(), "Manifest-Version: 1.0\r\nClass-Path: ../../lib/x.jar\r\n");
}

TEST_F(JavaTest, ARunDoesNotReportWhatAnotherRunExplains) {
  // Another run listing the base holds it open: the base cannot go, and
  // that is no failure of this run's. The run that empties it last removes it.
  const std::wstring exe = Target();
  const std::wstring base = tmp().path() + L"\\app.exe.j";
  CreateDirectoryW(base.c_str(), nullptr);
  WIN32_FIND_DATAW data;
  HANDLE listing = FindFirstFileW((base + L"\\*").c_str(), &data);
  ASSERT_NE(listing, INVALID_HANDLE_VALUE);
  HANDLE opened = CreateFileW(base.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  const RunResult during = RunTarget(exe, {L"--classpath_limit=0"});
  FindClose(listing);
  if (opened != INVALID_HANDLE_VALUE) CloseHandle(opened);
  EXPECT_EQ(during.exit_code, 0u);
  EXPECT_EQ(during.err, "");
  const RunResult after = RunTarget(exe, {L"--classpath_limit=0"});
  EXPECT_EQ(after.exit_code, 0u);
  EXPECT_EQ(after.err, "");
  EXPECT_FALSE(PathExists(base));
}

// What an ended run left that no other run explains (a read-only file that
// cannot be deleted) is reported; the run itself goes on.
TEST_F(JavaTest, ASweepReportsWhatNoOtherRunExplains) {
  const std::wstring exe = Target();
  const std::wstring stuck = tmp().Write(L"app.exe.j\\EndedRun0\\stuck", "x");
  ASSERT_TRUE(SetFileAttributesW(stuck.c_str(), FILE_ATTRIBUTE_READONLY));
  const RunResult r = RunTarget(exe, {L"--classpath_limit=0"});
  SetFileAttributesW(stuck.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(r.exit_code, 0u);
  // Said by the sweep before the JVM starts, and again by the one after it.
  const std::string line = LauncherErrorLine("Failed to delete junction directory: (error: 5): " + SystemText(5));
  EXPECT_EQ(r.err, line + line);
  EXPECT_EQ(Report().crt_args.at(0), java_);  // the JVM ran
}

// --print_javabin into a standard output that cannot be written fails.
TEST_F(JavaTest, PrintingTheJavaPathIntoAClosedPipeFails) {
  const std::wstring exe = Target();
  SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, &sa, 0));
  CloseHandle(read_end);  // nobody reads: every write fails
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = write_end;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi = {};
  std::wstring line = L"\"" + exe + L"\" --print_javabin";
  ASSERT_TRUE(CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi));
  CloseHandle(write_end);
  WaitForSingleObject(pi.hProcess, 60000);
  DWORD code = 0xDEAD;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  EXPECT_EQ(code, 1u);
}

TEST_F(JavaTest, StandardOutputHoldsOnlyWhatTheProgramWrote) {
  const RunResult r = RunTarget(Target(), {L"--classpath_limit=0"}, {{L"PROBE_STDOUT", L"out\n"}});
  ASSERT_EQ(r.exit_code, 0u) << r.err;
  EXPECT_EQ(r.out, "out\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(JavaTest, ALauncherAtTheRootOfADriveAndALongName) {
  const std::wstring drive = OtherDriveRoot();
  if (drive.empty()) GTEST_SKIP() << "needs a second drive to write in (WHARF_TEST_OTHER_DRIVE)";
  // D: is shared by the tests that run at once: names of this test's own. A
  // 253-character name makes "<name>.j" 255 characters, the longest name of
  // the launcher's own; what it writes in there has short names. (At a
  // drive's root, so that the launcher's own path stays short enough to be
  // started.)
  const std::wstring pid = std::to_wstring(GetCurrentProcessId());
  const std::wstring long_name = L"long" + pid + std::wstring(245 - pid.size(), L'n') + L".exe";
  for (const std::wstring& name : {L"root" + pid + L".exe", long_name}) {
    const std::wstring exe = drive + name;
    CopyFileW(Target().c_str(), exe.c_str(), FALSE);
    const RunResult r = RunTarget(exe, {L"--classpath_limit=0"}, {{L"PROBE_CLASSPATH_COPY", jar_copy()}});
    DeleteFileW(exe.c_str());
    ASSERT_EQ(r.exit_code, 0u) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string lower = ToUtf8(Lower(name));
    // The name's length varies: read the lines as a JAR reader joins them.
    std::string manifest = JarManifest();
    for (size_t at; (at = manifest.find("\r\n ")) != std::string::npos;) manifest.erase(at, 3);
    EXPECT_EQ(manifest, "Manifest-Version: 1.0\r\nClass-Path: ../../" + lower + ".runfiles/ws/a/x.jar ../../" + lower +
                            ".runfiles/ws/b/y.jar\r\n");
    const std::wstring jar_arg = Report().crt_args.at(2);
    EXPECT_EQ(jar_arg.rfind(Lower(drive) + Lower(name) + L".j\\", 0), 0u) << ToUtf8(jar_arg);
    EXPECT_FALSE(PathExists(jar_arg));
    EXPECT_FALSE(PathExists(exe + L".j"));
  }
}

TEST_F(JavaTest, AnEntryOnAnotherDriveNeedsAJunction) {
  const std::wstring drive = OtherDriveRoot();
  if (drive.empty()) GTEST_SKIP() << "needs a second drive to write in (WHARF_TEST_OTHER_DRIVE)";
  const RunResult r = RunTarget(Target({{"classpath", drive + L"lib\\c.jar"}}), {L"--classpath_limit=0"},
                                {{L"PROBE_CLASSPATH_COPY", jar_copy()}});
  if (r.exit_code == 0) {  // where junctions can be made: reached through one, removed with the run
    const std::string manifest = JarManifest();
    EXPECT_EQ(manifest.rfind("Manifest-Version: 1.0\r\nClass-Path: app.exe.j/", 0), 0u) << manifest;
    EXPECT_EQ(ListDirectory(tmp().path() + L"\\app.exe.j"), std::vector<std::wstring>{}) << "the run's junction stays";
    return;
  }
  EXPECT_EQ(r.exit_code, 1u);
  const std::string prefix = "LAUNCHER ERROR: CreateClasspathJar failed: ERROR: src/main/native/windows/file(";
  EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
  EXPECT_NE(r.err.find("): DeviceIoControl(\\\\?\\" + ToUtf8(Lower(tmp().path())) + "\\app.exe.j\\"),
            std::string::npos) << r.err;
}

TEST_F(JavaTest, AKilledRunsJunctionIsSweptAndWhatItLedToIsKept) {
  const std::wstring drive = OtherDriveRoot();
  if (drive.empty()) GTEST_SKIP() << "needs a second drive to write in (WHARF_TEST_OTHER_DRIVE)";
  std::string why;
  if (!JunctionsCanBeMade(tmp().Make(L"scratch"), &why)) GTEST_SKIP() << "needs directory junctions: " << why;
  // The entry's directory, on the other drive, with a name of this test's own.
  const std::wstring lib = drive + L"killed-run-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(lib.c_str(), nullptr);
  WriteFileBytes(lib + L"\\c.jar", "PK");
  const std::wstring exe = Target({{"classpath", lib + L"\\c.jar"}});
  const auto [killed, jvm] = StartSleepingRun(exe, L"killed");
  const bool started = jvm != 0;
  TerminateProcess(killed, 1);
  WaitForSingleObject(killed, INFINITE);
  CloseHandle(killed);
  ASSERT_TRUE(started) << "the JVM did not start";
  const std::wstring jar = ReadProbeReport(tmp().path() + L"\\killed.report").crt_args.at(2);
  const std::wstring run_dir = jar.substr(0, jar.rfind(L'\\'));
  const DWORD junction = GetFileAttributesW((run_dir + L"\\0").c_str());
  ASSERT_NE(junction, INVALID_FILE_ATTRIBUTES) << "the killed run made no junction";
  EXPECT_TRUE(junction & FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_TRUE(PathExists(run_dir + L"\\0\\c.jar"));

  // The next run removes the junction, not what it leads to.
  const RunResult next = RunTarget(exe, {L"--classpath_limit=0"});
  EXPECT_EQ(next.exit_code, 0u) << next.err;
  EXPECT_EQ(next.err, "");
  EXPECT_FALSE(PathExists(run_dir));
  EXPECT_FALSE(PathExists(tmp().path() + L"\\app.exe.j"));
  EXPECT_EQ(ReadFileBytes(lib + L"\\c.jar"), "PK");
  DeleteFileW((lib + L"\\c.jar").c_str());
  RemoveDirectoryW(lib.c_str());
}

TEST_F(JavaTest, SingleJarAndPrintModes) {
  const RunResult no_deploy = RunTarget(Target(), {L"--singlejar"});
  EXPECT_EQ(no_deploy.exit_code, 1u);
  EXPECT_EQ(no_deploy.err, LauncherErrorLine("Option --singlejar was passed, but " + ToUtf8(tmp().path()) +
                                             "\\app_deploy.jar does not exist.\n  (You may need to build it explicitly.)"));
  tmp().Write(L"app_deploy.jar", "PK");
  Entries without_classpath = {{"classpath", L"ignored"}};
  const RunResult deploy = RunTarget(Target(), {L"--singlejar"});
  ASSERT_EQ(deploy.exit_code, 0u) << deploy.err;
  EXPECT_EQ(Report().crt_args.at(2), tmp().path() + L"\\app_deploy.jar");

  const RunResult flag = RunTarget(WriteTarget(L"p.exe", {{"binary_type", L"Java"},
                                                          {"workspace_name", L"ws"},
                                                          {"symlink_runfiles_enabled", L"0"},
                                                          {"java_bin_path", java_}}),
                                   {L"--print_javabin"});
  EXPECT_EQ(flag.exit_code, 0u);
  EXPECT_EQ(flag.out, ToUtf8(java_) + "\r\n");
  const RunResult key = RunTarget(Target({{"java_start_class", L"--print_javabin"}}));
  EXPECT_EQ(key.exit_code, 0u);
  EXPECT_EQ(key.out, ToUtf8(java_) + "\r\n");
  EXPECT_FALSE(PathExists(report_path()));
  // A relative java is a runfiles path that starts with its workspace's name
  // (a JDK of its own, not one of this workspace's files).
  const RunResult relative = RunTarget(Target({{"java_bin_path", L"local_jdk/bin/java.exe"}}), {L"--print_javabin"});
  EXPECT_EQ(relative.exit_code, 0u) << relative.err;
  EXPECT_EQ(relative.out, ToUtf8(root_ + L"/local_jdk/bin/java.exe") + "\r\n");
  const RunResult no_java_key = RunTarget(WriteTarget(L"q.exe", {{"binary_type", L"Java"},
                                                                 {"workspace_name", L"ws"},
                                                                 {"symlink_runfiles_enabled", L"0"}}),
                                          {L"--print_javabin"});
  EXPECT_EQ(no_java_key.err, LauncherErrorLine("Cannot find key \"java_bin_path\" from launch data.\n"));
}

TEST_F(JavaTest, ARunRemovesWhatEndedRunsLeftAndKeepsWhatLiveRunsHold) {
  const std::wstring exe = Target();
  const std::wstring base = Lower(tmp().path() + L"\\app.exe.j");
  // What ended runs can leave: a directory whose lock nobody holds, with its
  // jar and a half-made junction (a plain directory) in it; a directory
  // whose lock is gone; a lock whose directory is gone; a junction of the
  // layout without run directories. A live run holds its lock.
  tmp().Write(L"app.exe.j\\KilledRun0\\classpath.jar", "PK");
  tmp().Write(L"app.exe.j\\KilledRun0\\0\\x", "");
  tmp().Write(L"app.exe.j\\KilledRun0.lock", "");
  tmp().Write(L"app.exe.j\\NoLockRun1\\0\\x", "");
  tmp().Write(L"app.exe.j\\NoDirRun02.lock", "");
  tmp().Write(L"app.exe.j\\0\\x", "");
  const std::wstring live_jar = tmp().Write(L"app.exe.j\\LiveRun001\\classpath.jar", "PK");
  cobalt_util::AbsolutePath lock;
  cobalt_util::String error;
  ASSERT_TRUE(cobalt_util::MakeAbsoluteWindowsPath(cobalt_util::WString(base + L"\\LiveRun001.lock"), &lock, &error));
  cobalt_util::ScopedFileHandle held = cobalt_util::CreateLockFile(lock);
  ASSERT_TRUE(held.valid());
  const RunResult during = RunTarget(exe, {L"--classpath_limit=0"});
  EXPECT_EQ(during.exit_code, 0u) << during.err;
  EXPECT_EQ(during.err, "");
  EXPECT_EQ(ListDirectory(base), (std::vector<std::wstring>{L"LiveRun001", L"LiveRun001.lock"}));
  EXPECT_TRUE(PathExists(live_jar));
  // A held lock cannot be deleted, nor taken by another run.
  EXPECT_FALSE(DeleteFileW((base + L"\\LiveRun001.lock").c_str()));
  EXPECT_FALSE(cobalt_util::CreateLockFile(lock).valid());
  held.reset();
  // Once that run has ended, the next run removes its directory and the base.
  const RunResult after = RunTarget(exe, {L"--classpath_limit=0"});
  EXPECT_EQ(after.exit_code, 0u) << after.err;
  EXPECT_EQ(after.err, "");
  EXPECT_FALSE(PathExists(base));
}

TEST_F(JavaTest, AKilledRunLeavesNothingPastTheNextRunAndLiveRunsGoOn) {
  const std::wstring exe = Target();
  const std::wstring base = Lower(tmp().path() + L"\\app.exe.j");
  const auto [live, live_jvm] = StartSleepingRun(exe, L"live");
  const HANDLE killed = StartSleepingRun(exe, L"killed").first;
  const std::wstring live_jar = ReadProbeReport(tmp().path() + L"\\live.report").crt_args.at(2);
  const std::wstring killed_jar = ReadProbeReport(tmp().path() + L"\\killed.report").crt_args.at(2);
  TerminateProcess(killed, 1);
  WaitForSingleObject(killed, INFINITE);
  CloseHandle(killed);
  EXPECT_TRUE(PathExists(killed_jar));  // nobody was there to remove it

  const RunResult next = RunTarget(exe, {L"--classpath_limit=0"});
  EXPECT_EQ(next.exit_code, 0u) << next.err;
  EXPECT_EQ(next.err, "");
  EXPECT_FALSE(PathExists(killed_jar.substr(0, killed_jar.rfind(L'\\'))));
  EXPECT_TRUE(PathExists(live_jar));
  EXPECT_EQ(ListDirectory(base).size(), 2u);  // the live run's directory and lock

  // The live run's JVM ends: its launcher returns the code and cleans up.
  HANDLE jvm = OpenProcess(PROCESS_TERMINATE, FALSE, live_jvm);
  ASSERT_NE(jvm, nullptr);
  TerminateProcess(jvm, 42);
  CloseHandle(jvm);
  WaitForSingleObject(live, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(live, &code);
  CloseHandle(live);
  EXPECT_EQ(code, 42u);
  EXPECT_FALSE(PathExists(base));
}

}  // namespace
}  // namespace wharf::testing
