#include "launcher/bash_launcher.h"

#include "launcher/command_line.h"
#include "launcher/launcher_util.h"

namespace wharf::launcher {

ExitCode BashBinaryLauncher::RunTarget() {
  std::wstring bash = RequireLaunchValue("bash_bin_path");
  if (WithoutExeSuffix(bash) != L"bash") bash = Rlocation(bash, true);
  if (!IsExistingFile(bash)) {
    bash = L"bash.exe";
  } else {
    std::wstring path;
    ReadEnvironmentVariable(L"PATH", &path);
    WriteEnvironmentVariable(L"PATH", ParentPathOf(bash) + L";" + path);
  }

  const std::vector<std::wstring>& args = LauncherArgs();
  const std::wstring script = Rlocation(RequireLaunchValue("bash_file_rlocationpath"), true);
  // Each word is quoted for bash, so that the script gets its arguments
  // literally: no expansion, no word splitting, no second command.
  std::wstring command = QuoteForBash(script);
  for (size_t i = 1; i < args.size(); ++i) command += L" " + QuoteForBash(args[i]);
  return RunChildProcess(bash, {L"-c", EscapeForBashCommand(command)}, false);
}

}  // namespace wharf::launcher
