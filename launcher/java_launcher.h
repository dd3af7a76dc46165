// Runs a Java target: wrapper flags, class path (or a classpath jar), JVM.
#ifndef WHARF_LAUNCHER_JAVA_LAUNCHER_H_
#define WHARF_LAUNCHER_JAVA_LAUNCHER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "src/main/cpp/util/scoped_handle.h"

namespace wharf::launcher {

/// Makes directory junctions; a seam, because Wine cannot make them.
class JunctionMaker {
 public:
  virtual ~JunctionMaker() = default;
  /// CreateJunction's result for a junction at `name` leading to `target`.
  virtual int Make(const std::wstring& name, const std::wstring& target, std::wstring* error) = 0;
};

/// The junction maker that asks the system (CreateJunction).
JunctionMaker* SystemJunctionMaker();

class JavaBinaryLauncher : public BinaryLauncherBase {
 public:
  using BinaryLauncherBase::BinaryLauncherBase;
  ~JavaBinaryLauncher() override = default;
  /// Starts the JVM and returns its exit code.
  ExitCode RunTarget() override;

  /// Program arguments; sets the wrapper-flag members. Ends the process on an
  /// invalid wrapped flag.
  std::vector<std::wstring> SplitLauncherArguments();
  /// Applies `argument` if it is a wrapper flag.
  bool ApplyWrapperFlag(const std::wstring& argument);

  /// Writes the manifest, runs the jar tool and returns the jar's path.
  std::wstring CreateClasspathJar(const std::wstring& class_path);
  /// Removes this run's junction directory, those of runs that have ended,
  /// junctions left directly in the base, and the base once it is empty.
  void ClearJunctionBase();
  /// The launcher's junction base directory, lowercased.
  std::wstring LocateJunctionBase() const;
  /// The lowercased absolute directory part of `path`.
  std::wstring GetManifestJarDir(const std::wstring& path) const;

  /// Makes junctions through `maker` instead of the system (not owned).
  void SetJunctionMakerForTesting(JunctionMaker* maker) { junction_maker_ = maker; }

  const std::wstring& DebuggerPort() const { return debugger_port; }
  const std::wstring& AdviceClass() const { return advice_class; }
  const std::wstring& AdviceClassPath() const { return advice_class_path; }
  const std::vector<std::wstring>& ExtraJvmFlags() const { return extra_jvm_flags; }
  bool UseDeployJar() const { return use_deploy_jar; }
  bool PrintJavaOnly() const { return print_java_only; }
  int32_t ClassPathLimit() const { return class_path_limit; }

 private:
  std::wstring MakeRunJunctionDirectory(const std::wstring& base);
  void RemoveRunDirectory(const std::wstring& dir);

  std::wstring debugger_port;
  std::wstring advice_class;
  std::wstring advice_class_path;
  std::vector<std::wstring> extra_jvm_flags;
  bool use_deploy_jar = false;
  bool print_java_only = false;
  int32_t class_path_limit = 7000;

  JunctionMaker* junction_maker_ = SystemJunctionMaker();
  // This run's junction directory and its lock, held open while the run lasts.
  std::wstring run_junction_dir_;
  cobalt_util::ScopedFileHandle run_lock_;
};

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_JAVA_LAUNCHER_H_
