// The bare read of a file: ReadFile into one buffer, nothing else. The
// benchmark times it as a process, against the empty program, as it times
// the launcher.
//   read_file FILE
#include <windows.h>

#include <vector>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  HANDLE h = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  LARGE_INTEGER size;
  GetFileSizeEx(h, &size);
  std::vector<char> bytes(static_cast<size_t>(size.QuadPart));
  size_t done = 0;
  DWORD n = 0;
  while (done < bytes.size() &&
         ReadFile(h, bytes.data() + done, static_cast<DWORD>(bytes.size() - done > (1u << 30) ? 1u << 30 : bytes.size() - done),
                  &n, nullptr) &&
         n > 0) {
    done += n;
  }
  CloseHandle(h);
  return done == bytes.size() ? 0 : 1;
}
