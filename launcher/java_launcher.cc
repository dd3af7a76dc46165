#include "launcher/java_launcher.h"

#include "launcher/command_line.h"
#include "launcher/java_args.h"
#include "launcher/launcher_util.h"
#include "launcher/messages.h"
#include "src/main/cpp/util/file_windows.h"
#include "src/main/cpp/util/path_windows.h"
#include "src/main/cpp/util/utf8.h"
#include "src/main/cpp/util/windows_h.h"
#include "src/main/native/windows/file.h"

namespace wharf::launcher {
namespace {

constexpr wchar_t kLockName[] = L".lock";

class CreateJunctionMaker : public JunctionMaker {
 public:
  int Make(const std::wstring& name, const std::wstring& target, std::wstring* error) override {
    return cobalt_util::CreateJunction(name, target, error);
  }
};

struct EntryList : cobalt_util::DirectoryEntryConsumerW {
  void OnEntry(const std::wstring& path, bool is_directory) override {
    entries.emplace_back(path, is_directory);
  }
  std::vector<std::pair<std::wstring, bool>> entries;
};

void ReportFailedRemoval() {
  const std::string reason = DescribeLastWindowsError();
  ReportLauncherError(L"Failed to delete junction directory: %hs", reason.c_str());
}

void RemoveOrReport(const std::wstring& path) {
  if (!RemoveDirectoryAt(path)) ReportFailedRemoval();
}

std::wstring ReadVariableOrEmpty(const wchar_t* name) {
  std::wstring value;
  ReadEnvironmentVariable(name, &value);
  return value;
}

}  // namespace

JunctionMaker* SystemJunctionMaker() {
  static CreateJunctionMaker maker;
  return &maker;
}

bool JavaBinaryLauncher::ApplyWrapperFlag(const std::wstring& argument) {
  std::wstring value;
  if (argument == L"--debug") {
    if (!ReadEnvironmentVariable(L"DEFAULT_JVM_DEBUG_PORT", &debugger_port)) debugger_port = L"5005";
  } else if (MatchFlagPrefix(argument, L"--debug=", &value)) {
    debugger_port = value;
  } else if (MatchFlagPrefix(argument, L"--main_advice=", &value)) {
    advice_class = value;
  } else if (MatchFlagPrefix(argument, L"--main_advice_classpath=", &value)) {
    advice_class_path = value;
  } else if (MatchFlagPrefix(argument, L"--jvm_flag=", &value)) {
    extra_jvm_flags.push_back(value);
  } else if (MatchFlagPrefix(argument, L"--jvm_flags=", &value)) {
    for (std::wstring& flag : SplitPieces(value, L' ')) extra_jvm_flags.push_back(std::move(flag));
  } else if (argument == L"--singlejar") {
    use_deploy_jar = true;
  } else if (argument == L"--print_javabin") {
    print_java_only = true;
  } else if (MatchFlagPrefix(argument, L"--classpath_limit=", &value)) {
    if (ParseClassPathLimit(value, &class_path_limit) != ParseLimitResult::kOk) {
      FatalLauncherError(
          L"Invalid class-path limit in '%s': expected a decimal number from -2147483648 to "
          L"2147483647",
          argument.c_str());
    }
  } else {
    return false;
  }
  return true;
}

std::vector<std::wstring> JavaBinaryLauncher::SplitLauncherArguments() {
  std::vector<std::wstring> program_args;
  const std::vector<std::wstring>& all = LauncherArgs();
  for (size_t i = 1; i < all.size(); ++i) {
    std::wstring wrapped;
    if (MatchFlagPrefix(all[i], L"--wrapper_script_flag=", &wrapped)) {
      if (!ApplyWrapperFlag(wrapped)) {
        FatalLauncherError(L"invalid wrapper argument '%s'", all[i].c_str());
      }
    } else if (!program_args.empty() || !ApplyWrapperFlag(all[i])) {
      program_args.push_back(all[i]);
    }
  }
  return program_args;
}

std::wstring JavaBinaryLauncher::GetManifestJarDir(const std::wstring& path) const {
  const size_t k = path.find_last_of(L"/\\");
  std::wstring dir = k == std::wstring::npos ? std::wstring() : path.substr(0, k);
  if (!cobalt_util::IsAbsolutePathW(path)) dir = cobalt_util::CurrentDirectoryW() + L"\\" + dir;
  std::wstring lowered;
  if (!LowercaseWindowsPath(dir, &lowered)) FatalLauncherError(L"GetManifestJarDir Failed");
  return lowered;
}

std::wstring JavaBinaryLauncher::LocateJunctionBase() const {
  std::wstring base;
  if (!LowercaseWindowsPath(WithExeSuffix(LauncherPath()) + L".j", &base)) {
    FatalLauncherError(L"Failed to get normalized junction base directory.");
  }
  return base;
}

void JavaBinaryLauncher::RemoveRunDirectory(const std::wstring& dir) {
  std::vector<std::wstring> files;
  cobalt_util::CollectFilesUnderW(dir, &files);
  for (const std::wstring& path : files) {
    if (LastComponentOf(path) == kLockName) {
      DeleteFileAt(path);
    } else {
      RemoveOrReport(path);  // a junction: removing it leaves its target alone
    }
  }
  RemoveOrReport(dir);
}

void JavaBinaryLauncher::ClearJunctionBase() {
  const std::wstring base = LocateJunctionBase();
  if (!IsExistingDirectory(base)) return;
  if (!run_junction_dir_.empty()) {
    run_lock_.reset();
    RemoveRunDirectory(run_junction_dir_);
    run_junction_dir_.clear();
  }
  EntryList list;
  cobalt_util::ForEachDirectoryEntryW(base, &list);
  for (const auto& [path, is_directory] : list.entries) {
    if (!is_directory) {
      RemoveOrReport(path);  // a junction of the layout without run directories
      continue;
    }
    // Another run's directory: its lock can be deleted only once that run
    // has ended. Without a lock it may be one being made.
    const std::wstring lock = path + L"\\" + kLockName;
    if (IsExistingFile(lock) && DeleteFileAt(lock)) RemoveRunDirectory(path);
  }
  if (!RemoveDirectoryAt(base) && ::GetLastError() != ERROR_DIR_NOT_EMPTY) ReportFailedRemoval();
}

std::wstring JavaBinaryLauncher::MakeRunJunctionDirectory(const std::wstring& base) {
  std::wstring dir;
  for (int attempt = 0; attempt < 5; ++attempt) {
    cobalt_util::MakeDirectoriesW(base);
    dir = base + L"\\" + RandomAlnumString(10);
    // Another run may remove an empty base between the two calls: then the
    // directory cannot be made and the base is made again.
    if (!::CreateDirectoryW(AbsolutePathOrExit(dir).c_str(), nullptr)) continue;
    run_lock_.reset(::CreateFileW(AbsolutePathOrExit(dir + L"\\" + kLockName).c_str(),
                                  GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (run_lock_.valid()) {
      run_junction_dir_ = dir;
      break;
    }
    RemoveDirectoryAt(dir);
  }
  // Without a directory, a junction that is needed fails to be made and says
  // why; a class path without junctions does not need it.
  return dir;
}

std::wstring JavaBinaryLauncher::CreateClasspathJar(const std::wstring& class_path) {
  const std::wstring base_name = WithoutExeSuffix(LauncherPath());
  const std::wstring jar_dir = GetManifestJarDir(base_name);
  std::string text = "Class-Path:";
  std::vector<std::pair<std::wstring, std::wstring>> junctions;  // directory, junction
  const std::wstring base = LocateJunctionBase();
  ClearJunctionBase();
  const std::wstring run_dir = MakeRunJunctionDirectory(base);
  for (std::wstring entry : SplitPieces(class_path, L';')) {
    if (cobalt_util::IsAbsolutePathW(entry)) {
      std::wstring lowered;
      if (!LowercaseWindowsPath(entry, &lowered)) FatalLauncherError(L"CreateClasspathJar failed");
      entry = lowered;
      if (entry[0] != jar_dir[0]) {
        const std::wstring parent = ParentPathOf(entry);
        std::wstring junction;
        for (const auto& [dir, made] : junctions) {
          if (dir == parent) junction = made;
        }
        if (junction.empty()) {
          junction = run_dir + L"\\" + cobalt_util::DecimalWide(static_cast<long long>(junctions.size()));
          std::wstring error;
          if (junction_maker_->Make(junction, parent, &error) != 0) {
            FatalLauncherError(L"CreateClasspathJar failed: %s", error.c_str());
          }
          junctions.emplace_back(parent, junction);
        }
        entry = junction + L"\\" + LastComponentOf(entry);
      }
      std::wstring relative;
      if (!ComputeRelativePath(entry, jar_dir, &relative)) {
        FatalLauncherError(L"CreateClasspathJar failed");
      }
      entry = relative;
    }
    std::string encoded;
    if (!EncodeClassPathEntry(entry, &encoded)) {
      FatalLauncherError(L"Class-path entry %s holds a lone surrogate and has no UTF-8 form",
                         entry.c_str());
    }
    text += " " + encoded;
  }

  const std::wstring suffix = L"-" + RandomAlnumString(10);
  std::wstring manifest = base_name + suffix + L".jar_manifest";
  cobalt_util::AddNamespacePrefixIfLong(&manifest);
  {
    const std::string bytes = ManifestFileBytes(text);
    cobalt_util::ScopedFileHandle file(::CreateFileW(AbsolutePathOrExit(manifest).c_str(),
                                                     GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file.valid() ||
        !::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) ||
        written != bytes.size() || !::CloseHandle(file.release())) {
      FatalLauncherError(L"Couldn't write jar manifest file: %s", manifest.c_str());
    }
  }
  const std::wstring jar = base_name + suffix + L"-classpath.jar";
  const std::wstring jar_tool = Rlocation(RequireLaunchValue("jar_bin_path"), false);
  const ExitCode status = RunChildProcess(
      jar_tool,
      {QuoteWindowsArgument(L"cvfm"), QuoteWindowsArgument(jar), QuoteWindowsArgument(manifest)},
      true);
  if (status != 0) FatalLauncherError(L"Couldn't create classpath jar: %s", jar.c_str());
  DeleteFileAt(manifest);
  return jar;
}

ExitCode JavaBinaryLauncher::RunTarget() {
  const std::vector<std::wstring> program_args = SplitLauncherArguments();

  std::wstring java_runfiles;
  if (!ReadEnvironmentVariable(L"JAVA_RUNFILES", &java_runfiles)) java_runfiles = BinaryRunfilesDir();
  WriteEnvironmentVariable(L"JAVA_RUNFILES", java_runfiles);

  const std::wstring java = Rlocation(RequireLaunchValue("java_bin_path"), true);
  if (print_java_only || RequireLaunchValue("java_start_class") == L"--print_javabin") {
    PrintToStdout(java + L"\n");
    return 0;
  }

  std::wstring class_path;
  if (use_deploy_jar) {
    const std::wstring deploy_jar = WithoutExeSuffix(LauncherPath()) + L"_deploy.jar";
    if (!IsExistingFile(deploy_jar)) {
      FatalLauncherError(
          L"Option --singlejar was passed, but %s does not exist.\n  (You may need to build it "
          L"explicitly.)",
          deploy_jar.c_str());
    }
    class_path = deploy_jar + L";";
  } else {
    for (const std::wstring& piece : SplitPieces(advice_class_path, L';')) {
      class_path += Rlocation(piece, false) + L";";
    }
    for (const std::wstring& piece : SplitPieces(RequireLaunchValue("classpath"), L';')) {
      class_path += Rlocation(piece, false) + L";";
    }
  }

  std::wstring debugger_option;
  if (!debugger_port.empty()) {
    std::wstring suspend;
    if (!ReadEnvironmentVariable(L"DEFAULT_JVM_DEBUG_SUSPEND", &suspend)) suspend = L"y";
    debugger_option = L"-agentlib:jdwp=transport=dt_socket,server=y,suspend=" + suspend +
                      L",address=" + debugger_port;
    if (ReadVariableOrEmpty(L"PERSISTENT_TEST_RUNNER") == L"true") debugger_option += L",quiet=y";
  }

  std::vector<std::wstring> jvm_flags = SplitPieces(ReadVariableOrEmpty(L"JVM_FLAGS"), L' ');
  for (std::wstring& flag : SplitPieces(RequireLaunchValue("jvm_flags"), L'\t')) {
    jvm_flags.push_back(std::move(flag));
  }
  std::wstring tmpdir;
  if (ReadEnvironmentVariable(L"TEST_TMPDIR", &tmpdir) && IsExistingDirectory(tmpdir)) {
    jvm_flags.push_back(L"-Djava.io.tmpdir=" + tmpdir);
  }

  std::wstring jar;
  // Compared as unsigned 64-bit numbers: a negative limit never makes a jar.
  if (static_cast<uint64_t>(class_path.size()) >
      static_cast<uint64_t>(static_cast<int64_t>(class_path_limit))) {
    jar = CreateClasspathJar(class_path);
  }

  std::vector<std::wstring> args = {L"-classpath", jar.empty() ? class_path : jar};
  if (!debugger_option.empty()) args.push_back(debugger_option);
  args.insert(args.end(), jvm_flags.begin(), jvm_flags.end());
  args.insert(args.end(), extra_jvm_flags.begin(), extra_jvm_flags.end());
  if (!advice_class.empty()) args.push_back(advice_class);
  args.push_back(RequireLaunchValue("java_start_class"));
  args.insert(args.end(), program_args.begin(), program_args.end());
  for (std::wstring& arg : args) arg = QuoteWindowsArgument(arg);

  const ExitCode status = RunChildProcess(java, args, false);
  if (!jar.empty()) {
    DeleteFileAt(jar);
    ClearJunctionBase();
  }
  return status;
}

}  // namespace wharf::launcher
