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

import os

__all__ = ["Runfiles", "RunfilesError", "from_environment", "from_manifest", "from_directory"]

_BOM = b"\xef\xbb\xbf"
_VARIABLES = ("RUNFILES_MANIFEST_FILE", "RUNFILES_MANIFEST_ONLY", "RUNFILES_DIR")


class RunfilesError(ValueError):
    """A MANIFEST the launcher would refuse, or a line of it that it would
    refuse to use."""


def _variable(environ, name):
    # Empty counts as unset, and a "\\?\" prefix is dropped (a prefixed
    # network path keeps it), as the launcher reads its path variables.
    value = environ.get(name, "")
    if value.startswith("\\\\?\\") and value[4:8].upper() != "UNC\\":
        value = value[4:]
    return value


def _is_absolute(path):
    # As the launcher tells an absolute path from a runfile path: a leading
    # separator, or a drive letter, a colon and a separator.
    if path[:1] in ("/", "\\"):
        return True
    return (len(path) >= 3 and path[1] == ":" and path[2] in "/\\"
            and ("a" <= path[0] <= "z" or "A" <= path[0] <= "Z"))


def _unescape(text, runfile_path):
    # "\s" (a space; in a runfile path only), "\n" (a line feed), "\b" (a
    # backslash); any other backslash stands for itself here and makes the
    # line unusable (see _escapes_defined).
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i:i + 1]
        nxt = text[i + 1:i + 2]
        if c == b"\\" and (nxt in (b"n", b"b") or (nxt == b"s" and runfile_path)):
            out += {b"n": b"\n", b"b": b"\\", b"s": b" "}[nxt]
            i += 2
        else:
            out += c
            i += 1
    return bytes(out)


def _escapes_defined(text, runfile_path):
    i = 0
    while i < len(text):
        if text[i:i + 1] == b"\\":
            nxt = text[i + 1:i + 2]
            if nxt not in (b"n", b"b") and not (nxt == b"s" and runfile_path):
                return False
            i += 2
        else:
            i += 1
    return True


class _Manifest:
    """The lines of a MANIFEST: each runfile path's first line."""

    def __init__(self, path):
        self.path = path
        with open(path, "rb") as f:
            data = f.read()
        if data.startswith(_BOM):
            data = data[3:]
        self.lines = {}  # runfile path -> (line number, line, real path bytes, escaped)
        lines = data.split(b"\n")
        if lines and lines[-1] == b"":
            lines.pop()  # the file's last line end
        last = len(lines) - 1
        for number, line in enumerate(lines, 1):
            ended = number - 1 < last or data.endswith(b"\n")
            if ended and line.endswith(b"\r"):
                line = line[:-1]  # text mode: CR LF
            space = line.find(b" ")
            if not line or space < 0 or b"\0" in line:
                raise RunfilesError("Wrong MANIFEST format at line: %s" % line.decode("utf-8", "replace"))
            separator = line.find(b" ", 1) if space == 0 else -1
            if separator >= 0:  # an escaped line: its first space marks it
                key = _unescape(line[1:separator], True)
                value = _unescape(line[separator + 1:], False)
            else:
                key, value = line[:space], line[space + 1:]
            # A runfile path that is not UTF-8 is known by its replaced form.
            self.lines.setdefault(key.decode("utf-8", "replace"), (number, line, value, separator >= 0))

    def find(self, key):
        entry = self.lines.get(key)
        if entry is None:
            return None
        number, line, value, escaped = entry
        shown = line.decode("utf-8", "replace")
        try:
            line.decode("utf-8")
        except UnicodeDecodeError:
            raise RunfilesError("Line %d of the MANIFEST file %s is not valid UTF-8: %s" % (number, self.path, shown))
        if escaped:
            separator = line.find(b" ", 1)
            if not (_escapes_defined(line[1:separator], True) and _escapes_defined(line[separator + 1:], False)):
                raise RunfilesError("Line %d of the MANIFEST file %s holds an escape the escaped form does not "
                                    "define: %s" % (number, self.path, shown))
        return value.decode("utf-8")


class Runfiles:
    """A program's runfiles: a MANIFEST or a directory."""

    def __init__(self, manifest=None, directory=None):
        if (manifest is None) == (directory is None):
            raise ValueError("give a MANIFEST or a directory")
        self._manifest = _Manifest(manifest) if manifest is not None else None
        self._directory = directory

    def rlocation(self, path):
        """The real path of the runfile `path` ("my_ws/pkg/file", or
        "../my_ws/pkg/file"), or None when the MANIFEST does not list it.

        An absolute path is returned as it is. In directory mode the path is
        joined to the directory without looking whether the file is there.
        Raises RunfilesError for a line the launcher would refuse to use."""
        if not path:
            return None
        if _is_absolute(path):
            return path
        if path.startswith("../"):
            path = path[3:]
        if self._manifest is None:
            return self._directory + "/" + path
        return self._manifest.find(path)

    def variables(self):
        """The launcher's runfiles variables as this reader's mode gives
        them: a value for each one to set, None for each one to remove."""
        if self._manifest is None:
            return {"RUNFILES_DIR": self._directory, "RUNFILES_MANIFEST_FILE": None, "RUNFILES_MANIFEST_ONLY": None}
        return {"RUNFILES_MANIFEST_FILE": self._manifest.path, "RUNFILES_MANIFEST_ONLY": "1", "RUNFILES_DIR": None}

    def environment(self, base=None):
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


def from_manifest(path):
    """Runfiles read from the MANIFEST at `path`."""
    return Runfiles(manifest=path)


def from_directory(path):
    """Runfiles laid out under the directory `path`."""
    return Runfiles(directory=path)


def from_environment(environ=None):
    """Runfiles as the launcher's variables name them, in its order:
    RUNFILES_MANIFEST_FILE if it names a file, then RUNFILES_DIR (its
    MANIFEST if it holds one, else the directory); None when neither is
    set."""
    environ = os.environ if environ is None else environ
    manifest = _variable(environ, "RUNFILES_MANIFEST_FILE")
    if manifest and os.path.isfile(manifest):
        return from_manifest(manifest)
    directory = _variable(environ, "RUNFILES_DIR")
    if directory:
        if os.path.isfile(directory + "/MANIFEST"):
            return from_manifest(directory + "/MANIFEST")
        return from_directory(directory)
    return None
