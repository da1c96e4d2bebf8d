// The smallest front end of the native library: loads libquelt.so and calls quelt(path)
// for every argument after the library path, printing one "status=<n>" line per call.
// The argument "<null>" passes a null string.
public class Quelt {
    public native int quelt(String path);

    public static void main(String[] args) {
        System.load(args[0]);
        Quelt q = new Quelt();
        for (int i = 1; i < args.length; ++i) {
            String path = args[i].equals("<null>") ? null : args[i];
            int status = q.quelt(path);
            System.out.println("status=" + status);
        }
    }
}
