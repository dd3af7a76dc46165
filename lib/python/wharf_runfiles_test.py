"""Runs the shared runfiles cases (test/runfiles_cases) through the module,
and the module's own behaviours.
    python3 wharf_runfiles_test.py CASES_DIR"""

import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wharf_runfiles  # noqa: E402

CASES = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.environ["RUNFILES_CASES"])


def decode(text):
    # Percent-decoding; bytes that are not UTF-8 come back as Python reads
    # such a file name, with "surrogateescape".
    raw = re.sub(b"%([0-9A-Fa-f]{2})", lambda m: bytes([int(m.group(1), 16)]), text.encode())
    return raw.decode("utf-8", "surrogateescape")


class SharedCases(unittest.TestCase):
    def test_every_case(self):
        checked = 0
        for name in sorted(os.listdir(CASES)):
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
                refused = False
            except wharf_runfiles.RunfilesError:
                runfiles, refused = None, True
            for path, answer in rows:
                checked += 1
                with self.subTest(case=name, path=path):
                    if refused or answer == "!":
                        self.assertTrue(refused or self._refuses(runfiles, decode(path)), "not refused")
                        self.assertEqual(answer, "!", "refused")
                        continue
                    # No runfiles at all is the "not listed" answer.
                    got = None if runfiles is None else runfiles.rlocation(decode(path))
                    self.assertEqual(got, None if answer == "-" else decode(answer[1:]).replace("@CASE@", case))
        self.assertGreater(checked, 30)

    @staticmethod
    def _refuses(runfiles, path):
        if runfiles is None:
            return False
        try:
            runfiles.rlocation(path)
        except wharf_runfiles.RunfilesError:
            return True
        return False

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


class OwnBehaviours(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.tmp = self.dir.name

    def write(self, name, data):
        path = os.path.join(self.tmp, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_no_runfiles(self):
        for env in ({}, {"RUNFILES_DIR": ""}, {"RUNFILES_MANIFEST_FILE": "", "RUNFILES_DIR": ""},
                    {"RUNFILES_MANIFEST_FILE": "/no/such/MANIFEST"}):
            self.assertIsNone(wharf_runfiles.from_environment(env), env)
            with self.assertRaisesRegex(wharf_runfiles.RunfilesError, "no runfiles: RUNFILES_MANIFEST_FILE .* RUNFILES_DIR"):
                wharf_runfiles.create(env)
        self.assertEqual(wharf_runfiles.create({"RUNFILES_DIR": "/r"}).rlocation("ws/a"), "/r/ws/a")

    def test_relative_values_are_passed_on_absolute(self):
        self.write("sub/MANIFEST", b"ws/a C:\\a\n")
        cwd = os.getcwd()
        os.chdir(self.tmp)
        try:
            for env, name in (({"RUNFILES_DIR": "sub/r"}, "RUNFILES_DIR"),
                              ({"RUNFILES_MANIFEST_FILE": "sub/MANIFEST"}, "RUNFILES_MANIFEST_FILE")):
                passed_on = wharf_runfiles.from_environment(env).environment({})[name]
                self.assertTrue(os.path.isabs(passed_on), passed_on)
                self.assertEqual(os.path.realpath(passed_on), os.path.realpath(os.path.join(self.tmp, env[name])))
        finally:
            os.chdir(cwd)

    def test_what_is_not_a_regular_file_is_refused(self):
        fifo = os.path.join(self.tmp, "fifo")
        os.mkfifo(fifo)
        for path in (fifo, self.tmp):
            with self.assertRaisesRegex(wharf_runfiles.RunfilesError, "not a regular file"):
                wharf_runfiles.from_manifest(path)
        # From the environment, neither counts as a MANIFEST.
        self.assertEqual(wharf_runfiles.from_environment({"RUNFILES_MANIFEST_FILE": fifo, "RUNFILES_DIR": "/r"})
                         .rlocation("ws/a"), "/r/ws/a")
        with self.assertRaisesRegex(wharf_runfiles.RunfilesError, "Couldn't open MANIFEST file"):
            wharf_runfiles.from_manifest(os.path.join(self.tmp, "missing"))

    def test_an_empty_manifest_leads_to_the_directory_its_name_is_of(self):
        for name in ("app.exe.runfiles/MANIFEST", "app.exe.runfiles_manifest"):
            path = self.write(name, b"\xef\xbb\xbf")
            got = wharf_runfiles.from_environment({"RUNFILES_MANIFEST_FILE": path}).rlocation("ws/a")
            self.assertEqual(got, os.path.join(self.tmp, "app.exe.runfiles") + "/ws/a")
        path = self.write("elsewhere", b"")
        self.assertIsNone(wharf_runfiles.from_environment({"RUNFILES_MANIFEST_FILE": path}))

    def test_format_errors_name_the_file_and_line(self):
        cases = [(b"ws/a C:\\a\r\nws/b\r\n", "Wrong MANIFEST format at line: ws/b\nLine 2 of the MANIFEST file %s"),
                 (b"ws/a C:\\a\nws/b C:\\b\0x\n", "Wrong MANIFEST format at line: ws/b C:\\b\nLine 2 of"),
                 ("ws/a C:\\a\n".encode("utf-16-le"), "; it is UTF-16, not UTF-8")]
        for data, message in cases:
            path = self.write("MANIFEST", data)
            with self.assertRaises(wharf_runfiles.RunfilesError) as raised:
                wharf_runfiles.from_manifest(path)
            self.assertIn(message.replace("%s", path), str(raised.exception))

    def test_lookups_compare_bytes(self):
        path = self.write("MANIFEST", b"ws/\xff C:\\bad\nws/\xef\xbf\xbd C:\\good\n")
        runfiles = wharf_runfiles.from_manifest(path)
        self.assertEqual(runfiles.rlocation("ws/\ufffd"), "C:\\good")
        with self.assertRaisesRegex(wharf_runfiles.RunfilesError, "Line 1 .* is not valid UTF-8"):
            runfiles.rlocation(b"ws/\xff".decode("utf-8", "surrogateescape"))
        self.assertIsNone(runfiles.rlocation("ws/\ud800"))

    def test_unescaping_reads_as_one_pass_from_the_left(self):
        # The reader's unescaping (one replacement an escape) against the
        # escaped form read token by token, on every text of up to 6 bytes
        # of backslashes, the escapes' letters and another byte.
        def reference(text, runfile_path):
            out, i = bytearray(), 0
            while i < len(text):
                nxt = text[i + 1:i + 2]
                if text[i:i + 1] == b"\\" and (nxt in (b"n", b"b") or (nxt == b"s" and runfile_path)):
                    out += {b"n": b"\n", b"b": b"\\", b"s": b" "}[nxt]
                    i += 2
                else:
                    out += text[i:i + 1]
                    i += 1
            return bytes(out)
        texts = [b""]
        for _ in range(6):
            texts += [t + c for t in texts if len(t) == len(texts[-1]) for c in (b"\\", b"n", b"b", b"s", b"x")]
        for text in texts:
            for runfile_path in (True, False):
                self.assertEqual(wharf_runfiles._unescape(text, runfile_path), reference(text, runfile_path), text)

    def test_escaped_and_plain_lines_of_one_path_the_first_wins(self):
        cases = [(b"ws/a C:\\plain\n ws/a C:\\bescaped\n", "C:\\plain"),
                 (b" ws/a C:\\bescaped\nws/a C:\\plain\n", "C:\\escaped"),
                 (b"x y\n ws/b\\sc C:\\bbc\n ws/b\\sc C:\\bsecond\n", "C:\\bc"),
                 (b" C:\\empty\n  C:\\bescaped-empty\n", "C:\\empty"),
                 (b"  C:\\bescaped-empty\n C:\\empty\n", "C:\\escaped-empty")]
        for data, want in cases:
            runfiles = wharf_runfiles.from_manifest(self.write("MANIFEST", data))
            key = "ws/b c" if b"ws/b" in data else "" if data.startswith(b" C") or data.startswith(b"  ") else "ws/a"
            self.assertEqual(runfiles.rlocation(key), want, data)


if __name__ == "__main__":
    unittest.main()
