// Starts a program with no standard handles at all, as Explorer does, waits
// a minute at most and exits with its status; or, with "load", loads
// user32.dll by the default search, as a program that forgot the system
// directory would (test/planted_dll_test.sh).
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && lstrcmpW(argv[1], L"load") == 0) return LoadLibraryW(L"user32.dll") != nullptr ? 0 : 1;
  if (argc != 3 || lstrcmpW(argv[1], L"start") != 0) return 2;
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;  // and every handle null
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(argv[2], nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 3;
  if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) return 4;
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  return static_cast<int>(code);
}
