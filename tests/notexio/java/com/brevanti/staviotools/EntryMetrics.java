package com.brevanti.staviotools;

// The page geometry of one entry.
class EntryMetrics {
    static class ERect {
        int top;
        int left;
        int right;
        int bottom;
    }

    static class NoteMetrics {
        int hval;
        int noteStart;
        short noteWidth;
        short noteID;
        Attachment[] attach;
        int attachCount;
    }

    short layer;
    int vdu;
    short symDur;
    short numNotes;
    int entryFlags;
    ERect headRect;
    ERect stemRect;
    short secondsDivider;
    int lastDot;
    int firstAcci;
    NoteMetrics[] noteReports;
    Attachment[] attach;
    int attachCount;
    int versionValue;
}
