#include "launcher/bash_launcher.h"
#include "launcher/portable/names.h"

#include "launcher/portable/command_line.h"
#include "launcher/environment.h"
#include "launcher/portable/path_util.h"
#include "launcher/messages.h"
#include "src/main/cpp/util/file_io.h"
#include "src/main/cpp/util/file_windows.h"
#include "src/main/cpp/util/windows_h.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {
namespace {

// MSYS2 runs a file by name only when it counts as executable, which for a
// script means a first line starting with "#!"; bash reads any other script
// itself. A script that cannot be read is left to bash to report.
BashScriptStart HowToStart(const WString& script) {
  cobalt_util::AbsolutePath absolute;
  String error;
  if (!cobalt_util::MakeAbsoluteWindowsPath(script, &absolute, &error)) return BashScriptStart::kByName;
  const cobalt_util::ScopedFileHandle file = cobalt_util::OpenForReading(absolute);
  char head[2] = {};
  DWORD read = 0;
  if (!file.valid() || !::ReadFile(file.get(), head, sizeof(head), &read, nullptr)) return BashScriptStart::kByName;
  return read == 2 && head[0] == '#' && head[1] == '!' ? BashScriptStart::kByName : BashScriptStart::kAsFileToRead;
}

}  // namespace

ExitCode BashBinaryLauncher::RunTarget() {
  bool named_file = false;
  const WString bash = ResolveInterpreter(kBashBinPath, L"bash", &named_file);
  if (named_file) {
    // Its directory first on PATH, for the tools beside it; an empty PATH
    // gets no empty element (which would mean the working directory).
    WString path;
    const WString dir = ParentPathOf(bash);
    WriteEnvironmentVariable(L"PATH", ReadEnvironmentVariable(L"PATH", &path) ? dir + L";" + path : dir);
  }

  const WString script = Rlocation(RequireLaunchValue(kBashFileRlocationpath), true);
  // bash runs a fixed command that starts the script with its arguments, or
  // reads the script as a file, so that bash parses none of them: no
  // expansion, no word splitting, no second command.
  ChildArguments bash_args;
  size_t overlong = 0;
  size_t bytes = 0;
  if (!BuildBashArguments(script, UserArgs(),
                          HowToStart(script), &bash_args, &overlong, &bytes)) {
    if (overlong == 0) {
      FatalLauncherError("The Bash script path %ls is %u bytes long in UTF-8; bash's runtime "
                         "passes at most %u bytes of one argument whole",
                         script.c_str(), static_cast<unsigned>(bytes),
                         static_cast<unsigned>(kMaxBashArgumentBytes));
    }
    FatalLauncherError("Argument %u of the Bash target is %u bytes long in UTF-8; bash's "
                       "runtime passes at most %u bytes of one argument whole",
                       static_cast<unsigned>(overlong), static_cast<unsigned>(bytes),
                       static_cast<unsigned>(kMaxBashArgumentBytes));
  }
  return RunChildProcess(bash, bash_args, Quoting::kMsys2, PrintFlag::kScripts);
}

}  // namespace wharf::launcher
