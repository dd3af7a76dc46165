// A user32.dll to plant beside a program: loaded, it leaves a marker file at
// the path PLANTED_MARKER names. A program that loads user32 from the
// system directory alone never loads it (test/planted_dll_test.sh).
#define MessageBoxW SystemsMessageBoxW  // this file defines the one it exports
#include <windows.h>
#undef MessageBoxW

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t path[1024];
  const DWORD n = GetEnvironmentVariableW(L"PLANTED_MARKER", path, 1024);
  if (n == 0 || n >= 1024) return TRUE;
  HANDLE marker = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
  return TRUE;
}

// What a caller would look up: it answers at once, as if the box were closed.
extern "C" __declspec(dllexport) int WINAPI MessageBoxW(HWND, LPCWSTR, LPCWSTR, UINT) { return 1; }
