// Runs a Java target: wrapper flags, class path (or a classpath jar), JVM.
// The decisions are made by portable code (java_args, classpath_jar); this
// launcher carries them out: junctions, the jar file, the JVM, the cleanup.
#ifndef WHARF_LAUNCHER_JAVA_LAUNCHER_H_
#define WHARF_LAUNCHER_JAVA_LAUNCHER_H_

#include <vector>

#include "launcher/run_directory.h"
#include "launcher/portable/java_args.h"
#include "launcher/launcher.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {

class JavaBinaryLauncher : public BinaryLauncherBase {
 public:
  using BinaryLauncherBase::BinaryLauncherBase;
  ~JavaBinaryLauncher() override = default;
  /// Starts the JVM and returns its exit code.
  ExitCode RunTarget() override;

 private:
  /// The class path's entries: the deploy jar (which must exist), or the
  /// advice class path's and the launch data's, resolved, none empty.
  std::vector<WString> ResolveClassPath() const;
  /// Makes this run's directory with the junctions and the jar for the
  /// class-path entries and returns the jar's path; ends the process on
  /// failure (removing what it made).
  WString CreateClasspathJar(const std::vector<WString>& class_path);
  /// The launcher's junction base directory: its key (lowercased) with any
  /// ";" in its own name made "_", so no longer the key of another path.
  WString LocateJunctionBase() const;
  /// The lowercased absolute directory of the file at `path`.
  PathKey GetManifestJarDir(const WString& path) const;

  JavaWrapperOptions options_;
  RunDirectory run_dir_;
};

}  // namespace wharf::launcher

#endif  // WHARF_LAUNCHER_JAVA_LAUNCHER_H_
