// The launchers' process entry, in place of the C runtime's start-up code
// (linked with -nostdlib and this function as the image's entry).
//
// msvcrt.dll sets itself up when it is loaded: the heap, the environment and
// the exit machinery are ready before any code of ours runs. The launcher has
// no static constructors, no thread-local data, no floating point and reads
// no data from a DLL directly, so the start-up code's other work (constructor
// tables, TLS callbacks, pseudo-relocations, the FPU and matherr set-up, an
// unhandled-exception filter) has nothing to do. What stays: the wide command
// line split exactly as the runtime splits it for wmain, and the exit code
// handed to exit(), which runs the runtime's exit table (what atexit and
// _onexit register) and passes the code whole to ExitProcess.
//
// Nothing here would run a static constructor: the launchers' globals are
// constant-initialised, and a local static with a destructor is made with new
// (never destroyed, nothing to register).
#include <cstdlib>

extern "C" {
int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int expand_wildcards,
                   void* startup_info);
}

int wmain(int argc, wchar_t** argv);

#ifdef __clang__
// Zig has the linker keep the thread-local storage index whatever is linked;
// the launchers have no thread-local data, so this is all of it.
extern "C" unsigned long _tls_index = 0;
#endif

extern "C" [[noreturn]] void LauncherProcessEntry() {
  int argc = 0;
  wchar_t** argv = nullptr;
  wchar_t** env = nullptr;
  int startup_info = 0;  // _startupinfo: a new-mode flag only
  if (__wgetmainargs(&argc, &argv, &env, 0, &startup_info) < 0) std::exit(1);
  std::exit(wmain(argc, argv));
}
