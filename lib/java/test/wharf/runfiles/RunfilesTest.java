package wharf.runfiles;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/** Runs the shared runfiles cases (test/runfiles_cases) through {@link Runfiles}. */
public final class RunfilesTest {
  private static int passed = 0;
  private static int failed = 0;

  private static void check(boolean ok, String what) {
    if (ok) {
      passed++;
    } else {
      failed++;
      System.out.println("FAIL: " + what);
    }
  }

  // Percent-decoding: %HH is the byte HH.
  private static String decode(String text) {
    byte[] bytes = text.getBytes(StandardCharsets.UTF_8);
    ByteArrayOutputStream out = new ByteArrayOutputStream();
    for (int i = 0; i < bytes.length; i++) {
      if (bytes[i] == '%' && i + 2 < bytes.length) {
        out.write(Integer.parseInt(new String(bytes, i + 1, 2, StandardCharsets.US_ASCII), 16));
        i += 2;
      } else {
        out.write(bytes[i]);
      }
    }
    return new String(out.toByteArray(), StandardCharsets.UTF_8);
  }

  public static void main(String[] args) throws Exception {
    File[] cases = new File(args[0]).getAbsoluteFile().listFiles(File::isDirectory);
    Arrays.sort(cases);
    for (File caseDir : cases) {
      String name = caseDir.getName();
      String casePath = caseDir.getPath();
      Map<String, String> env = new HashMap<>();
      for (String line : Files.readAllLines(new File(caseDir, "env").toPath(), StandardCharsets.UTF_8)) {
        int eq = line.indexOf('=');
        env.put(line.substring(0, eq), line.substring(eq + 1).replace("@CASE@", casePath));
      }
      List<String> rows = Files.readAllLines(new File(caseDir, "expect").toPath(), StandardCharsets.UTF_8);
      Runfiles runfiles;
      try {
        runfiles = Runfiles.fromEnvironment(env);
      } catch (Runfiles.RunfilesException e) {
        for (String row : rows) check(row.endsWith("\t!"), name + ": refused at load: " + row);
        continue;
      }
      if (runfiles == null) {  // no runfiles at all is the "not listed" answer
        for (String row : rows) check(row.endsWith("\t-"), name + ": no runfiles for " + row);
        continue;
      }
      for (String row : rows) {
        String[] fields = row.split("\t", -1);
        String path = decode(fields[0]);
        String answer = fields[1];
        if (answer.equals("!")) {
          boolean refused = false;
          try {
            runfiles.rlocation(path);
          } catch (Runfiles.RunfilesException e) {
            refused = true;
          }
          check(refused, name + ": " + path + " refused");
          continue;
        }
        String expected = answer.equals("-") ? null : decode(answer.substring(1)).replace("@CASE@", casePath);
        String got = runfiles.rlocation(path);
        check(expected == null ? got == null : expected.equals(got), name + ": " + path + " gave " + got + ", expected " + expected);
      }
    }
    // The variables for a program it starts: one mode's only, as absolute paths.
    Map<String, String> child = new HashMap<>();
    child.put("RUNFILES_DIR", "/old");
    child.put("PATH", "/bin");
    String manifest = new File(args[0], "plain/MANIFEST").getAbsolutePath();
    Runfiles.fromManifest(manifest).applyTo(child);
    Map<String, String> expected = new HashMap<>();
    expected.put("RUNFILES_MANIFEST_FILE", manifest);
    expected.put("RUNFILES_MANIFEST_ONLY", "1");
    expected.put("PATH", "/bin");
    check(child.equals(expected), "applyTo in MANIFEST mode gave " + child);
    check(Runfiles.fromEnvironment(child).rlocation("ws/a.txt").equals("C:\\data\\a.txt"), "a child reads the MANIFEST");
    Map<String, String> relative = new HashMap<>();
    relative.put("RUNFILES_DIR", "some/r");
    Map<String, String> passedOn = new HashMap<>();
    Runfiles.fromEnvironment(relative).applyTo(passedOn);
    check(passedOn.get("RUNFILES_DIR").equals(new File("some/r").getAbsolutePath()), "a relative RUNFILES_DIR passed on as " + passedOn);

    // No runfiles: nothing set, or RUNFILES_DIR empty alone.
    check(Runfiles.fromEnvironment(new HashMap<String, String>()) == null, "no variables, no runfiles");
    Map<String, String> emptyDir = new HashMap<>();
    emptyDir.put("RUNFILES_DIR", "");
    check(Runfiles.fromEnvironment(emptyDir) == null, "an empty RUNFILES_DIR, no runfiles");
    String none = "";
    try {
      Runfiles.create(emptyDir);
    } catch (Runfiles.RunfilesException e) {
      none = e.getMessage();
    }
    check(none.startsWith("no runfiles: RUNFILES_MANIFEST_FILE (\"\")") && none.contains("RUNFILES_DIR (\"\")"), "create() without runfiles: " + none);

    // What is not a regular file is no MANIFEST, and is never opened (a FIFO would wait for a writer).
    File work = Files.createTempDirectory("runfiles-test").toFile();
    File fifo = new File(work, "fifo");
    new ProcessBuilder("mkfifo", fifo.getPath()).inheritIO().start().waitFor();
    for (File notRegular : new File[] {fifo, work}) {
      String message = "";
      try {
        Runfiles.fromManifest(notRegular.getPath());
      } catch (Runfiles.RunfilesException e) {
        message = e.getMessage();
      }
      check(message.contains("not a regular file"), notRegular + " read as a MANIFEST: " + message);
    }

    // An empty MANIFEST with no RUNFILES_DIR: the directory its name is of.
    File runfilesDir = new File(work, "app.exe.runfiles");
    runfilesDir.mkdir();
    Files.write(new File(runfilesDir, "MANIFEST").toPath(), new byte[] {(byte) 0xEF, (byte) 0xBB, (byte) 0xBF});
    Map<String, String> empty = new HashMap<>();
    empty.put("RUNFILES_MANIFEST_FILE", new File(runfilesDir, "MANIFEST").getPath());
    String got = Runfiles.fromEnvironment(empty).rlocation("ws/a");
    check(got.equals(runfilesDir.getPath() + "/ws/a"), "an empty MANIFEST led to " + got);

    // A format error names the file and the line, and a UTF-16 file as such.
    File utf16 = new File(work, "MANIFEST16");
    Files.write(utf16.toPath(), "ws/a C:\\a\n".getBytes(StandardCharsets.UTF_16LE));
    String message = "";
    try {
      Runfiles.fromManifest(utf16.getPath());
    } catch (Runfiles.RunfilesException e) {
      message = e.getMessage();
    }
    check(message.endsWith("\nLine 1 of the MANIFEST file " + utf16.getPath() + "; it is UTF-16, not UTF-8"),
        "UTF-16 MANIFEST: " + message);
    for (File f : new File[] {fifo, new File(runfilesDir, "MANIFEST"), runfilesDir, utf16, work}) f.delete();

    System.out.println("java reader: " + passed + " passed, " + failed + " failed");
    System.exit(failed == 0 && passed > 30 ? 0 : 1);
  }
}
