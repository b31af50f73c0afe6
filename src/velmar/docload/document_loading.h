// The engine half of opening a document: a path becomes an engine document
// with its document-table row (title, path, untitled number, changed state).
// The window half (document object, frame and view) builds on it.
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/docfile/notexio_commands.h"
#include "win32/wintypes.h"

class VELMARFILE;

// The kinds the opening treats specially are the engine's detection codes
// (velmar/docfile/file_kind.h): 10 MIDI, 5 and 12 text transport, 32
// Notexio (kNotexioFileKind). The template extension is the extension
// table's kExtensionKindTemplate.
// Untitled names are text 7270 followed by a number counted per run.
constexpr int kUntitledBaseTextId = 7270;

// Writes the untitled name; numbered raises the run's counter first and
// appends it. Answers the counter (never lowered).
int16_t MakeUntitledName(char* buffer, int size, bool numbered);
// The untitled counter as it stands.
int16_t GetUntitledCounter();

// The kinds 33-41 and 43-62, whose files need no content detection.
bool IsKnownDocumentKind(int32_t kind);

// Opens the file into a new engine document, which stays current. Imported
// files (MIDI and text transport) and templates (when `templatesAsUntitled`)
// become numbered untitled documents without a path; a template loses its
// header records so that it is stamped afresh when saved. An older document
// keeps its path (unless `olderAsUntitled`) and counts as changed, as does an
// import. On an engine error the new document is closed and the one current
// before comes back. Answers 0 or the engine error; *document is the new
// document or 0, *kind (when asked) the detected kind.
int32_t LoadDocumentFile(HWND parent, VELMARFILE& file, int16_t* document, bool isTemplate, bool showNotice,
                         bool waitForOk, bool olderAsUntitled, bool templatesAsUntitled, int32_t* kind,
                         bool skipRefresh);
