// Auto-save: a one-second timer on the main window that, once the interval
// has gone by, writes a copy of every changed document into the auto-save
// folder. The copies never replace the documents' own files and leave the
// documents changed; an untitled document's copy is named after its number.
// UI thread only: the message loop runs the timer's callback.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stv/options/program_options.h"
#include "stv/ui/music_view_services.h"
#include "win32/wintypes.h"

class VELMARFILE;

// The file kind the auto-save copies are written as.
constexpr int32_t kAutoSaveFileKind = 1;

// The tick count (GetTickCount) at which the next pass is due, and whether a
// pass is running.
extern uint32_t AutoSaveDueTick;
extern bool AutoSaveBusy;

// The main window's answers to StartAutoSaveTimer and StopAutoSaveTimer
// (stv/ui/music_view_services.h), which the options pages call too.
namespace shell_view {
void StartAutoSaveTimer();
void StopAutoSaveTimer();
}  // namespace shell_view

// The timer's callback: runs the pass when it is due and no edit is open and
// playback is not running (otherwise it is tried on the next tick).
void CALLBACK AutoSaveTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
// One pass: every document in use whose state is changed (2) is copied into
// the auto-save folder; answers how many copies were written.
int32_t RunAutoSavePass();

// A changed document's auto-save copy as one pass made it: the document's
// own file (empty for an untitled one) and number, the copy's path, and
// whether the whole copy was written.
struct AutoSaveCopy {
    int16_t document = 0;
    int16_t untitledNumber = 0;
    std::string ownFile;
    std::string copyFile;
    bool written = false;
};
// The pass, telling of each copy it made or failed to make.
std::vector<AutoSaveCopy> CopyChangedDocuments();
// The auto-save copy's file for a document row's file and untitled number:
// "untl<n>" for an untitled document, moved into the auto-save folder and
// given the auto-save extension.
void MakeAutoSaveFile(const VELMARFILE& documentFile, int16_t untitledNumber, VELMARFILE& out);

// Writes the document (made current meanwhile) as a document container into
// `file`, through a new file beside it renamed into place. With `autoSave`
// the document keeps its file, title and changed state (the write is a
// copy); otherwise it takes the file's path and becomes clean. `backup` and
// `flag` are kept for callers that ask for a backup of the old file (none
// is made here). True only when the whole file was written.
bool SaveDocumentFile(int16_t document, VELMARFILE& file, bool flag, bool backup, bool autoSave,
                      int32_t fileKind);
