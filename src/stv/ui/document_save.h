// Saving the current document as the Save and Save As commands do, with
// the Save dialog when a name is needed; plug-ins save through the same
// calls. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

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
