// The Java launcher's wrapper flags and classpath jar, run in this process.
#include "launcher/java_launcher.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "test/harness.h"

namespace wharf::launcher {
namespace {

using testing::TempDir;

// Builds launchers inside the test process from a small set of launch data. The fixture owns the
// argument strings and the pointers to them, and each call of Make replaces both, so a test should
// work with one launcher at a time.
class JavaLauncherTest : public ::testing::Test {
 protected:
  JavaLauncherTest() {
    // Environment variables belong to the whole process: a value from the shell or from an earlier
    // test would otherwise leak into this one. A null value deletes the variable.
    SetEnvironmentVariableW(L"RUNFILES_DIR", nullptr);
    SetEnvironmentVariableW(L"RUNFILES_MANIFEST_FILE", nullptr);
    SetEnvironmentVariableW(L"DEFAULT_JVM_DEBUG_PORT", nullptr);
    info_ = {{"binary_type", L"Java"}, {"workspace_name", L"ws"}, {"symlink_runfiles_enabled", L"0"}};
  }
  std::unique_ptr<JavaBinaryLauncher> Make(std::vector<std::wstring> args) {
    // Takes the place of the program's name, so the test's own arguments start at index 1.
    args.insert(args.begin(), L"app.exe");
    argv_.clear();
    args_ = args;
    // The pointers must refer to the member's strings, since the parameter is gone when Make
    // returns. Looping by reference matters for the same reason.
    for (std::wstring& a : args_) argv_.push_back(&a[0]);
    return std::make_unique<JavaBinaryLauncher>(info_, tmp_.path() + L"\\App.exe",
                                                static_cast<int>(argv_.size()), argv_.data());
  }
  TempDir tmp_;
  LaunchInfoMap info_;
  std::vector<std::wstring> args_;
  std::vector<wchar_t*> argv_;
};

// Wrapper flags are read from the front up to the first argument that is not one; after that, just
// those behind --wrapper_script_flag= count. The rest is returned in order for the program. The
// getters are read after SplitLauncherArguments, which does the parsing.
TEST_F(JavaLauncherTest, WrapperFlagsComeFirstOrWrapped) {
  using V = std::vector<std::wstring>;
  auto launcher = Make({});
  EXPECT_EQ(launcher->SplitLauncherArguments(), V{});
  EXPECT_EQ(launcher->DebuggerPort(), L"");
  EXPECT_EQ(launcher->ClassPathLimit(), 7000);
  EXPECT_FALSE(launcher->UseDeployJar());

  launcher = Make({L"--debug", L"Foo"});
  EXPECT_EQ(launcher->SplitLauncherArguments(), V{L"Foo"});
  EXPECT_EQ(launcher->DebuggerPort(), L"5005");

  // A bare --debug takes its port from this variable, or 5005 when it is unset, as above. An
  // explicit --debug=9000 overrides it.
  SetEnvironmentVariableW(L"DEFAULT_JVM_DEBUG_PORT", L"8000");
  launcher = Make({L"--debug"});
  launcher->SplitLauncherArguments();
  EXPECT_EQ(launcher->DebuggerPort(), L"8000");
  launcher = Make({L"--debug=9000"});
  launcher->SplitLauncherArguments();
  EXPECT_EQ(launcher->DebuggerPort(), L"9000");
  // The later flag wins even when its value is empty: the port goes from 8000 back to the empty
  // one of a run without --debug.
  launcher = Make({L"--debug", L"--debug="});
  launcher->SplitLauncherArguments();
  EXPECT_EQ(launcher->DebuggerPort(), L"");
  SetEnvironmentVariableW(L"DEFAULT_JVM_DEBUG_PORT", nullptr);

  launcher = Make({L"Foo", L"--debug"});
  EXPECT_EQ(launcher->SplitLauncherArguments(), (V{L"Foo", L"--debug"}));
  EXPECT_EQ(launcher->DebuggerPort(), L"");

  launcher = Make({L"Foo", L"--wrapper_script_flag=--debug", L"bar"});
  EXPECT_EQ(launcher->SplitLauncherArguments(), (V{L"Foo", L"bar"}));
  EXPECT_EQ(launcher->DebuggerPort(), L"5005");

  // Many rules on one command line. "a  b" is split at each space and keeps an empty piece,
  // --jvm_flags= adds none, and a quoted --jvm_flag stays whole. --singlejar=true is no wrapper
  // flag, so it ends the scan, and the --debug behind it goes to the program and sets no port.
  launcher = Make({L"--wrapper_script_flag=\"--jvm_flag=-Dx=1\"", L"--jvm_flags=\"-Xmx1g -Xss4m\"",
                   L"--jvm_flags=a  b", L"--jvm_flags=", L"--jvm_flag=\"a b\"", L"--singlejar",
                   L"--print_javabin", L"--classpath_limit=12abc", L"--main_advice=\"",
                   L"--main_advice_classpath=x;y", L"--singlejar=true", L"--debug"});
  EXPECT_EQ(launcher->SplitLauncherArguments(), (V{L"--singlejar=true", L"--debug"}));
  EXPECT_EQ(launcher->ExtraJvmFlags(), (V{L"-Dx=1", L"-Xmx1g", L"-Xss4m", L"a", L"", L"b", L"a b"}));
  EXPECT_TRUE(launcher->UseDeployJar());
  EXPECT_TRUE(launcher->PrintJavaOnly());
  EXPECT_EQ(launcher->ClassPathLimit(), 12);
  EXPECT_EQ(launcher->AdviceClass(), L"\"");
  EXPECT_EQ(launcher->AdviceClassPath(), L"x;y");
  EXPECT_EQ(launcher->DebuggerPort(), L"");

  // A flag must match in case and in full. Either of these ends the scan, so the valid --singlejar
  // after it has no effect.
  for (const wchar_t* first : {L"--SINGLEJAR", L"--print_javabin=1"}) {
    launcher = Make({first, L"--singlejar"});
    EXPECT_EQ(launcher->SplitLauncherArguments(), (V{first, L"--singlejar"}));
    EXPECT_FALSE(launcher->UseDeployJar());
  }
}

// Wrapping is undone once, so a wrapper inside a wrapper is as invalid as an unknown flag. The
// message quotes the argument as the user gave it, wrapping included.
TEST_F(JavaLauncherTest, InvalidFlagsEndTheProcess) {
  const struct {
    std::wstring arg;
    const char* message;
  } cases[] = {
      {L"--wrapper_script_flag=--verbose",
       "^LAUNCHER ERROR: invalid wrapper argument '--wrapper_script_flag=--verbose'"},
      {L"--wrapper_script_flag=--wrapper_script_flag=--debug",
       "^LAUNCHER ERROR: invalid wrapper argument '--wrapper_script_flag=--wrapper_script_flag=--debug'"},
      {L"--classpath_limit=abc", "^LAUNCHER ERROR: Invalid class-path limit in '--classpath_limit=abc'"},
      {L"--classpath_limit=2147483648", "^LAUNCHER ERROR: Invalid class-path limit in '--classpath_limit=2147483648'"},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(Make({c.arg})->SplitLauncherArguments(), ::testing::ExitedWithCode(1), c.message);
  }
}

// Notes each requested junction and returns 0 for success without touching the disk, so targets
// such as d:\lib need not exist.
class RecordingJunctionMaker : public JunctionMaker {
 public:
  int Make(const std::wstring& name, const std::wstring& target, std::wstring*) override {
    made.emplace_back(name, target);
    return 0;
  }
  std::vector<std::pair<std::wstring, std::wstring>> made;
};

// Follows one class path through to the junctions asked for and the manifest's bytes, which are
// read back from the path given in PROBE_JAR_MANIFEST_COPY.
TEST_F(JavaLauncherTest, JunctionTableWithAFakeMaker) {
  const std::wstring copy = tmp_.path() + L"\\manifest-copy";
  CopyFileW(testing::ProbeExe().c_str(), (tmp_.path() + L"\\jar.exe").c_str(), FALSE);
  info_["jar_bin_path"] = tmp_.path() + L"\\jar.exe";
  SetEnvironmentVariableW(L"PROBE_JAR_MANIFEST_COPY", copy.c_str());
  auto launcher = Make({});
  RecordingJunctionMaker maker;
  launcher->SetJunctionMakerForTesting(&maker);
  // c.jar and e.jar share d:\lib and so one junction; f.jar needs a second. A.jar lies below the
  // launcher's directory and rel/x.jar is relative, so neither gets one. The last semicolon adds
  // no entry.
  const std::wstring jar = launcher->CreateClasspathJar(
      L"d:\\lib\\c.jar;d:\\lib\\e.jar;d:\\other\\f.jar;" + tmp_.path() + L"\\Lib\\A.jar;rel/x.jar;");
  SetEnvironmentVariableW(L"PROBE_JAR_MANIFEST_COPY", nullptr);

  // Must stop the test on failure, because the elements are indexed below.
  ASSERT_EQ(maker.made.size(), 2u);
  const std::wstring base = launcher->LocateJunctionBase();
  std::wstring lowered_tmp = tmp_.path();
  for (wchar_t& c : lowered_tmp) c = static_cast<wchar_t>(towlower(c));
  EXPECT_EQ(base, lowered_tmp + L"\\app.exe.j");
  // Cuts the backslash and the digit 0 off the first junction's name, which leaves the directory
  // of this run.
  const std::wstring run = maker.made[0].first.substr(0, maker.made[0].first.size() - 2);
  EXPECT_EQ(run.rfind(base + L"\\", 0), 0u);
  EXPECT_EQ(maker.made[0], std::make_pair(run + L"\\0", std::wstring(L"d:\\lib")));
  EXPECT_EQ(maker.made[1], std::make_pair(run + L"\\1", std::wstring(L"d:\\other")));
  const std::string run_url = "app.exe.j/" + testing::ToUtf8(run.substr(base.size() + 1));
  EXPECT_EQ(testing::ReadFileBytes(copy),
            testing::ToUtf8(L"Manifest-Version: 1.0\r\n") +
                [&] {
                  // The URLs are relative to the launcher's directory, so a jar behind a junction
                  // is reached through app.exe.j, the run's name and the junction's number.
                  // Lib\A.jar appears in lower case, and the "/" of rel/x.jar is escaped.
                  const std::string text = "Class-Path: " + run_url + "/0/c.jar " + run_url +
                                           "/0/e.jar " + run_url + "/1/f.jar lib/a.jar rel%2Fx.jar";
                  std::string lines;
                  // The lines are cut here too, because where they break depends on the length of
                  // the run's name.
                  for (size_t at = 0; at < text.size(); at += 71) {
                    lines += (at ? " " : "") + text.substr(at, 71) + "\r\n";
                  }
                  return lines;
                }());
  EXPECT_TRUE(testing::PathExists(jar));
  // The run's directory (with its lock) goes when the run clears the base.
  EXPECT_TRUE(testing::PathExists(run + L"\\.lock"));
  launcher->ClearJunctionBase();
  EXPECT_FALSE(testing::PathExists(base));
}

}  // namespace
}  // namespace wharf::launcher
