// Linux bash runs what the launcher hands Windows bash, as MSYS2's runtime
// reads it from the command line: the script sees the same $0, $@ and exit
// status whichever way bash starts it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/portable/command_line.h"
#include "src/main/cpp/util/portable/utf8.h"
#include "test/shell_rules.h"
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

extern char** environ;

namespace wharf::launcher {
namespace {

struct Ran {
  int status = -1;
  std::string out;
};

// Starts /bin/bash with the words MSYS2's runtime would hand Windows bash.
Ran RunBash(const ChildArguments& bash_args, const std::string& dir) {
  std::vector<WString> words = testing::SplitLikeMsys(BuildCommandLine(L"c:\\bash.exe", bash_args, Quoting::kMsys2));
  words[0] = L"bash";
  std::vector<std::string> narrow;
  for (const WString& w : words) narrow.push_back(std::string(cobalt_util::WideToUtf8(w)));
  std::vector<char*> argv;
  for (std::string& n : narrow) argv.push_back(n.data());
  argv.push_back(nullptr);
  const std::string out = dir + "/out";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Ran ran;
  pid_t pid;
  if (posix_spawn(&pid, "/bin/bash", &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(out, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  ran.out = s.str();
  return ran;
}

TEST(BashStart, BashRunsTheScriptWithItsArgumentsEitherWay) {
  char tmpl[] = "/tmp/bash_start_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string body = "printf '[%s]\\n' \"$0\" \"$@\"\nexit 7\n";
  const struct {
    std::string name, content;
    mode_t mode;
    BashScriptStart start;
  } cases[] = {
      // A script with "#!" is run by name: the system honours its line.
      {"with line.sh", "#!/bin/bash\n" + body, 0755, BashScriptStart::kByName},
      // One without is read by bash, executable or not.
      {"without line.sh", body, 0644, BashScriptStart::kAsFileToRead},
  };
  const std::vector<WString> args = {L"a b", L"", L"$HOME", L"*", L"x\"y\\", L"caf\u00e9", L"-c", L"--"};
  for (const auto& c : cases) {
    const std::string script = dir + "/" + c.name;
    std::ofstream(script, std::ios::binary) << c.content;
    chmod(script.c_str(), c.mode);
    ChildArguments bash_args;
    size_t overlong = 0, bytes = 0;
    ASSERT_TRUE(BuildBashArguments(cobalt_util::Utf8ToWide(script), args, c.start, &bash_args, &overlong, &bytes));
    const Ran ran = RunBash(bash_args, dir);
    EXPECT_EQ(ran.status, 7) << c.name;
    std::string expected = "[" + script + "]\n";
    for (const WString& a : args) expected += "[" + cobalt_util::WideToUtf8(a) + "]\n";
    EXPECT_EQ(ran.out, expected) << c.name;
  }
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
}  // namespace wharf::launcher
