// The entry for toolchains without a wide entry point (clang's through Zig
// ignores -municode): the C runtime splits the command line exactly as it
// does for wmain, and hands the wide arguments over.
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int expand_wildcards,
                              void* startup_info);

int wmain(int argc, wchar_t** argv);

int main() {
  int argc = 0;
  wchar_t** argv = nullptr;
  wchar_t** env = nullptr;
  int startup_info = 0;  // _startupinfo: a new-mode flag only
  if (__wgetmainargs(&argc, &argv, &env, 0, &startup_info) < 0) return 1;
  return wmain(argc, argv);
}
