#include "stv/plugins/plugin_documents.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "stv/shell/document_commands.h"
#include "stv/shell/document_loading.h"
#include "stv/shell/program_options.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_table.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/util/velmarfile.h"

namespace {

constexpr int32_t kDirtyState = 2;

bool IsOpenDocument(int16_t document, EDOCREC* row)
{
    return document > 0 && GetDocumentRecord(*row, document) && row->inUse;
}

// An old caller's path lies in a buffer of 260 bytes that need not end
// with a terminator: it is read only up to there.
const char* BoundedPath(const char* path, uint32_t interfaceVersion, char (&copy)[kPlugInPathSize + 1])
{
    if (!path || interfaceVersion >= kPlugInLongPathsVersion)
        return path;
    std::memset(copy, 0, sizeof copy);
    std::strncpy(copy, path, kPlugInPathSize);
    return copy;
}

// Makes the document current until the end of the scope.
class CurrentDocument {
public:
    explicit CurrentDocument(int16_t document) : previous(CurrentDocumentNumber)
    {
        if (document != previous)
            SetCurrentDocument(document);
    }
    ~CurrentDocument()
    {
        if (CurrentDocumentNumber != previous)
            SetCurrentDocument(previous);
    }
    CurrentDocument(const CurrentDocument&) = delete;
    CurrentDocument& operator=(const CurrentDocument&) = delete;

private:
    int16_t previous;
};

}  // namespace

extern "C" {

STVHOST_API int16_t SX_NewVelmarDocument(uint32_t)
{
    const int32_t document = NewDocument();
    return int16_t(document > 0 ? document : 0);
}

STVHOST_API int32_t SX_CloseVelmarDocument(int16_t document, uint32_t)
{
    EDOCREC row;
    if (!IsOpenDocument(document, &row))
        return 0;
    return CloseDocument(document) == 0 ? 1 : 0;
}

STVHOST_API int32_t SX_IsVelmarDocumentDirty(int16_t document, uint32_t)
{
    EDOCREC row;
    if (!IsOpenDocument(document, &row))
        return 0;
    return GetDocumentDirty(document) != 0 ? 1 : 0;
}

STVHOST_API void SX_SetVelmarDocumentDirty(int16_t document, int16_t dirty, uint32_t)
{
    EDOCREC row;
    if (IsOpenDocument(document, &row))
        SetDocumentDirty(document, dirty ? kDirtyState : 0);
}

STVHOST_API int16_t SX_GetCurrentVelmarDocument(uint32_t)
{
    return CurrentDocumentNumber;
}

STVHOST_API int32_t SX_SetCurrentVelmarDocument(int16_t document, uint32_t)
{
    return SetCurrentDocument(document);
}

STVHOST_API int16_t SX_GetNextVelmarDocument(int16_t document, uint32_t)
{
    return GetNextDocument(document);
}

STVHOST_API int16_t SX_GetDocumentPath(int16_t document, char* path, uint32_t)
{
    EDOCREC row;
    if (!path || !IsOpenDocument(document, &row))
        return 0;
    std::memset(path, 0, kPlugInPathSize);
    const char* own = row.file.GetPath();
    std::memcpy(path, own, std::min<size_t>(std::strlen(own), kPlugInPathSize - 1));
    return 1;
}

STVHOST_API int16_t SX_OpenDocument(const char* path, int16_t olderAsUntitled, int16_t templatesAsUntitled,
                                    int16_t showNotice, int16_t confirmConversion, int16_t inWindow,
                                    uint32_t interfaceVersion)
{
    char copy[kPlugInPathSize + 1];
    const char* name = BoundedPath(path, interfaceVersion, copy);
    if (!name || !name[0])
        return 0;
    if (inWindow) {
        SCStvMultiDocTemplate* documents = GetStavioDocTemplate();
        if (!documents)
            return 0;
        const bool confirm = SetConfirmConversion(confirmConversion != 0);
        SetOpenOlderDocsAsUntitled(olderAsUntitled != 0);
        const bool templates = SetOpenTemplatesAsUntitled(templatesAsUntitled != 0);
        const bool opened = documents->OpenDocumentFile(name) != nullptr;
        SetConfirmConversion(confirm);
        SetOpenTemplatesAsUntitled(templates);
        // Older documents open with their own path again afterwards.
        SetOpenOlderDocsAsUntitled(false);
        return opened ? CurrentDocumentNumber : int16_t(0);
    }
    VELMARFILE file;
    file.SetPathFrom(name);
    int16_t document = 0;
    const int32_t status = LoadDocumentFile(nullptr, file, &document, false, showNotice != 0, confirmConversion != 0,
                                            olderAsUntitled != 0, templatesAsUntitled != 0, nullptr, false);
    return status == 0 ? document : int16_t(0);
}

STVHOST_API int16_t SX_SaveDocument(const char* path, uint16_t document, int16_t secondKind,
                                    uint32_t interfaceVersion)
{
    // Only the program's own document format is written here.
    if (secondKind)
        return 0;
    EDOCREC row;
    if (!IsOpenDocument(int16_t(document), &row))
        return 0;
    char copy[kPlugInPathSize + 1];
    const char* name = BoundedPath(path, interfaceVersion, copy);
    char own[kVelmarPathSize] = {};
    if (!name) {
        std::snprintf(own, sizeof own, "%s", row.file.GetPath());
        name = own;
    }
    if (!name[0])
        return 0;
    const CurrentDocument current{int16_t(document)};
    return SaveCurrentDocumentToPath(name) == 0 ? 1 : 0;
}

STVHOST_API int16_t SX_GetCurrentPartID(uint32_t)
{
    return int16_t(CurrentPartID);
}

STVHOST_API void SX_SetCurrentPartID(int16_t part, uint32_t)
{
    SetCurrentPartID(part, false);
}

STVHOST_API void SX_SetCurrentPartInView(int16_t part, uint32_t)
{
    SetCurrentPartID(part, true);
}

STVHOST_API int32_t SX_GetNextPartID(int16_t part, uint32_t)
{
    int16_t next = part;
    return GetNextPartID(next) ? next : -1;
}

STVHOST_API int32_t SX_CountParts(uint32_t)
{
    return CountPartDefinitions();
}

}  // extern "C"
