package com.brevanti.staviotools;

// A writer that writes nothing and keeps what the plug-in handed it, for the
// tests to look at.
public class StavioToXml {
    public boolean numberingWarned;
    public boolean saveToVersion10;
    public boolean saveToVersion11;
    public boolean saveCompressed;
    private int hwnd;

    static int lastHwnd = -1;
    static boolean lastNumberingWarned;
    static boolean lastVersion10;
    static boolean lastVersion11;
    static boolean lastCompressed;
    static String lastPath;
    static boolean answer;

    public StavioToXml() {}

    public void setHwnd(int hwnd) {
        this.hwnd = hwnd;
    }

    public boolean write(String path) {
        lastHwnd = hwnd;
        lastNumberingWarned = numberingWarned;
        lastVersion10 = saveToVersion10;
        lastVersion11 = saveToVersion11;
        lastCompressed = saveCompressed;
        lastPath = path;
        return answer;
    }
}
