// Definitions read from a library file on any bytes: the file opened as a
// library, then every run of the block taken by the definition readers into
// a scratch document (shapes with their lists and fonts, key formats, font
// record runs, other records with what they refer to through the reference
// table; text and shape expressions with their companions, marking
// categories and articulations), with a fresh used-record list for the file. A font that is not
// installed is asked about; without a dialog the question is a cancel.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "stv/library/definition_readers.h"
#include "stv/library/expression_groups.h"
#include "velmar/library/expression_packets.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/library/libfile.h"

namespace {

// Takes the run at the cursor with the reader of its kind; false when it
// took nothing.
bool TakeRun(LIBFILE& file)
{
    LIBPACKET* packet = file.cursor.packet;
    const uint16_t type = packet->packetType;
    if (type == 214) {
        uint16_t library = 0, number = 0;
        return ImportShape(file, &library, &number, true) || file.cursor.packet != packet;
    }
    if (type == 160) {
        uint16_t k = 0;
        ImportKeyFormat(file, &k, true);
        return file.cursor.packet != packet;
    }
    if (type == 144) {
        int16_t font = 0;
        ImportFontPacket(file, &font, true, nullptr);
        return file.cursor.packet != packet;
    }
    if (type == kTextExprLibType && dynamic_cast<TEXTEXPRLIB*>(packet)) {
        ImportTextExprGroup(file, true);
        return file.cursor.packet != packet;
    }
    if (type == kShapeExprLibType && dynamic_cast<SHAPEEXPRLIB*>(packet)) {
        ImportShapeExprGroup(file, true);
        return file.cursor.packet != packet;
    }
    if (auto* category = dynamic_cast<MARKINGCATEGORYLIB*>(packet)) {
        int16_t id = int16_t(category->id);
        ImportMarkingCategory(file, &id, true);
        return file.cursor.packet != packet;
    }
    if (dynamic_cast<ArticDefLib*>(packet)) {
        ImportArticDef(file, true);
        return file.cursor.packet != packet;
    }
    auto* record = dynamic_cast<OTLIB*>(packet);
    if (!record)
        return false;
    const uint16_t libraryId = record->recordNumber;
    uint16_t id = 1;
    int16_t count = 0;
    bool abort = false;
    bool took = false;
    while (ImportRecordWithReferences(file, type, libraryId, false, true, &id, &count, false, true, &abort, nullptr)) {
        took = true;
        if (abort || count > 4096)
            break;
    }
    return took;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::ScratchDocument document;
    if (!document.IsOpen())
        return 0;
    const std::string path = stv_fuzz::WriteInputFile("definition_import.lib", data, size);
    if (path.empty())
        return 0;
    LIBFILE file(path.c_str());
    if (OpenLibraryFile(file, kFileKindLibrary) != 0)
        return 0;
    LIBRUSEDFILE used;
    file.usedRecords = &used;
    int32_t length = 0;
    if (FindDocumentBlock(file, kLibraryBlockType, &length) == 0 && length > 0 &&
        ReadNextLibPacket(file.cursor) == 0) {
        // Each step takes a run or steps over one packet, so the walk ends.
        for (int32_t steps = 0; steps < 100000 && file.cursor.packet; ++steps) {
            if (file.status == kLibErrorFontCancelled)
                file.status = 0;
            if (file.status != 0)
                break;
            if (TakeRun(file))
                continue;
            if (ReadNextLibPacket(file.cursor) != 0)
                break;
        }
    }
    file.usedRecords = nullptr;
    file.Close();
    return 0;
}
