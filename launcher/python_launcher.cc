#include "launcher/python_launcher.h"
#include "launcher/portable/names.h"

#include "launcher/portable/command_line.h"
#include "launcher/portable/path_util.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

ExitCode PythonBinaryLauncher::RunTarget() {
  bool named_file = false;
  const WString python = ResolveInterpreter(kPythonBinPath, L"python", &named_file);

  ChildArguments args;
  args.words = LauncherArgs();
  const std::string_view short_path = LaunchValueOrEmpty(kPythonFileShortPath);
  WString main_file;
  if (!short_path.empty()) {
    main_file = Rlocation(short_path, false);
  } else {
    const bool zip = RequireLaunchValue(kUseZipFile) == "1";
    main_file = WithoutExeSuffix(LauncherPath()) + (zip ? L".zip" : L"");
  }
  args.words[0] = main_file;
  return RunChildProcess(python, args, Quoting::kWindows, PrintFlag::kLaunchers);
}

}  // namespace wharf::launcher
