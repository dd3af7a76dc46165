// Makes what test/jvm_jar_test.sh hands a real JVM, with the probe as java:
// - jars: for each case a Java target below WORK\jars\CASE, run past the
//   class-path limit; the probe keeps a copy of the jar it was given in a
//   directory as deep as the run's own (WORK\jars\CASE\keep.j\run\copy.jar),
//   so relative URLs resolve alike. WORK\jars\CASE\expected holds the
//   Class-Path attribute the JVM must read.
// - command lines: for each case a Java target below WORK\commands\CASE (whose
//   classes and links the script made), run as a user would; CASE\args holds
//   the arguments java got, NUL-ended, a jar's path replaced by its copy's.
//   jvm_jar_export WORK
#include <windows.h>

#include <cstdio>

#include "test/harness.h"

namespace wharf::testing {
namespace {

struct Case {
  std::wstring name;
  std::vector<std::wstring> runfiles;  // the class path, as runfile paths
  std::string expected;                // the Class-Path attribute's value
  // With a MANIFEST: each runfile's real path, relative to the launcher's
  // directory (a directory where it ends in "\\"), made there.
  std::vector<std::wstring> real_paths = {};
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const std::wstring long_name(150, L'l');
  cases.push_back({L"odd",
                   {L"my lib/a b.jar", L"pct%20/x.jar", L"hash#1.jar", L"caf\u00e9/\u00fc.jar",
                    L"\U0001F600.jar", long_name + L".jar", L"dir"},
                   "../../app.exe.runfiles/ws/my%20lib/a%20b.jar ../../app.exe.runfiles/ws/pct%2520/x.jar "
                   "../../app.exe.runfiles/ws/hash%231.jar ../../app.exe.runfiles/ws/caf%C3%A9/%C3%BC.jar "
                   "../../app.exe.runfiles/ws/%F0%9F%98%80.jar ../../app.exe.runfiles/ws/" +
                       std::string(150, 'l') + ".jar ../../app.exe.runfiles/ws/dir/"});
  Case many{L"many", {}, ""};
  for (int i = 0; i < 2000; ++i) {
    wchar_t name[32];
    swprintf(name, 32, L"lib/e%04d.jar", i);
    many.runfiles.push_back(name);
    many.expected += (i ? " " : "") + std::string("../../app.exe.runfiles/ws/") + ToUtf8(name);
  }
  cases.push_back(many);
  cases.push_back({L"hello", {L"classes"}, "../../app.exe.runfiles/ws/classes/"});
  // Relative real paths: the launcher's own directory, a "." segment, a
  // ".." within the path. No URL holds "./" or "//".
  cases.push_back({L"relative",
                   {L"self", L"dot", L"up"},
                   "../../ ../../dotted/ ../../lib/z.jar",
                   {L".", L".\\dotted\\", L"sub\\..\\lib\\z.jar"}});
  return cases;
}

void MakeDirectories(const std::wstring& path) {
  for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1)) {
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  }
  CreateDirectoryW(path.c_str(), nullptr);
}

int ExportJars(const std::wstring& work) {
  int failures = 0;
  for (const Case& c : Cases()) {
    const std::wstring dir = work + L"\\" + c.name;
    MakeDirectories(dir + L"\\keep.j\\run");
    std::wstring class_path, manifest;
    for (size_t k = 0; k < c.real_paths.size(); ++k) {
      manifest += L"ws/" + c.runfiles[k] + L" " + c.real_paths[k] + L"\n";
      const std::wstring real = dir + L"\\" + c.real_paths[k];
      if (c.real_paths[k] == L".") continue;  // the launcher's directory itself
      if (real.back() == L'\\') {
        MakeDirectories(real.substr(0, real.size() - 1));
      } else {
        MakeDirectories(real.substr(0, real.find_last_of(L'\\')));
        WriteFileBytes(real, "");
      }
    }
    if (!manifest.empty()) WriteFileBytes(dir + L"\\app.exe.runfiles_manifest", ToUtf8(manifest));
    for (const std::wstring& r : c.runfiles) {
      class_path += (class_path.empty() ? L"" : L";") + r;
      if (!c.real_paths.empty()) continue;
      // Every entry exists, so that the JVM's side can check where each URL leads.
      std::wstring file = dir + L"\\app.exe.runfiles\\ws\\" + r;
      for (wchar_t& ch : file) ch = ch == L'/' ? L'\\' : ch;
      for (size_t at = file.find(L'\\', 3); at != std::wstring::npos; at = file.find(L'\\', at + 1)) {
        CreateDirectoryW(file.substr(0, at).c_str(), nullptr);
      }
      if (r == L"dir" || r == L"classes") {
        CreateDirectoryW(file.c_str(), nullptr);
      } else {
        WriteFileBytes(file, "");
      }
    }
    const std::wstring exe = dir + L"\\app.exe";
    WriteLauncherCopy(exe, {{"binary_type", L"Java"},
                            {"workspace_name", L"ws"},
                            {"symlink_runfiles_enabled", L"0"},
                            {"java_bin_path", ProbeExe()},
                            {"java_start_class", L"Hello"},
                            {"classpath", class_path},
                            {"jvm_flags", L""}});
    for (const wchar_t* copy : {L"copy.jar", L"again.jar"}) {
      const RunResult r = Run(exe, {L"--classpath_limit=0"},
                              {{L"PROBE_CLASSPATH_COPY", dir + L"\\keep.j\\run\\" + copy},
                               {L"RUNFILES_DIR", std::nullopt},
                               {L"RUNFILES_MANIFEST_FILE", std::nullopt}});
      if (r.exit_code != 0) {
        std::fprintf(stderr, "%s: exit %u: %s\n", ToUtf8(c.name).c_str(), r.exit_code, r.err.c_str());
        ++failures;
      }
    }
    WriteFileBytes(dir + L"\\expected", c.expected);
  }
  return failures;
}

// A Java target run as a user runs it: empty class-path pieces and empty
// flags from every source, a program argument that is empty.
struct CommandCase {
  std::wstring name;
  std::wstring launcher;   // below the case's directory
  std::wstring real_dir;   // the launcher's directory with links resolved, below the case's
  std::wstring manifest;   // "runfile real-path" lines, or none: a runfiles directory
  bool past_limit;
  std::wstring class_path = L";classes;;";
};

std::vector<CommandCase> CommandCases(const std::wstring& work) {
  return {
      {L"below", L"app.exe", L"", L"", false},
      {L"past", L"app.exe", L"", L"", true},
      // Reached through a link whose depth differs from the real directory's,
      // with classes outside it.
      {L"link", L"via\\app.exe", L"real\\a\\b", L"ws/classes " + work + L"\\link\\lib\\classes\n", true},
      // A ";" in the launcher's name and in an entry's real path.
      {L"semicolon", L"semi;colon.exe", L"", L"ws/classes " + work + L"\\semicolon\\odd;dir\n", true},
      // An entry whose real path is empty (an empty file): no element on
      // the command line, no URL in the jar.
      {L"empty", L"app.exe", L"", L"ws/classes " + work + L"\\empty\\classes\nws/nothing \n", false, L"classes;nothing"},
      {L"emptyjar", L"app.exe", L"", L"ws/classes " + work + L"\\emptyjar\\classes\nws/nothing \n", true,
       L"classes;nothing"},
  };
}

int ExportCommands(const std::wstring& work) {
  int failures = 0;
  for (const CommandCase& c : CommandCases(work)) {
    const std::wstring dir = work + L"\\" + c.name;
    const std::wstring exe = dir + L"\\" + c.launcher;
    const std::wstring keep = dir + (c.real_dir.empty() ? L"" : L"\\" + c.real_dir) + L"\\keep.j\\run";
    MakeDirectories(keep);
    if (!c.manifest.empty()) WriteFileBytes(exe + L".runfiles_manifest", ToUtf8(c.manifest));
    WriteLauncherCopy(exe, {{"binary_type", L"Java"},
                            {"workspace_name", L"ws"},
                            {"symlink_runfiles_enabled", L"0"},
                            {"java_bin_path", ProbeExe()},
                            {"java_start_class", L"Main"},
                            {"classpath", c.class_path},
                            {"jvm_flags", L"\t-Da=1\t\t-Db=2\t"}});
    std::vector<std::wstring> args = {L"--jvm_flag=", L"--jvm_flags=-Dd=4  ", L"x", L""};
    if (c.past_limit) args.insert(args.begin(), L"--classpath_limit=0");
    const std::wstring report = dir + L"\\report";
    const RunResult r = Run(exe, args,
                            {{L"PROBE_CLASSPATH_COPY", keep + L"\\copy.jar"},
                             {L"PROBE_REPORT", report},
                             {L"JVM_FLAGS", L" -Dc=3  "},
                             {L"RUNFILES_DIR", std::nullopt},
                             {L"RUNFILES_MANIFEST_FILE", std::nullopt}});
    std::vector<std::wstring> received = ReadProbeReport(report).crt_args;
    if (r.exit_code != 0 || received.size() < 3) {
      std::fprintf(stderr, "%s: exit %u: %s\n", ToUtf8(c.name).c_str(), r.exit_code, r.err.c_str());
      ++failures;
      continue;
    }
    if (c.past_limit) {
      if (received[2].find(L';') != std::wstring::npos) {
        std::fprintf(stderr, "%s: the jar's path holds the class-path separator: %s\n", ToUtf8(c.name).c_str(),
                     ToUtf8(received[2]).c_str());
        ++failures;
      }
      received[2] = keep + L"\\copy.jar";
    }
    std::string bytes;
    for (size_t i = 1; i < received.size(); ++i) bytes += ToUtf8(received[i]) + std::string(1, '\0');
    WriteFileBytes(dir + L"\\args", bytes);
  }
  return failures;
}

int Export(const std::wstring& work) {
  return ExportJars(work + L"\\jars") + ExportCommands(work + L"\\commands");
}

}  // namespace
}  // namespace wharf::testing

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: jvm_jar_export WORK\n");
    return 2;
  }
  return wharf::testing::Export(argv[1]) == 0 ? 0 : 1;
}
