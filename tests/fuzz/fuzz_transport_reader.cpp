// The text transport reader on any bytes, handed the file directly (without
// the kind detection in front of it), into a new current document, with
// undo recording off as the open road keeps it.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "velmar/docfile/transport_file_reader.h"
#include "velmar/util/velmarfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::ScratchDocument document;
    if (!document.IsOpen())
        return 0;
    VELMARFILE file;
    if (!stv_fuzz::OpenInputFile("transport.txt", data, size, file))
        return 0;
    const stv_fuzz::UndoRecordingOff undoOff;
    ReadTransportFile(file, false, false);
    file.Close();
    return 0;
}
