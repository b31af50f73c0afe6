#include "velmar/docfile/transport_file_reader.h"

#include "velmar/docfile/file_kind.h"

int32_t ReadTransportFile(VELMARFILE&, bool, bool)
{
    return kDocumentErrorUnknownKind;
}
