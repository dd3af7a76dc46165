// The Linux file access of launchdata with its system calls as parameters.
#ifndef WHARF_TOOLS_LAUNCHDATA_FILE_IO_TESTING_H_
#define WHARF_TOOLS_LAUNCHDATA_FILE_IO_TESTING_H_

#include <cstdint>
#include <string>

namespace wharf::launchdata {

/// WriteFileAtomically with `close_file` in place of close(2).
bool WriteFileAtomicallyWith(const std::string& path, const std::string& bytes, uint32_t mode,
                             std::string* error, int (*close_file)(int));

}  // namespace wharf::launchdata

#endif  // WHARF_TOOLS_LAUNCHDATA_FILE_IO_TESTING_H_
