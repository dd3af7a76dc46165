#include "launcher/portable/classpath_jar.h"

#include <gtest/gtest.h>

#include "test/zip_reader.h"
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"
#include "src/main/cpp/util/portable/path_windows_testing.h"
#include "src/main/cpp/util/portable/text.h"

namespace wharf::launcher {
namespace {

cobalt_util::PathKey Key(const WString& windows_form) { return cobalt_util::PathKeyTesting::OfWindowsForm(windows_form); }

// Only a backslash becomes a URL separator; a forward slash counts as an ordinary character here
// and turns into %2F. Characters outside ASCII yield one escape per UTF-8 byte, so the emoji, a
// surrogate pair in UTF-16, gives four.
TEST(ClassPathJar, EncodeClassPathEntry) {
  const struct {
    WString in;
    String out;
  } cases[] = {
      {L"lib\\my jar.jar", "lib/my%20jar.jar"},
      {L"a/b", "a%2Fb"},
      {L"\u00e9", "%C3%A9"},
      {L"\U0001F600", "%F0%9F%98%80"},
      {L"AZaz09-._~:%#", "AZaz09-._~%3A%25%23"},
      {L"", ""},
  };
  for (const auto& c : cases) {
    String out;
    ASSERT_TRUE(EncodeClassPathEntry(c.in, &out));
    EXPECT_EQ(out, c.out);
  }
  // The encoder builds its result in a local and moves it out only on success, so a failed call
  // leaves the caller's string alone. Both halves are tried: a high surrogate followed by a
  // letter, and a low one by itself.
  String out = "untouched";
  EXPECT_FALSE(EncodeClassPathEntry(L"a" + WString(1, static_cast<wchar_t>(0xD800)) + L"b", &out));
  EXPECT_FALSE(EncodeClassPathEntry(WString(1, static_cast<wchar_t>(0xDC00)), &out));
  EXPECT_EQ(out, "untouched");
}

TEST(ClassPathJar, ManifestLinesAreCutEvery71Characters) {
  EXPECT_EQ(ManifestFileBytes("Class-Path: lib/a.jar"),
            "Manifest-Version: 1.0\r\nClass-Path: lib/a.jar\r\n");
  // "Class-Path:" has 11 characters, so x60 fills the first line to exactly 71. The 150 characters
  // then split as 71 + 71 + 8; the leading space of a continuation line is added on top of its 71.
  const String x60(60, 'x'), x71(71, 'x'), x8(8, 'x');
  EXPECT_EQ(ManifestFileBytes("Class-Path:" + x60 + x71 + x8),  // 150 characters
            "Manifest-Version: 1.0\r\nClass-Path:" + x60 + "\r\n " + x71 + "\r\n " + x8 + "\r\n");
  EXPECT_EQ(ManifestFileBytes("Class-Path:" + x60),  // 71 characters: one line
            "Manifest-Version: 1.0\r\nClass-Path:" + x60 + "\r\n");
  // One character past the limit is enough to open a continuation line.
  EXPECT_EQ(ManifestFileBytes("Class-Path:" + x60 + "y"),
            "Manifest-Version: 1.0\r\nClass-Path:" + x60 + "\r\n y\r\n");
}

// Both helpers call a path absolute when its second character is a colon, so "rel/x.jar" and
// "..\\..\\" count as relative. Absolute paths must be passed in lowercase, as ClassPathEntriesOf
// would deliver them, because the planner compares drive letters without folding case.
ClassPathEntry File(const WString& path) { return {path, path.size() > 1 && path[1] == L':', false}; }
ClassPathEntry Dir(const WString& path) { return {path, path.size() > 1 && path[1] == L':', true}; }

// Sits on another drive than the launcher's c:\out, so a rooted path that took its drive from the
// launcher's directory would show.
class FixedDirectory : public cobalt_util::WorkingDirectory {
 public:
  WString Get() const override { return L"d:\\work"; }
};

TEST(ClassPathJar, EntriesAsTheJarSeesThem) {
  const FixedDirectory cwd;
  const ClassPathEntries e = ClassPathEntriesOf(
      {L"C:\\Out\\Lib\\A.jar", L"\\rooted\\B.jar", L"C:/x/./y/../z.jar", L"Rel\\C.jar"}, Key(L"c:\\out"), L"..\\..\\", cwd);
  EXPECT_EQ(e.error_path, L"");
  ASSERT_EQ(e.entries.size(), 4u);
  const std::vector<WString> paths = {e.entries[0].path, e.entries[1].path, e.entries[2].path, e.entries[3].path};
  EXPECT_EQ(paths, (std::vector<WString>{L"c:\\out\\lib\\a.jar", L"d:\\rooted\\b.jar", L"c:\\x\\z.jar",
                                              L"..\\..\\Rel\\C.jar"}));
  EXPECT_TRUE(e.entries[0].absolute && e.entries[1].absolute && e.entries[2].absolute);
  EXPECT_FALSE(e.entries[3].absolute);
  // Each is asked for where the JVM looks: a relative one below the launcher.
  EXPECT_EQ(e.probes, (std::vector<WString>{L"c:\\out\\lib\\a.jar", L"d:\\rooted\\b.jar", L"c:\\x\\z.jar",
                                                 L"c:\\out\\rel\\c.jar"}));
  // The first entry with no Windows form stops it.
  const ClassPathEntries bad = ClassPathEntriesOf({L"a.jar", L"/usr/x.jar", L"//s/h/y.jar"}, Key(L"c:\\out"), L"", cwd);
  EXPECT_EQ(bad.error_path, L"/usr/x.jar");
  EXPECT_EQ(bad.error, "Unix-style paths are unsupported");
  EXPECT_EQ(bad.entries.size(), 1u);
}

TEST(ClassPathJar, PlanTable) {
  const WString run = L"c:\\out\\app.exe.j\\run";
  const struct {
    std::vector<ClassPathEntry> entries;
    WString jar_dir;
    String text;
    std::vector<PlannedJunction> junctions;
  } cases[] = {
      {{File(L"c:\\out\\lib\\a.jar"), File(L"c:\\x\\y\\b.jar")},
       L"c:\\out",
       "Class-Path: lib/a.jar ../x/y/b.jar",
       {}},
      {{File(L"d:\\lib\\c.jar"), File(L"d:\\lib\\e.jar"), File(L"d:\\other\\f.jar"), File(L"c:\\out\\g.jar")},
       run,
       "Class-Path: 0/c.jar 0/e.jar 1/f.jar ../../g.jar",
       {{run + L"\\0", L"d:\\lib"}, {run + L"\\1", L"d:\\other"}}},
      // A directory's URL ends in "/", through a junction too; the jar's own
      // directory is "./".
      {{Dir(L"c:\\out\\classes"), Dir(L"d:\\classes"), File(L"d:\\top.jar"), Dir(L"c:\\out"),
        File(L"rel/x.jar"), Dir(L"res")},
       L"c:\\out",
       "Class-Path: classes/ 0/classes/ 0/top.jar ./ rel/x.jar res/",
       {{L"c:\\out\\0", L"d:\\"}}},
      // One "/" ends a directory, and no "." segment stands in a URL: the
      // launcher's directory seen from its run directory, as an absolute
      // entry and as relative ones.
      {{Dir(L"c:\\out"), Dir(L"..\\..\\"), Dir(L"..\\..\\.\\dotted\\"), File(L"..\\..\\a\\.\\\\b.jar"),
        Dir(L"c:\\")},
       run,
       "Class-Path: ../../ ../../ ../../dotted/ ../../a/b.jar ../../../",
       {}},
      {{File(L"c:\\out\\my lib\\a.jar"), File(L"c:\\out\\caf\u00e9 #1%.jar")},
       L"c:\\out",
       "Class-Path: my%20lib/a.jar caf%C3%A9%20%231%25.jar",
       {}},
      // A launcher at a drive's root.
      {{Dir(L"y:\\app.exe.runfiles\\ws\\classes"), File(L"y:\\app.exe.runfiles\\ws\\a.jar")},
       L"y:\\",
       "Class-Path: app.exe.runfiles/ws/classes/ app.exe.runfiles/ws/a.jar",
       {}},
      {{}, L"c:\\out", "Class-Path:", {}},
  };
  for (const auto& c : cases) {
    const ClassPathPlan plan = PlanClassPath(c.entries, Key(c.jar_dir));
    EXPECT_EQ(plan.error, ClassPathPlanError::kNone);
    EXPECT_EQ(plan.class_path_text, c.text);
    EXPECT_EQ(plan.junctions, c.junctions) << c.text;
  }
}

TEST(ClassPathJar, PlanStopsAtTheFirstEntryItCannotWrite) {
  const WString lone(1, static_cast<wchar_t>(0xD800));
  const ClassPathPlan surrogate =
      PlanClassPath({File(L"c:\\out\\a.jar"), File(L"x" + lone + L".jar"), File(L"d:\\z\\b.jar")}, Key(L"c:\\out"));
  EXPECT_EQ(surrogate.error, ClassPathPlanError::kLoneSurrogate);
  EXPECT_EQ(surrogate.error_path, L"x" + lone + L".jar");
  EXPECT_TRUE(surrogate.junctions.empty());  // none for the entries after it

  // A jar directory that is not absolute (never the launcher's): no relative
  // path leads from it to an absolute entry.
  const ClassPathPlan mixed = PlanClassPath({File(L"c:\\out\\a.jar")}, Key(L"cwd"));
  EXPECT_EQ(mixed.error, ClassPathPlanError::kRelativePath);
  EXPECT_EQ(mixed.relative_result, RelativePathResult::kMixed);
  EXPECT_EQ(mixed.error_path, L"c:\\out\\a.jar");
  EXPECT_EQ(mixed.error_base, L"cwd");
}

TEST(ClassPathJar, ArchiveFieldsThatMakeItReproducible) {
  // The local header: signature, version needed 1.0, no flags, stored, time
  // 00:00, date 1980-01-01: nothing of the moment it was written.
  const String jar = ClasspathJarBytes("Manifest-Version: 1.0\r\n");
  // The length is given because the literal holds zero bytes, which would otherwise end the
  // string. The last two bytes are the date: month 1 shifted left by 5, plus day 1, is 0x21.
  EXPECT_EQ(jar.substr(0, 14), String("PK\x03\x04\x0a\x00\x00\x00\x00\x00\x00\x00\x21\x00", 14));
  // With no bytes to process, the starting value of all ones is inverted straight to 0.
  EXPECT_EQ(Crc32(""), 0u);
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);  // the CRC-32 check value
}

TEST(ClassPathJar, EveryArchiveReadsBackToItsManifest) {
  String big = "Class-Path:";
  // Makes 34901 characters, which fold into 492 manifest lines, so the sizes and offsets in the
  // archive need more than one byte.
  for (int i = 0; i < 2000; ++i) big += " lib/entry" + cobalt_util::DecimalUnsigned(i) + ".jar";
  for (const String& text : {String("Class-Path:"), String("Class-Path: a%20b/ c.jar"), big}) {
    const String manifest = ManifestFileBytes(text);
    std::string name, content, problem;
    // An assertion, since name and content mean nothing if the archive cannot be read.
    ASSERT_TRUE(testing::ReadSingleEntryZip(std::string(ClasspathJarBytes(manifest)), &name, &content, &problem))
        << problem;
    EXPECT_EQ(name, "META-INF/MANIFEST.MF");
    EXPECT_EQ(content, manifest);
  }
}

}  // namespace
}  // namespace wharf::launcher
