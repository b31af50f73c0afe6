package com.brevanti.staviotools;

// A reader that reads nothing: enough for the plug-in to drive.
public class StavioFromXml {
    public boolean mismatchWarned;
    public boolean openCompressed;
    private int hwnd;

    public StavioFromXml() {}

    public void setHwnd(int hwnd) {
        this.hwnd = hwnd;
    }

    public boolean read(String path) {
        return false;
    }
}
