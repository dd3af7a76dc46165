// SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception
// Copyright 2026-2027 The Wharf launcher authors
package wharf.runfiles;

import java.io.File;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.CharBuffer;

import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * Finds a program's runfiles as the Windows launcher that started it does.
 *
 * <p>The launcher tells its child where the runfiles are: a MANIFEST ({@code
 * RUNFILES_MANIFEST_FILE}, with {@code RUNFILES_MANIFEST_ONLY=1}) or a directory ({@code
 * RUNFILES_DIR}). This class reads the same variables in the launcher's order and the MANIFEST by
 * the launcher's rules, so that a program finds each runfile where the launcher would:
 *
 * <pre>
 *   Runfiles runfiles = Runfiles.fromEnvironment();
 *   String table = runfiles.rlocation("my_ws/data/table.csv");
 *   ProcessBuilder child = new ProcessBuilder(...);
 *   runfiles.applyTo(child.environment());
 * </pre>
 *
 * <p>The JDK only; Java 8 and later.
 */
public final class Runfiles {
  /**
   * Runfiles the launcher would refuse: a MANIFEST it refuses to load (or cannot read), a line of it
   * that it refuses to use, or a variable naming a path it cannot use (a network path).
   */
  public static final class RunfilesException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    RunfilesException(String message, Throwable cause) {
      super(message, cause);
    }
  }

  // A runfile path's first line: where it stands in the MANIFEST's bytes, and
  // an escaped line's real path, unescaped.
  private static final class Line {
    final int number;
    final int start;
    final int end;
    final int realPathStart;
    final byte[] unescapedRealPath;  // null for a plain line

    Line(int number, int start, int end, int realPathStart, byte[] unescapedRealPath) {
      this.number = number;
      this.start = start;
      this.end = end;
      this.realPathStart = realPathStart;
      this.unescapedRealPath = unescapedRealPath;
    }
  }

  private final String manifest;  // null in directory mode, else absolute
  private final String directory;  // null in MANIFEST mode, else absolute
  // By runfile path, its bytes one char each (ISO-8859-1): compared as bytes, as the launcher does.
  private final Map<String, Line> lines = new HashMap<>();
  private byte[] data;  // the MANIFEST's bytes, which the lines refer to

  private Runfiles(String manifest, String directory) {
    this.manifest = manifest == null ? null : new File(manifest).getAbsolutePath();
    this.directory = directory == null ? null : new File(directory).getAbsolutePath();
  }

  /**
   * Runfiles read from the MANIFEST at {@code path}.
   *
   * @throws RunfilesException for a MANIFEST the launcher would refuse, and for one that is not a
   *     regular file or cannot be read (the {@link IOException}, if any, is its cause)
   */
  public static Runfiles fromManifest(String path) {
    Runfiles runfiles = new Runfiles(path, null);
    if (!Files.isRegularFile(Paths.get(runfiles.manifest))) {
      throw new RunfilesException("Couldn't open MANIFEST file: " + runfiles.manifest + " (not a regular file)", null);
    }
    try {
      runfiles.load(Files.readAllBytes(Paths.get(runfiles.manifest)));
    } catch (IOException e) {
      throw new RunfilesException("Couldn't open MANIFEST file: " + runfiles.manifest + " (" + e + ")", e);
    }
    return runfiles;
  }

  /**
   * {@link #fromEnvironment()}, for a program that needs its runfiles.
   *
   * @throws RunfilesException naming the variables it read, when there are none
   */
  public static Runfiles create() {
    return create(System.getenv());
  }

  /** {@link #fromEnvironment(Map)}, for a program that needs its runfiles; see {@link #create()}. */
  public static Runfiles create(Map<String, String> env) {
    Runfiles runfiles = fromEnvironment(env);
    if (runfiles == null) {
      throw new RunfilesException("no runfiles: RUNFILES_MANIFEST_FILE (\"" + orEmpty(env.get("RUNFILES_MANIFEST_FILE"))
          + "\") names no file and RUNFILES_DIR (\"" + orEmpty(env.get("RUNFILES_DIR")) + "\") no directory", null);
    }
    return runfiles;
  }

  private static String orEmpty(String s) {
    return s == null ? "" : s;
  }

  /** Runfiles laid out under the directory {@code path}. */
  public static Runfiles fromDirectory(String path) {
    return new Runfiles(null, path);
  }

  /** Runfiles as this process's environment names them; see {@link #fromEnvironment(Map)}. */
  public static Runfiles fromEnvironment() {
    return fromEnvironment(System.getenv());
  }

  /**
   * Runfiles as the launcher's variables in {@code env} name them, in its order: {@code
   * RUNFILES_MANIFEST_FILE} if it names a file, then {@code RUNFILES_DIR} (its MANIFEST if it holds
   * one, else the directory); null when neither is set. A MANIFEST with no lines (an empty file, or
   * only a byte-order mark) is a directory's, as the launcher reads it: {@code RUNFILES_DIR}'s,
   * else the runfiles directory its name is of.
   *
   * @throws RunfilesException as {@link #fromManifest}, and for a variable naming a network path
   */
  public static Runfiles fromEnvironment(Map<String, String> env) {
    String manifest = variable(env, "RUNFILES_MANIFEST_FILE");
    String directory = variable(env, "RUNFILES_DIR");
    if (manifest.isEmpty() || !new File(manifest).isFile()) {
      manifest = !directory.isEmpty() && new File(directory + "/MANIFEST").isFile() ? directory + "/MANIFEST" : "";
    }
    if (!manifest.isEmpty()) {
      Runfiles runfiles = fromManifest(manifest);
      if (!runfiles.lines.isEmpty()) return runfiles;
      if (directory.isEmpty()) {
        for (String suffix : new String[] {"/MANIFEST", "\\MANIFEST", "_manifest"}) {
          if (manifest.endsWith(".runfiles" + suffix)) {
            directory = manifest.substring(0, manifest.length() - suffix.length());
          }
        }
      }
    }
    return directory.isEmpty() ? null : fromDirectory(directory);
  }

  /**
   * The real path of the runfile {@code path} ("my_ws/pkg/file", or "../my_ws/pkg/file"), or null
   * when the MANIFEST does not list it. Runfile paths are compared as bytes, as the launcher compares
   * them: {@code path} is looked up as its UTF-8 bytes. An absolute path is returned as it is; in
   * directory mode the path is joined to the directory without looking whether the file is there.
   *
   * @throws RunfilesException for a line the launcher would refuse to use
   */
  public String rlocation(String path) {
    if (path == null) return null;
    if (isAbsolute(path)) return path;
    if (path.startsWith("../")) path = path.substring(3);
    if (manifest == null) return directory + "/" + path;
    ByteBuffer bytes;
    try {
      bytes = StandardCharsets.UTF_8.newEncoder()
          .onMalformedInput(CodingErrorAction.REPORT)
          .onUnmappableCharacter(CodingErrorAction.REPORT)
          .encode(CharBuffer.wrap(path));
    } catch (CharacterCodingException e) {
      return null;  // a lone surrogate: no bytes name it
    }
    Line line = lines.get(new String(bytes.array(), 0, bytes.limit(), StandardCharsets.ISO_8859_1));
    if (line == null) return null;
    byte[] text = Arrays.copyOfRange(data, line.start, line.end);
    if (!isUtf8(text)) {
      throw new RunfilesException(
          "Line " + line.number + " of the MANIFEST file " + manifest + " is not valid UTF-8: " + shown(text), null);
    }
    if (line.unescapedRealPath != null) {
      int separator = line.realPathStart - 1 - line.start;
      if (!escapesDefined(text, 1, separator, true) || !escapesDefined(text, separator + 1, text.length, false)) {
        throw new RunfilesException("Line " + line.number + " of the MANIFEST file " + manifest
            + " holds an escape the escaped form does not define: " + shown(text), null);
      }
      return new String(line.unescapedRealPath, StandardCharsets.UTF_8);
    }
    return new String(data, line.realPathStart, line.end - line.realPathStart, StandardCharsets.UTF_8);
  }

  // A line in a message, as the launcher shows it: up to a NUL byte.
  private static String shown(byte[] text) {
    int nul = indexOf(text, (byte) 0, 0);
    return new String(text, 0, nul < 0 ? text.length : nul, StandardCharsets.UTF_8);
  }

  /**
   * The launcher's runfiles variables as this reader's mode gives them: a value for each one to
   * set, null for each one to remove.
   */
  public Map<String, String> variables() {
    Map<String, String> variables = new LinkedHashMap<>();
    variables.put("RUNFILES_MANIFEST_FILE", manifest);
    variables.put("RUNFILES_MANIFEST_ONLY", manifest == null ? null : "1");
    variables.put("RUNFILES_DIR", directory);
    return variables;
  }

  /**
   * Sets this reader's variables in {@code env} (such as a {@link ProcessBuilder}'s environment)
   * and removes the other mode's, so that a program started with it finds the same runfiles.
   */
  public void applyTo(Map<String, String> env) {
    boolean windows = File.separatorChar == '\\';
    for (Map.Entry<String, String> variable : variables().entrySet()) {
      List<String> names = new ArrayList<>();
      for (String name : env.keySet()) {
        // Windows compares variable names without case.
        if (name.equals(variable.getKey()) || (windows && name.equalsIgnoreCase(variable.getKey()))) {
          names.add(name);
        }
      }
      for (String name : names) env.remove(name);
      if (variable.getValue() != null) env.put(variable.getKey(), variable.getValue());
    }
  }

  private static String variable(Map<String, String> env, String name) {
    // As the launcher reads its path variables: empty counts as unset, a namespace prefix ("\\?\",
    // "\\.\", "\??\") is dropped, and a network path, prefixed or not, is refused.
    String value = env.get(name);
    if (value == null || value.isEmpty()) return "";
    if (value.startsWith("\\\\?\\") || value.startsWith("\\\\.\\") || value.startsWith("\\??\\")) {
      if (value.length() >= 7 && value.substring(4, 7).equalsIgnoreCase("UNC")
          && (value.length() == 7 || isSeparator(value.charAt(7)))) {
        throw new RunfilesException(name + " names a network path, which the launcher does not use: " + value, null);
      }
      value = value.substring(4);
    }
    // Two separators and a backslash anywhere: Windows' form of a network path ("//x/y" alone is a
    // path of this host's).
    if (value.length() >= 2 && isSeparator(value.charAt(0)) && isSeparator(value.charAt(1))
        && value.indexOf('\\') >= 0) {
      throw new RunfilesException(name + " names a network path, which the launcher does not use: " + value, null);
    }
    return value;
  }

  private static boolean isSeparator(char c) {
    return c == '/' || c == '\\';
  }

  private static boolean isAbsolute(String path) {
    if (path.isEmpty()) return false;
    char first = path.charAt(0);
    if (first == '/' || first == '\\') return true;
    return path.length() >= 3 && path.charAt(1) == ':' && (path.charAt(2) == '/' || path.charAt(2) == '\\')
        && ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'));
  }

  private void load(byte[] data) {
    this.data = data;
    int start = data.length >= 3 && data[0] == (byte) 0xEF && data[1] == (byte) 0xBB && data[2] == (byte) 0xBF ? 3 : 0;
    int number = 0;
    for (int next; start < data.length; start = next) {
      int end = indexOf(data, (byte) '\n', start, data.length);
      boolean ended = end >= 0;
      if (!ended) end = data.length;
      next = ended ? end + 1 : end;
      if (ended && end > start && data[end - 1] == '\r') end--;  // text mode: CR LF
      number++;
      int space = indexOf(data, (byte) ' ', start, end);
      if (space < 0 || indexOf(data, (byte) 0, start, end) >= 0) {
        byte[] text = Arrays.copyOfRange(data, start, end);
        // The launcher's two lines: the line, then where it is (and, for a file that Windows
        // PowerShell 5.1's ">" wrote, what it is).
        boolean utf16 = data.length >= 2 && (data[1] == 0 || (data[0] == (byte) 0xFF && data[1] == (byte) 0xFE)
            || (data[0] == (byte) 0xFE && data[1] == (byte) 0xFF));
        throw new RunfilesException("Wrong MANIFEST format at line: " + shown(text) + "\nLine " + number
            + " of the MANIFEST file " + manifest
            + (utf16 ? "; it is UTF-16, not UTF-8" : ""), null);
      }
      int separator = space == start ? indexOf(data, (byte) ' ', start + 1, end) : -1;
      // Runfile paths are compared as bytes (a char a byte); the first line wins.
      if (separator >= 0) {  // an escaped line: its first space marks it
        String name = new String(unescape(data, start + 1, separator, true), StandardCharsets.ISO_8859_1);
        if (!lines.containsKey(name)) {
          lines.put(name, new Line(number, start, end, separator + 1, unescape(data, separator + 1, end, false)));
        }
      } else {
        String name = new String(data, start, space - start, StandardCharsets.ISO_8859_1);
        if (!lines.containsKey(name)) lines.put(name, new Line(number, start, end, space + 1, null));
      }
    }
  }

  private static int indexOf(byte[] bytes, byte b, int from) {
    return indexOf(bytes, b, from, bytes.length);
  }

  private static int indexOf(byte[] bytes, byte b, int from, int to) {
    for (int i = from; i < to; i++) {
      if (bytes[i] == b) return i;
    }
    return -1;
  }

  // "\s" (a space; in a runfile path only), "\n" (a line feed), "\b" (a backslash); any other
  // backslash stands for itself here and makes the line unusable (escapesDefined).
  private static byte[] unescape(byte[] text, int from, int to, boolean runfilePath) {
    java.io.ByteArrayOutputStream out = new java.io.ByteArrayOutputStream();
    for (int i = from; i < to; i++) {
      byte next = i + 1 < to ? text[i + 1] : 0;
      if (text[i] == '\\' && (next == 'n' || next == 'b' || (next == 's' && runfilePath))) {
        out.write(next == 'n' ? '\n' : next == 'b' ? '\\' : ' ');
        i++;
      } else {
        out.write(text[i]);
      }
    }
    return out.toByteArray();
  }

  private static boolean escapesDefined(byte[] text, int from, int to, boolean runfilePath) {
    for (int i = from; i < to; i++) {
      if (text[i] != '\\') continue;
      byte next = i + 1 < to ? text[i + 1] : 0;
      if (next != 'n' && next != 'b' && !(next == 's' && runfilePath)) return false;
      i++;
    }
    return true;
  }

  private static boolean isUtf8(byte[] bytes) {
    try {
      StandardCharsets.UTF_8.newDecoder()
          .onMalformedInput(CodingErrorAction.REPORT)
          .onUnmappableCharacter(CodingErrorAction.REPORT)
          .decode(ByteBuffer.wrap(bytes));
      return true;
    } catch (CharacterCodingException e) {
      return false;
    }
  }
}
