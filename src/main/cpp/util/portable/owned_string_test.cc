/*
 * Checks the owned string type against std::wstring, which serves as the reference for what each
 * operation should yield. The first tests run the same edits, searches and substrings on both
 * types from the same text and compare the outcomes. Copies, moves and the empty state are then
 * checked directly. The death tests cover calls that must not return: a position past the end, a
 * write through an empty string, a length past the limit. EXPECT_DEATH runs its statement in a
 * child process, so the strings of the test itself are unchanged afterwards.
 */
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace cobalt_util {
namespace {

// Copies by pointer and length, not up to the first NUL, so a wrong size() or a NUL inside the
// text shows in the comparison.
std::wstring Std(const WString& s) { return std::wstring(s.data(), s.size()); }

// Each edit runs on both types from the same start; the results must agree,
// and the launcher's type must stay NUL-ended.
struct Edit {
  const char* name;
  // The two functions must make the same edit: only their results are compared, so a difference
  // between them reads as a failure of the string type.
  std::function<void(WString&)> ours;
  std::function<void(std::wstring&)> standard;
};

TEST(WString, EditsAgreeWithTheStandardString) {
  // The edits use positions up to 2, so every start text needs at least two code units. The "own"
  // cases pass text that lies in the buffer being edited, which must survive the buffer moving or
  // shifting: "insert own part" turns "abcd" into "aabbcd", and "replace with own part" turns it
  // into "cdbcd". Where the standard side calls substr, it works from a separate copy.
  const std::vector<Edit> edits = {
      {"append", [](WString& s) { s.append(L"xyz"); }, [](std::wstring& s) { s.append(L"xyz"); }},
      {"append own tail", [](WString& s) { s.append(s.data() + 1, s.size() - 1); },
       [](std::wstring& s) { s.append(s.data() + 1, s.size() - 1); }},
      {"append self", [](WString& s) { s += s; }, [](std::wstring& s) { s += s; }},
      {"append chars", [](WString& s) { s.append(3, L'-'); }, [](std::wstring& s) { s.append(3, L'-'); }},
      {"append part of a view", [](WString& s) { s.append(std::wstring_view(L"uvwxyz"), 2, 3); },
       [](std::wstring& s) { s.append(std::wstring_view(L"uvwxyz"), 2, 3); }},
      {"append a view's end", [](WString& s) { s.append(std::wstring_view(L"uvw"), 1, WString::npos); },
       [](std::wstring& s) { s.append(std::wstring_view(L"uvw"), 1, std::wstring::npos); }},
      {"push and pop", [](WString& s) { s.push_back(L'!'); s.push_back(L'?'); s.pop_back(); },
       [](std::wstring& s) { s.push_back(L'!'); s.push_back(L'?'); s.pop_back(); }},
      {"insert front", [](WString& s) { s.insert(0, L"\\\\?\\"); }, [](std::wstring& s) { s.insert(0, L"\\\\?\\"); }},
      {"insert own part", [](WString& s) { s.insert(1, std::wstring_view(s).substr(0, 2)); },
       [](std::wstring& s) { s.insert(1, s.substr(0, 2)); }},
      {"insert chars", [](WString& s) { s.insert(2, 2, L'#'); }, [](std::wstring& s) { s.insert(2, 2, L'#'); }},
      {"erase middle", [](WString& s) { s.erase(1, 2); }, [](std::wstring& s) { s.erase(1, 2); }},
      {"erase past end", [](WString& s) { s.erase(2, 100); }, [](std::wstring& s) { s.erase(2, 100); }},
      {"erase all", [](WString& s) { s.erase(); }, [](std::wstring& s) { s.erase(); }},
      {"replace longer", [](WString& s) { s.replace(1, 1, L"LONGER"); }, [](std::wstring& s) { s.replace(1, 1, L"LONGER"); }},
      {"replace with own part", [](WString& s) { s.replace(0, 1, std::wstring_view(s).substr(2)); },
       [](std::wstring& s) { s.replace(0, 1, s.substr(2)); }},
      {"assign own part", [](WString& s) { s.assign(std::wstring_view(s).substr(1)); },
       [](std::wstring& s) { s.assign(s.substr(1)); }},
      {"resize up", [](WString& s) { s.resize(s.size() + 3, L'z'); }, [](std::wstring& s) { s.resize(s.size() + 3, L'z'); }},
      {"resize down", [](WString& s) { s.resize(2); }, [](std::wstring& s) { s.resize(2); }},
      {"clear, then append", [](WString& s) { s.clear(); s += L"new"; }, [](std::wstring& s) { s.clear(); s += L"new"; }},
      {"grow one by one", [](WString& s) { for (int i = 0; i < 1000; ++i) s.push_back(static_cast<wchar_t>(L'a' + i % 26)); },
       [](std::wstring& s) { for (int i = 0; i < 1000; ++i) s.push_back(static_cast<wchar_t>(L'a' + i % 26)); }},
      {"concatenate", [](WString& s) { s = L"<" + s + L'|' + (s + L">"); },
       [](std::wstring& s) { s = L"<" + s + L'|' + (s + L">"); }},
  };
  // The third text has characters outside ASCII. Where wchar_t has 16 bits, its last but one
  // character takes two units and "erase middle" cuts it in half: positions count code units, not
  // characters.
  for (const wchar_t* start : {L"abcd", L"c:\\dir\\file.jar", L"a\u00e9\U0001F600b"}) {
    for (const Edit& e : edits) {
      // Both strings start afresh for each edit, so a failure points to one edit and not to those
      // before it.
      WString ours = start;
      std::wstring standard = start;
      e.ours(ours);
      e.standard(standard);
      EXPECT_EQ(Std(ours), standard) << e.name << " on " << ours;
      // Std() copies only size() units, so the ending NUL needs this check of its own.
      EXPECT_EQ(ours.c_str()[ours.size()], L'\0') << e.name;
    }
  }
}

TEST(WString, SearchesAndSubstringsAgreeWithTheStandardString) {
  // "aaaa" makes matches of "aa" overlap: find from 1 gives 1, while rfind from npos gives 2.
  for (const wchar_t* text : {L"", L"a", L"c:\\a\\b\\c.jar", L"..\\..\\x;y;;z", L"aaaa"}) {
    const WString ours = text;
    const std::wstring standard = text;
    // Positions past the end are valid for searches. With the text "a" and an empty needle at
    // position 3, find gives npos but rfind steps back to the end and gives 1.
    for (size_t pos : {size_t{0}, size_t{1}, size_t{3}, standard.size(), standard.size() + 2, WString::npos}) {
      for (const wchar_t* needle : {L"", L"\\", L"a", L"aa", L";", L"c.jar", L"zz"}) {
        const std::wstring n = needle;
        EXPECT_EQ(ours.find(n, pos), standard.find(n, pos)) << text << " find " << n << " " << pos;
        EXPECT_EQ(ours.rfind(n, pos), standard.rfind(n, pos)) << text << " rfind " << n << " " << pos;
        EXPECT_EQ(ours.find_first_of(n, pos), standard.find_first_of(n, pos)) << text;
        EXPECT_EQ(ours.find_last_of(n, pos), standard.find_last_of(n, pos)) << text;
        EXPECT_EQ(ours.find_first_not_of(n, pos), standard.find_first_not_of(n, pos)) << text;
        EXPECT_EQ(ours.find_last_not_of(n, pos), standard.find_last_not_of(n, pos)) << text;
        // An empty needle has no first character; n[0] would be its ending NUL.
        if (!n.empty()) {
          EXPECT_EQ(ours.find(n[0], pos), standard.find(n[0], pos)) << text;
          EXPECT_EQ(ours.rfind(n[0], pos), standard.rfind(n[0], pos)) << text;
        }
      }
      // Unlike the searches, substr and compare reject a position past the end. One equal to
      // size() is valid and gives an empty part.
      if (pos > standard.size()) continue;
      for (size_t n : {size_t{0}, size_t{2}, WString::npos}) {
        EXPECT_EQ(std::wstring(ours.substr(pos, n)), standard.substr(pos, n)) << text << " " << pos << " " << n;
        // Only the sign of compare() is specified, so the tests compare "less" and "equal" and not
        // the numbers themselves.
        EXPECT_EQ(ours.compare(pos, n, L"a") < 0, standard.compare(pos, n, L"a") < 0) << text;
        EXPECT_EQ(ours.compare(pos, n, L"a") == 0, standard.compare(pos, n, L"a") == 0) << text;
      }
    }
    EXPECT_EQ(ours == standard, true);
    EXPECT_EQ(ours < WString(L"b"), standard < std::wstring(L"b")) << text;
  }
}

TEST(WString, CopiesAndMovesOwnTheirText) {
  WString a = L"first";
  WString b = a;
  // A write to the copy must not show in the original, so the two cannot share a buffer.
  b[0] = L'F';
  EXPECT_EQ(a, L"first");
  EXPECT_EQ(b, L"First");
  WString c = std::move(b);
  EXPECT_EQ(c, L"First");
  EXPECT_TRUE(b.empty());  // NOLINT: a moved-from string is empty and usable
  EXPECT_EQ(b.c_str()[0], L'\0');
  b = L"again";
  c = std::move(b);
  EXPECT_EQ(c, L"again");
  // Assigning a string to itself must keep its text, so the old buffer cannot be given up before
  // it is read.
  const WString& alias = c;
  c = alias;
  EXPECT_EQ(c, L"again");
  WString empty;
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(empty.c_str()[0], L'\0');
  empty.clear();
  empty.resize(0);
  EXPECT_EQ(empty, L"");
  std::vector<WString> many;
  // The vector relocates its strings as it grows. String i has length i, so the sizes below show
  // that each kept its own state, the empty one at 0 included.
  for (int i = 0; i < 100; ++i) many.push_back(WString(static_cast<size_t>(i), L'x'));
  for (size_t i = 0; i < many.size(); ++i) EXPECT_EQ(many[i].size(), i);
}

// They fail as the standard string's do: a throw where the build has
// exceptions (the tests), which ends the process out of a function that
// promises none, as the launcher's own handlers end it where it has none.
constexpr char kPosition[] = "string position past the end";
// EXPECT_DEATH looks for these texts in the error output of the dying process, so they must stay
// in step with the messages the string type fails with.
constexpr char kLength[] = "string length past the limit";

TEST(WStringDeathTest, PositionsPastTheEndEndTheProcess) {
  const WString s = L"abc";
  EXPECT_DEATH([&]() noexcept { static_cast<void>(s.substr(4)); }(), kPosition);
  EXPECT_DEATH([&]() noexcept { static_cast<void>(s.compare(4, 1, L"a")); }(), kPosition);
  WString t = s;
  EXPECT_DEATH([&]() noexcept { t.insert(5, L"x"); }(), kPosition);
  // A position in the appended view is the string's to check too.
  EXPECT_DEATH([&]() noexcept { t.append(std::wstring_view(L"xy"), 3, 1); }(), kPosition);
  // Position 2 is the end of the two-character view, which is still valid: nothing is appended.
  t.append(std::wstring_view(L"xy"), 2, 1);
  EXPECT_EQ(t, L"abc");
}

// Every empty string shares one NUL in read-only memory: a stray write
// through an empty string faults instead of changing all of them.
TEST(WStringDeathTest, TheEmptyStateCannotBeWrittenThrough) {
  EXPECT_DEATH([]() noexcept {
    WString empty;
    wchar_t* p = empty.data();
    asm volatile("" : "+r"(p));  // a pointer the compiler cannot see through
    *p = L'x';
  }(), "");
  EXPECT_EQ(WString().c_str()[0], L'\0');
  EXPECT_EQ(String().c_str()[0], '\0');
}

// Growth past max_size() fails as the standard string's does, before any
// sum wraps around: no write past the buffer.
TEST(WStringDeathTest, LengthsPastTheLimitEndTheProcess) {
  volatile size_t huge = SIZE_MAX;  // a size the optimiser cannot see through
  // Three characters plus SIZE_MAX - 1 wraps around to 1, so a check made on the sum would let
  // this through.
  EXPECT_DEATH([&]() noexcept { String("abc").append(huge - 1, 'x'); }(), kLength);
  EXPECT_DEATH([&]() noexcept { String("abc").insert(1, huge, 'x'); }(), kLength);
  EXPECT_DEATH([&]() noexcept { WString(L"abc").append(huge - 1, L'x'); }(), kLength);
  EXPECT_DEATH([&]() noexcept { WString(L"abc").insert(1, huge, L'x'); }(), kLength);
  EXPECT_DEATH([&]() noexcept { WString().reserve(huge); }(), kLength);
  EXPECT_DEATH([&]() noexcept { String("abc").resize(huge); }(), kLength);
  // Here the count alone is within the limit; only with the three characters already held does the
  // length pass it.
  EXPECT_DEATH([&]() noexcept { WString(L"abc").append(WString::max_size(), L'x'); }(), kLength);
}

}  // namespace
}  // namespace cobalt_util
