package com.brevanti.staviotools;

// A reader that reads nothing and keeps what the plug-in handed it, for the
// tests to look at: the last instance's window, options and path.
public class StavioFromXml {
    public boolean mismatchWarned;
    public boolean openCompressed;
    private int hwnd;

    static int lastHwnd = -1;
    static boolean lastMismatchWarned;
    static boolean lastOpenCompressed;
    static String lastPath;
    static boolean answer;
    static boolean raise;

    public StavioFromXml() {}

    public void setHwnd(int hwnd) {
        this.hwnd = hwnd;
    }

    public boolean read(String path) {
        lastHwnd = hwnd;
        lastMismatchWarned = mismatchWarned;
        lastOpenCompressed = openCompressed;
        lastPath = path;
        if (raise)
            throw new IllegalStateException("reader raised");
        return answer;
    }
}
