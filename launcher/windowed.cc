#include "launcher/windowed.h"

#include <cstdlib>

#include "launcher/windowed_testing.h"
#include "src/main/cpp/util/console_output.h"
#include "src/main/cpp/util/windows_h.h"
#include "src/main/cpp/util/portable/owned_string.h"

namespace wharf::launcher {
namespace {

bool g_windowed = false;
WString* g_title = nullptr;
WString* g_kept = nullptr;  // alive until the process ends
bool g_kept_error = false;

void Keep(cobalt_util::StdStream stream, std::wstring_view text) {
  g_kept->append(text);
  if (stream == cobalt_util::StdStream::kError) g_kept_error = true;
}

// user32 is loaded only to show a box: every other launch is spared it (and
// gdi32 and the rest it brings).
void SystemMessageBox(const WString& title, const WString& text, bool error) {
  using MessageBoxWFn = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);
  // From the system directory only: never a copy planted beside the launcher
  // or in the working directory.
  HMODULE user32 = ::LoadLibraryExW(L"user32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (user32 == nullptr) return;
  const auto message_box = reinterpret_cast<MessageBoxWFn>(
      reinterpret_cast<void*>(::GetProcAddress(user32, "MessageBoxW")));
  if (message_box != nullptr) {
    message_box(nullptr, text.c_str(), title.c_str(), MB_OK | MB_SETFOREGROUND | (error ? MB_ICONERROR : MB_ICONINFORMATION));
  }
}

int __cdecl ShowKeptTextAtExit() {
  ShowKeptTextWith(SystemMessageBox);
  return 0;
}

}  // namespace

void ShowUnwrittenTextInAMessageBox(const WString& title) {
  if (g_windowed) {
    *g_title = title;
    return;
  }
  g_windowed = true;
  g_title = new WString(title);
  g_kept = new WString();
  cobalt_util::SetStdTextFallback(Keep);
  // The runtime's own exit table (what atexit uses): exit() runs it, with the
  // launcher's own entry as with the runtime's start-up code.
  _onexit(ShowKeptTextAtExit);
}

bool IsWindowed() { return g_windowed; }

void ShowKeptTextWith(MessageBoxFn message_box) {
  if (g_kept == nullptr || g_kept->empty()) return;
  WString text = std::move(*g_kept);
  g_kept->clear();
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
  message_box(*g_title, text, g_kept_error);
  g_kept_error = false;
}

}  // namespace wharf::launcher
