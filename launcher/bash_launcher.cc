#include "launcher/bash_launcher.h"

#include "launcher/portable/command_line.h"
#include "launcher/launcher_util.h"
#include "launcher/messages.h"

namespace wharf::launcher {

ExitCode BashBinaryLauncher::RunTarget() {
  bool found = false;
  const std::wstring bash = ResolveInterpreter("bash_bin_path", L"bash", &found);
  if (found) {
    std::wstring path;
    ReadEnvironmentVariable(L"PATH", &path);
    WriteEnvironmentVariable(L"PATH", ParentPathOf(bash) + L";" + path);
  }

  const std::vector<std::wstring>& args = LauncherArgs();
  const std::wstring script = Rlocation(RequireLaunchValue("bash_file_rlocationpath"), true);
  // bash runs a fixed command that starts the script with its arguments, so
  // that bash parses none of them: no expansion, no word splitting, no second
  // command.
  std::vector<std::wstring> bash_args;
  size_t overlong = 0;
  size_t bytes = 0;
  if (!BuildBashArguments(script, std::vector<std::wstring>(args.begin() + (args.empty() ? 0 : 1), args.end()),
                          &bash_args, &overlong, &bytes)) {
    if (overlong == 0) {
      FatalLauncherError(L"The Bash script path %s is %u bytes long in UTF-8; bash's runtime "
                         L"passes at most %u bytes of one argument whole",
                         script.c_str(), static_cast<unsigned>(bytes),
                         static_cast<unsigned>(kMaxBashArgumentBytes));
    }
    FatalLauncherError(L"Argument %u of the Bash target is %u bytes long in UTF-8; bash's "
                       L"runtime passes at most %u bytes of one argument whole",
                       static_cast<unsigned>(overlong), static_cast<unsigned>(bytes),
                       static_cast<unsigned>(kMaxBashArgumentBytes));
  }
  return RunChildProcess(bash, bash_args, false);
}

}  // namespace wharf::launcher
