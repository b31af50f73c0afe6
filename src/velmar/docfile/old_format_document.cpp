#include "velmar/docfile/old_format_document.h"

#include "velmar/docfile/file_kind.h"

int32_t ReadOldFormatDocument(HWND, VELMARFILE&, const OldFormatHeader&, DocumentFileHeader&, bool, bool)
{
    return kDocumentErrorUnknownKind;
}
