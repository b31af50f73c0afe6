/*
 * Saves the current document and brings its table row in line with the file written.
 * SaveCurrentDocument settles the path, from the row or the dialog, and reports a failed write in
 * a message box. SaveCurrentDocumentToPath does the write and changes the row only after it
 * succeeded. Both answer -1 at once when no current document is in use.
 */
#include "stv/ui/document_save.h"

#include <cstdio>

#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/util/app_globals.h"
#include "win32/commdlg.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kSaveCancelled = 1;

// The file-name part of a path: after the last slash or backslash.
const char* SavedFileNamePart(const char* path)
{
    // A colon counts as a separator too: "C:\Music\a.stv" and "C:a.stv" both give "a.stv". A path
    // ending in a separator gives an empty name.
    const char* name = path;
    for (const char* c = path; *c; ++c) {
        if (*c == '/' || *c == '\\' || *c == ':')
            name = c + 1;
    }
    return name;
}

}  // namespace

int32_t SaveCurrentDocument(bool askName)
{
    const int16_t document = CurrentDocumentNumber;
    EDOCREC row;
    if (document <= 0 || !GetDocumentRecord(row, document) || !row.inUse)
        return -1;
    char path[kVelmarPathSize] = {};
    const bool ownFile = row.untitledNumber == 0 && row.file.GetPath()[0] != '\0';
    if (ownFile)
        std::snprintf(path, sizeof path, "%s", row.file.GetPath());
    if (askName || !ownFile) {
        OPENFILENAMEA dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = MainWindowHandle;
        if (!ownFile)
            std::snprintf(path, sizeof path, "%s", row.title);
        // The same buffer offers the name and receives the chosen path. On cancel the document's
        // row has not been touched.
        dialog.lpstrFile = path;
        dialog.nMaxFile = sizeof path;
        // Pairs of description and pattern. The list ends at an empty string, here made by the
        // literal's own closing NUL after the last \0.
        dialog.lpstrFilter = "Stavio documents (*.stv)\0*.stv\0All files\0*\0";
        dialog.lpstrDefExt = "stv";
        dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
        if (!GetSaveFileNameA(&dialog))
            return kSaveCancelled;
    }
    const int32_t status = SaveCurrentDocumentToPath(path);
    if (status != 0) {
        char text[kVelmarPathSize + 64];
        std::snprintf(text, sizeof text, "The document could not be saved as %s (error %d).", path, int(status));
        MessageBoxA(MainWindowHandle, text, nullptr, MB_OK | MB_ICONERROR);
    }
    return status;
}

int32_t SaveCurrentDocumentToPath(const char* path)
{
    const int16_t document = CurrentDocumentNumber;
    EDOCREC row;
    if (!path || !path[0] || document <= 0 || !GetDocumentRecord(row, document) || !row.inUse)
        return -1;
    const int32_t status = WriteBinaryDocumentToPath(path, nullptr);
    if (status != 0)
        return status;
    // The write may have stored a fresh header record: read the row again.
    GetDocumentRecord(row, document);
    row.file.SetPathFrom(path);
    row.untitledNumber = 0;
    std::snprintf(row.title, sizeof row.title, "%s", SavedFileNamePart(path));
    row.dirtyState = 0;
    // Records the present undo level as the one the file holds.
    row.savedUndoLevel = row.undoLevel;
    SetDocumentRecord(row, document);
    SetDocumentDirty(document, 0);
    return 0;
}
