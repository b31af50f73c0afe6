package com.brevanti.staviotools;

// A writer that writes nothing: enough for the plug-in to drive.
public class StavioToXml {
    public boolean numberingWarned;
    public boolean saveToVersion10;
    public boolean saveToVersion11;
    public boolean saveCompressed;
    private int hwnd;

    public StavioToXml() {}

    public void setHwnd(int hwnd) {
        this.hwnd = hwnd;
    }

    public boolean write(String path) {
        return false;
    }
}
