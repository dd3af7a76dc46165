package wharf.runfiles;

import java.io.File;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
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
  /** A MANIFEST the launcher would refuse, or a line of it that it would refuse to use. */
  public static final class RunfilesException extends RuntimeException {
    RunfilesException(String message) {
      super(message);
    }
  }

  private static final class Line {
    final int number;
    final byte[] text;
    final byte[] realPath;
    final boolean escaped;

    Line(int number, byte[] text, byte[] realPath, boolean escaped) {
      this.number = number;
      this.text = text;
      this.realPath = realPath;
      this.escaped = escaped;
    }
  }

  private final String manifest;  // null in directory mode
  private final String directory;  // null in MANIFEST mode
  private final Map<String, Line> lines = new HashMap<>();

  private Runfiles(String manifest, String directory) {
    this.manifest = manifest;
    this.directory = directory;
  }

  /** Runfiles read from the MANIFEST at {@code path}. */
  public static Runfiles fromManifest(String path) throws IOException {
    Runfiles runfiles = new Runfiles(path, null);
    runfiles.load(Files.readAllBytes(Paths.get(path)));
    return runfiles;
  }

  /** Runfiles laid out under the directory {@code path}. */
  public static Runfiles fromDirectory(String path) {
    return new Runfiles(null, path);
  }

  /** Runfiles as this process's environment names them; see {@link #fromEnvironment(Map)}. */
  public static Runfiles fromEnvironment() throws IOException {
    return fromEnvironment(System.getenv());
  }

  /**
   * Runfiles as the launcher's variables in {@code env} name them, in its order: {@code
   * RUNFILES_MANIFEST_FILE} if it names a file, then {@code RUNFILES_DIR} (its MANIFEST if it holds
   * one, else the directory); null when neither is set.
   */
  public static Runfiles fromEnvironment(Map<String, String> env) throws IOException {
    String manifest = variable(env, "RUNFILES_MANIFEST_FILE");
    if (!manifest.isEmpty() && new File(manifest).isFile()) return fromManifest(manifest);
    String directory = variable(env, "RUNFILES_DIR");
    if (directory.isEmpty()) return null;
    if (new File(directory + "/MANIFEST").isFile()) return fromManifest(directory + "/MANIFEST");
    return fromDirectory(directory);
  }

  /**
   * The real path of the runfile {@code path} ("my_ws/pkg/file", or "../my_ws/pkg/file"), or null
   * when the MANIFEST does not list it. An absolute path is returned as it is; in directory mode
   * the path is joined to the directory without looking whether the file is there.
   *
   * @throws RunfilesException for a line the launcher would refuse to use
   */
  public String rlocation(String path) {
    if (path == null || path.isEmpty()) return null;
    if (isAbsolute(path)) return path;
    if (path.startsWith("../")) path = path.substring(3);
    if (manifest == null) return directory + "/" + path;
    Line line = lines.get(path);
    if (line == null) return null;
    String shown = new String(line.text, StandardCharsets.UTF_8);
    if (!isUtf8(line.text)) {
      throw new RunfilesException(
          "Line " + line.number + " of the MANIFEST file " + manifest + " is not valid UTF-8: " + shown);
    }
    if (line.escaped) {
      int separator = indexOf(line.text, (byte) ' ', 1);
      if (!escapesDefined(line.text, 1, separator, true)
          || !escapesDefined(line.text, separator + 1, line.text.length, false)) {
        throw new RunfilesException("Line " + line.number + " of the MANIFEST file " + manifest
            + " holds an escape the escaped form does not define: " + shown);
      }
    }
    return new String(line.realPath, StandardCharsets.UTF_8);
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
    // Empty counts as unset, and a "\\?\" prefix is dropped (a prefixed network path keeps it), as
    // the launcher reads its path variables.
    String value = env.get(name);
    if (value == null) return "";
    if (value.startsWith("\\\\?\\") && !(value.length() >= 8 && value.substring(4, 8).equalsIgnoreCase("UNC\\"))) {
      value = value.substring(4);
    }
    return value;
  }

  private static boolean isAbsolute(String path) {
    char first = path.charAt(0);
    if (first == '/' || first == '\\') return true;
    return path.length() >= 3 && path.charAt(1) == ':' && (path.charAt(2) == '/' || path.charAt(2) == '\\')
        && ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'));
  }

  private void load(byte[] data) {
    int start = data.length >= 3 && data[0] == (byte) 0xEF && data[1] == (byte) 0xBB && data[2] == (byte) 0xBF ? 3 : 0;
    int number = 0;
    while (start < data.length) {
      int end = indexOf(data, (byte) '\n', start);
      boolean ended = end >= 0;
      if (!ended) end = data.length;
      int next = ended ? end + 1 : end;
      if (ended && end > start && data[end - 1] == '\r') end--;  // text mode: CR LF
      number++;
      byte[] text = java.util.Arrays.copyOfRange(data, start, end);
      start = next;
      int space = indexOf(text, (byte) ' ', 0);
      if (text.length == 0 || space < 0 || indexOf(text, (byte) 0, 0) >= 0) {
        throw new RunfilesException("Wrong MANIFEST format at line: " + new String(text, StandardCharsets.UTF_8));
      }
      int separator = space == 0 ? indexOf(text, (byte) ' ', 1) : -1;
      byte[] key;
      byte[] realPath;
      if (separator >= 0) {  // an escaped line: its first space marks it
        key = unescape(text, 1, separator, true);
        realPath = unescape(text, separator + 1, text.length, false);
      } else {
        key = java.util.Arrays.copyOfRange(text, 0, space);
        realPath = java.util.Arrays.copyOfRange(text, space + 1, text.length);
      }
      // A runfile path that is not UTF-8 is known by its replaced form; the first line wins.
      String name = new String(key, StandardCharsets.UTF_8);
      if (!lines.containsKey(name)) lines.put(name, new Line(number, text, realPath, separator >= 0));
    }
  }

  private static int indexOf(byte[] bytes, byte b, int from) {
    for (int i = from; i < bytes.length; i++) {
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
