// The windows a MIDI file import and export show while they run: the
// import's modeless progress dialog (the file, measure, staff and step; any
// command it receives cancels before the next measure) with the main window
// disabled meanwhile, the confirmation of an analysed key (one dialog for
// the first measure, another naming the measure of a later change), and the
// export's track-by-track progress dialog with its 50 ms timer and Cancel.
// UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "velmar/midifile/midi_file_progress.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kImportProgressDialog = IDD_IMPORT_PROGRESS;
constexpr int32_t kFirstKeyDialog = IDD_FIRST_KEY;
constexpr int32_t kLaterKeyDialog = IDD_LATER_KEY;
constexpr int32_t kExportProgressDialog = IDD_EXPORT_PROGRESS_63603;
// Items of the key dialogs.
constexpr int kKeyDialogNameItem = 10;
constexpr int kKeyDialogMeasureItem = 30;
constexpr int kKeyDialogChooseButton = 40;
// Item and timer of the export's dialog.
constexpr int kExportTrackItem = 20;
constexpr UINT_PTR kExportTimerId = 10;
constexpr UINT kExportTimerMs = 50;

class MidiImportDialogs : public MidiImportProgress {
public:
    bool Open() override;
    void ShowText(int item, const char* text) override;
    int HandlePending() override;
    void Close() override;
    bool ConfirmKey(bool firstMeasure, int16_t measure, uint16_t* keyCode) override;

    // The running dialog, none between imports.
    HWND Window() const { return window_; }

private:
    HWND window_ = nullptr;
    HWND disabled_ = nullptr;
    HCURSOR keptCursor_ = nullptr;
    int cancel_ = 0;
    // Sets the items whose latest text is not what they show.
    void ShowLatestTexts();

    // What each item shows: a text it shows already is not set again.
    std::map<int, std::string> shown_;
    // The latest text given each item. The import names the measure, the
    // staff and the step several times a measure, and the dialog is painted
    // only while pending messages are handed on: the items take their latest
    // texts then (and before a key is confirmed), so that the dialog shows
    // at each of those moments what it showed when every text was set at once.
    std::map<int, std::string> latest_;
    bool textsWaiting_ = false;
};

class MidiExportDialog : public MidiExportProgress {
public:
    bool StartTimer() override;
    bool CancelBeforeTrack(int32_t counter) override;
    void StopTimer() override;

    HWND Window() const { return window_; }

private:
    HWND window_ = nullptr;
    int command_ = 0;
};

// The program's dialogs for both.
MidiImportDialogs& GetMidiImportDialogs();
MidiExportDialog& GetMidiExportDialog();
// Makes the import and export show them; false puts the headless defaults
// back.
void InstallMidiFileDialogs(bool install);
