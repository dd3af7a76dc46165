// Portable code: no system calls.
#include "fuzz/properties.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "launcher/portable/classpath_jar.h"
#include "launcher/portable/command_line.h"
#include "launcher/portable/java_args.h"
#include "launcher/portable/launch_data.h"
#include "launcher/portable/path_util.h"
#include "launcher/portable/runfile_map.h"
#include "launcher/portable/runfile_map_testing.h"
#include "src/main/cpp/util/portable/path_windows.h"
#include "src/main/cpp/util/portable/path_windows_testing.h"
#include "test/shell_rules.h"
#include "test/zip_reader.h"
#include "tools/launchdata/launchdata_lib.h"
#include "src/main/cpp/util/portable/text.h"
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace wharf::fuzz {
using cobalt_util::String;
using cobalt_util::WString;
namespace {

// Aborts rather than returning false, so the process stops at the input that broke a property,
// both under the fuzzer and in the corpus replay. Unlike assert, it still checks when NDEBUG is
// defined.
void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

// Input bytes as 16-bit code units, as in the Windows build's strings.
WString WideOf(const uint8_t* data, size_t size) {
  WString out;
  // The low byte comes first, and an odd last byte is dropped: 41 00 5C gives just "A". Nothing
  // pairs surrogates, so lone ones reach the code under test.
  for (size_t i = 0; i + 1 < size; i += 2) out.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
  return out;
}

// Gives one part more than there are separators, keeping empty ones: "a;;b" gives "a", "" and "b",
// and an empty text gives one empty part. Callers may therefore use the first part unchecked.
std::vector<WString> SplitAt(const WString& s, wchar_t sep) {
  std::vector<WString> parts(1);
  for (wchar_t c : s) {
    if (c == sep) {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  return parts;
}

// Lets the launch data decoder read fuzz input as a file. It borrows the bytes, so the buffer must
// outlive the object.
class MemoryFile : public launcher::RandomAccessFile {
 public:
  MemoryFile(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Size(uint64_t* size) override {
    *size = size_;
    return true;
  }
  bool ReadAt(uint64_t offset, void* buffer, size_t size) override {
    // A read outside the file is itself a failed property, not an error returned to the decoder.
    // Testing offset first keeps size_ - offset from wrapping, and no sum is formed that a huge
    // size could overflow.
    Require(offset <= size_ && size <= size_ - offset, "a read inside the file");
    std::memcpy(buffer, data_ + offset, size);
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

// A constant directory makes each result depend on the input alone, so a failing seed fails again
// on another machine.
class FixedDirectory : public cobalt_util::WorkingDirectory {
 public:
  WString Get() const override { return L"c:\\work"; }
};

// An escaped MANIFEST path as its reader must give it: each "\\" followed by
// one of `escapes` stands for the character it names.
String Unescaped(const String& text, const String& escapes) {
  String out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash before a character not in `escapes`, or at the very end, is copied as it stands.
    // With "nb", the text "a\sb" stays unchanged; with "snb" it becomes "a b".
    if (text[i] == '\\' && i + 1 < text.size() && escapes.find(text[i + 1]) != String::npos) {
      out += text[i + 1] == 'n' ? '\n' : text[i + 1] == 'b' ? '\\' : ' ';
      // Steps over the escape's letter, so the result is not read again: "\bn" gives a backslash
      // and a plain n, not a line feed.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// True if each "\\" in `text` is followed by one of `escapes`.
bool OnlyEscapes(const String& text, const String& escapes) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') continue;
    // A lone backslash at the end counts as undefined, and so does a doubled one, since callers
    // pass only letters in `escapes`.
    if (i + 1 >= text.size() || escapes.find(text[i + 1]) == String::npos) return false;
    ++i;
  }
  return true;
}

}  // namespace

// Decodes arbitrary bytes, then encodes what came out and decodes that again. Rejection is a valid
// outcome as long as it gives a reason.
void CheckLaunchData(const uint8_t* data, size_t size) {
  MemoryFile file(data, size);
  std::vector<launchdata::Entry> entries;
  std::string error;
  if (!launchdata::DecodeLaunchData(&file, &entries, &error)) {
    Require(!error.empty(), "a reason for a rejected block");
    return;
  }
  // What was read is written back the same way.
  const String again(std::string_view("MZ" + launchdata::EncodeLaunchData(entries, 2)));
  // The 2 given to EncodeLaunchData is the length of "MZ", which stands in for the launcher image
  // before the data. `again` has to stay alive while `copy` reads from it.
  MemoryFile copy(reinterpret_cast<const uint8_t*>(again.data()), again.size());
  std::vector<launchdata::Entry> reread;
  Require(launchdata::DecodeLaunchData(&copy, &reread, &error), "a written block reads back");
  // Entries are compared and not bytes, so an accepted input need not be laid out exactly as the
  // encoder would write it.
  Require(reread == entries, "the same entries after writing");
}

// Loads the input into a RunfileMap, then parses it again with a slow, simple reader and compares
// the two. The reference stops at the first bad line, where the load must have failed with that
// same line; otherwise the load must have succeeded, and each path is looked up.
void CheckManifest(const uint8_t* data, size_t size) {
  const String bytes(reinterpret_cast<const char*>(data), size);
  // Both block classifiers (SSE2, and ARM64's) see every 16 bytes alike.
  const String padded = bytes + String(16, '\n');
  // Tries each offset, not just multiples of 16. The 16 line feeds appended above let a block that
  // starts at the last input byte be read in full.
  for (size_t at = 0; at < size; ++at) {
    Require(launcher::ClassifyBlock(padded.data() + at) == launcher::ClassifyBlockWithoutSse2(padded.data() + at),
            "the classifiers agree");
  }
  launcher::RunfileMap map;
  String bad_line;
  // The second argument is computed from the input's size alone, so a failing input takes the same
  // course when it is run again.
  const bool ok = map.Load(bytes, size * 0x9e3779b97f4a7c15ull, &bad_line);
  // The reference: lines read in text mode, the first space splits; a line
  // that starts with a space and holds another is escaped, and that one
  // splits.
  std::map<String, std::pair<String, String>> first;  // path -> real path, line
  // Holds escaped lines only. A line missing here is a plain one, whose backslashes are ordinary
  // characters.
  std::map<String, bool> defined;  // line -> its escapes are all defined
  size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a byte-order mark
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    const bool has_lf = end != String::npos;
    if (!has_lf) end = bytes.size();
    String line = String(bytes.substr(start, end - start));
    // CR is dropped only in front of a line feed. A last line "a b\r" without one keeps the CR in
    // its real path.
    if (has_lf && !line.empty() && line.back() == '\r') line.pop_back();
    const size_t space = line.find(' ');
    // An empty line is bad, but a final line feed does not make one: "a b\n" is one good line,
    // while "a b\n\n" has a bad second line.
    if (line.empty() || space == String::npos || line.find('\0') != String::npos) {
      Require(!ok && bad_line == line, "the first bad line is reported");
      return;
    }
    // In " a\sb c:/x\by" the separator is the second space, giving the path "a b" and the real
    // path "c:/x\y". A line whose only space is the leading one is not escaped: it falls to the
    // plain branch below, with an empty runfile path.
    const size_t separator = space == 0 ? line.find(' ', 1) : String::npos;
    if (separator != String::npos) {
      // emplace leaves an existing key alone, so the first of several lines for one path is kept.
      // Keys are compared unescaped, so an escaped and a plain line can name the same path. Only
      // the runfile path may use "\s"; the real path may hold spaces as they are.
      first.emplace(Unescaped(String(line.substr(1, separator - 1)), "snb"),
                    std::make_pair(Unescaped(String(line.substr(separator + 1)), "nb"), line));
      defined[line] = OnlyEscapes(String(line.substr(1, separator - 1)), "snb") && OnlyEscapes(String(line.substr(separator + 1)), "nb");
    } else {
      first.emplace(line.substr(0, space), std::make_pair(line.substr(space + 1), line));
    }
    start = has_lf ? end + 1 : end;
  }
  Require(ok, "a good MANIFEST loads");
  // Counts distinct paths, not lines: a repeated path adds nothing to either side.
  Require(map.size() == first.size(), "one entry per runfile path");
  for (const auto& [key, entry] : first) {
    std::string_view found;
    size_t line = 0;
    Require(map.Find(key, &found, &line) && found == entry.first, "the first line of a runfile path wins");
    Require(map.LineText(line) == entry.second, "the line found is the line as it stands");
    // A line whose escapes the form does not define is refused when looked up.
    const auto escapes = defined.find(entry.second);
    // Loading accepts undefined escapes; they are judged on the stored line, which is why the map
    // must return it unaltered. A plain line must pass even if it is full of backslashes.
    Require(launcher::EscapesAreDefined(map.LineText(line)) == (escapes == defined.end() || escapes->second),
            "an escape the form does not define is found");
  }
}

// Runs one path through several functions. Each property is guarded by the condition under which
// it holds, so arbitrary text that fits none of them just passes through.
void CheckPaths(const uint8_t* data, size_t size) {
  const WString path = WideOf(data, size);
  const FixedDirectory cwd;
  WString result;
  String error;
  const WString simple = cobalt_util::SimplifyPathW(path);
  // Setting bit 0x20 folds an ASCII capital to lower case, as 'C' (0x43) to 'c' (0x63), so both
  // cases of a drive letter count.
  const bool drive_path = path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/') &&
                          ((path[0] | 0x20) >= L'a' && (path[0] | 0x20) <= L'z');
  if (drive_path) Require(cobalt_util::SimplifyPathW(simple) == simple, "simplifying a drive path twice changes nothing");
  // Neither rooted nor naming a drive: such a path stays relative.
  const bool relative = !path.empty() && path[0] != L'\\' && path[0] != L'/' && (path.size() < 2 || path[1] != L':');
  // A path like "a\..\c:x" counts as relative. If simplifying merely dropped "a\..", the rest
  // would name drive c, which the test of simple[1] catches.
  if (relative) {
    Require(!cobalt_util::IsAbsolutePathW(simple) && (simple.size() < 2 || simple[1] != L':'),
            "a relative path stays relative");
  }
  // IsNullDevicePath gets a C string and would see only the text before an embedded NUL, so such
  // paths are ruled out first.
  if (cobalt_util::IsCleanAbsolutePath(path) && path.find(L'\0') == WString::npos &&
      !cobalt_util::IsNullDevicePath(path.c_str())) {
    const auto [dir, base] = cobalt_util::SplitDirAndBaseW(path);
    Require(base.find(L'\\') == WString::npos, "the last component holds no separator");
    // The directory must be a prefix and the last component a suffix. The two need not meet, which
    // leaves room for a separator between them.
    Require(path.compare(0, dir.size(), dir) == 0 && path.compare(path.size() - base.size(), base.size(), base) == 0,
            "the directory and the last component come from the path");
  }
  if (cobalt_util::IsRootPathW(path)) Require(cobalt_util::IsAbsolutePathW(path), "a root is absolute");
  if (cobalt_util::AsWindowsPath(path, cwd, &result, &error) && !cobalt_util::HasNamespacePrefix(path)) {
    Require(result.find(L'/') == WString::npos || result == L"NUL", "no forward slash left");
  }
  cobalt_util::AbsolutePath absolute;
  if (!cobalt_util::MakeAbsoluteWindowsPath(path, cwd, &absolute, &error)) {
    Require(!error.empty(), "a reason for a refused path");
    return;
  }
  result = absolute.text();
  // The checks below are for paths that were given the prefix here. An empty result, the null
  // device and a path that brought its own namespace prefix are left out.
  if (result.empty() || result == L"NUL" || cobalt_util::HasNamespacePrefix(path)) return;
  if (path.find(L'\0') != WString::npos) return;
  Require(result.compare(0, 4, L"\\\\?\\") == 0, "an absolute path has the prefix");
  // The prefix itself holds a doubled separator, so its four characters come off before the search
  // for one.
  const WString rest = WString(result.substr(4));
  Require(rest.find(L"\\\\") == WString::npos, "no doubled separator");
  for (const WString& segment : SplitAt(rest, L'\\')) {
    Require(segment != L"." && segment != L"..", "no dot segments");
  }
}

// A clean path on drive c: spelled by the input: each byte a letter of "ab"
// or a separator.
WString CleanPathOf(const String& bytes) {
  WString path = L"c:";
  for (unsigned char b : bytes) {
    // Bytes are taken modulo 3, so nearly any input gives a usable path: "abc" (97, 98, 99) picks
    // b, separator, a, and ends up as "c:\b\a".
    const wchar_t c = L"ab\\"[b % 3];
    if (c == L'\\' && path.back() == L'\\') continue;
    path.push_back(c);
  }
  // Adds the root's separator if the input did not begin with one; empty input becomes "c:\". The
  // trimming that follows stops at three characters so that the root keeps its separator.
  if (path.size() == 2 || path[2] != L'\\') path.insert(2, L"\\");
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  return path;
}

// Uses the same bytes twice, split at the first line feed: as raw wide text, where a refusal is
// allowed, and as clean paths on one drive, where it is not.
void CheckRelativePath(const uint8_t* data, size_t size) {
  const WString input = WideOf(data, size);
  const size_t cut = input.find(L'\n');
  const WString path = WString(input.substr(0, cut));
  // Without a line feed the base is the path itself, so the equal-paths property gets exercised by
  // ordinary inputs.
  const WString base = cut == WString::npos ? path : WString(input.substr(cut + 1));
  WString result;
  const launcher::RelativePathResult r = launcher::RelativePathFrom(path, base, &result);
  if (path == base && r == launcher::RelativePathResult::kOk) Require(result.empty(), "a path from itself is empty");

  // For clean paths on one drive, the relative path leads from base to path.
  const String bytes(reinterpret_cast<const char*>(data), size);
  const size_t half = bytes.find('\n');
  const WString to = CleanPathOf(String(bytes.substr(0, half)));
  const WString from = CleanPathOf(half == String::npos ? String() : String(bytes.substr(half + 1)));
  Require(launcher::RelativePathFrom(to, from, &result) == launcher::RelativePathResult::kOk,
          "one drive: a relative path exists");
  // A root base already ends in a separator and gets no second one. From "c:\b" to "c:\a", a
  // result of "..\a" joins to "c:\b\..\a", which simplifies to the target.
  const WString joined = result.empty() ? from : from + (from.back() == L'\\' ? L"" : L"\\") + result;
  Require(cobalt_util::SimplifyPathW(joined) == cobalt_util::SimplifyPathW(to), "base + relative path = path");
}

void CheckQuoteWindowsArgument(const uint8_t* data, size_t size) {
  WString arg = WideOf(data, size);
  for (wchar_t& c : arg) {
    // A command line ends at its first NUL, so an argument holding one could not be passed at all.
    if (c == L'\0') c = L'x';
  }
  // The neighbours show quoting that leaks: an unclosed quote would swallow "next", and an
  // unquoted space would split the argument, so either changes the count of three.
  const std::vector<WString> args =
      testing::SplitLikeCrt(L"prog.exe " + launcher::QuoteWindowsArgument(arg) + L" next");
  Require(args.size() == 3 && args[1] == arg && args[2] == L"next", "the C runtime reads the argument back");
}

void CheckBashCommand(const uint8_t* data, size_t size) {
  // The first NUL-separated word is the script and the rest are its arguments.
  std::vector<WString> words = SplitAt(WideOf(data, size), L'\0');
  if (words.empty()) words.push_back(L"");
  const std::vector<WString> user_args(words.begin() + 1, words.end());
  launcher::ChildArguments bash_args;
  size_t overlong = 0, bytes = 0;
  // The input's length chooses how bash starts the script.
  const launcher::BashScriptStart start = size % 2 == 0 ? launcher::BashScriptStart::kByName
                                                        : launcher::BashScriptStart::kAsFileToRead;
  const bool fits = launcher::BuildBashArguments(words[0], user_args, start, &bash_args, &overlong, &bytes);
  if (!fits) {
    // `overlong` counts the script as word 0, so it indexes `words` and not `user_args`. The
    // reported length is in UTF-8 bytes, not in wide characters.
    Require(overlong < words.size() && launcher::Utf8Length(words[overlong]) == bytes &&
                bytes > launcher::kMaxBashArgumentBytes,
            "a refused word is named with its length");
    return;
  }
  std::vector<WString> read =
      testing::SplitLikeMsys(launcher::BuildCommandLine(L"c:\\bash.exe", bash_args, launcher::Quoting::kMsys2));
  // Expected are bash, then either -c with the run script or "--", then the words. The whole list
  // is compared, so a lost empty argument fails too.
  std::vector<WString> expected = {L"c:\\bash.exe"};
  if (start == launcher::BashScriptStart::kByName) {
    expected.insert(expected.end(), {L"-c", launcher::kBashRunScript});
  } else {
    expected.push_back(L"--");
  }
  expected.insert(expected.end(), words.begin(), words.end());
  Require(read == expected, "the script and its arguments arrive exactly");
}

void CheckWrapperFlags(const uint8_t* data, size_t size) {
  const WString text = WideOf(data, size);
  const std::vector<WString> pieces = launcher::SplitPieces(text, L' ');
  WString joined;
  for (size_t i = 0; i < pieces.size(); ++i) joined += (i ? L" " : L"") + pieces[i];
  WString expected = text;
  // One trailing space ends the last piece and starts no empty one: "a b " splits into "a" and
  // "b", which join to "a b". Only one is removed, so "a  " must still give an empty second piece.
  if (!expected.empty() && expected.back() == L' ') expected.pop_back();
  Require(joined == expected, "pieces join back to the text");
  WString value;
  if (launcher::MatchFlagPrefix(text, L"--jvm_flag=", &value)) {
    // 11 is the length of "--jvm_flag=". The value may be shorter than what follows the prefix,
    // but not longer.
    Require(value.size() + 11 <= text.size(), "the value is part of the argument");
  }
  int32_t limit = 0;
  // wcstoll stops at a NUL, so texts holding one are not compared. Its 64-bit result matters: a
  // 32-bit read would clamp 2147483648 to 2147483647 and could agree with a wrongly clamped limit.
  if (launcher::ParseClassPathLimit(text, &limit) == launcher::ParseLimitResult::kOk &&
      text.find(L'\0') == WString::npos) {
    Require(static_cast<long long>(limit) == std::wcstoll(text.c_str(), nullptr, 10), "read as wcstol reads it");
  }

  // As launcher arguments: the program's arguments are what is left at the
  // end once the wrapped flags are taken out; a wrapped flag never reaches it.
  const std::vector<WString> args = SplitAt(text, L'\0');
  const launcher::WrapperSplit split = launcher::SplitWrapperArguments(args, L"1234");
  std::vector<WString> unwrapped;
  for (const WString& a : args) {
    if (a.rfind(L"--wrapper_script_flag=", 0) != 0) unwrapped.push_back(a);
  }
  if (split.error == launcher::WrapperError::kNone) {
    // Comparing from the back tests for a suffix. The size test has to come first, as std::equal
    // would otherwise run past the start of `unwrapped`.
    Require(split.program_args.size() <= unwrapped.size() &&
                std::equal(split.program_args.rbegin(), split.program_args.rend(), unwrapped.rbegin()),
            "the program's arguments end the argument list");
  } else {
    bool named = false;
    for (const WString& a : args) named |= a.find(split.error_argument) != WString::npos;
    // An empty error argument would be found in any string, so it is refused separately.
    Require(named && !split.error_argument.empty(), "the error names an argument given");
  }
  const WString& port = split.options.debugger_port;
  Require(port.empty() || port == L"1234" || text.find(port) != WString::npos,
          "the debugger port is the default or given");
}

// Plans a class path from the input, then checks the plan's junctions, its URLs, the manifest
// lines made from it and the archive around them. No file system is touched.
void CheckClassPath(const uint8_t* data, size_t size) {
  const WString run = L"c:\\out\\app.exe.j\\run";
  std::vector<launcher::ClassPathEntry> entries;
  for (const WString& piece : launcher::SplitPieces(WideOf(data, size), L';')) {
    launcher::ClassPathEntry e;
    // Only lower-case drive letters count as absolute: "d:\x" does, while "D:\x" is passed on as a
    // relative entry.
    e.absolute = piece.size() >= 3 && piece[1] == L':' && piece[2] == L'\\' && piece[0] >= L'a' && piece[0] <= L'z';
    // Absolute entries come simplified, as the launcher makes them.
    e.path = e.absolute ? cobalt_util::SimplifyPathW(piece) : piece;
    // The length's parity decides what is a directory, so the input controls it: "lib" (3) is one,
    // "d:\a" (4) is a file.
    e.is_directory = piece.size() % 2 == 1;
    entries.push_back(e);
  }
  const launcher::ClassPathPlan plan = launcher::PlanClassPath(entries, cobalt_util::PathKeyTesting::OfWindowsForm(run));
  for (size_t k = 0; k < plan.junctions.size(); ++k) {
    Require(plan.junctions[k].name == run + L"\\" + cobalt_util::DecimalWide(k), "junctions are numbered from 0");
    for (size_t j = 0; j < k; ++j) Require(plan.junctions[j].target != plan.junctions[k].target, "one junction a directory");
    Require(plan.junctions[k].target[0] != L'c', "junctions lead to other drives only");
  }
  const String text = plan.class_path_text;
  Require(text.compare(0, 11, "Class-Path:") == 0, "the attribute's name first");
  // URLs are checked only for a plan without an error; the junctions above and the manifest below
  // are checked either way.
  if (plan.error == launcher::ClassPathPlanError::kNone) {
    std::vector<String> urls;
    // Each space starts a URL that runs to the next space or the end. Two spaces in a row yield an
    // empty URL, so the count still matches the entries.
    for (size_t at = text.find(' '); at != String::npos;) {
      const size_t next = text.find(' ', at + 1);
      urls.push_back(String(text.substr(at + 1, next == String::npos ? String::npos : next - at - 1)));
      at = next;
    }
    Require(urls.size() == entries.size(), "one URL an entry");
    for (size_t i = 0; i < urls.size(); ++i) {
      for (char c : urls[i]) {
        Require(std::strchr("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%/", c) != nullptr,
                "URLs hold URL characters only");
      }
      // Java's class loader takes a URL ending in / for a directory and any other for a jar, so a
      // missing slash would hide the classes.
      if (entries[i].is_directory) Require(!urls[i].empty() && urls[i].back() == '/', "a directory's URL ends in /");
      if (entries[i].absolute && entries[i].path[0] != L'c') {
        // Through a junction beside the jar: its number, then the name.
        Require(!urls[i].empty() && urls[i][0] >= '0' && urls[i][0] <= '9', "another drive is reached through a junction");
      }
    }
  }
  const String manifest = launcher::ManifestFileBytes(text);
  Require(manifest.compare(0, 23, "Manifest-Version: 1.0\r\n") == 0, "the version line first");
  String joined;
  // 23 is the length of the version line with its CR LF. It also marks the first Class-Path line
  // below, the one without a leading space to strip.
  size_t start = 23;
  while (start < manifest.size()) {
    const size_t end = manifest.find("\r\n", start);
    Require(end != String::npos, "every line ends with CR LF");
    const String line = String(manifest.substr(start, end - start));
    // Also rules out a blank line at the end, and makes the substr(1) and line[0] below valid.
    Require(!line.empty() && line.size() <= 72, "lines of 1 to 72 bytes");
    joined += start == 23 ? line : line.substr(1);
    if (start != 23) Require(line[0] == ' ', "continuation lines start with a space");
    start = end + 2;
  }
  Require(joined == text, "joined lines give the Class-Path text back");

  // Any bytes at all go into the archive and come back out exactly.
  for (const String& content : {manifest, String(reinterpret_cast<const char*>(data), size)}) {
    // The second content is the raw input, which may be empty or hold NULs and line ends, so the
    // archive code cannot rely on manifest text.
    std::string name, read, problem;
    Require(testing::ReadSingleEntryZip(std::string(launcher::ClasspathJarBytes(content)), &name, &read, &problem),
            "the archive reads back");
    Require(name == "META-INF/MANIFEST.MF" && read == content, "with exactly the manifest in it");
  }
}

// The corpus replay uses each name as a directory under the corpus root, so a renamed target needs
// its directory renamed too. Keep the 8 equal to the number of rows: with fewer rows, the replay
// would still visit the unfilled entry.
const Target kTargets[8] = {
    {"launch_data", CheckLaunchData},
    {"manifest", CheckManifest},
    {"paths", CheckPaths},
    {"relative_path", CheckRelativePath},
    {"quote_windows_argument", CheckQuoteWindowsArgument},
    {"bash_command", CheckBashCommand},
    {"wrapper_flags", CheckWrapperFlags},
    {"class_path", CheckClassPath},
};

}  // namespace wharf::fuzz
