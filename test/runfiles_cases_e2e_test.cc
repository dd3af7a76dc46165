// The launcher's own lookup, run on the cases every runfiles reader's tests
// read (test/runfiles_cases): a Java target that prints its java path
// (java_start_class=--print_javabin) with each runfile path as that path,
// run with each case's variables.
#include <windows.h>

#include <fstream>
#include <sstream>

#include "test/launcher_fixture.h"

namespace wharf::testing {
namespace {

// Percent-decoding: %HH is the byte HH.
std::string Decode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::vector<std::string> Lines(const std::wstring& path) {
  std::istringstream in(ReadFileBytes(path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::wstring Replace(std::wstring text, const std::wstring& from, const std::wstring& to) {
  for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The directory the launcher joins to is its lowercased, backslashed form.
std::wstring Comparable(std::wstring path) {
  for (wchar_t& c : path) c = c == L'\\' ? L'/' : c;
  return Lower(path);
}

class RunfilesCasesTest : public LauncherTest {};

TEST_F(RunfilesCasesTest, TheLaunchersLookupGivesEveryAnswerTheReadersGive) {
  // Those a test kit carries (WHARF_RUNFILES_CASES), or the tree's.
  std::wstring cases = ReadVariable(L"WHARF_RUNFILES_CASES");
  if (cases.empty()) cases = ReadVariable(L"WHARF_SOURCE_DIR") + L"\\test\\runfiles_cases";
  for (wchar_t& c : cases) c = c == L'/' ? L'\\' : c;
  int rows = 0;
  for (const std::wstring& name : ListDirectory(cases)) {
    const std::wstring dir = cases + L"\\" + name;
    if (!(GetFileAttributesW(dir.c_str()) & FILE_ATTRIBUTE_DIRECTORY)) continue;
    EnvChanges env;
    for (const std::string& line : Lines(dir + L"\\env")) {
      const size_t eq = line.find('=');
      env[FromUtf8(line.substr(0, eq))] = Replace(FromUtf8(line.substr(eq + 1)), L"@CASE@", dir);
    }
    for (const std::string& row : Lines(dir + L"\\expect")) {
      const size_t tab = row.find('\t');
      const std::wstring path = FromUtf8(Decode(row.substr(0, tab)));
      const std::string answer = row.substr(tab + 1);
      SCOPED_TRACE(ToUtf8(name) + ": " + row);
      ++rows;
      const std::wstring exe = WriteTarget(L"case.exe", {{"binary_type", L"Java"},
                                                         {"workspace_name", L"ws"},
                                                         {"symlink_runfiles_enabled", L"0"},
                                                         {"java_bin_path", path},
                                                         {"java_start_class", L"--print_javabin"},
                                                         {"classpath", L""},
                                                         {"jvm_flags", L""}});
      const RunResult r = RunTarget(exe, {}, env);
      if (answer == "-" || answer == "!") {
        EXPECT_EQ(r.exit_code, 1u) << r.out;
        EXPECT_EQ(r.err.rfind("LAUNCHER ERROR: ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find("Rlocation failed") != std::string::npos, answer == "-") << r.err;
        continue;
      }
      ASSERT_EQ(r.exit_code, 0u) << r.err;
      ASSERT_GE(r.out.size(), 2u);
      // Printed in text mode: each line feed as CR LF, one after the path.
      const std::wstring printed = Replace(FromUtf8(r.out.substr(0, r.out.size() - 2)), L"\r\n", L"\n");
      const std::wstring expected = FromUtf8(Decode(answer.substr(1)));
      if (expected.find(L"@CASE@") == std::wstring::npos) {
        EXPECT_EQ(printed, expected);
      } else {
        EXPECT_EQ(Comparable(printed), Comparable(Replace(expected, L"@CASE@", dir)));
      }
    }
  }
  EXPECT_GT(rows, 30);
}

}  // namespace
}  // namespace wharf::testing
