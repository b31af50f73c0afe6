// The document exports of plug-ins: the open documents by engine number,
// their changed state and paths, opening and saving them, and the linked
// part that record operations see.
#pragma once

#include <cstdint>

#include "velmar/plugins/host_api.h"
#include "win32/wintypes.h"
#include "velmar/plugins/stv_plugin.h"

struct PrintSettingsRecord;

// One score window as plug-ins see it. The window slot has room for 32 bits
// only: it holds the host's window number (1 and up, given out the first
// time a window is listed and kept while the program runs), which
// SX_SetCurrentWindow maps back to the window; 0 for none.
#pragma pack(push, 1)
struct EXDocWindow2009 {
    char path[260];       // the document's file, empty for an unsaved document
    uint32_t window;      // the host's window number
    int16_t document;     // engine document number
    int16_t isCurrent;    // 1: the current music view
    int16_t isPageView;   // 1: page view (view mode 0)
    int16_t zoom;         // percent, of the part or the score as the view shows
    int16_t pageControl;  // the page shown in the window's page control
    int16_t measureBar;   // the measure in the window's measure control
};
#pragma pack(pop)
static_assert(sizeof(EXDocWindow2009) == 276);

// The window a number given out in EXDocWindow2009 stands for; any other
// value is taken as a window itself.
HWND PlugInWindowOfNumber(HWND windowOrNumber);

// Interface version from which plug-ins hand paths of any length.
constexpr uint32_t kPlugInLongPathsVersion = 0x0E000000;
// The second file kind SX_SaveDocument may ask for.
constexpr int32_t kPlugInSecondFileKind = 10;

// Commands a plug-in runs through SX_ExecuteMenuItem.
constexpr int32_t kPlugInRefusedCommand = 58531;
constexpr int32_t kPlugInOldScoreCommand = 33017;
constexpr int32_t kPlugInScoreCommand = 33000;

extern "C" {
// Runs a main-menu command as the main window's WM_COMMAND: an enabled item
// of the main menu, or one of the few commands that are run without an
// item; Save and Save As save the active document. 1 when it was sent.
STVHOST_API int16_t SX_ExecuteMenuItem(int32_t command, uint32_t interfaceVersion);
// A new empty document, current afterwards; its number (0 when none).
STVHOST_API int16_t SX_NewVelmarDocument(uint32_t interfaceVersion);
// 1 when the open document was closed.
STVHOST_API int32_t SX_CloseVelmarDocument(int16_t document, uint32_t interfaceVersion);
STVHOST_API int32_t SX_IsVelmarDocumentDirty(int16_t document, uint32_t interfaceVersion);
STVHOST_API void SX_SetVelmarDocumentDirty(int16_t document, int16_t dirty, uint32_t interfaceVersion);
STVHOST_API int16_t SX_GetCurrentVelmarDocument(uint32_t interfaceVersion);
// The document current before, or a negative code.
STVHOST_API int32_t SX_SetCurrentVelmarDocument(int16_t document, uint32_t interfaceVersion);
// The next open document after `document` (0: the first); 0 at the end.
STVHOST_API int16_t SX_GetNextVelmarDocument(int16_t document, uint32_t interfaceVersion);
// The document's file path into 260 bytes; 0 for a document not open.
STVHOST_API int16_t SX_GetDocumentPath(int16_t document, char* path, uint32_t interfaceVersion);
// Opens the file (in a window or as an engine document only); the new
// document's number, 0 on failure.
STVHOST_API int16_t SX_OpenDocument(const char* path, int16_t olderAsUntitled, int16_t templatesAsUntitled,
                                    int16_t showNotice, int16_t confirmConversion, int16_t inWindow,
                                    uint32_t interfaceVersion);
// Saves the document to its own file (null path) or under the path as a
// new name; 1 on success.
STVHOST_API int16_t SX_SaveDocument(const char* path, uint16_t document, int16_t secondKind,
                                    uint32_t interfaceVersion);
// The program path of the kind (1-15: the default file, the INI file, the
// music, library, documentation, auto-save, plug-in, template, temporary
// and font-annotation folders, the program folder and file, the user data
// folder, the resources and document-styles folders) into 260 bytes. 0 for
// another kind or a path that does not fit; the buffer is then left alone.
STVHOST_API int16_t SX_GetStavioPath(int16_t kind, char* path, uint32_t interfaceVersion);
STVHOST_API int16_t SX_GetCurrentPartID(uint32_t interfaceVersion);
STVHOST_API void SX_SetCurrentPartID(int16_t part, uint32_t interfaceVersion);
STVHOST_API void SX_SetCurrentPartInView(int16_t part, uint32_t interfaceVersion);
// The next part definition after `part` (negative: the first); -1 at the end.
STVHOST_API int32_t SX_GetNextPartID(int16_t part, uint32_t interfaceVersion);
STVHOST_API int32_t SX_CountParts(uint32_t interfaceVersion);
// The part's name as plain text (the default name when it stores none),
// held by the host until the next call.
STVHOST_API const char* SX_GetPartName(uint16_t part, uint32_t interfaceVersion);
// The map file's path (260 bytes, zero-filled) and the name of the
// percussion-map reference; the name only when it fits the capacity with
// its terminator. 0 for a missing reference or a file that does not
// resolve.
STVHOST_API int16_t SX_GetPercMapRefData(uint16_t reference, char* path, char* name, int16_t nameCapacity,
                                         uint32_t interfaceVersion);
// A new percussion-map reference to the map file under the name; its id
// (0 when none is free).
// The number of score views of all documents.
STVHOST_API int16_t SX_GetWindowCount(uint32_t interfaceVersion);
// The capture window while real-time transcription shows it, else the
// current music view's window; null when there is neither.
STVHOST_API HWND SX_GetCurrentWindow(uint32_t interfaceVersion);
// Activates the child frame of the score view with that window; 0 when no
// score view has it.
STVHOST_API int16_t SX_SetCurrentWindow(HWND window, uint32_t interfaceVersion);
// 1 when the current window is a score view. No window is closed: the
// child frame keeps its window.
STVHOST_API int16_t SX_CloseCurrentDocumentWindow(uint32_t interfaceVersion);
STVHOST_API int16_t SX_CreatePercMapRefData(const char* path, const char* name, uint32_t interfaceVersion);
// The program's print settings in their 284-byte form.
STVHOST_API void SX_GetPrintSettings(PrintSettingsRecord* settings, uint32_t interfaceVersion);
// Prints the document's first score window with the settings for this one
// print (the program's own settings are in force again afterwards); with
// copies not above 0 nothing is printed. 0 for a document without a score
// window, null settings or a print that failed.
STVHOST_API int16_t SX_PrintDocument(uint16_t document, const PrintSettingsRecord* settings,
                                     uint32_t interfaceVersion);
STVHOST_API int16_t SX_PrintCurrentDocument(const PrintSettingsRecord* settings, uint32_t interfaceVersion);
// Each listed document in order; the last one's answer (1 for none).
STVHOST_API int16_t SX_PrintDocuments(const int16_t* documents, int16_t count, const PrintSettingsRecord* settings,
                                      uint32_t interfaceVersion);
// One record per score window of all documents, at most `capacity` of them
// (none for 0 or less). Answers 0.
STVHOST_API int16_t SX_GetWindowInfoList(EXDocWindow2009* windows, int16_t capacity, uint32_t interfaceVersion);
// The record of the active score window; 0 (record untouched) when none.
STVHOST_API int16_t SX_GetCurrentWindowInfo(EXDocWindow2009* window, uint32_t interfaceVersion);
}
