// launchdata: appends launch data to a copy of the launcher, and shows the
// launch data of a launcher copy. The same program for Linux and Windows:
// arguments, paths and messages are UTF-8.
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "tools/launchdata/file_io.h"
#include "tools/launchdata/launchdata_lib.h"
#include "version.h"

#ifdef _WIN32
#include "src/main/cpp/util/portable/utf8.h"
#endif

namespace wharf::launchdata {
namespace {

constexpr char kUsage[] =
    "usage: launchdata write LAUNCHER OUTPUT KEY=VALUE...\n"
    "       launchdata dump [-0|--null|--json] [--] FILE\n"
    "       launchdata keys [--json]\n"
    "       launchdata --help | --version\n";

constexpr char kHelp[] =
    "launchdata writes and reads the launch data of launcher copies.\n"
    "\n"
    "  write LAUNCHER OUTPUT KEY=VALUE...\n"
    "      Writes OUTPUT: a copy of LAUNCHER followed by the entries, in the\n"
    "      order given, and the size trailer. The first \"=\" of an argument\n"
    "      ends its key; the value may be empty and hold any text. OUTPUT is\n"
    "      written under a temporary name and renamed into place, with\n"
    "      LAUNCHER's permission bits. Sign OUTPUT after this, not before.\n"
    "      Refused: no entries, a binary_type other than Python, Bash and\n"
    "      Java, a key that type's launcher always needs missing (\"always\"\n"
    "      in the keys below, and use_zip_file without python_file_short_path),\n"
    "      and a LAUNCHER that carries launch data or a signature already. A\n"
    "      key no launcher reads is written with a warning.\n"
    "  dump [-0|--null|--json] [--] FILE\n"
    "      Prints each entry of FILE as KEY=VALUE on its own line, or ended by\n"
    "      a NUL with -0, in block order; with --json, one JSON object (keys\n"
    "      in order, values as strings; entries that are not UTF-8 refused).\n"
    "      The launcher's version, from its version resource, goes to standard\n"
    "      error (\"launchdata: FILE: launcher VERSION\"), with or without data.\n"
    "  keys [--json]\n"
    "      Prints every key a launcher reads: KEY, binary type, when it is\n"
    "      needed, and its meaning, tab-separated, a line each (below); with\n"
    "      --json, an array of objects with those fields.\n"
    "\n"
    "Exit status: 0 on success, 1 when FILE holds no valid launch data, 2 for\n"
    "a wrong call or a refused write.\n";

// For calls whose form is wrong: the usage text follows the message. Refuse() returns the same
// status without that text, for well-formed calls whose content is not acceptable.
int Usage(const std::string& message) {
  WriteStderr("launchdata: " + message + "\n" + kUsage);
  return 2;
}

int Refuse(const std::string& message) {
  WriteStderr("launchdata: " + message + "\n");
  return 2;
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

int Help() { return WriteStdout(std::string(kHelp) + kUsage + "\nKeys:\n" + LaunchKeysTable(false)) ? 0 : 1; }

int Keys(const std::vector<std::string>& args) {
  if (!args.empty() && IsHelp(args[0])) return Help();
  if (args.size() > 1 || (args.size() == 1 && args[0] != "--json")) return Usage("keys takes only --json");
  return WriteStdout(LaunchKeysTable(!args.empty())) ? 0 : 1;
}

int Write(const std::vector<std::string>& args) {
  // Help is recognised only as the first argument. In "write a b --help" the last word goes to
  // ParseAssignments(), which rejects it for having no "=".
  if (!args.empty() && IsHelp(args[0])) return Help();
  if (args.size() < 2) return Usage("write needs LAUNCHER and OUTPUT");
  const std::string& launcher = args[0];
  const std::string& output = args[1];
  std::vector<Entry> entries;
  std::string error;
  // The size check above keeps begin() + 2 within range; with exactly two arguments the list is
  // empty, and CheckLaunchEntries() refuses it later.
  if (!ParseAssignments({args.begin() + 2, args.end()}, &entries, &error)) return Refuse(error);
  std::string bytes;
  uint32_t mode = 0;
  if (!ReadWholeFile(launcher, &bytes, &mode, &error)) return Refuse(error);
  if (SameFile(launcher, output)) return Refuse("OUTPUT " + output + " is the same file as LAUNCHER");
  // Must look at the bytes before anything is appended, since launch data already present is a
  // reason to refuse.
  const std::string problem = LauncherImageProblem(bytes);
  if (!problem.empty()) return Refuse("LAUNCHER " + launcher + " cannot be used: " + problem);
  std::vector<std::string> warnings;
  if (!CheckLaunchEntries(entries, &error, &warnings)) return Refuse(error);
  for (const std::string& w : warnings) WriteStderr("launchdata: warning: " + w + "\n");
  // The size argument is taken before the append, so it is the launcher's own length, from which
  // the padding is worked out. With 1001 bytes and the single entry a=b, the block's 4 bytes end
  // at 1005, NULs fill up to 1008 and the trailer ends at 1016.
  bytes += EncodeLaunchData(entries, bytes.size());
  if (!WriteFileAtomically(output, bytes, mode, &error)) return Refuse(error);
  return 0;
}

int Dump(const std::vector<std::string>& args) {
  bool null_ends = false, json = false, options = true;
  std::vector<std::string> files;
  for (const std::string& a : args) {
    if (options && a == "--") {
      options = false;
    } else if (options && IsHelp(a)) {
      return Help();
    } else if (options && (a == "-0" || a == "--null")) {
      null_ends = true;
    } else if (options && a == "--json") {
      json = true;
    } else if (options && a.size() > 1 && a[0] == '-') {
      return Usage("unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (null_ends && json) return Usage("-0 and --json do not go together");
  if (files.size() != 1) return Usage("dump takes one FILE");
  std::string error;
  std::unique_ptr<launcher::RandomAccessFile> file = OpenRandomAccess(files[0], &error);
  std::vector<Entry> entries;
  std::string version;
  if (file && LauncherVersion(file.get(), &version)) WriteStderr("launchdata: " + files[0] + ": launcher " + version + "\n");
  if (!file || !DecodeLaunchData(file.get(), &entries, &error)) {
    WriteStderr("launchdata: " + (file ? files[0] + ": " : "") + error + "\n");
    return 1;
  }
  std::string out;
  if (json && !EntriesAsJson(entries, &out, &error)) {
    WriteStderr("launchdata: " + files[0] + ": " + error + "\n");
    return 1;
  }
  for (const Entry& e : json ? std::vector<Entry>() : entries) {
    out += e.first + "=" + e.second;
    out.push_back(null_ends ? '\0' : '\n');
  }
  return WriteStdout(out) ? 0 : 1;
}

// The status a failed allocation ends the command with: the one of a refused
// write or an unreadable FILE, never an abort.
int out_of_memory_status = 2;

void OutOfMemory() {
  WriteStderr("launchdata: out of memory\n");
  std::_Exit(out_of_memory_status);
}

int Main(const std::vector<std::string>& argv) {
  std::set_new_handler(OutOfMemory);
  if (argv.size() < 2) return Usage("no command given");
  const std::string& command = argv[1];
  if (command == "dump") out_of_memory_status = 1;
  const std::vector<std::string> rest(argv.begin() + 2, argv.end());
  if (IsHelp(command) || command == "help") return Help();
  if (command == "--version") {
    WriteStdout("launchdata " WHARF_VERSION "\n");
    return 0;
  }
  if (command == "write") return Write(rest);
  if (command == "dump") return Dump(rest);
  if (command == "keys") return Keys(rest);
  return Usage("unknown command " + command);
}

}  // namespace
}  // namespace wharf::launchdata

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  // Windows passes UTF-16 arguments; converting them here lets the code above handle one encoding.
  for (int i = 0; i < argc; ++i) args.push_back(std::string(cobalt_util::WideToUtf8(argv[i])));
  return wharf::launchdata::Main(args);
}
#else
int main(int argc, char** argv) { return wharf::launchdata::Main({argv, argv + argc}); }
#endif
