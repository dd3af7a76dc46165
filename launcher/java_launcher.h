// Runs a Java target: wrapper flags, class path (or a classpath jar), JVM.
// The decisions are made by portable code (java_args, classpath_jar); this
// launcher carries them out: junctions, the jar file, the JVM, the cleanup.
#ifndef WHARF_LAUNCHER_JAVA_LAUNCHER_H_
#define WHARF_LAUNCHER_JAVA_LAUNCHER_H_

#include <string>

#include "launcher/junction_directory.h"
#include "launcher/portable/java_args.h"
#include "launcher/launcher.h"

namespace wharf::launcher {

class JavaBinaryLauncher : public BinaryLauncherBase {
 public:
  using BinaryLauncherBase::BinaryLauncherBase;
  ~JavaBinaryLauncher() override = default;
  /// Starts the JVM and returns its exit code.
  ExitCode RunTarget() override;

 private:
  /// Makes the junctions and the jar for `class_path` (entries each followed
  /// by ";") and returns the jar's path; ends the process on failure.
  std::wstring CreateClasspathJar(const std::wstring& class_path);
  /// Removes this run's junction directory, those of runs that have ended,
  /// junctions left directly in the base, and the base once it is empty.
  void ClearJunctionBase();
  /// The launcher's junction base directory, lowercased.
  std::wstring LocateJunctionBase() const;
  /// The lowercased absolute directory of the file at `path`.
  std::wstring GetManifestJarDir(const std::wstring& path) const;

  JavaWrapperOptions options_;
  RunJunctionDirectory run_junctions_;
};

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_JAVA_LAUNCHER_H_
