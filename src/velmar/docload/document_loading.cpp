/*
 * Turns a path into an engine document and fills in its document-table row. LoadDocumentFile makes
 * a new document and has OpenDocumentFile read into it. On success the detected kind, the
 * extension and the file's age decide the title, path and changed state of the row; on failure the
 * new document is closed and the previous one made current again. The untitled counter is shared
 * by all loads and raised for each numbered name.
 */
#include "velmar/docload/document_loading.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_table.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docload/document_open.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/settings/file_kind_extensions.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"

namespace {

int16_t g_untitledCounter = 0;
constexpr int32_t kUndoRecordingOff = -2;

// Puts the undo recording state back on every way out.
struct LoadUndoRecordingOff {
    // Holds the state from before the pause, as member initialisers run ahead of the constructor
    // body.
    int32_t saved = UndoRecordingState;
    LoadUndoRecordingOff() { UndoRecordingState = kUndoRecordingOff; }
    ~LoadUndoRecordingOff() { UndoRecordingState = saved; }
};

// The file-name part: after the last backslash or slash, else after a colon,
// else all.
const char* LoadedFileNamePart(const char* path)
{
    const char* slash = std::strrchr(path, '\\');
    const char* forward = std::strrchr(path, '/');
    if (!slash || (forward && forward > slash))
        slash = forward;
    if (slash)
        return slash + 1;
    if (const char* colon = std::strrchr(path, ':'))
        return colon + 1;
    return path;
}

// The extension with its dot, "" without one.
const char* LoadedExtensionPart(const char* path)
{
    // Looks only in the file-name part, so the dot in "a.b/c" is not taken for an extension.
    const char* name = LoadedFileNamePart(path);
    const char* dot = std::strrchr(name, '.');
    return dot ? dot : "";
}

}  // namespace

int16_t MakeUntitledName(char* buffer, int size, bool numbered)
{
    char base[260] = {};
    LoadResString(kUntitledBaseTextId, base, sizeof base);
    if (!base[0])
        std::snprintf(base, sizeof base, "Untitled");
    // The counter rises even without a buffer. A numbered name that is too long is cut to fit,
    // while the plain one below leaves the buffer untouched.
    if (numbered) {
        ++g_untitledCounter;
        if (buffer && size > 0)
            std::snprintf(buffer, size_t(size), "%s%d", base, int(g_untitledCounter));
    } else if (buffer && size > 0 && std::strlen(base) < size_t(size)) {
        std::snprintf(buffer, size_t(size), "%s", base);
    }
    return g_untitledCounter;
}

int16_t GetUntitledCounter()
{
    return g_untitledCounter;
}

bool IsKnownDocumentKind(int32_t kind)
{
    return (kind >= 0x21 && kind <= 0x29) || (kind >= 0x2B && kind <= 0x3E);
}

// A return of 0 alone does not prove that a document was made: an empty path, or a NewDocument
// that yields none, also gives 0, with *document at 0.
int32_t LoadDocumentFile(HWND parent, VELMARFILE& file, int16_t* document, bool isTemplate, bool showNotice,
                         bool waitForOk, bool olderAsUntitled, bool templatesAsUntitled, int32_t* outKind,
                         bool skipRefresh)
{
    int32_t kind = kFileKindUnknown;
    if (document)
        *document = 0;
    if (outKind)
        *outKind = kind;
    if (!file.GetPath()[0])
        return 0;  // the Open dialog arrives with the window half
    LoadUndoRecordingOff undoOff;
    const int16_t previous = CurrentDocumentNumber;
    const int32_t created = NewDocument();
    int32_t result = 0;
    int16_t made = 0;
    if (created > 0) {
        result = OpenDocumentFile(parent, file, &kind, showNotice, waitForOk, skipRefresh);
        if (result != 0)
            CloseDocument(int16_t(created));
        else
            made = int16_t(created);
    }
    if (made <= 0) {
        if (previous > 0)
            SetCurrentDocument(previous);
    } else {
        const bool imported = kind == kFileKindMidi || kind == kFileKindTransportUpper || kind == kFileKindTransport;
        EDOCREC row;
        GetDocumentRecord(row, made);
        row.file.SetPathFrom(file.GetPath());
        // An empty template extension has to be ruled out, since a path without a dot yields "" as
        // well and would match it.
        const char* templateExtension = GetFileKindExtension(kExtensionKindTemplate);
        const bool isTemplateFile =
            isTemplate || (templateExtension[0] && strcasecmp(LoadedExtensionPart(file.GetPath()), templateExtension) == 0);
        if (isTemplateFile) {
            // A template's copies are stamped afresh when saved.
            DeleteOtherRecords(kHeaderRecordTag, kHeaderRecordFixedCmper, 0, 0x7FFF);
            DeleteOtherRecords(kHeaderRecordTag, kHeaderRecordDescriptionCmper, 0, 0x7FFF);
        }
        const bool older = !imported && !isTemplateFile && IsDocumentFileOlderThanCurrent(made);
        if (imported || (isTemplateFile && templatesAsUntitled) || (older && olderAsUntitled)) {
            row.untitledNumber = MakeUntitledName(row.title, sizeof row.title, true);
            // Only imports and templates lose their path; an older document retitled through
            // olderAsUntitled still carries it.
            if (imported || isTemplateFile)
                row.file.SetPathFrom("");
        } else {
            row.untitledNumber = 0;
            std::snprintf(row.title, sizeof row.title, "%s", LoadedFileNamePart(file.GetPath()));
        }
        // An import or an older document gets 2, one of the current version 0; a template gets 0
        // even when its kind is an import.
        row.dirtyState = (isTemplateFile || (!imported && !older)) ? 0 : 2;
        row.inUse = 1;
        SetDocumentRecord(row, made);
        SetDocumentDirty(made, row.dirtyState);
    }
    if (document)
        *document = made;
    if (outKind)
        *outKind = kind;
    return result;
}
