// Benchmarks of the launcher, run inside one Wine session: start-up overhead,
// the MANIFEST at scale, a long Java class path, and the file size. Programs
// that are compared run interleaved (A B A B ...) and the figures are
// medians, since this machine is noisy. Prints one row per case with its
// goal; nothing here fails on a goal.
//   bench.exe DIR LAUNCHER PROBE EMPTY SPAWN [RUNS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/launchdata/launchdata_lib.h"

namespace {

std::string ToUtf8(const std::wstring& w) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
  return s;
}

std::string ReadAll(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  LARGE_INTEGER size;
  GetFileSizeEx(h, &size);
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  DWORD n = 0;
  size_t done = 0;
  while (done < bytes.size() &&
         ReadFile(h, &bytes[done], static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 30)), &n,
                  nullptr) &&
         n > 0) {
    done += n;
  }
  CloseHandle(h);
  return bytes;
}

void WriteAll(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  size_t done = 0;
  DWORD n = 0;
  while (done < bytes.size() &&
         WriteFile(h, bytes.data() + done, static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 30)),
                   &n, nullptr)) {
    done += n;
  }
  CloseHandle(h);
}

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Seconds from CreateProcessW to the end of the wait; output goes to NUL.
double TimeRun(const std::wstring& command_line) {
  SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
  HANDLE null = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                            OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = si.hStdOutput = si.hStdError = null;
  PROCESS_INFORMATION pi = {};
  std::wstring line = command_line;
  const double start = Now();
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    std::fprintf(stderr, "cannot start %s\n", ToUtf8(command_line).c_str());
    std::exit(2);
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  const double elapsed = Now() - start;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  CloseHandle(null);
  return elapsed;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs the programs interleaved, `runs` times each after one warm-up round;
// returns each program's times.
std::vector<std::vector<double>> Interleave(const std::vector<std::function<double()>>& programs, int runs) {
  for (const auto& p : programs) p();
  std::vector<std::vector<double>> times(programs.size());
  for (int i = 0; i < runs; ++i) {
    for (size_t k = 0; k < programs.size(); ++k) times[k].push_back(programs[k]());
  }
  return times;
}

// The median of the paired ratios a[i] / b[i].
double MedianRatio(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> r;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) r.push_back(a[i] / b[i]);
  return Median(r);
}

std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

void WriteTarget(const std::wstring& launcher, const std::wstring& path,
                 const std::vector<wharf::launchdata::Entry>& entries) {
  const std::string image = ReadAll(launcher);
  WriteAll(path, image + wharf::launchdata::EncodeLaunchData(entries, image.size()));
}

}  // namespace

namespace {

std::string ManifestOfLines(size_t lines, const std::wstring& real_file) {
  std::string out;
  out.reserve(lines * 192);
  const std::string real = ToUtf8(real_file);
  char key[128];
  for (size_t i = 0; i < lines; ++i) {
    std::snprintf(key, sizeof(key), "bench_ws/third_party/library_%06zu/src/module_%06zu/file.py ", i / 100, i);
    out += key;
    out += real;
    out += "/data/some/deeper/directory/structure/for/realism/";
    std::snprintf(key, sizeof(key), "%06zu.py\n", i);
    out += key;
  }
  // The target's main file comes last.
  out += "bench_ws/app.py " + real + "/app.py\n";
  return out;
}

}  // namespace



int wmain(int argc, wchar_t** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: bench DIR LAUNCHER PROBE EMPTY SPAWN [RUNS]\n");
    return 2;
  }
  const std::wstring dir = argv[1], launcher = argv[2], probe = argv[3], empty = argv[4], spawn = argv[5];
  const int runs = argc > 6 ? _wtoi(argv[6]) : 50;
  const std::wstring python = dir + L"\\python.exe";
  CopyFileW(probe.c_str(), python.c_str(), FALSE);

  std::printf("| case | figure | goal |\n|---|---|---|\n");

  // Start-up: a Python target with a 10-line MANIFEST, through the launcher.
  const std::wstring app = dir + L"\\app.exe";
  WriteTarget(launcher, app,
              {{"binary_type", "Python"}, {"workspace_name", "bench_ws"}, {"symlink_runfiles_enabled", "0"},
               {"python_bin_path", ToUtf8(python)}, {"python_file_short_path", "app.py"}});
  WriteAll(dir + L"\\app.exe.runfiles_manifest", ManifestOfLines(10, dir));
  auto start_times = Interleave({[&] { return TimeRun(Quoted(app)); },
                                 [&] { return TimeRun(Quoted(python) + L" app.py"); },
                                 [&] { return TimeRun(Quoted(empty)); },
                                 [&] { return TimeRun(Quoted(spawn) + L" " + Quoted(python) + L" app.py"); }},
                                runs);
  std::vector<double> ratios, spawn_ratios;
  for (int i = 0; i < runs; ++i) {
    ratios.push_back(start_times[0][i] / (start_times[1][i] + start_times[2][i]));
    spawn_ratios.push_back(start_times[0][i] / start_times[3][i]);
  }
  std::printf("| start-up: launcher -> probe | %.1f ms (probe %.1f ms, empty %.1f ms); ratio %.3f | <= 1.05 |\n",
              1e3 * Median(start_times[0]), 1e3 * Median(start_times[1]), 1e3 * Median(start_times[2]),
              Median(ratios));
  std::printf("| start-up against a bare parent (CreateProcessW + wait) -> probe | %.1f ms vs %.1f ms; ratio %.3f | "
              "(reference) |\n",
              1e3 * Median(start_times[0]), 1e3 * Median(start_times[3]), Median(spawn_ratios));

  // Own work: print-only mode, MANIFESTs of growing size, against an empty program.
  for (size_t lines : {0u, 10000u, 100000u, 1000000u}) {
    const std::wstring target = dir + L"\\print" + std::to_wstring(lines) + L".exe";
    WriteTarget(launcher, target,
                {{"binary_type", "Python"}, {"workspace_name", "bench_ws"}, {"symlink_runfiles_enabled", "0"},
                 {"python_bin_path", "python"}, {"python_file_short_path", "app.py"}});
    const std::wstring manifest = target + L".runfiles_manifest";
    double bytes = 0;
    if (lines == 0) {
      DeleteFileW(manifest.c_str());
    } else {
      const std::string text = ManifestOfLines(lines, dir);
      WriteAll(manifest, text);
      bytes = static_cast<double>(text.size());
    }
    const int n = lines >= 1000000 ? std::max(5, runs / 5) : runs;
    auto t = Interleave({[&] { return TimeRun(Quoted(target) + L" --print_launcher_command"); },
                         [&] { return TimeRun(Quoted(empty)); },
                         [&] {
                           if (lines == 0) return 0.0;
                           const double s = Now();
                           std::string content = ReadAll(manifest);
                           return Now() - s + 0 * content.size();
                         }},
                        n);
    std::vector<double> over;
    for (int i = 0; i < n; ++i) over.push_back(t[0][i] / t[1][i]);
    const double own = Median(t[0]) - Median(t[1]);
    if (lines == 0) {
      std::printf("| own work, no MANIFEST | %.1f ms vs empty %.1f ms; ratio %.3f | <= 1.05 |\n",
                  1e3 * Median(t[0]), 1e3 * Median(t[1]), Median(over));
    } else {
      std::printf("| own work, MANIFEST %zu lines (%.0f MB) | %.1f ms over empty; %.0f MB/s (bare read %.0f MB/s) | "
                  ">= 1/2 of bare read at 1M lines |\n",
                  lines, bytes / 1e6, 1e3 * own, bytes / 1e6 / std::max(own, 1e-6),
                  bytes / 1e6 / std::max(Median(t[2]), 1e-6));
    }
  }

  // Java: 2,000 class-path entries (a classpath jar) against 10.
  const std::wstring java = dir + L"\\java.exe";
  CopyFileW(probe.c_str(), java.c_str(), FALSE);
  auto java_target = [&](const std::wstring& path, int entries) {
    std::string cp;
    for (int i = 0; i < entries; ++i) cp += (i ? ";" : "") + std::string("lib/dependency_") + std::to_string(i) + ".jar";
    WriteTarget(launcher, path,
                {{"binary_type", "Java"}, {"workspace_name", "bench_ws"}, {"symlink_runfiles_enabled", "0"},
                 {"java_bin_path", ToUtf8(java)}, {"java_start_class", "Main"},
                 {"classpath", cp}, {"jvm_flags", ""}});
  };
  java_target(dir + L"\\long.exe", 2000);
  java_target(dir + L"\\short.exe", 10);
  auto jt = Interleave({[&] { return TimeRun(Quoted(dir + L"\\long.exe")); },
                        [&] { return TimeRun(Quoted(dir + L"\\short.exe")); }},
                       std::max(10, runs / 2));
  std::printf("| Java, 2,000 entries (classpath jar) vs 10 | %.1f ms vs %.1f ms; ratio %.3f | <= 1.10 |\n",
              1e3 * Median(jt[0]), 1e3 * Median(jt[1]), MedianRatio(jt[0], jt[1]));

  WIN32_FILE_ATTRIBUTE_DATA data;
  GetFileAttributesExW(launcher.c_str(), GetFileExInfoStandard, &data);
  std::printf("| size of launcher.exe (stripped) | %lu bytes | <= 131072 |\n", data.nFileSizeLow);
  return 0;
}
