#include "launcher/java_launcher.h"
#include "launcher/portable/names.h"

#include "launcher/run_directory.h"
#include "launcher/portable/classpath_jar.h"
#include "launcher/portable/command_line.h"
#include "launcher/portable/java_args.h"
#include "launcher/environment.h"
#include "launcher/files.h"
#include "launcher/messages.h"
#include "launcher/process.h"
#include "src/main/cpp/util/file_io.h"
#include "src/main/cpp/util/file_windows.h"
#include "src/main/cpp/util/portable/path_windows.h"
#include "src/main/cpp/util/portable/utf8.h"
#include "src/main/cpp/util/windows_h.h"
#include "src/main/native/windows/file.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {
namespace {

// The jar's name in its run directory.
constexpr wchar_t kJarName[] = L"classpath.jar";

WString ReadVariableOrEmpty(const wchar_t* name) {
  WString value;
  ReadEnvironmentVariable(name, &value);
  return value;
}

}  // namespace

PathKey JavaBinaryLauncher::GetManifestJarDir(const WString& path) const {
  // A file at a drive's root has the root as its directory ("y:\\", not the
  // drive-relative "y:").
  const size_t length = cobalt_util::DirectoryPartLength(path);
  WString dir = length == WString::npos ? WString() : WString(path.substr(0, length));
  if (!cobalt_util::IsAbsolutePathW(path)) dir = cobalt_util::CurrentDirectoryW() + L"\\" + dir;
  return PathKeyOrExit(dir, "GetManifestJarDir Failed");
}

WString JavaBinaryLauncher::LocateJunctionBase() const {
  WString base = PathKeyOrExit(WithExeSuffix(LauncherPath()) + L".j", "Failed to get normalized junction base directory.").text();
  // The jar's path is passed as a class path, which the JVM splits at ";":
  // the name of ours holds none (a directory the user chose may).
  for (size_t i = cobalt_util::DirectoryPartLength(base) + 1; i < base.size(); ++i) {
    if (base[i] == L';') base[i] = L'_';
  }
  return base;
}

WString JavaBinaryLauncher::CreateClasspathJar(const std::vector<WString>& class_path) {
  const PathKey launcher_dir = GetManifestJarDir(WithoutExeSuffix(LauncherPath()));
  const WString base = LocateJunctionBase();
  SweepEndedRuns(base);

  // A relative entry names a place below the launcher's directory; the JVM
  // resolves it against the jar's, in the run directory.
  ClassPathEntries planned =
      ClassPathEntriesOf(class_path, launcher_dir, kLauncherDirectoryFromRun, cobalt_util::ProcessWorkingDirectory());
  if (!planned.error_path.empty()) {
    ReportUnnormalizedPath(planned.error_path, planned.error);
    FatalLauncherError("CreateClasspathJar failed");
  }
  std::vector<ClassPathEntry>& entries = planned.entries;
  const std::vector<bool> directories = cobalt_util::WhichAreDirectoriesW(planned.probes);
  for (size_t i = 0; i < entries.size(); ++i) entries[i].is_directory = directories[i];

  if (!run_dir_.Make(base)) {
    const String reason = DescribeLastWindowsError();
    FatalLauncherError("Couldn't create classpath jar: %ls\nReason: %s", (base + L"\\" + kJarName).c_str(),
                       reason.c_str());
  }
  // The JVM resolves the jar's URLs from the jar's real directory, with every
  // link on the way to it resolved: the URLs are written from there.
  WString jar_dir = run_dir_.path();
  WString final_dir;
  if (cobalt_util::FinalPathW(AbsolutePathOrExit(jar_dir), &final_dir)) jar_dir = final_dir;
  const PathKey lowered_dir = PathKeyOrExit(jar_dir, "CreateClasspathJar failed");  // after the reason
  const ClassPathPlan plan = PlanClassPath(entries, lowered_dir);
  if (plan.error == ClassPathPlanError::kRelativePath) {
    ReportRelativePathFailure(plan.relative_result, plan.error_path, plan.error_base);
    FatalLauncherError("CreateClasspathJar failed");
  }
  if (plan.error == ClassPathPlanError::kLoneSurrogate) {
    FatalLauncherError("Class-path entry %ls holds a lone surrogate and has no UTF-8 form",
                       plan.error_path.c_str());
  }
  for (const PlannedJunction& junction : plan.junctions) {
    WString error;
    if (cobalt_util::CreateJunction(junction.name, junction.target, &error) != 0) {
      FatalLauncherError("CreateClasspathJar failed: %ls", error.c_str());
    }
  }

  const WString jar = run_dir_.path() + L"\\" + kJarName;
  if (!cobalt_util::WriteFileWhole(AbsolutePathOrExit(jar),
                                   ClasspathJarBytes(ManifestFileBytes(plan.class_path_text)))) {
    const String reason = DescribeLastWindowsError();
    FatalLauncherError("Couldn't create classpath jar: %ls\nReason: %s", jar.c_str(), reason.c_str());
  }
  EndIfInterrupted();
  return jar;
}

ExitCode JavaBinaryLauncher::RunTarget() {
  WrapperSplit split = SplitWrapperArguments(UserArgs(), ReadVariableOrEmpty(L"DEFAULT_JVM_DEBUG_PORT"));
  if (split.error == WrapperError::kInvalidWrappedFlag) {
    FatalLauncherError("invalid wrapper argument '%ls'", split.error_argument.c_str());
  }
  if (split.error == WrapperError::kInvalidClassPathLimit) {
    FatalLauncherError(
        "Invalid class-path limit in '%ls': expected a decimal number from -2147483648 to "
        "2147483647",
        split.error_argument.c_str());
  }
  options_ = std::move(split.options);
  const JavaWrapperOptions& o = options_;

  // A parent's value stays; otherwise, in directory mode, the directory the
  // launcher's own lookups use (RUNFILES_DIR's), and <exe>.runfiles with a
  // MANIFEST.
  WString java_runfiles;
  if (!ReadEnvironmentVariable(kJavaRunfiles, &java_runfiles)) {
    java_runfiles = UsesRunfilesDirectory() ? RunfilesRoot() : BinaryRunfilesDir();
  }
  WriteEnvironmentVariable(kJavaRunfiles, java_runfiles);

  const WString java = Rlocation(RequireLaunchValue(kJavaBinPath), true);
  if (o.print_java_only || RequireLaunchValue(kJavaStartClass) == "--print_javabin") {
    return PrintToStdout(java + L"\n") ? 0 : 1;
  }

  const std::vector<WString> class_path = ResolveClassPath();
  JvmInputs inputs;
  inputs.class_path = JoinClassPath(class_path);
  inputs.jvm_flags_env = ReadVariableOrEmpty(L"JVM_FLAGS");
  inputs.jvm_flags = RequireWideLaunchValue(kJvmFlags);
  if (!o.debugger_port.empty()) {
    inputs.debug_suspend = ReadVariableOrEmpty(L"DEFAULT_JVM_DEBUG_SUSPEND");
    inputs.persistent_test_runner = ReadVariableOrEmpty(L"PERSISTENT_TEST_RUNNER") == L"true";
  }
  // Only a hint: a value with no Windows form is passed over like a missing
  // directory.
  if (ReadEnvironmentVariable(L"TEST_TMPDIR", &inputs.tmpdir) && !NamesExistingDirectory(inputs.tmpdir)) {
    inputs.tmpdir.clear();
  }
  inputs.start_class = RequireWideLaunchValue(kJavaStartClass);
  const bool jar = NeedsClasspathJar(inputs.class_path.size(), o.class_path_limit);
  if (jar) inputs.class_path = CreateClasspathJar(class_path);

  ChildArguments args;
  args.words = PlanJvmArguments(o, inputs, split.program_args);
  const ExitCode status = RunChildProcess(java, args, Quoting::kWindows, PrintFlag::kLaunchers);
  if (jar) {
    run_dir_.Reset();
    SweepEndedRuns(LocateJunctionBase());
  }
  return status;
}

std::vector<WString> JavaBinaryLauncher::ResolveClassPath() const {
  std::vector<WString> class_path;
  if (options_.use_deploy_jar) {
    const WString deploy_jar = WithoutExeSuffix(LauncherPath()) + L"_deploy.jar";
    if (!IsExistingFile(deploy_jar)) {
      FatalLauncherError(
          "Option --singlejar was passed, but %ls does not exist.\n  (You may need to build it "
          "explicitly.)",
          deploy_jar.c_str());
    }
    class_path.push_back(deploy_jar);
    return class_path;
  }
  // The JVM reads an empty class-path element as the working directory:
  // empty pieces are dropped, and so is a MANIFEST line with an empty real
  // path (an empty file), which names nothing the JVM could load from.
  // The launch data's entries stay UTF-8, as the MANIFEST is, until each is
  // found: its real path is the first wide form it has.
  std::vector<WString> advice;
  AppendNonEmptyPieces(options_.advice_class_path, L';', &advice);
  const auto add = [&class_path](WString real_path) {
    if (!real_path.empty()) class_path.push_back(std::move(real_path));
  };
  // A wrapper flag's pieces are wide text from the command line: each
  // becomes UTF-8 once, as the launch data's are, or is refused.
  for (const WString& piece : advice) {
    String utf8;
    if (!cobalt_util::WideToUtf8Exact(piece, &utf8)) {
      FatalLauncherError("Class-path entry %ls holds a lone surrogate and has no UTF-8 form", piece.c_str());
    }
    add(Rlocation(std::string_view(utf8), false));
  }
  for (const std::string_view piece : NonEmptyPiecesOf(RequireLaunchValue(kClasspath), ';')) {
    add(Rlocation(piece, false));
  }
  return class_path;
}

}  // namespace wharf::launcher
