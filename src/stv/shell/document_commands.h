// The commands of a document window: each has a handler that runs it and an
// update handler that tells whether it is enabled. The document window
// hands its menu commands and the opening of its menus to this table.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

typedef void (*DocumentCommandHandler)();
typedef bool (*DocumentCommandUpdate)();

struct DocumentCommand {
    UINT id;
    DocumentCommandHandler run;
    DocumentCommandUpdate enabled;
};

// The document command of the id; null when the document has none.
const DocumentCommand* FindDocumentCommand(UINT id);
// Runs the command; false when the document has no such command.
bool DispatchDocumentCommand(UINT id);
// Whether the command is enabled; false for a command the document lacks.
bool IsDocumentCommandEnabled(UINT id);

// The document window's part of its message handling: a menu or shortcut
// command (WM_COMMAND without a control) runs its document command, and an
// opening menu (WM_INITMENUPOPUP) enables or greys the document commands it
// holds. True when the message was taken; `result` gets the answer.
bool HandleDocumentWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// The document's Save (10006) and Save As (10007) commands.
constexpr UINT kSaveDocumentCommand = 10006;
constexpr UINT kSaveDocumentAsCommand = 10007;

// Writes the current engine document as a binary document. Save writes to
// the document's own file; Save As, and Save of a document without a file of
// its own (untitled, imported, a template), ask for the name in the Save
// dialog first. The new file is written beside the old one and renamed over
// it, so a failed write leaves the old file whole. On success the document
// takes the file's path and title and is clean. Answers 0, 1 when the user
// cancelled the dialog, or the engine error (the document stays changed).
int32_t SaveCurrentDocument(bool askName);
// Writes the current engine document to the path as Save does, without a
// dialog and without a message: on success the document takes the path and
// title and is clean. Answers 0, -1 without a document, or the engine error.
int32_t SaveCurrentDocumentToPath(const char* path);
