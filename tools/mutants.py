#!/usr/bin/env python3
"""Which small changes to the code no test notices.

Makes one mutant per comparison, logical operator, +1/-1, true/false and
negation in the given sources (default: the portable code), builds each in a
copy of the tree and runs the tests; prints the mutants every test passed.
A survivor is a test to write, or a change that cannot be seen (a bound that
only reads the terminating NUL, a different but equally good hash).

    tools/mutants.py [--wine] [--e2e] [--jobs N] [FILE...]

Natively it runs the portable, MANIFEST-size and launchdata tests (the MANIFEST
past 4 GiB costs about 5 s a mutant: a quarter of an hour for the portable code
on six jobs). --wine builds with mingw and runs the Windows unit tests under
Wine instead, --e2e the end-to-end tests as well (for the Win32 shell: about
15 s a mutant on six jobs). None of them runs the suites ctest alone starts
(the windowed launcher's, the real JDK's, the guide's examples): run ctest on
a survivor before writing a test for it. The copies live in build/mutants.
"""
import argparse
import os
import queue
import re
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OPERATORS = [(r' < ', ' <= '), (r' <= ', ' < '), (r' > ', ' >= '), (r' >= ', ' > '), (r' == ', ' != '),
             (r' != ', ' == '), (r' && ', ' || '), (r' \|\| ', ' && '), (r'\+ 1\b', '- 1'), (r'- 1\b', '+ 1'),
             (r'\btrue\b', 'false'), (r'\bfalse\b', 'true'), (r'\(!', '('), (r'\+\+', '--')]


def mutants_of(path):
    lines = open(os.path.join(ROOT, path)).read().split('\n')
    for number, line in enumerate(lines):
        text = line.strip()
        if not text or text.startswith(('//', '#', '*')):
            continue
        # Literals and comments blanked, so that no mutant lands in them.
        code = re.sub(r'"(\\.|[^"\\])*"', lambda m: 'x' * len(m.group(0)), line)
        code = re.sub(r"'(\\.|[^'\\])*'", lambda m: 'x' * len(m.group(0)), code)
        if '//' in code:
            code = code[:code.index('//')]
        for pattern, replacement in OPERATORS:
            if pattern in (r' < ', r' > ') and re.search(r'template|<\w+>|->', code):
                continue  # template brackets and arrows are no comparisons
            for m in re.finditer(pattern, code):
                yield path, number, line[:m.start()] + replacement + line[m.end():]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--wine', action='store_true')
    parser.add_argument('--e2e', action='store_true')
    parser.add_argument('--jobs', type=int, default=max(1, min(6, (os.cpu_count() or 2) // 2)))
    parser.add_argument('files', nargs='*')
    args = parser.parse_args()
    tracked = subprocess.run(['git', 'ls-files'], cwd=ROOT, capture_output=True, text=True, check=True).stdout.split()
    files = args.files or [f for f in tracked if '/portable/' in f and f.endswith('.cc') and not f.endswith('_test.cc')]
    mutants = [m for f in files for m in mutants_of(f)]
    wine = args.wine or args.e2e
    if wine:
        targets = ['unit_tests'] + (['e2e_tests'] if args.e2e else [])
        runs = [['wine', 'test/unit_tests.exe']] + ([['wine', 'test/e2e_tests.exe', '--gtest_filter=-ReleaseGates.*']]
                                                    if args.e2e else [])
        configure = ['-DCMAKE_TOOLCHAIN_FILE={src}/cmake/mingw-w64-x86_64.cmake',
                     f'-DLAUNCHDATA_TOOL={ROOT}/build/native/launchdata', f'-DWHARF_ARM64_DIR={ROOT}/build/arm64']
    else:
        targets = ['portable_tests', 'native_tests', 'manifest_size_tests']
        runs = [['test/native/portable_tests'], ['test/native/native_tests'], ['test/native/manifest_size_tests']]
        configure = []
    env = dict(os.environ, WINEPREFIX=os.path.join(ROOT, 'build/wineprefix'), WINEDEBUG='-all',
               WINEDLLOVERRIDES='mscoree,mshtml=')
    work = os.path.join(ROOT, 'build/mutants')
    print(f'{len(mutants)} mutants in {len(files)} files, {args.jobs} jobs', flush=True)

    slots = queue.Queue()
    for k in range(args.jobs):
        src, build = f'{work}/src{k}', f'{work}/{"win" if wine else "native"}{k}'
        for f in tracked:
            # A run stopped halfway leaves a mutant behind: what differs is
            # copied again with a new time, so that it is built again.
            os.makedirs(os.path.dirname(f'{src}/{f}'), exist_ok=True)
            here, there = f'{ROOT}/{f}', f'{src}/{f}'
            if not os.path.exists(there) or open(here, 'rb').read() != open(there, 'rb').read():
                shutil.copy(here, there)
        subprocess.run(['cmake', '-S', src, '-B', build] + [c.format(src=src) for c in configure],
                       capture_output=True, check=True)
        subprocess.run(['cmake', '--build', build, '-j', '2', '--target'] + targets, capture_output=True, check=True)
        slots.put((src, build))

    def run(mutant):
        path, number, new = mutant
        src, build = slots.get()
        original = open(f'{src}/{path}').read()
        try:
            lines = original.split('\n')
            lines[number] = new
            open(f'{src}/{path}', 'w').write('\n'.join(lines))
            if subprocess.run(['cmake', '--build', build, '-j', '2', '--target'] + targets,
                              capture_output=True).returncode != 0:
                return 'did not build'
            for command in runs:
                try:
                    if subprocess.run(command + ['--gtest_brief=1'], cwd=build, env=env, capture_output=True,
                                      stdin=subprocess.DEVNULL, timeout=600).returncode != 0:
                        return 'caught'
                except subprocess.TimeoutExpired:
                    return 'caught (timeout)'
            return 'survived'
        finally:
            open(f'{src}/{path}', 'w').write(original)
            slots.put((src, build))

    with ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(run, mutants))
    for (path, number, new), result in zip(mutants, results):
        if result == 'survived':
            print(f'survived {path}:{number + 1}: {new.strip()}')
    counts = {r: results.count(r) for r in sorted(set(results))}
    print(', '.join(f'{n} {r}' for r, n in counts.items()))


if __name__ == '__main__':
    sys.exit(main())
