/*
 * Checks how launch data is found at the end of a file and split into entries, using files that
 * exist only in memory. MemoryFile holds real bytes and counts reads, while SparseFile computes
 * its bytes so that sizes in the terabytes can be tried. FakePe builds just enough of a PE image
 * for the certificate table lookup, and its rows place the table in, at and beyond the file's
 * bounds. The last two tests take the writer's output, checking its alignment and reading it back.
 */
#include "launcher/portable/launch_data.h"

#include <map>

#include <gtest/gtest.h>

#include "test/launchdata_cases.h"

#include "tools/launchdata/launchdata_lib.h"
#include "src/main/cpp/util/portable/owned_string.h"
#include "src/main/cpp/util/portable/owned_string_testing.h"

namespace wharf::launcher {
namespace {

// The shared cases' trailer (a standard string) as the launcher's own.
String SizeTrailer(int64_t n) { return String(testing::SizeTrailer(n)); }

// Refuses a read past its end instead of shortening it, so a reader that computes a wrong offset
// fails its test.
class MemoryFile : public RandomAccessFile {
 public:
  explicit MemoryFile(String bytes) : bytes_(std::move(bytes)) {}
  bool Size(uint64_t* size) override {
    *size = bytes_.size();
    return true;
  }
  bool ReadAt(uint64_t offset, void* buffer, size_t size) override {
    // Counted before the bounds check, so refused reads count as well.
    ++reads;
    if (offset + size > bytes_.size()) return false;  // never asked for outside the file
    std::string_view(bytes_).copy(static_cast<char*>(buffer), size, offset);
    return true;
  }
  int reads = 0;

 private:
  String bytes_;
};

// Copies keys and values into its own strings, because the parser passes views into the block.
struct MapSink : LaunchEntrySink {
  bool Contains(std::string_view key) const override { return map.count(String(key)); }
  void Add(std::string_view key, std::string_view value) override {
    // Would replace an earlier value; the parser asks Contains first, so a repeated key never gets
    // this far.
    map[String(key)] = String(value);
  }
  std::map<String, String> map;
};


// Blocks are built with explicit lengths because a plain literal would stop at its first NUL.
// Nothing is trimmed or folded: spaces around a key or value stay, and K and k are two keys. A
// block of NULs alone is valid and has no entries.
TEST(ParseLaunchEntries, AcceptedBlocks) {
  using Map = std::map<String, String>;
  const struct {
    String block;
    Map expected;
  } cases[] = {
      {String("a=1\0b=2\0", 8), {{"a", "1"}, {"b", "2"}}},
      {String("a=1\0b=2", 7), {{"a", "1"}, {"b", "2"}}},
      {String("\0\0a=1\0\0b=2\0\0\0", 13), {{"a", "1"}, {"b", "2"}}},
      {String("k=x=y\0", 6), {{"k", "x=y"}}},
      {String("k=\0", 3), {{"k", ""}}},
      {String(" k = v \0", 8), {{" k ", " v "}}},
      {String("K=1\0k=2\0", 8), {{"K", "1"}, {"k", "2"}}},
      {String("k=a\r\nb\t\0", 9), {{"k", "a\r\nb\t"}}},
      {String("\0\0\0", 3), {}},
  };
  for (const auto& c : cases) {
    // A fresh sink for each row; keys left from the row before would be reported as duplicates.
    MapSink sink;
    LaunchDataError error;
    EXPECT_TRUE(ParseLaunchEntries(c.block.data(), c.block.size(), &sink, &error));
    EXPECT_EQ(sink.map, c.expected);
  }
}

// A missing equal sign or an empty key is reported with the whole entry, a duplicate with the key
// alone: "k=1" then "k=2" names "k".
TEST(ParseLaunchEntries, RejectedBlocksNameTheEntry) {
  const struct {
    String block;
    LaunchDataError::Kind kind;
    String argument;
  } cases[] = {
      {String("a=1\0noequal\0", 12), LaunchDataError::kNoEqualSign, "noequal"},
      {String("=v\0", 3), LaunchDataError::kEmptyKey, "=v"},
      {String("k=1\0k=2\0", 8), LaunchDataError::kDuplicateKey, "k"},
  };
  for (const auto& c : cases) {
    MapSink sink;
    LaunchDataError error;
    EXPECT_FALSE(ParseLaunchEntries(c.block.data(), c.block.size(), &sink, &error));
    EXPECT_EQ(error.kind, c.kind);
    EXPECT_EQ(error.argument, c.argument);
  }
  LaunchDataError error{LaunchDataError::kNoEqualSign, "x y", ""};
  EXPECT_EQ(LaunchDataErrorText(error), "Cannot find equal symbol in line: x y");
}

// The filler begins with "MM", not "MZ", so the search for a certificate table stops after one
// header read. The trailer and the block make three reads in all.
TEST(ReadLaunchBlock, AFewSmallReadsWhateverTheSize) {
  // At most two header reads, then the trailer and the block.
  MemoryFile file(String(1000000, 'M') + "a=1" + SizeTrailer(3));
  String block;
  LaunchDataError error;
  ASSERT_TRUE(ReadLaunchBlock(&file, &block, &error));
  EXPECT_EQ(block, "a=1");
  // The bound allows for the second header read that a PE image would take.
  EXPECT_LE(file.reads, 4);
}

// Sizes go to both ends of the signed 64-bit range. The empty and 7-byte files must be refused
// before 8 is subtracted from their unsigned length, and a lone trailer claiming 1 byte has 0
// before it.
TEST(ReadLaunchBlock, BadTrailersAreRejectedWithoutReadingOutside) {
  const struct {
    String bytes;
    LaunchDataError::Kind kind;
    String argument, argument2;
  } cases[] = {
      {"", LaunchDataError::kFileTooShort, "0", ""},
      {"1234567", LaunchDataError::kFileTooShort, "7", ""},
      {SizeTrailer(0), LaunchDataError::kNoData, "", ""},
      {"abc" + SizeTrailer(-1), LaunchDataError::kNegativeSize, "-1", ""},
      {"abc" + SizeTrailer(INT64_MIN), LaunchDataError::kNegativeSize, "-9223372036854775808", ""},
      {"abc" + SizeTrailer(4), LaunchDataError::kSizeTooLarge, "4", "3"},
      {"abc" + SizeTrailer(INT64_MAX), LaunchDataError::kSizeTooLarge, "9223372036854775807", "3"},
      {SizeTrailer(1), LaunchDataError::kSizeTooLarge, "1", "0"},
  };
  for (const auto& c : cases) {
    MemoryFile file(c.bytes);
    String block;
    LaunchDataError error;
    EXPECT_FALSE(ReadLaunchBlock(&file, &block, &error));
    EXPECT_EQ(error.kind, c.kind) << c.argument;
    EXPECT_EQ(error.argument, c.argument);
    EXPECT_EQ(error.argument2, c.argument2);
  }
  LaunchDataError too_large{LaunchDataError::kSizeTooLarge, "4", "3"};
  EXPECT_EQ(LaunchDataErrorText(too_large),
            "Launch data size 4 is larger than the 3 bytes before the size trailer");
}

// A file of `size` bytes that are all zero but its last 8, the trailer: a
// sparse file, read without holding it.
class SparseFile : public RandomAccessFile {
 public:
  SparseFile(uint64_t size, int64_t trailer) : size_(size), trailer_(SizeTrailer(trailer)) {}
  bool Size(uint64_t* size) override {
    *size = size_;
    return true;
  }
  bool ReadAt(uint64_t offset, void* buffer, size_t size) override {
    // Compares by subtraction, since offset + size could wrap around for a large offset.
    if (offset > size_ || size > size_ - offset) return false;
    char* out = static_cast<char*>(buffer);
    for (size_t i = 0; i < size; ++i) {
      const uint64_t at = offset + i;
      // The last 8 bytes come from the trailer, whose index is the distance from the trailer's
      // start.
      out[i] = at >= size_ - 8 ? trailer_[at - (size_ - 8)] : '\0';
    }
    return true;
  }

 private:
  uint64_t size_;
  String trailer_;
};

// Both claimed sizes fit their files, so only the limit can refuse them. The first equals the room
// exactly, 8 TiB less the trailer; the second is one byte over the limit in a file with 8 bytes
// more room than the limit.
TEST(ReadLaunchBlock, ASizePastTheLimitIsRefusedBeforeAnyAllocation) {
  const uint64_t kTiB = uint64_t{1} << 40;
  const struct {
    uint64_t file_size;
    int64_t size;
  } cases[] = {
      {8 * kTiB, static_cast<int64_t>(8 * kTiB - 8)},
      {kMaxLaunchDataSize + 16, static_cast<int64_t>(kMaxLaunchDataSize) + 1},
  };
  for (const auto& c : cases) {
    SparseFile file(c.file_size, c.size);
    String block;
    LaunchDataError error;
    EXPECT_FALSE(ReadLaunchBlock(&file, &block, &error)) << c.size;
    EXPECT_EQ(error.kind, LaunchDataError::kSizeOverLimit);
    // The block is resized only after the checks, so an empty one shows that the refusal came
    // first.
    EXPECT_EQ(block.size(), 0u);
    EXPECT_EQ(LaunchDataErrorText(error), "Launch data size " + std::to_string(c.size) +
                                              " is larger than the 1073741824 bytes that launch data can have");
  }
}

// The claimed size equals the room before the trailer, 3 of 11 bytes, so the block starts at
// offset 0. A file this short is also below the 64 bytes of a DOS header.
TEST(ReadLaunchBlock, AWholeFileBlockIsAccepted) {
  MemoryFile file("a=1" + SizeTrailer(3));
  String block;
  LaunchDataError error;
  ASSERT_TRUE(ReadLaunchBlock(&file, &block, &error));
  EXPECT_EQ(block, "a=1");
}

// Writes low byte first, the order in which the reader puts the number together. It overwrites in
// place, so the string must already reach to at + 4.
void Put32(String* bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Where FakePe puts the fields a reader looks at (the directory count: PE32+).
constexpr size_t kOptionalHeaderSize = 0x80 + 4 + 16, kOptionalHeader = 0x80 + 24,
                 kDirectoryCount = kOptionalHeader + 108;

// A PE32+ image (PE32 with `pe32`) of `size` bytes (at least 512) whose
// security entry is {table, table_size}.
String FakePe(size_t size, uint32_t table, uint32_t table_size, bool pe32 = false) {
  // Zero-filled, so fields not set below read as 0, and so does a trailer looked for in an
  // untouched part.
  String pe(size, '\0');
  const size_t directories = kOptionalHeader + (pe32 ? 96 : 112);
  pe[0] = 'M';
  pe[1] = 'Z';
  // Points the DOS header at 0x80, where the signature goes; the offset constants above build on
  // the same place.
  Put32(&pe, 0x3C, 0x80);
  Put32(&pe, 0x80, 0x00004550);                         // "PE\0\0"
  // The fixed part plus sixteen 8-byte directory entries: 96 + 128 = 224 for PE32, 112 + 128 = 240
  // for PE32+.
  Put32(&pe, kOptionalHeaderSize, pe32 ? 224 : 240);
  Put32(&pe, kOptionalHeader, pe32 ? 0x10B : 0x20B);
  Put32(&pe, directories - 4, 16);                      // NumberOfRvaAndSizes
  Put32(&pe, directories + 4 * 8, table);               // security entry: file offset
  Put32(&pe, directories + 4 * 8 + 4, table_size);
  return pe;
}

// Takes its string by value, so each row changes one field of its own copy and the signed image
// stays intact for the others.
String With32(String bytes, size_t at, uint32_t v) {
  Put32(&bytes, at, v);
  return bytes;
}

// Each row alters one thing about a signed image. Offset 0xFFFFFFF0 plus 0x20 would wrap to 0x10
// in 32 bits, so that row needs the 64-bit sum. With the table at 500 the trailer fills 492 to
// 499, and its size of 600 exceeds the 492 bytes before it. With the table at 504 the trailer is
// all zero, which means no data.
TEST(ReadLaunchBlock, SignedImagesKeepTheTrailerBeforeTheCertificateTable) {
  // Three bytes of entry and five NULs make the 8-byte block that the trailer announces; the NULs
  // are part of what is read back.
  const String data = "a=1" + String(5, '\0') + SizeTrailer(8);  // 16 bytes
  const String certificate(24, 'C');
  // The image is 512 bytes and the data 16, so the table begins at 528, right behind the trailer,
  // and its 24 bytes end the file at 552.
  const uint32_t table = 512 + 16;
  const String signed_file = FakePe(512, table, static_cast<uint32_t>(certificate.size())) + data + certificate;
  // Each copy spoils one letter of "MZ", showing that both are checked.
  String not_mz = signed_file, not_mz_either = signed_file;
  not_mz[1] = 'X';
  not_mz_either[0] = 'X';
  // A file read as unsigned takes the certificate's last bytes for its
  // trailer, and they give a size larger than the file.
  const LaunchDataError::Kind kUnsigned = LaunchDataError::kSizeTooLarge;
  const struct {
    String bytes;
    bool ok;
    String block;
    LaunchDataError::Kind kind;
  } cases[] = {
      {FakePe(512, 0, 0) + data, true, String(data.substr(0, 8)), LaunchDataError::kNone},
      {signed_file, true, String(data.substr(0, 8)), LaunchDataError::kNone},
      {FakePe(512, table, 24, /*pe32=*/true) + data + certificate, true, String(data.substr(0, 8)), LaunchDataError::kNone},
      // Data appended after signing: its trailer is last again.
      {signed_file + "b=2" + SizeTrailer(3), true, "b=2", LaunchDataError::kNone},
      {FakePe(512, table, 4096) + data, false, "", LaunchDataError::kCertificateOutside},
      {FakePe(512, 0xFFFFFFF0u, 0x20) + data, false, "", LaunchDataError::kCertificateOutside},
      {FakePe(512, 4, 512 - 4), false, "", LaunchDataError::kFileTooShort},
      // A table right after room for a trailer: the file's first 8 bytes are
      // read as one.
      {FakePe(512, 8, 512 - 8), false, "", LaunchDataError::kSizeTooLarge},
      {FakePe(512, 504, 8), false, "", LaunchDataError::kNoData},
      {FakePe(512, 500, 12).replace(492, 8, SizeTrailer(600)), false, "", LaunchDataError::kSizeTooLarge},
      // A security entry only in an image that has one.
      {With32(signed_file, kOptionalHeaderSize, 112 + 5 * 8), true, String(data.substr(0, 8)), LaunchDataError::kNone},
      {With32(signed_file, kDirectoryCount, 5), true, String(data.substr(0, 8)), LaunchDataError::kNone},
      {With32(signed_file, kOptionalHeaderSize, 112 + 5 * 8 - 1), false, "", kUnsigned},
      {With32(signed_file, kDirectoryCount, 4), false, "", kUnsigned},
      {With32(signed_file, kOptionalHeader, 0x107), false, "", kUnsigned},
      {FakePe(512, 0, 512 + 16 + 24) + data + certificate, false, "", kUnsigned},
      {FakePe(512, table, 0) + data + certificate, false, "", kUnsigned},
      {not_mz, false, "", kUnsigned},
      {not_mz_either, false, "", kUnsigned},
  };
  for (const auto& c : cases) {
    MemoryFile file(c.bytes);
    String block;
    LaunchDataError error;
    EXPECT_EQ(ReadLaunchBlock(&file, &block, &error), c.ok) << (&c - cases);
    // The pointer difference is the row's index, which tells apart rows that expect the same
    // error.
    EXPECT_EQ(error.kind, c.kind) << (&c - cases);
    // A failed read promises nothing about the block, so only rows that succeed compare it.
    if (c.ok) EXPECT_EQ(block, c.block);
  }
}

// The image lengths leave different remainders: after 1021 bytes, 5 past a multiple of 8, the
// tail's length must leave 3. The entry must still come first in the tail, so padding can't stand
// before it.
TEST(LaunchDataWriter, PadsSoThatTheTrailerEndsOnAMultipleOfEight) {
  for (uint64_t image : {0u, 1u, 7u, 512u, 1021u}) {
    const String tail(launchdata::EncodeLaunchData({{"k", "v"}}, image));
    EXPECT_EQ((image + tail.size()) % 8, 0u);
    EXPECT_EQ(tail.substr(0, 4), String("k=v\0", 4));
  }
}

TEST(LaunchDataWriter, RoundTripsThroughTheReader) {
  // Values that careless parsing would damage: one with an equal sign, one of white space alone,
  // multi-byte UTF-8 and an empty one.
  const std::vector<launchdata::Entry> entries = {
      {"binary_type", "Python"}, {"eq", "a=b"}, {"ws", " \t\r\n"}, {"u", "\xC3\xA9\xF0\x9F\x98\x80"},
      {"empty", ""}};
  const String image = "MZ" + String(8, '\0');
  // The writer is told the image's length, because the padding depends on where the tail starts.
  MemoryFile file(image + launchdata::EncodeLaunchData(entries, image.size()));
  std::vector<launchdata::Entry> read;
  std::string error;
  ASSERT_TRUE(launchdata::DecodeLaunchData(&file, &read, &error)) << error;
  // Compares vectors, so the order of the entries must survive as well as their text.
  EXPECT_EQ(read, entries);
}

}  // namespace
}  // namespace wharf::launcher
