// What the MIDI file import and export ask of the application while they
// run: the import's modeless progress display (its texts, the pending
// messages handed on between steps, its cancel word) and the key
// confirmation, the export's track-by-track timer with its Cancel. The
// application installs its dialogs here; without them the headless
// defaults run every measure and track and accept every key. UI thread only.
#pragma once

#include <cstdint>

// Items of the import's progress display.
enum : int {
    kImportItemFileName = 10,
    kImportItemMeasure = 20,
    kImportItemStaff = 30,
    kImportItemStaffName = 40,
    kImportItemStep = 50,
};
// Strings shown in item 50.
enum : int {
    kImportStepMeasure = 7250,
    kImportStepKeyFromFile = 7251,
    kImportStepKeyAnalysed = 7252,
    kImportStepTempo = 7253,
    kImportStepControllers = 7254,
    kImportStepNotes = 7255,
};

class MidiImportProgress {
public:
    virtual ~MidiImportProgress() = default;
    // False when the display cannot be made: the measure loop is skipped.
    virtual bool Open() { return true; }
    virtual void ShowText(int /*item*/, const char* /*text*/) {}
    // Hands pending messages on; the cancel word (0: go on).
    virtual int HandlePending() { return 0; }
    virtual void Close() {}
    // Mode 130: the analysed key shown for the first measure or a later one;
    // false for Cancel, else the (possibly changed) key is accepted.
    virtual bool ConfirmKey(bool /*firstMeasure*/, int16_t /*measure*/, uint16_t* /*keyCode*/) { return true; }
};

class MidiExportProgress {
public:
    virtual ~MidiExportProgress() = default;
    // The dialog's 50 ms timer; false when it cannot be set.
    virtual bool StartTimer() { return true; }
    // Before track `counter` is written: item 20 shows counter + 1. True
    // when the user cancelled.
    virtual bool CancelBeforeTrack(int32_t /*counter*/) { return false; }
    virtual void StopTimer() {}
};

// Null puts the headless default back.
void SetMidiImportProgress(MidiImportProgress* progress);
MidiImportProgress& GetMidiImportProgress();
void SetMidiExportProgress(MidiExportProgress* progress);
MidiExportProgress& GetMidiExportProgress();
