// The Linux launchdata command, run as a child process.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test/launchdata_cases.h"
#include "tools/launchdata/file_io_testing.h"

// Runs the built command as a child process against files in a fresh temporary directory and
// checks its exit status, its two output streams and the files it leaves. SetUp makes a launcher
// image and two images that write must refuse; Launchdata starts the command and gathers a Result;
// Files lists the directory, so comparing it with Inputs shows that nothing was left behind.
// Refusals, bad files and the sparse file's numbers come from the table shared with the Windows
// test. The failed close alone is tested in this process, since it needs a close function passed
// in.
extern char** environ;

namespace {

// The status stays -1 when the child could not be started and is 128 when it did not exit
// normally, so neither passes for the 0, 1 or 2 the tests expect.
struct Result {
  int status = -1;
  std::string out, err;
};

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before its mode is set. The chmod also makes the mode exact whatever the umask is.
  std::ofstream(path, std::ios::binary) << bytes;
  chmod(path.c_str(), mode);
}

class LaunchdataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to
    // a literal.
    char tmpl[] = "/tmp/launchdata_test_XXXXXX";
    dir_ = mkdtemp(tmpl);
    launcher_ = dir_ + "/launcher.exe";
    // A stand-in image whose last 8 bytes are zero, as a stripped launcher's are.
    WriteFile(launcher_, std::string("MZ fake image") + std::string(16, '\0'), 0755);
    // Images that are not launchers to copy: a copy, and a signed image.
    WriteFile(dir_ + "/copy.exe", ReadFile(launcher_) + "k=1" + wharf::testing::SizeTrailer(3));
    WriteFile(dir_ + "/signed.exe", wharf::testing::SignedImage());
  }
  // What SetUp made: a refused write leaves nothing beside it.
  static std::vector<std::string> Inputs() { return {"copy.exe", "launcher.exe", "signed.exe"}; }
  // Takes away whatever a test leaves in the directory, so tests need to unlink only what would
  // disturb their own comparison with Inputs.
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  Result Launchdata(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string bin = LAUNCHDATA_BIN;
    argv.push_back(bin.data());
    // argv needs writable, NUL-terminated strings, which the const arguments cannot give. The
    // pointers lead into this copy, so it must not change or go away before the spawn.
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The streams go to files and not pipes, so the child cannot block on a full pipe while
    // waitpid waits for it.
    const std::string out = dir_ + "/.out", err = dir_ + "/.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    Result r;
    // posix_spawn returns an error number instead of setting errno; on failure pid is not set, so
    // there is nothing to wait for.
    if (posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
      r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
    posix_spawn_file_actions_destroy(&actions);
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    // Both capture files lie in the directory that Files lists, so they must be gone before a test
    // compares it with Inputs.
    unlink(out.c_str());
    unlink(err.c_str());
    return r;
  }

  // Names come back sorted, because readdir promises no order and Inputs is written
  // alphabetically. Other names with a leading dot are kept, so a hidden temporary file counts as
  // something left behind.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    DIR* d = opendir(dir_.c_str());
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_, launcher_;
};

TEST_F(LaunchdataTest, WriteAppendsBlockAndTrailerAndDumpReadsItBack) {
  const std::string out = dir_ + "/app.exe";
  // The first equal sign ends the key: "a==b=c" is key "a" with value "=b=c", which is why the
  // warning below names "a". The other values hold what a careless reader might trim or split:
  // nothing at all, outer spaces, line breaks and multi-byte characters.
  const std::vector<std::string> values = {"binary_type=Python", "workspace_name=ws", "symlink_runfiles_enabled=0",
                                           "python_bin_path=python", "python_file_short_path=a.py", "a==b=c",
                                           "empty=", "spaces= x\ty ", "lines=one\r\ntwo\n",
                                           "utf8=h\xC3\xA9llo \xF0\x9F\x98\x80"};
  std::vector<std::string> args = {"write", launcher_, out};
  args.insert(args.end(), values.begin(), values.end());
  const Result written = Launchdata(args);
  ASSERT_EQ(written.status, 0) << written.err;
  // Keys no launcher reads are written, each with a warning.
  for (const char* key : {"a", "empty", "spaces", "lines", "utf8"}) {
    EXPECT_NE(written.err.find("warning: no launcher reads the key \"" + std::string(key) + "\""), std::string::npos)
        << written.err;
  }

  // The entries, each ended by NUL; four more NULs so that the trailer ends
  // on a multiple of 8 bytes (29 + 175 + 4 = 208); the block's size, 179, as
  // 8 bytes little-endian.
  const std::string block("binary_type=Python\0workspace_name=ws\0symlink_runfiles_enabled=0\0"
                          "python_bin_path=python\0python_file_short_path=a.py\0"
                          "a==b=c\0empty=\0spaces= x\ty \0lines=one\r\ntwo\n\0"
                          "utf8=h\xC3\xA9llo \xF0\x9F\x98\x80\0\0\0\0\0",
                          179);
  // 179 is 0xB3, so the first byte holds the whole number. It is spelled out here so that this
  // check does not lean on SizeTrailer. The explicit length keeps the NULs, at which a plain
  // literal would end.
  const std::string trailer("\xB3\0\0\0\0\0\0\0", 8);
  EXPECT_EQ(ReadFile(out), ReadFile(launcher_) + block + trailer);

  struct stat st;
  ASSERT_EQ(stat(out.c_str(), &st), 0);
  // The mask drops the file type bits. 0755 is the mode SetUp gave the launcher, so the copy is
  // executable too.
  EXPECT_EQ(st.st_mode & 07777, 0755u);

  const Result nul = Launchdata({"dump", "-0", out});
  EXPECT_EQ(nul.status, 0);
  std::string entries;
  for (const std::string& v : values) entries += v + std::string(1, '\0');
  // The entries come back in the order given, and the four padding NULs do not show up as empty
  // entries.
  EXPECT_EQ(nul.out, entries);
  const Result lines = Launchdata({"dump", out});
  EXPECT_EQ(lines.status, 0);
  // Only the first line is compared, 18 characters and the newline, because the value of "lines"
  // has line breaks of its own in this form.
  EXPECT_EQ(lines.out.substr(0, 19), "binary_type=Python\n");
}

TEST_F(LaunchdataTest, RefusedWritesLeaveNoOutput) {
  for (const wharf::testing::Refusal& c : wharf::testing::Refusals()) {
    std::vector<std::string> args;
    for (const std::string& a : c.args) {
      // A word is replaced only when it is the whole argument; anything else, such as "k=1", is
      // passed on as it stands.
      args.push_back(a == "LAUNCHER"  ? launcher_
                     : a == "OUTPUT"  ? dir_ + "/app.exe"
                     : a == "MISSING" ? dir_ + "/missing.exe"
                     : a == "COPY"    ? dir_ + "/copy.exe"
                     : a == "SIGNED"  ? dir_ + "/signed.exe"
                                      : a);
    }
    const Result r = Launchdata(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The cases share one directory, so a file left by one would also fail those after it.
    EXPECT_EQ(Files(), Inputs()) << c.message;
  }
}

// A close that fails after every byte was written (NFS, a full disk) is a
// failed write: nothing is renamed into place and nothing is left beside it.
int CloseThenFail(int fd) {
  // The descriptor is really closed, so none leaks. errno is set afterwards because close may
  // change it.
  close(fd);
  errno = EIO;
  return -1;
}

TEST_F(LaunchdataTest, AFailedCloseLeavesNoOutput) {
  std::string error;
  const std::string out = dir_ + "/app.exe";
  EXPECT_FALSE(wharf::launchdata::WriteFileAtomicallyWith(out, "bytes", 0644, &error, CloseThenFail));
  // The message must carry the close's own errno, so cleaning up the temporary file must not
  // replace it before the text is made.
  EXPECT_EQ(error, "cannot write " + out + ": " + std::strerror(EIO));
  EXPECT_EQ(Files(), Inputs());
  // The same call with the real close succeeds, which shows that the failure above came from the
  // close and not from the path or the directory.
  EXPECT_TRUE(wharf::launchdata::WriteFileAtomicallyWith(out, "bytes", 0644, &error, close));
  EXPECT_EQ(ReadFile(out), "bytes");
}

TEST_F(LaunchdataTest, DumpGivesTheLaunchersReasonsWithStatusOne) {
  for (const wharf::testing::BadFile& c : wharf::testing::BadFiles()) {
    // Each case overwrites the same file. For example, "abc" with a trailer of 4 is 11 bytes long:
    // 3 are left before the trailer, fewer than the 4 claimed.
    WriteFile(dir_ + "/f", c.bytes);
    const Result r = Launchdata({"dump", dir_ + "/f"});
    EXPECT_EQ(r.status, 1) << c.reason;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// Things that are not launcher copies: a FIFO nobody writes to is never
// opened for reading (it would block), a sparse file whose trailer claims
// terabytes is refused before anything is allocated, and a value that is not
// UTF-8 is not written.
TEST_F(LaunchdataTest, FilesAndValuesThatAreNotLaunchData) {
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const Result dump_fifo = Launchdata({"dump", fifo});
  EXPECT_EQ(dump_fifo.status, 1);
  EXPECT_EQ(dump_fifo.err, "launchdata: " + fifo + " is not a regular file\n");
  // The same message as for dump, but with write's status 2 where dump gives 1.
  const Result write_fifo = Launchdata({"write", fifo, dir_ + "/app.exe", "k=1"});
  EXPECT_EQ(write_fifo.status, 2);
  EXPECT_EQ(write_fifo.err, "launchdata: " + fifo + " is not a regular file\n");
  unlink(fifo.c_str());

  const std::string sparse = dir_ + "/sparse";
  WriteFile(sparse, "");
  // Growing an empty file leaves a hole, so almost no disk space is used. Appending the 8-byte
  // trailer then makes it exactly 8 TiB, and the claimed 8796093022200 bytes are just what
  // precedes the trailer. The claim fits the file, so only the upper limit of 1073741824 bytes can
  // refuse it.
  ASSERT_EQ(truncate(sparse.c_str(), static_cast<off_t>(wharf::testing::kSparseFileSize - 8)), 0);
  std::ofstream(sparse, std::ios::binary | std::ios::app)
      << wharf::testing::SizeTrailer(static_cast<int64_t>(wharf::testing::kSparseFileSize - 8));
  const Result dump_sparse = Launchdata({"dump", sparse});
  EXPECT_EQ(dump_sparse.status, 1);
  EXPECT_EQ(dump_sparse.err, "launchdata: " + sparse + ": " + wharf::testing::kSparseFileReason + "\n");
  unlink(sparse.c_str());

  const Result latin1 = Launchdata({"write", launcher_, dir_ + "/app.exe", "binary_type=Python", "workspace_name=ws",
                                    "symlink_runfiles_enabled=0", "python_bin_path=python",
                                    "python_file_short_path=caf\xE9.py"});
  EXPECT_EQ(latin1.status, 2);
  EXPECT_NE(latin1.err.find("the value of key \"python_file_short_path\" is not UTF-8"), std::string::npos)
      << latin1.err;
  // The key itself is malformed this time. Keys that a Python target needs are missing as well,
  // yet standard error must still name the encoding.
  const Result key = Launchdata({"write", launcher_, dir_ + "/app.exe", "caf\xE9=1", "binary_type=Python"});
  EXPECT_EQ(key.status, 2);
  EXPECT_NE(key.err.find("is not UTF-8"), std::string::npos) << key.err;
  // Holds only because the FIFO and the sparse file were unlinked above.
  EXPECT_EQ(Files(), Inputs());
}

// The temporary name beside OUTPUT fits wherever OUTPUT's own name does.
TEST_F(LaunchdataTest, AnOutputOfTheLongestNameIsWritten) {
  // The names are 255, 240 and 254 bytes long. In the last, a two-byte character fills bytes 251
  // and 252, so a temporary name made by cutting at 251 bytes would end in half a character.
  for (const std::string& name : {wharf::testing::LongestName(), std::string(240, 'n'),
                                  std::string(250, 'n') + "\xC3\xA9" + ".e"}) {
    ASSERT_LE(name.size(), 255u);
    const std::string out = dir_ + "/" + name;
    const Result r = Launchdata({"write", launcher_, out, "binary_type=Bash", "workspace_name=ws",
                                 "symlink_runfiles_enabled=0", "bash_bin_path=bash", "bash_file_rlocationpath=ws/t.sh"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Launchdata({"dump", out}).out.substr(0, 17), "binary_type=Bash\n");
    unlink(out.c_str());
    // With the output removed, a temporary file that outlived the rename would show here.
    EXPECT_EQ(Files(), Inputs()) << name.size();
  }
}

TEST_F(LaunchdataTest, UsageErrorsAndHelp) {
  EXPECT_EQ(Launchdata({}).status, 2);
  EXPECT_EQ(Launchdata({"frobnicate"}).status, 2);
  EXPECT_EQ(Launchdata({"dump", "--bogus", launcher_}).status, 2);
  // Each option is valid alone; the two output forms exclude each other.
  EXPECT_EQ(Launchdata({"dump", "-0", "--json", launcher_}).status, 2);
  for (const std::vector<std::string>& call : {std::vector<std::string>{"--help"}, {"write", "--help"}, {"dump", "-h"}}) {
    const Result help = Launchdata(call);
    EXPECT_EQ(help.status, 0) << call.back();
    EXPECT_NE(help.out.find("launchdata write LAUNCHER OUTPUT KEY=VALUE..."), std::string::npos) << call.back();
  }
  // A directory gets a message of its own, unlike the FIFO's "is not a regular file".
  const Result dir = Launchdata({"dump", dir_});
  EXPECT_EQ(dir.status, 1);
  EXPECT_EQ(dir.err, "launchdata: " + dir_ + " is a directory\n");
}

TEST_F(LaunchdataTest, KeysAreTheTableTheWriterChecksWith) {
  const Result keys = Launchdata({"keys"});
  ASSERT_EQ(keys.status, 0) << keys.err;
  const Result json = Launchdata({"keys", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  // rfind with position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(json.out.rfind("[\n  {\"key\": \"binary_type\", \"binary_type\": \"all\", \"need\": \"always\"", 0), 0u)
      << json.out;
  // Each key a launcher always needs is one the writer refuses to go without.
  for (const std::string type : {"Python", "Bash", "Java"}) {
    std::vector<std::string> always;
    // Walks the lines by their newlines; text after the last newline would be skipped.
    for (size_t at = 0, end; (end = keys.out.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string line = keys.out.substr(at, end - at);
      // A line has tab-separated columns: the key, the binary type it applies to, the need, and
      // then the rest. If the third tab is absent, the need runs to the end of the line.
      const size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1), t3 = line.find('\t', t2 + 1);
      const std::string line_type = line.substr(t1 + 1, t2 - t1 - 1), need = line.substr(t2 + 1, t3 - t2 - 1);
      EXPECT_NE(json.out.find("\"key\": \"" + line.substr(0, t1) + "\""), std::string::npos) << line;
      if ((line_type == "all" || line_type == type) && need == "always") always.push_back(line.substr(0, t1));
    }
    ASSERT_FALSE(always.empty());
    for (const std::string& left_out : always) {
      std::vector<std::string> args = {"write", launcher_, dir_ + "/out.exe"};
      for (const std::string& key : always) {
        // binary_type must be a real type, since it decides which other keys are needed. For the
        // rest "x" is enough, because the refusal expected is for the missing key.
        if (key != left_out) args.push_back(key + "=" + (key == "binary_type" ? type : "x"));
      }
      // Without this, a Python target would also need use_zip_file, and that complaint could come
      // in place of the one for the key left out.
      if (type == "Python") args.push_back("python_file_short_path=a.py");
      const Result r = Launchdata(args);
      EXPECT_EQ(r.status, 2) << type << " without " << left_out;
      EXPECT_NE(r.err.find("key \"" + left_out + "\" is missing"), std::string::npos) << r.err;
    }
  }
  EXPECT_EQ(Launchdata({"keys", "--bogus"}).status, 2);
}

TEST_F(LaunchdataTest, DumpNamesTheLaunchersVersion) {
  // A version resource's fixed part: its signature on a 4-byte boundary,
  // then the structure's version and the file version's two halves.
  std::string image = "MZ" + std::string(62, '\0') + "\xBD\x04\xEF\xFE" + std::string("\0\0\1\0", 4) +
                      std::string("\2\0\0\0", 4) + std::string("\0\0\3\0", 4) + std::string(16, '\0');
  // The signature lies at offset 64. The halves after it read as 0x00000002 and 0x00030000, each
  // holding two 16-bit numbers, the high one first: 0 and 2, then 3 and 0. The last 0 is not
  // printed, which gives 0.2.3.
  WriteFile(dir_ + "/versioned.exe", image);
  const Result none = Launchdata({"dump", dir_ + "/versioned.exe"});
  EXPECT_EQ(none.status, 1);
  // The version line comes first and the reason for the refusal follows, so only the start is
  // compared.
  EXPECT_EQ(none.err.rfind("launchdata: " + dir_ + "/versioned.exe: launcher 0.2.3\n", 0), 0u) << none.err;
  WriteFile(dir_ + "/versioned-copy.exe", image + "k=1" + wharf::testing::SizeTrailer(3));
  const Result with_data = Launchdata({"dump", dir_ + "/versioned-copy.exe"});
  EXPECT_EQ(with_data.status, 0);
  EXPECT_EQ(with_data.out, "k=1\n");
  // The version goes to standard error even on success, so standard output holds nothing but the
  // entries.
  EXPECT_EQ(with_data.err, "launchdata: " + dir_ + "/versioned-copy.exe: launcher 0.2.3\n");
  // No version for an image without the resource, or a signature off its boundary.
  image.insert(64, 1, 'x');
  WriteFile(dir_ + "/unversioned.exe", image + "k=1" + wharf::testing::SizeTrailer(3));
  // The inserted byte moves the signature to offset 65, no multiple of 4, so it is not taken for a
  // version and the dump prints no warning either.
  EXPECT_EQ(Launchdata({"dump", dir_ + "/unversioned.exe"}).err, "");
}

TEST_F(LaunchdataTest, DumpAsJsonAndAfterTheEndOfOptions) {
  const std::string out = dir_ + "/-app.exe";  // a name that looks like an option
  ASSERT_EQ(Launchdata({"write", launcher_, out, "binary_type=Bash", "workspace_name=w\"s", "symlink_runfiles_enabled=0",
                        "bash_bin_path=C:\\bash.exe", "bash_file_rlocationpath=w/t.sh", "note=\t\x01\n\xC3\xA9"})
                .status,
            0);
  const Result json = Launchdata({"dump", "--json", "--", out});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out,
            "{\"binary_type\":\"Bash\",\"workspace_name\":\"w\\\"s\",\"symlink_runfiles_enabled\":\"0\","
            "\"bash_bin_path\":\"C:\\\\bash.exe\",\"bash_file_rlocationpath\":\"w/t.sh\","
            "\"note\":\"\\t\\u0001\\n\xC3\xA9\"}\n");
  EXPECT_EQ(Launchdata({"dump", "--", out}).out.substr(0, 17), "binary_type=Bash\n");
  // JSON holds no bytes that are not UTF-8: such launch data is refused.
  WriteFile(dir_ + "/latin1", std::string("k=caf\xE9", 7) + wharf::testing::SizeTrailer(7));
  // The block is 7 bytes: six of text and the NUL that ends the entry. Standard output must stay
  // empty, so no half-written object comes before the refusal.
  const Result latin1 = Launchdata({"dump", "--json", dir_ + "/latin1"});
  EXPECT_EQ(latin1.status, 1);
  EXPECT_EQ(latin1.out, "");
  EXPECT_NE(latin1.err.find("not UTF-8"), std::string::npos) << latin1.err;
}

}  // namespace
