package com.brevanti.staviotools;

// The classes every native of the plug-in shares.
class Tgf {
    int ptr;
    short iuList;
    short staffSlot;
    short inst;
    short meas;
    short layer;
    boolean isMirror;
    short frame;
    int pent;
    short numEntries;
    int ptp;
    short numTuplets;
    int versionValue;
}

class Entry {
    int exentry;
    int entnum;
    short dura;
    short orgposi;
    int ef;
    short xef;
    short numNotes;
    int elldur;
    int actdur;
    short clef;
}

class Note {
    int exnote;
    short tcd;
    short alteration;
    short noteID;
    int flag;
}

class TupletInfo {
    short stoff;
    short enoff;
    short logInci;
    int tupPeriod;
    Tuplet tpDef;
}

class ERegion {
    EMusicPoint start;
    EMusicPoint end;
}

class EMusicPoint {
    short iuList;
    short iuSlot;
    short meas;
    int duraPos;
}

class Other {
    short cmper;
    short inci;
    int tagValue;
    int versionValue;
}

class OtherString extends Other {
    String text;
    String encoding;
}

class Detail {
    short cmper1;
    short cmper2;
    short inci;
    int tagValue;
    int versionValue;
}

class DetailString extends Detail {
    String text;
    String encoding;
}

class EntryDetail {
    int entryNumber;
    short inci;
    int tagValue;
    int versionValue;
}

class Settings {
    int tagValue;
    short[] values;
}

class FieldInfo extends Other {
    short[] values;
}

class Settings77 extends Settings {
    int partsPageHeight;
    int partsPageWidth;
    short partsPageScaling;
    short partsLeftTop;
}

class RawText {
    short rawTextNumber;
    int tagValue;
    String text;
    String encoding;
    short font;
    short size;
    short efx;
    int red;
    int green;
    int blue;
    int tracking;
    int baselineShift;
    int superscript;
    boolean singleCaret;
}

class Prefs {
    short prefNumber;
    int tagValue;
    int versionValue;
}

class Globals {
    short globalsNumber;
    int tagValue;
    int versionValue;
}
