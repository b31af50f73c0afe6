// The commands of a document window: each has a handler that runs it and an
// update handler that tells whether it is enabled. The document window
// hands its menu commands and the opening of its menus to this table.
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/document_save.h"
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
