// A reader for the one-entry ZIP archives the launcher writes, written from
// the ZIP format's description and nothing of the launcher's: it checks
// every field a JVM relies on. Portable code.
#ifndef WHARF_TEST_ZIP_READER_H_
#define WHARF_TEST_ZIP_READER_H_

#include <string>

namespace wharf::testing {

/// Reads a stored-only archive whose single entry is `name`: true with the
/// entry's bytes in `content` if the end record, the central directory and
/// the local header agree and the CRC-32 (computed bit by bit) matches;
/// otherwise false with the first problem in `problem`.
bool ReadSingleEntryZip(const std::string& archive, std::string* name, std::string* content,
                        std::string* problem);

}  // namespace wharf::testing

#endif  // WHARF_TEST_ZIP_READER_H_
