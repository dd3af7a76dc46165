// Runs a Java target: wrapper flags, class path (or a classpath jar), JVM.
#ifndef WHARF_LAUNCHER_JAVA_LAUNCHER_H_
#define WHARF_LAUNCHER_JAVA_LAUNCHER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "launcher/launcher.h"

namespace wharf::launcher {

class JavaBinaryLauncher : public BinaryLauncherBase {
 public:
  using BinaryLauncherBase::BinaryLauncherBase;
  ~JavaBinaryLauncher() override = default;
  /// Starts the JVM and returns its exit code.
  ExitCode RunTarget() override;

 private:
  std::wstring debugger_port;
  std::wstring advice_class;
  std::wstring advice_class_path;
  std::vector<std::wstring> extra_jvm_flags;
  bool use_deploy_jar = false;
  bool print_java_only = false;
  int32_t class_path_limit = 7000;
};

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_JAVA_LAUNCHER_H_
