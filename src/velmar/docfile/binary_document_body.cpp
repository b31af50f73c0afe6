#include "velmar/docfile/binary_document_body.h"

#include "velmar/docfile/file_kind.h"

int32_t ReadBinaryDocumentBody(HWND, VELMARFILE&, DocumentFileHeader&, bool, bool)
{
    return kDocumentErrorUnknownKind;
}
