// Benchmarks of the launcher, run inside one Wine session: start-up overhead,
// the MANIFEST at scale, a long Java class path, and the file size. Programs
// that are compared run interleaved (A B A B ...) and the figures are
// medians, since this machine is noisy. Prints one row per case with its
// goal; nothing here fails on a goal.
//   bench.exe DIR LAUNCHER PROBE EMPTY SPAWN READ_FILE FLOOR [RUNS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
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

// Runs the programs `runs` rounds after one warm-up round, each round in an
// order of its own (a fixed order would favour whoever follows a slow case),
// resting a little after a heavy program so that the next start is not
// slowed by its teardown; returns each program's times.
std::vector<std::vector<double>> Interleave(const std::vector<std::function<double()>>& programs, int runs,
                                            const std::vector<bool>& heavy = {}) {
  for (const auto& p : programs) p();
  std::vector<std::vector<double>> times(programs.size());
  std::vector<size_t> order(programs.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::mt19937 shuffle(20261221);
  for (int i = 0; i < runs; ++i) {
    std::shuffle(order.begin(), order.end(), shuffle);
    for (size_t k : order) {
      times[k].push_back(programs[k]());
      if (k < heavy.size() && heavy[k]) Sleep(100);
    }
  }
  return times;
}

struct Spread {
  double q1, median, q3;
};

// The quartiles of a sample (linear interpolation between ranks).
Spread Quartiles(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const auto at = [&v](double q) {
    const double pos = q * static_cast<double>(v.size() - 1);
    const size_t lo = static_cast<size_t>(pos);
    const size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (pos - static_cast<double>(lo)) * (v[hi] - v[lo]);
  };
  return {at(0.25), at(0.5), at(0.75)};
}

// f(round) for each round.
std::vector<double> PerRound(size_t rounds, const std::function<double(size_t)>& f) {
  std::vector<double> out;
  for (size_t i = 0; i < rounds; ++i) out.push_back(f(i));
  return out;
}

std::string Show(const Spread& s, const char* format) {
  char text[128];
  std::snprintf(text, sizeof(text), format, s.median, s.q1, s.q3);
  return text;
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
  if (argc < 8) {
    std::fprintf(stderr, "usage: bench DIR LAUNCHER PROBE EMPTY SPAWN READ_FILE FLOOR [RUNS [BASELINE]]\n");
    return 2;
  }
  const std::wstring dir = argv[1], launcher = argv[2], probe = argv[3], empty = argv[4], spawn = argv[5],
                     read_file = argv[6], floor = argv[7];
  const int runs = argc > 8 ? _wtoi(argv[8]) : 50;
  const std::wstring baseline = argc > 9 ? argv[9] : L"";  // another build's launcher, to compare with
  const std::wstring python = dir + L"\\python.exe";
  CopyFileW(probe.c_str(), python.c_str(), FALSE);
  // A target that names its interpreter "python" finds it here, first on PATH.
  wchar_t old_path[32768] = L"";
  GetEnvironmentVariableW(L"PATH", old_path, 32768);
  SetEnvironmentVariableW(L"PATH", (dir + L";" + old_path).c_str());

  // A Python target's launch data, with `python` as its interpreter.
  const auto python_target = [](const std::string& python_bin) -> std::vector<wharf::launchdata::Entry> {
    return {{"binary_type", "Python"}, {"workspace_name", "bench_ws"}, {"symlink_runfiles_enabled", "0"},
            {"python_bin_path", python_bin}, {"python_file_short_path", "app.py"}};
  };

  std::printf("| case | median [quartiles] | goal |\n|---|---|---|\n");
  const char* kRatio = "%.3f [%.3f, %.3f]";
  const char* kMs = "%.1f ms [%.1f, %.1f]";

  // Start-up: a Python target with a 10-line MANIFEST, through the launcher.
  const std::wstring app = dir + L"\\app.exe";
  WriteTarget(launcher, app, python_target(ToUtf8(python)));
  WriteAll(dir + L"\\app.exe.runfiles_manifest", ManifestOfLines(10, dir));
  auto st = Interleave({[&] { return TimeRun(Quoted(app)); },
                        [&] { return TimeRun(Quoted(python) + L" app.py"); },
                        [&] { return TimeRun(Quoted(empty)); },
                        [&] { return TimeRun(Quoted(spawn) + L" " + Quoted(python) + L" app.py"); }},
                       runs);
  std::printf("| start-up: launcher -> probe, over probe + empty program | %s (launcher %.1f ms) | <= 1.05 |\n",
              Show(Quartiles(PerRound(runs, [&](size_t i) { return st[0][i] / (st[1][i] + st[2][i]); })), kRatio).c_str(),
              1e3 * Median(st[0]));
  std::printf("| start-up: launcher -> probe, over a bare parent (CreateProcessW + wait) -> probe | %s | (reference) |\n",
              Show(Quartiles(PerRound(runs, [&](size_t i) { return st[0][i] / st[3][i]; })), kRatio).c_str());

  // Own work: print-only mode, MANIFESTs of growing size. Each figure is a
  // paired difference per round: the launcher with the MANIFEST minus the
  // launcher without one; the bare read and the floor minus the empty program.
  auto print_target = [&](size_t lines) {
    const std::wstring target = dir + L"\\print" + std::to_wstring(lines) + L".exe";
    WriteTarget(launcher, target, python_target("python"));
    const std::wstring manifest = target + L".runfiles_manifest";
    if (lines == 0) {
      DeleteFileW(manifest.c_str());
      return std::make_pair(target, 0.0);
    }
    const std::string text = ManifestOfLines(lines, dir);
    WriteAll(manifest, text);
    return std::make_pair(target, static_cast<double>(text.size()));
  };
  const std::wstring print0 = print_target(0).first;
  auto own0 = Interleave({[&] { return TimeRun(Quoted(print0) + L" --print_launcher_command"); },
                          [&] { return TimeRun(Quoted(empty)); }},
                         runs);
  std::printf("| own work, no MANIFEST: launcher over empty program | %s | <= 1.05 |\n",
              Show(Quartiles(PerRound(runs, [&](size_t i) { return own0[0][i] / own0[1][i]; })), kRatio).c_str());
  for (size_t lines : {10000u, 100000u, 1000000u, 3000000u}) {
    const auto [target, bytes] = print_target(lines);
    const std::wstring manifest = target + L".runfiles_manifest";
    const bool heavy = lines >= 1000000;
    const int n = heavy ? std::max(5, runs / 5) : runs;
    auto t = Interleave({[&] { return TimeRun(Quoted(target) + L" --print_launcher_command"); },
                         [&] { return TimeRun(Quoted(print0) + L" --print_launcher_command"); },
                         [&] { return TimeRun(Quoted(empty)); },
                         [&] { return TimeRun(Quoted(read_file) + L" " + Quoted(manifest)); },
                         [&] { return TimeRun(Quoted(floor) + L" " + Quoted(manifest)); }},
                        n, {heavy, false, false, heavy, heavy});
    const Spread own = Quartiles(PerRound(n, [&](size_t i) { return 1e3 * (t[0][i] - t[1][i]); }));
    const Spread read = Quartiles(PerRound(n, [&](size_t i) { return 1e3 * (t[3][i] - t[2][i]); }));
    const Spread floor_ms = Quartiles(PerRound(n, [&](size_t i) { return 1e3 * (t[4][i] - t[2][i]); }));
    const Spread over_floor =
        Quartiles(PerRound(n, [&](size_t i) { return (t[0][i] - t[1][i]) / (t[4][i] - t[2][i]); }));
    std::printf("| MANIFEST %zu lines (%.0f MB): own work %s, %.1f ms per 100,000 lines; bare read %.1f ms; "
                "floor %.1f ms | over the floor %s | %s |\n",
                lines, bytes / 1e6, Show(own, kMs).c_str(), own.median * 100000.0 / static_cast<double>(lines),
                read.median, floor_ms.median, Show(over_floor, kRatio).c_str(),
                lines == 1000000 ? "<= 1.25 over the floor" : "linear from 100,000 lines");
    if (lines > 1000000) DeleteFileW(manifest.c_str());  // the peak-memory runs keep the others
  }

  // Java: 2,000 class-path entries (a classpath jar) against 10, with an
  // empty program as java.
  const std::wstring java = dir + L"\\java.exe";
  CopyFileW(empty.c_str(), java.c_str(), FALSE);  // the launcher's own cost, not a stand-in's
  auto java_target = [&](const std::wstring& path, int entries) {
    std::string cp;
    for (int i = 0; i < entries; ++i) cp += (i ? ";" : "") + std::string("lib/dependency_") + std::to_string(i) + ".jar";
    WriteTarget(launcher, path,
                {{"binary_type", "Java"}, {"workspace_name", "bench_ws"}, {"symlink_runfiles_enabled", "0"},
                 {"java_bin_path", ToUtf8(java)}, {"java_start_class", "Main"},
                 {"classpath", cp}, {"jvm_flags", ""}});
  };
  // The entries exist, as those of a built target do.
  CreateDirectoryW((dir + L"\\long.exe.runfiles").c_str(), nullptr);
  CreateDirectoryW((dir + L"\\long.exe.runfiles\\bench_ws").c_str(), nullptr);
  CreateDirectoryW((dir + L"\\long.exe.runfiles\\bench_ws\\lib").c_str(), nullptr);
  for (int i = 0; i < 2000; ++i) {
    WriteAll(dir + L"\\long.exe.runfiles\\bench_ws\\lib\\dependency_" + std::to_wstring(i) + L".jar", "PK");
  }
  java_target(dir + L"\\long.exe", 2000);
  java_target(dir + L"\\short.exe", 10);
  const int jn = std::max(10, runs / 2);
  auto jt = Interleave({[&] { return TimeRun(Quoted(dir + L"\\long.exe")); },
                        [&] { return TimeRun(Quoted(dir + L"\\short.exe")); }},
                       jn);
  std::printf("| Java, 2,000 entries (classpath jar) over 10 | %s (%.1f ms vs %.1f ms) | <= 1.10 |\n",
              Show(Quartiles(PerRound(jn, [&](size_t i) { return jt[0][i] / jt[1][i]; })), kRatio).c_str(),
              1e3 * Median(jt[0]), 1e3 * Median(jt[1]));

  // This build against another, paired round by round in one run: the same
  // targets made from each launcher.
  if (!baseline.empty()) {
    const std::wstring old_app = dir + L"\\old_app.exe", old_print = dir + L"\\old_print0.exe";
    WriteTarget(baseline, old_app, python_target(ToUtf8(python)));
    CopyFileW((dir + L"\\app.exe.runfiles_manifest").c_str(), (old_app + L".runfiles_manifest").c_str(), FALSE);
    WriteTarget(baseline, old_print, python_target("python"));
    auto bt = Interleave({[&] { return TimeRun(Quoted(app)); }, [&] { return TimeRun(Quoted(old_app)); },
                          [&] { return TimeRun(Quoted(print0) + L" --print_launcher_command"); },
                          [&] { return TimeRun(Quoted(old_print) + L" --print_launcher_command"); }},
                         runs);
    std::printf("| this build over the baseline: launcher -> probe | %s (%.1f ms vs %.1f ms) | (comparison) |\n",
                Show(Quartiles(PerRound(runs, [&](size_t i) { return bt[0][i] / bt[1][i]; })), kRatio).c_str(),
                1e3 * Median(bt[0]), 1e3 * Median(bt[1]));
    std::printf("| this build over the baseline: own work, no MANIFEST | %s (%.1f ms vs %.1f ms) | (comparison) |\n",
                Show(Quartiles(PerRound(runs, [&](size_t i) { return bt[2][i] / bt[3][i]; })), kRatio).c_str(),
                1e3 * Median(bt[2]), 1e3 * Median(bt[3]));
    // The 1,000,000-line MANIFEST the rows above left, read by each build.
    const std::wstring big = dir + L"\\print1000000.exe", old_big = dir + L"\\old_print1000000.exe";
    WriteTarget(baseline, old_big, python_target("python"));
    CopyFileW((big + L".runfiles_manifest").c_str(), (old_big + L".runfiles_manifest").c_str(), FALSE);
    const int n = std::max(5, runs / 5);
    auto mt = Interleave({[&] { return TimeRun(Quoted(big) + L" --print_launcher_command"); },
                          [&] { return TimeRun(Quoted(old_big) + L" --print_launcher_command"); }},
                         n, {true, true});
    std::printf("| this build over the baseline: MANIFEST 1000000 lines | %s (%.1f ms vs %.1f ms) | (comparison) |\n",
                Show(Quartiles(PerRound(n, [&](size_t i) { return mt[0][i] / mt[1][i]; })), kRatio).c_str(),
                1e3 * Median(mt[0]), 1e3 * Median(mt[1]));
    DeleteFileW((old_big + L".runfiles_manifest").c_str());
  }

  WIN32_FILE_ATTRIBUTE_DATA data;
  GetFileAttributesExW(launcher.c_str(), GetFileExInfoStandard, &data);
  std::printf("| size of launcher.exe (stripped) | %lu bytes | <= 69632 (release gate 69632) |\n", data.nFileSizeLow);
  return 0;
}
