// Opens the classpath jars that jvm_jar_export made, as a JVM does: the
// Class-Path attribute must be the expected one, and every URL in it must
// lead, relative to the jar, to the file or directory it was made for.
//   java JarCheck.java WORK
import java.io.File;
import java.net.URL;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.jar.JarFile;

public class JarCheck {
  public static void main(String[] args) throws Exception {
    int passed = 0, failed = 0;
    for (File dir : new File(args[0]).listFiles(File::isDirectory)) {
      File jar = new File(dir, "keep.j/run/copy.jar");
      String expected = Files.readString(new File(dir, "expected").toPath());
      String problem = null;
      try (JarFile file = new JarFile(jar)) {
        String classPath = file.getManifest().getMainAttributes().getValue("Class-Path");
        if (!expected.equals(classPath)) {
          problem = "Class-Path is\n" + classPath + "\nexpected\n" + expected;
        } else {
          URL base = jar.toURI().toURL();
          for (String entry : classPath.split(" ")) {
            Path target = Paths.get(new URL(base, entry).toURI());
            if (!Files.exists(target)) problem = entry + " leads to " + target + ", which does not exist";
            if (entry.endsWith("/") != Files.isDirectory(target)) problem = entry + ": directory or not";
          }
        }
      }
      if (problem == null && !java.util.Arrays.equals(Files.readAllBytes(jar.toPath()),
                                                      Files.readAllBytes(new File(dir, "keep.j/run/again.jar").toPath()))) {
        problem = "two runs gave different bytes";
      }
      if (problem == null) {
        ++passed;
      } else {
        ++failed;
        System.out.println("FAIL " + dir.getName() + ": " + problem);
      }
    }
    System.out.println("jars: " + passed + " passed, " + failed + " failed");
    System.exit(failed == 0 && passed > 0 ? 0 : 1);
  }
}
