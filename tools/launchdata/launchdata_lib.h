// Writing and reading launch data: the library behind the `launchdata`
// command, also linked by the Windows tests. Portable code.
#ifndef WHARF_TOOLS_LAUNCHDATA_LIB_H_
#define WHARF_TOOLS_LAUNCHDATA_LIB_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "launcher/portable/launch_data.h"
#include "launcher/portable/names.h"

namespace wharf::launchdata {

using Entry = std::pair<std::string, std::string>;

/// Splits "KEY=VALUE" arguments at their first "="; false with a message for
/// an argument without "=", an empty key or a key given twice.
bool ParseAssignments(const std::vector<std::string>& arguments, std::vector<Entry>* entries,
                      std::string* error);

/// Refuses (false, with a message naming the key) entries that every
/// launcher would reject when the copy runs: none at all, a `binary_type`
/// other than "Python", "Bash" and "Java", or a key that the launcher of
/// that type always requires. `warnings` gets a line for each key that no
/// launcher reads.
bool CheckLaunchEntries(const std::vector<Entry>& entries, std::string* error, std::vector<std::string>* warnings);

/// Every launch-data key (launcher/portable/names.h): KEY, binary type ("all"
/// for every one), need (always, conditional and when, optional, unread)
/// and meaning, a tab-separated line each; or, with `json`, an array of
/// objects with those fields.
std::string LaunchKeysTable(bool json);

/// Why `image` cannot take launch data (it carries some already, or a code
/// signature that appending would break); empty if it can.
std::string LauncherImageProblem(const std::string& image);

/// The entries as one JSON object, keys in order, values as JSON strings;
/// false with a message for an entry that is not UTF-8.
bool EntriesAsJson(const std::vector<Entry>& entries, std::string* json, std::string* error);

/// The block (each entry "KEY=VALUE" and one NUL, then NULs up to a multiple
/// of 8 bytes counted from the start of the file) followed by the 8-byte
/// little-endian size trailer, ready to append to a launcher copy of
/// `launcher_size` bytes. Ending on a multiple of 8, the copy can be signed
/// without padding between the trailer and the certificate table.
std::string EncodeLaunchData(const std::vector<Entry>& entries, uint64_t launcher_size);

/// The version a launcher's version resource names ("0.2.0": its fixed file
/// version, the fourth number only when it is not 0), read from the first
/// MiB of `file`; false for a file that is not a program with one.
bool LauncherVersion(launcher::RandomAccessFile* file, std::string* version);

/// The entries of the launch data at the end of `file`, in block order; false
/// with the launcher's own reason.
bool DecodeLaunchData(launcher::RandomAccessFile* file, std::vector<Entry>* entries,
                      std::string* error);

}  // namespace wharf::launchdata

#endif  // WHARF_TOOLS_LAUNCHDATA_LIB_H_
