// Clip and library files on any bytes: opened with OpenLibraryFile as a
// clip, and when the container is of the other kind as a library, then
// every packet of the block read through the file's cursor (a library's
// runs one after the other, to the end of the file), each packet copied,
// swapped twice and written into a scratch file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/library/libfile.h"

namespace {

void ReadEveryPacket(LIBFILE& file, uint16_t blockType, VELMARFILE& scratch)
{
    int32_t length = 0;
    if (FindDocumentBlock(file, blockType, &length) != 0 || length == 0)
        return;
    for (;;) {
        if (ReadNextLibPacket(file.cursor) != 0 || !file.cursor.packet)
            return;
        LIBPACKET* copy = file.cursor.packet->Clone();
        if (copy) {
            copy->SwapBytes();
            copy->SwapBytes();
            copy->Write(scratch);
            delete copy;
        }
        if (file.cursor.packet->packetType == 0 && blockType == kClipBlockType)
            return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::ScratchDocument document;
    if (!document.IsOpen())
        return 0;
    const std::string path = stv_fuzz::WriteInputFile("library_file.clip", data, size);
    if (path.empty())
        return 0;
    const std::string scratchPath = path + ".out";
    VELMARFILE scratch(scratchPath.c_str());
    if (scratch.Open(kFileOpenWrite) != 0)
        return 0;
    for (const int32_t kind : {kFileKindClip, kFileKindLibrary}) {
        LIBFILE file(path.c_str());
        const int32_t status = OpenLibraryFile(file, kind);
        if (status == kLibErrorWrongKind)
            continue;
        if (status == 0) {
            ReadEveryPacket(file, kind == kFileKindClip ? kClipBlockType : kLibraryBlockType, scratch);
            file.Close();
        }
        break;
    }
    scratch.Close();
    scratch.Delete();
    return 0;
}
