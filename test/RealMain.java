// The main class of the test kit's real-JVM test (test/real_windows_e2e_test.cc):
// prints its arguments, a line each, then "x=" and the system property x,
// then the runfile ws/data.txt found through the shipped reader; exits 5.
public class RealMain {
  public static void main(String[] args) throws Exception {
    StringBuilder out = new StringBuilder();
    for (String a : args) out.append(a).append('\n');
    out.append("x=").append(System.getProperty("x")).append('\n');
    String data = wharf.runfiles.Runfiles.create().rlocation("ws/data.txt");
    out.append(new String(java.nio.file.Files.readAllBytes(java.nio.file.Paths.get(data)), "UTF-8"));
    java.io.PrintStream utf8 = new java.io.PrintStream(new java.io.FileOutputStream(java.io.FileDescriptor.out), true, "UTF-8");
    utf8.print(out);
    utf8.flush();
    System.exit(5);
  }
}
