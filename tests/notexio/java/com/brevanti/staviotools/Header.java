package com.brevanti.staviotools;

// The document's file header.
class Header {
    static class FileVersionInfo {
        short year;
        short month;
        short day;
        String modifiedBy;
        int velmarVersion;
        String application;
        String platform;
        int appVersion;
        int fileVersion;
    }

    String type;
    String copyright;
    byte[] status;
    FileVersionInfo created;
    FileVersionInfo modified;
    FileVersionInfo printed;
    String title;
    String composer;
    String userCopyright;
    String encoding;
}
