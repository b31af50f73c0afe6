package com.brevanti.staviotools;

// The converter's way back into the plug-in: every native the plug-in
// registers, with the signature it registers it under.
public class Pdk {
    // Host services.
    public static native short alertMessage(int style, short id, int owner, String text);
    public static native String autoRehearsalInsert(short expression, short measure, short number);
    public static native int startStavioEdit(String undoText);
    public static native boolean endStavioEdit();
    public static native void cancelStavioEdit();
    public static native int startMassEdit(int region, int option);
    public static native void endMassEdit(int handle, boolean redraw);
    public static native boolean massEditProgress(int handle, short current, short total, short step, short option);
    public static native boolean executeMenuItem(int command);
    public static native boolean runMenu(int command, int wParam, int lParam);
    public static native short fontNameToNum(String name);
    public static native String fontNumToName(short font);
    public static native short getCurrentVelmarDocument();
    public static native String getDocumentPath(short document);
    public static native String getStavioPath(short kind);
    public static native short getPdkMaxLayers();
    public static native int getMeasureDuration(short measure, short staff);
    public static native short instToSlot(short staff, short staffList);
    public static native short slotToInst(short slot, short staffList);
    public static native short noteToMidi(int note, short keyCode);
    public static native void scrollTo(short measure, short staff);
    public static native void updateLayout(short page, boolean flag);
    public static native short newVelmarDocument();
    public static native boolean closeVelmarDocument(short document);
    public static native boolean isVelmarDocumentDirty(short document);
    public static native void setVelmarDocumentDirty(short document, boolean dirty);
    public static native boolean insertMeasures(short position, short count, boolean flag);
    public static native boolean deleteMeasures(short first, short count, boolean flag);
    public static native short getCurrentPartID();
    public static native void setCurrentPartID(short part);
    public static native short getNextPartID(short part);
    public static native int countParts();
    public static native void setCurERegion(ERegion region);
    public static native boolean setDefaultMusicFont(short font, short size, short effects);
    public static native int getTextEncoding();
    public static native String parseCaretCommand(RawText text, String atCaret);
    public static native short countInstruments(short staffList, boolean all);
    public static native short countItems(short kind);
    public static native int stavioVersion();
    public static native int sxtVersion();
    public static native String stavioPlatform();
    public static native String getIniFileName();
    public static native void allowBreak();
    public static native int getMajorVersion();
    public static native int getMinorVersion();
    public static native String getPartwiseDtdPath();
    public static native String getTimewiseDtdPath();
    public static native String getTimepartXslPath();
    public static native String getTo10XslPath();

    // Entry frames, entries and notes.
    public static native int loadTgf(Tgf tgf, short staffList, short slot, short measure, short layer, boolean mirrored);
    public static native boolean saveTgf(Tgf tgf);
    public static native int freeTgf(Tgf tgf);
    public static native int getTgfDuration(Tgf tgf);
    public static native boolean insertExentry(Tgf tgf, short position, short count);
    public static native boolean deleteExentry(Tgf tgf, short first, short count);
    public static native int getExentry(Tgf tgf, short index);
    public static native boolean getEntry(Entry entry, Tgf tgf, short index);
    public static native boolean setEntry(Entry entry);
    public static native boolean getNote(Note note, int entry, short index);
    public static native boolean setNote(Note note, int entry, short index);
    public static native short tgfNoteToMidi(Tgf tgf, short entry, short note, short keyCode);
    public static native boolean getTupletInfo(TupletInfo tuplet, Tgf tgf, short index);

    // Metrics.
    public static native boolean getEntryMetrics(short staff, short measure, int entry, EntryMetrics metrics,
                                                 MeasureMetrics measureMetrics, boolean refresh);
    public static native boolean getTgfEntryMetrics(Tgf tgf, EntryMetrics[] metrics, MeasureMetrics measureMetrics,
                                                    boolean refresh);
    public static native boolean getMeasureMetrics(short staff, short measure, MeasureMetrics metrics, boolean refresh);

    // Records by tag.
    public static native boolean createOther(Other record, short cmper, short inci);
    public static native boolean loadOther(Other record, short cmper, short inci, int direction);
    public static native boolean saveOther(Other record);
    public static native boolean deleteOther(Other record);
    public static native boolean createDetail(Detail record, short cmper1, short cmper2, short inci);
    public static native boolean loadDetail(Detail record, short cmper1, short cmper2, short inci, int direction);
    public static native boolean saveDetail(Detail record);
    public static native boolean deleteDetail(Detail record);
    public static native boolean createEntryDetail(EntryDetail record, int entry, short inci);
    public static native boolean loadEntryDetail(EntryDetail record, int entry, short inci, int direction);
    public static native boolean saveEntryDetail(EntryDetail record);
    public static native boolean deleteEntryDetail(EntryDetail record);
    public static native boolean getOtherGraphicPath(Other record);
    public static native boolean getDetailGraphicPath(Detail record);

    // Settings, texts, preferences, globals and the header.
    public static native boolean loadSettings(Settings settings, short number);
    public static native boolean saveSettings(Settings settings, short number);
    public static native boolean createRawText(RawText text, short number);
    public static native boolean loadRawText(RawText text, short number, int direction);
    public static native boolean saveRawText(RawText text);
    public static native boolean deleteRawText(RawText text);
    public static native boolean anyRawText(RawText text);
    public static native boolean loadPrefs(Prefs prefs, short number);
    public static native boolean savePrefs(Prefs prefs);
    public static native boolean loadGlobals(Globals globals, short number);
    public static native boolean saveGlobals(Globals globals);
    public static native boolean loadHeader(Header header);
    public static native boolean saveHeader(Header header);

    // The staff record with staff styles applied.
    public static native boolean loadCurrentStaffSpec(Other record, short cmper, short inci, int direction);
}
