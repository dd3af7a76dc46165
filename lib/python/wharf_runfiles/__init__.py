# SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
# Copyright 2026-2027 The Wharf launcher authors
"""Finds a program's runfiles as the Windows launcher that started it does.

The launcher tells its child where the runfiles are: either a MANIFEST
(``RUNFILES_MANIFEST_FILE``, with ``RUNFILES_MANIFEST_ONLY=1``) or a
directory (``RUNFILES_DIR``). This module reads the same variables in the
launcher's order and the MANIFEST by the launcher's rules, so that a program
finds each runfile where the launcher would:

    import wharf_runfiles
    runfiles = wharf_runfiles.from_environment()
    path = runfiles.rlocation("my_ws/data/table.csv")
    subprocess.run([...], env=runfiles.environment())

Standard library only; Python 3.8 and later.
"""

import itertools
import os
import stat
from typing import Dict, Iterator, List, Mapping, NoReturn, Optional, Tuple

__all__ = ["Runfiles", "RunfilesError", "create", "from_environment", "from_manifest", "from_directory",
           "__version__"]
__version__ = "0.2.0"

_BOM = b"\xef\xbb\xbf"
_VARIABLES = ("RUNFILES_MANIFEST_FILE", "RUNFILES_MANIFEST_ONLY", "RUNFILES_DIR")


class RunfilesError(ValueError):
    """Runfiles the launcher would refuse: a MANIFEST it refuses to load, a
    line of it that it refuses to use, or a variable naming a path it cannot
    use (a network path)."""


def _is_separator(c: str) -> bool:
    return c in ("/", "\\")


def _variable(environ: Mapping[str, str], name: str) -> str:
    # As the launcher reads its path variables: empty counts as unset, a
    # namespace prefix ("\\?\", "\\.\", "\??\") is dropped, and a network
    # path, prefixed or not, is refused. A relative value is made absolute,
    # as the launcher passes it on.
    value = environ.get(name, "")
    if value[:4] in ("\\\\?\\", "\\\\.\\", "\\??\\"):
        if value[4:7].upper() == "UNC" and (len(value) == 7 or _is_separator(value[7])):
            raise RunfilesError("%s names a network path, which the launcher does not use: %s" % (name, value))
        value = value[4:]
    # Two separators and a backslash anywhere: Windows' form of a network
    # path ("//x/y" alone is a path of this host's).
    if len(value) >= 2 and _is_separator(value[0]) and _is_separator(value[1]) and "\\" in value:
        raise RunfilesError("%s names a network path, which the launcher does not use: %s" % (name, value))
    return os.path.abspath(value) if value else ""


def _is_absolute(path: str) -> bool:
    # As the launcher tells an absolute path from a runfile path: a leading
    # separator, or a drive letter, a colon and a separator.
    if path[:1] in ("/", "\\"):
        return True
    return (len(path) >= 3 and path[1] == ":" and path[2] in "/\\"
            and ("a" <= path[0] <= "z" or "A" <= path[0] <= "Z"))


def _unescape(text: bytes, runfile_path: bool) -> bytes:
    # "\s" (a space; in a runfile path only), "\n" (a line feed), "\b" (a
    # backslash); any other backslash stands for itself here and makes the
    # line unusable (see _escapes_defined). A letter follows each escape's
    # backslash, so no escape's letter is another's backslash: one pass per
    # escape, "\b" last (the backslashes it makes are read no more), reads
    # the text as one pass from the left would, undefined backslashes and all.
    if runfile_path:
        text = text.replace(b"\\s", b" ")
    return text.replace(b"\\n", b"\n").replace(b"\\b", b"\\")


def _escapes_defined(text: bytes, runfile_path: bool) -> bool:
    # Each escape holds one backslash, and escapes cannot overlap (a letter
    # follows each backslash): every backslash begins one when the counts
    # agree.
    pairs = text.count(b"\\n") + text.count(b"\\b") + (text.count(b"\\s") if runfile_path else 0)
    return text.count(b"\\") == pairs


def _lines(data: bytes) -> List[bytes]:
    """The lines of a MANIFEST's bytes, as the launcher reads them: a UTF-8
    byte-order mark at the start skipped, CR LF or LF line ends."""
    if data.startswith(_BOM):
        data = data[3:]
    if not data:
        return []
    if b"\r" in data and b"\r\n" in data:
        data = data.replace(b"\r\n", b"\n")  # text mode: a CR before a LF is not the line's
    lines = data.split(b"\n")
    if not lines[-1]:
        lines.pop()  # the file's last line end
    return lines


def _numbers_of_lines_starting_with(lines: List[bytes], prefix: bytes) -> Iterator[int]:
    # In file order, without a loop of Python's own over the lines.
    return itertools.compress(itertools.count(1), map(bytes.startswith, lines, itertools.repeat(prefix)))


def _shown(line: bytes) -> str:
    # A line in a message, as the launcher shows it: up to a NUL byte.
    return line.split(b"\0", 1)[0].decode("utf-8", "replace")


class _Manifest:
    """The lines of a MANIFEST: each runfile path's first line."""

    def __init__(self, path: str) -> None:
        self.path = path
        data = self._read()
        if b"\0" in data:
            self._refuse(_lines(data))
        lines = _lines(data)
        del data
        self.empty = not lines
        # The first line of a path wins: built from the last line up. A line
        # with no space gives one piece, which dict() refuses.
        try:
            self.values = dict(map(bytes.split, reversed(lines), itertools.repeat(b" "), itertools.repeat(1)))
        except ValueError:
            self._refuse(lines)
        # Lines that start with a space (escaped ones, and the empty runfile
        # path's) were all read as the empty runfile path's: read them again.
        # runfile path -> (line number, line), the escaped lines' for the lookup's check
        self.escaped: Dict[bytes, Tuple[int, bytes]] = {}
        if b"" in self.values:
            del self.values[b""]
            self._starting_with_space(lines)

    def _read(self) -> bytes:
        try:
            mode = os.stat(self.path).st_mode
        except OSError as e:
            raise RunfilesError("Couldn't open MANIFEST file: %s (%s)" % (self.path, e.strerror)) from e
        if not stat.S_ISREG(mode):
            raise RunfilesError("Couldn't open MANIFEST file: %s (not a regular file)" % self.path)
        try:
            with open(self.path, "rb") as f:
                return f.read()
        except OSError as e:
            raise RunfilesError("Couldn't open MANIFEST file: %s (%s)" % (self.path, e.strerror)) from e

    def _refuse(self, lines: List[bytes]) -> NoReturn:
        for number, line in enumerate(lines, 1):
            if b" " not in line or b"\0" in line:
                raise RunfilesError(_format_error(self.path, number, line))
        raise AssertionError("no malformed line")

    def _starting_with_space(self, lines: List[bytes]) -> None:
        first: Dict[bytes, Tuple[int, bytes, bool]] = {}  # runfile path -> (line number, real path, escaped), the first line of each
        for number in _numbers_of_lines_starting_with(lines, b" "):
            line = lines[number - 1]
            separator = line.find(b" ", 1)
            if separator > 0:
                key = _unescape(line[1:separator], True)
                if key not in first:
                    first[key] = (number, _unescape(line[separator + 1:], False), True)
            elif b"" not in first:
                first[b""] = (number, line[1:], False)
        for key, (number, value, escaped) in first.items():
            # A plain line of the same path (one with no space or line feed) may come first.
            if key in self.values and next(_numbers_of_lines_starting_with(lines, key + b" ")) < number:
                continue
            self.values[key] = value
            if escaped:
                self.escaped[key] = (number, lines[number - 1])

    def _line(self, key: bytes) -> Tuple[int, bytes]:
        # The number and bytes of KEY's line: read again, for a message.
        lines = _lines(self._read())
        for number, line in enumerate(lines, 1):
            if line[:1] == b" " and line.find(b" ", 1) > 0:
                separator = line.find(b" ", 1)
                if _unescape(line[1:separator], True) == key:
                    return number, line
            elif line.split(b" ", 1)[0] == key:
                return number, line
        return 0, b""

    def find(self, key: bytes) -> Optional[str]:
        value = self.values.get(key)
        if value is None:
            return None
        try:
            key.decode("utf-8")
            text = value.decode("utf-8")
        except UnicodeDecodeError:
            number, line = self._line(key)
            raise RunfilesError("Line %d of the MANIFEST file %s is not valid UTF-8: %s"
                                % (number, self.path, _shown(line))) from None
        escaped = self.escaped.get(key)
        if escaped is not None:
            number, line = escaped
            separator = line.find(b" ", 1)
            if not (_escapes_defined(line[1:separator], True) and _escapes_defined(line[separator + 1:], False)):
                raise RunfilesError("Line %d of the MANIFEST file %s holds an escape the escaped form does not "
                                    "define: %s" % (number, self.path, _shown(line)))
        return text


def _format_error(path: str, number: int, line: bytes) -> str:
    # The launcher's two lines: the line, then where it is (and, for a file
    # that Windows PowerShell 5.1's ">" wrote, what it is).
    with open(path, "rb") as f:
        head = f.read(2)
    utf16 = head in (b"\xff\xfe", b"\xfe\xff") or head[1:2] == b"\0"
    return "Wrong MANIFEST format at line: %s\nLine %d of the MANIFEST file %s%s" % (
        _shown(line), number, path, "; it is UTF-16, not UTF-8" if utf16 else "")


class Runfiles:
    """A program's runfiles: a MANIFEST or a directory."""

    def __init__(self, manifest: Optional[str] = None, directory: Optional[str] = None) -> None:
        if (manifest is None) == (directory is None):
            raise ValueError("give a MANIFEST or a directory")
        self._manifest = _Manifest(os.path.abspath(manifest)) if manifest is not None else None
        self._directory = os.path.abspath(directory) if directory is not None else None

    def rlocation(self, path: str) -> Optional[str]:
        """The real path of the runfile `path` ("my_ws/pkg/file", or
        "../my_ws/pkg/file"), or None when the MANIFEST does not list it.

        Runfile paths are compared as bytes, as the launcher compares them:
        `path` is looked up as its UTF-8 bytes (a name read with
        "surrogateescape" as the bytes it came from). An absolute path is
        returned as it is. In directory mode the path is joined to the
        directory without looking whether the file is there. Raises
        RunfilesError for a line the launcher would refuse to use."""
        if _is_absolute(path):
            return path
        if path.startswith("../"):
            path = path[3:]
        if self._manifest is None:
            return self._directory + "/" + path
        try:
            key = path.encode("utf-8", "surrogateescape")
        except UnicodeEncodeError:
            return None  # a lone surrogate: no bytes name it
        return self._manifest.find(key)

    def variables(self) -> Dict[str, Optional[str]]:
        """The launcher's runfiles variables as this reader's mode gives
        them, absolute: a value for each one to set, None for each one to
        remove."""
        if self._manifest is None:
            return {"RUNFILES_DIR": self._directory, "RUNFILES_MANIFEST_FILE": None, "RUNFILES_MANIFEST_ONLY": None}
        return {"RUNFILES_MANIFEST_FILE": self._manifest.path, "RUNFILES_MANIFEST_ONLY": "1", "RUNFILES_DIR": None}

    def environment(self, base: Optional[Mapping[str, str]] = None) -> Dict[str, str]:
        """The environment for a program this one starts, so that it finds
        the same runfiles: a copy of `base` (default: os.environ) with the
        variables of this reader's mode set and the other mode's removed."""
        env = dict(os.environ if base is None else base)
        for name, value in self.variables().items():
            # Windows compares variable names without case.
            for key in [k for k in env if k == name or (os.name == "nt" and k.upper() == name)]:
                del env[key]
            if value is not None:
                env[name] = value
        return env


def from_manifest(path: str) -> Runfiles:
    """Runfiles read from the MANIFEST at `path`."""
    return Runfiles(manifest=path)


def from_directory(path: str) -> Runfiles:
    """Runfiles laid out under the directory `path`."""
    return Runfiles(directory=path)


def from_environment(environ: Optional[Mapping[str, str]] = None) -> Optional[Runfiles]:
    """Runfiles as the launcher's variables name them, in its order:
    RUNFILES_MANIFEST_FILE if it names a file, then RUNFILES_DIR (its
    MANIFEST if it holds one, else the directory); None when neither is
    set. A MANIFEST with no lines (an empty file, or only a byte-order mark)
    is a directory's, as the launcher reads it: RUNFILES_DIR's, else the
    runfiles directory its name is of."""
    environ = os.environ if environ is None else environ
    manifest = _variable(environ, "RUNFILES_MANIFEST_FILE")
    directory = _variable(environ, "RUNFILES_DIR")
    if not (manifest and os.path.isfile(manifest)):
        manifest = directory + "/MANIFEST" if directory and os.path.isfile(directory + "/MANIFEST") else ""
    if manifest:
        runfiles = from_manifest(manifest)
        if not runfiles._manifest.empty:
            return runfiles
        if not directory:
            for suffix in ("/MANIFEST", "\\MANIFEST", "_manifest"):
                if manifest.endswith(".runfiles" + suffix):
                    directory = manifest[:-len(suffix)]
    return from_directory(directory) if directory else None


def create(environ: Optional[Mapping[str, str]] = None) -> Runfiles:
    """from_environment(), for a program that needs its runfiles: raises
    RunfilesError, naming the variables it read, when there are none."""
    runfiles = from_environment(environ)
    if runfiles is None:
        environ = os.environ if environ is None else environ
        raise RunfilesError("no runfiles: RUNFILES_MANIFEST_FILE (%r) names no file and RUNFILES_DIR (%r) no directory"
                            % (environ.get("RUNFILES_MANIFEST_FILE", ""), environ.get("RUNFILES_DIR", "")))
    return runfiles

