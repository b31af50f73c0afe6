// The document exports of plug-ins: the open documents by engine number,
// their changed state and paths, opening and saving them, and the linked
// part that record operations see.
#pragma once

#include <cstdint>

#include "velmar/plugins/host_api.h"
#include "win32/wintypes.h"
#include "velmar/plugins/stv_plugin.h"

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
// The current music view's window; null when there is none.
STVHOST_API HWND SX_GetCurrentWindow(uint32_t interfaceVersion);
// Activates the child frame of the score view with that window; 0 when no
// score view has it.
STVHOST_API int16_t SX_SetCurrentWindow(HWND window, uint32_t interfaceVersion);
// 1 when the current window is a score view. No window is closed: the
// child frame keeps its window.
STVHOST_API int16_t SX_CloseCurrentDocumentWindow(uint32_t interfaceVersion);
STVHOST_API int16_t SX_CreatePercMapRefData(const char* path, const char* name, uint32_t interfaceVersion);
}
