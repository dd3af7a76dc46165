"""Runs the shared runfiles cases (test/runfiles_cases) through the module.
    python3 wharf_runfiles_test.py CASES_DIR"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wharf_runfiles  # noqa: E402

CASES = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.environ["RUNFILES_CASES"])


def decode(text):
    return re.sub(b"%([0-9A-Fa-f]{2})", lambda m: bytes([int(m.group(1), 16)]), text.encode()).decode("utf-8")


class SharedCases(unittest.TestCase):
    def test_every_case(self):
        names = sorted(os.listdir(CASES))
        checked = 0
        for name in names:
            case = os.path.join(CASES, name)
            if not os.path.isdir(case):
                continue
            env = {}
            with open(os.path.join(case, "env")) as f:
                for line in f.read().splitlines():
                    key, _, value = line.partition("=")
                    env[key] = value.replace("@CASE@", case)
            with open(os.path.join(case, "expect")) as f:
                rows = [line.split("\t") for line in f.read().splitlines()]
            try:
                runfiles = wharf_runfiles.from_environment(env)
            except wharf_runfiles.RunfilesError:
                runfiles = None
                self.assertTrue(all(answer == "!" for _, answer in rows), name)
            for path, answer in rows:
                checked += 1
                with self.subTest(case=name, path=path):
                    if runfiles is None:
                        continue
                    if answer == "!":
                        self.assertRaises(wharf_runfiles.RunfilesError, runfiles.rlocation, decode(path))
                        continue
                    got = runfiles.rlocation(decode(path))
                    self.assertEqual(got, None if answer == "-" else decode(answer[1:]).replace("@CASE@", case))
        self.assertGreater(checked, 30)

    def test_environment_for_a_program_it_starts(self):
        case = os.path.join(CASES, "plain")
        manifest = wharf_runfiles.from_manifest(case + "/MANIFEST")
        env = manifest.environment({"RUNFILES_DIR": "/old", "PATH": "/bin"})
        self.assertEqual(env, {"RUNFILES_MANIFEST_FILE": case + "/MANIFEST", "RUNFILES_MANIFEST_ONLY": "1",
                               "PATH": "/bin"})
        self.assertEqual(wharf_runfiles.from_environment(env).rlocation("ws/a.txt"), "C:\\data\\a.txt")
        directory = wharf_runfiles.from_directory("/r")
        env = directory.environment({"RUNFILES_MANIFEST_FILE": "/m", "RUNFILES_MANIFEST_ONLY": "1"})
        self.assertEqual(env, {"RUNFILES_DIR": "/r"})
        self.assertIsNone(wharf_runfiles.from_environment({}))


if __name__ == "__main__":
    unittest.main()
