/*
 * Table-driven checks for turning the launcher's command line into a JVM's argument list. The
 * early tests pin down the text helpers for prefixes, separators and numbers; the later ones run
 * argument lists through SplitWrapperArguments and hand-built options through PlanJvmArguments.
 * Since the planner never gets the splitter's output here, a failure points to one of the two. The
 * tests share no state, so a new rule usually needs just one more row. Empty strings recur in the
 * tables because some steps must keep them and others must drop them.
 */
#include "launcher/portable/java_args.h"

#include <gtest/gtest.h>
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace wharf::launcher {
namespace {

// The quote rows show that only a full pair around the value goes: `"a"b"` loses its outer quotes
// and keeps the inner one, while a lone `"` or a closing quote without an opening one stays.
// Matching is case-sensitive, and the prefix includes the equal sign, so a bare "--debug" does not
// match "--debug=".
TEST(JavaArgs, MatchFlagPrefix) {
  const struct {
    WString arg, prefix;
    bool match;
    WString value;
  } cases[] = {
      {L"--debug=9000", L"--debug=", true, L"9000"},
      {L"--debug=", L"--debug=", true, L""},
      {L"--debug=\"\"", L"--debug=", true, L""},
      {L"--main_advice=\"", L"--main_advice=", true, L"\""},
      {L"--jvm_flag=\"a b\"", L"--jvm_flag=", true, L"a b"},
      {L"--jvm_flag=\"a\"b\"", L"--jvm_flag=", true, L"a\"b"},
      {L"--jvm_flag=x\"", L"--jvm_flag=", true, L"x\""},
      {L"--DEBUG=1", L"--debug=", false, L"untouched"},
      {L"--debug", L"--debug=", false, L"untouched"},
  };
  for (const auto& c : cases) {
    // Set anew for each row, so that a failed match can be seen to leave the caller's string as it
    // was.
    WString value = L"untouched";
    EXPECT_EQ(MatchFlagPrefix(c.arg, c.prefix, &value), c.match);
    EXPECT_EQ(value, c.value);
  }
}

// Empty pieces count here, unlike in AppendNonEmptyPieces. A leading or doubled separator yields
// an empty piece, a trailing one does not: "a;;b;" gives a, an empty piece and b.
TEST(JavaArgs, SplitPieces) {
  using V = std::vector<WString>;
  EXPECT_EQ(SplitPieces(L"-Xmx1g -Xss4m", L' '), (V{L"-Xmx1g", L"-Xss4m"}));
  EXPECT_EQ(SplitPieces(L"-Xmx1g  -Xss4m", L' '), (V{L"-Xmx1g", L"", L"-Xss4m"}));
  EXPECT_EQ(SplitPieces(L" a", L' '), (V{L"", L"a"}));
  EXPECT_EQ(SplitPieces(L"a ", L' '), (V{L"a"}));
  EXPECT_EQ(SplitPieces(L"", L' '), V{});
  EXPECT_EQ(SplitPieces(L"a;;b;", L';'), (V{L"a", L"", L"b"}));
  EXPECT_EQ(SplitPieces(L"x y\tz", L'\t'), (V{L"x y", L"z"}));
}

// The rows go to both ends of the 32-bit range and one step past each. Characters 8 and 14 lie
// just outside the white space range of 9 to 13, so they stop the parse before any digit; the
// space after each hex escape also ends the escape. A sign must touch its digits, hence " + 1" has
// none.
TEST(JavaArgs, ClassPathLimit) {
  const struct {
    WString text;
    ParseLimitResult result;
    int32_t limit;
  } cases[] = {
      {L"12abc", ParseLimitResult::kOk, 12},        {L" 40", ParseLimitResult::kOk, 40},
      {L"-1", ParseLimitResult::kOk, -1},           {L"+7", ParseLimitResult::kOk, 7},
      {L"0", ParseLimitResult::kOk, 0},             {L"\t\r\v 0009", ParseLimitResult::kOk, 9},
      {L"\x8 1", ParseLimitResult::kNoDigits, 0},   {L"\xE 1", ParseLimitResult::kNoDigits, 0},
      {L"2147483647", ParseLimitResult::kOk, INT32_MAX},
      {L"-2147483648", ParseLimitResult::kOk, INT32_MIN},
      {L"2147483648", ParseLimitResult::kOutOfRange, 0},
      {L"-2147483649", ParseLimitResult::kOutOfRange, 0},
      {L"99999999999999999999", ParseLimitResult::kOutOfRange, 0},
      {L"", ParseLimitResult::kNoDigits, 0},        {L"abc", ParseLimitResult::kNoDigits, 0},
      {L"-", ParseLimitResult::kNoDigits, 0},       {L" + 1", ParseLimitResult::kNoDigits, 0},
  };
  for (const auto& c : cases) {
    // Rows that fail expect this 0 to remain, so storing a clamped value such as INT32_MAX on
    // overflow would be caught.
    int32_t limit = 0;
    EXPECT_EQ(ParseClassPathLimit(c.text, &limit), c.result);
    EXPECT_EQ(limit, c.limit);
  }
}

// Switches match whole arguments: "--singlejar=true" is no flag, so it ends the flags and the
// "--debug" after it stays with the program. "--jvm_flags=a  b" adds a, an empty flag and b, while
// "--jvm_flags=" adds nothing. When a flag is repeated the later one wins, so "--debug" followed
// by "--debug=" leaves an empty port.
TEST(JavaArgs, SplitWrapperArguments) {
  using V = std::vector<WString>;
  // Builds a row's expected options. The advice strings come last with empty defaults because few
  // rows set them.
  const auto options = [](WString port, V flags, bool deploy, bool print, int32_t limit,
                          WString advice = L"", WString advice_path = L"") {
    JavaWrapperOptions o;
    o.debugger_port = std::move(port);
    o.extra_jvm_flags = std::move(flags);
    o.use_deploy_jar = deploy;
    o.print_java_only = print;
    o.class_path_limit = limit;
    o.advice_class = std::move(advice);
    o.advice_class_path = std::move(advice_path);
    return o;
  };
  const struct {
    V args;
    WString default_port;
    V program_args;
    JavaWrapperOptions options;
  } cases[] = {
      {{}, L"", {}, options(L"", {}, false, false, 7000)},
      {{L"--debug", L"Foo"}, L"", {L"Foo"}, options(L"5005", {}, false, false, 7000)},
      {{L"--debug"}, L"8000", {}, options(L"8000", {}, false, false, 7000)},
      {{L"--debug=9000"}, L"8000", {}, options(L"9000", {}, false, false, 7000)},
      {{L"--debug", L"--debug="}, L"8000", {}, options(L"", {}, false, false, 7000)},
      // Flags count up to the first other argument, then only when wrapped.
      {{L"Foo", L"--debug"}, L"", {L"Foo", L"--debug"}, options(L"", {}, false, false, 7000)},
      {{L"Foo", L"--wrapper_script_flag=--debug", L"bar"}, L"", {L"Foo", L"bar"},
       options(L"5005", {}, false, false, 7000)},
      {{L"--wrapper_script_flag=\"--jvm_flag=-Dx=1\"", L"--jvm_flags=\"-Xmx1g -Xss4m\"", L"--jvm_flags=a  b",
        L"--jvm_flags=", L"--jvm_flag=\"a b\"", L"--singlejar", L"--print_javabin",
        L"--classpath_limit=12abc", L"--main_advice=\"", L"--main_advice_classpath=x;y",
        L"--singlejar=true", L"--debug"},
       L"",
       {L"--singlejar=true", L"--debug"},
       options(L"", {L"-Dx=1", L"-Xmx1g", L"-Xss4m", L"a", L"", L"b", L"a b"}, true, true, 12, L"\"", L"x;y")},
      {{L"--SINGLEJAR", L"--singlejar"}, L"", {L"--SINGLEJAR", L"--singlejar"}, options(L"", {}, false, false, 7000)},
      {{L"--print_javabin=1", L"--singlejar"}, L"", {L"--print_javabin=1", L"--singlejar"},
       options(L"", {}, false, false, 7000)},
  };
  for (const auto& c : cases) {
    const WrapperSplit split = SplitWrapperArguments(c.args, c.default_port);
    // Ends the whole test at the first row with an error, since the fields below mean little after
    // one; later rows then do not run.
    ASSERT_EQ(split.error, WrapperError::kNone);
    EXPECT_EQ(split.program_args, c.program_args);
    // JavaWrapperOptions has no equality operator, so its fields are compared one by one. A field
    // added to the struct needs a line here, or its value goes unchecked.
    const JavaWrapperOptions& o = split.options;
    EXPECT_EQ(o.debugger_port, c.options.debugger_port);
    EXPECT_EQ(o.extra_jvm_flags, c.options.extra_jvm_flags);
    EXPECT_EQ(o.use_deploy_jar, c.options.use_deploy_jar);
    EXPECT_EQ(o.print_java_only, c.options.print_java_only);
    EXPECT_EQ(o.class_path_limit, c.options.class_path_limit);
    EXPECT_EQ(o.advice_class, c.options.advice_class);
    EXPECT_EQ(o.advice_class_path, c.options.advice_class_path);
  }
}

// A bad wrapped flag is named together with its wrapper, but a bad limit is named without it, even
// when it came wrapped. One row holds two bad flags, and the earlier one must be reported.
// Wrapping a wrapper is an error too.
TEST(JavaArgs, TheFirstBadFlagIsTheError) {
  const struct {
    std::vector<WString> args;
    WrapperError error;
    WString argument;
  } cases[] = {
      {{L"x", L"--wrapper_script_flag=--verbose"}, WrapperError::kInvalidWrappedFlag,
       L"--wrapper_script_flag=--verbose"},
      {{L"--wrapper_script_flag=--wrapper_script_flag=--debug"}, WrapperError::kInvalidWrappedFlag,
       L"--wrapper_script_flag=--wrapper_script_flag=--debug"},
      {{L"--classpath_limit=abc", L"--wrapper_script_flag=--verbose"}, WrapperError::kInvalidClassPathLimit,
       L"--classpath_limit=abc"},
      {{L"x", L"--wrapper_script_flag=--classpath_limit=2147483648"}, WrapperError::kInvalidClassPathLimit,
       L"--classpath_limit=2147483648"},
  };
  for (const auto& c : cases) {
    const WrapperSplit split = SplitWrapperArguments(c.args, L"");
    EXPECT_EQ(split.error, c.error);
    EXPECT_EQ(split.error_argument, c.argument);
  }
}

// Stray spaces, tabs and an empty extra flag go into the inputs, and none may come out as an empty
// JVM flag. An empty suspend value becomes "y", and the persistent test runner adds ",quiet=y" to
// the agent.
TEST(JavaArgs, TheJvmArgumentsInOrderWithoutEmptyFlags) {
  JavaWrapperOptions debug;
  debug.debugger_port = L"5005";
  debug.extra_jvm_flags = {L"", L"-Xmx1g"};
  debug.advice_class = L"Advice";
  const JavaWrapperOptions plain;
  const auto inputs = [](WString suspend, bool persistent, WString tmpdir) {
    JvmInputs in;
    in.class_path = L"a.jar;b.jar";
    in.jvm_flags_env = L" -Da=1  -Db=2 ";
    in.jvm_flags = L"\t-Dc=3\t\t-Dd=4";
    in.debug_suspend = std::move(suspend);
    in.persistent_test_runner = persistent;
    in.tmpdir = std::move(tmpdir);
    in.start_class = L"Main";
    return in;
  };
  // The part of the agent flag that the debugging rows share; each appends its own suspend value
  // and what follows.
  const WString agent = L"-agentlib:jdwp=transport=dt_socket,server=y,suspend=";
  const struct {
    JavaWrapperOptions options;
    JvmInputs inputs;
    std::vector<WString> args;
  } cases[] = {
      {debug, inputs(L"", false, L"c:\\t"),
       {L"-classpath", L"a.jar;b.jar", agent + L"y,address=5005", L"-Da=1", L"-Db=2", L"-Dc=3", L"-Dd=4",
        L"-Djava.io.tmpdir=c:\\t", L"-Xmx1g", L"Advice", L"Main", L"x", L""}},
      {debug, inputs(L"n", true, L""),
       {L"-classpath", L"a.jar;b.jar", agent + L"n,address=5005,quiet=y", L"-Da=1", L"-Db=2", L"-Dc=3", L"-Dd=4",
        L"-Xmx1g", L"Advice", L"Main", L"x", L""}},
      // Without --debug the debugger's variables say nothing.
      {plain, inputs(L"n", true, L""),
       {L"-classpath", L"a.jar;b.jar", L"-Da=1", L"-Db=2", L"-Dc=3", L"-Dd=4", L"Main", L"x", L""}},
  };
  // The program's arguments end in an empty string that must survive: dropping empties applies to
  // JVM flags, not to what the program receives.
  for (const auto& c : cases) EXPECT_EQ(PlanJvmArguments(c.options, c.inputs, {L"x", L""}), c.args);
}

// Joining puts separators only between entries and quotes nothing, so "b c" keeps its bare space.
// The UTF-8 splitter must also leave a multi-byte character whole.
TEST(JavaArgs, ClassPathTextAndLimit) {
  std::vector<WString> pieces;
  AppendNonEmptyPieces(L";a;;b;", L';', &pieces);
  EXPECT_EQ(pieces, (std::vector<WString>{L"a", L"b"}));
  EXPECT_EQ(NonEmptyPiecesOf(";a;;b\xC3\xA9;", ';'), (std::vector<std::string_view>{"a", "b\xC3\xA9"}));
  EXPECT_EQ(NonEmptyPiecesOf("", ';'), std::vector<std::string_view>{});
  EXPECT_EQ(JoinClassPath({L"a", L"b c", L"d"}), L"a;b c;d");
  EXPECT_EQ(JoinClassPath({}), L"");
  // A length equal to the limit still fits; one more character needs a jar. As an unsigned 64-bit
  // number -1 is the largest value there is, so even 1,048,576 characters stay below it.
  const struct {
    size_t length;
    int32_t limit;
    bool jar;
  } limits[] = {{7000, 7000, false}, {7001, 7000, true}, {0, 0, false}, {1, 0, true}, {1u << 20, -1, false}};
  for (const auto& l : limits) EXPECT_EQ(NeedsClasspathJar(l.length, l.limit), l.jar) << l.length << " " << l.limit;
}

}  // namespace
}  // namespace wharf::launcher
