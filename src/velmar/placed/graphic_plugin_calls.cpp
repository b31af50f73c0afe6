/*
 * Lets plug-ins place a graphic from a file and get back the path of a placed one. Both calls
 * check the type and pointers, then turn the plug-in's key record into a GraphicID. Creation
 * embeds the file in the document, merges the given placement into a new record and lets the
 * current view's group build and store the graphic. The path call works from the stored record
 * alone, without the cache.
 */
#include "velmar/placed/graphic_plugin_calls.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_files.h"
#include "velmar/layout/page_spec.h"
#include "velmar/placed/graphic_group.h"
#include "velmar/placed/graphic_records.h"
#include "velmar/placed/xgraphic.h"

namespace {

// The placement words the host sets itself: offset 22 and 34-35.
constexpr size_t kPlacementHostWord = 22;

// The graphic's key: a page graphic's page counts the leading blank pages
// as the stored records do; page and shape graphics have no second key.
GraphicID PlugInGraphicKey(int16_t type, const int16_t* keyRecord, int16_t incidence)
{
    if (type == kMeasureGraphicType)
        return GraphicID(CurrentDocumentNumber, type, keyRecord[0], keyRecord[1], incidence);
    const int16_t first =
        type == kPageGraphicType ? AdjustPageNumberForBlankPages(keyRecord[0], 0, false) : keyRecord[0];
    return GraphicID(CurrentDocumentNumber, type, first, int16_t(-2), incidence);
}

// Where the graphic's number stands in the key record.
int32_t IncidenceWord(int16_t type)
{
    // A measure key record is {key1, key2, number}, the other types use {key1, number}; the
    // caller's array must be long enough for its type.
    return type == kMeasureGraphicType ? 2 : 1;
}

}  // namespace

bool IsPlugInGraphicType(int32_t type)
{
    return type == kPageGraphicType || type == kShapeGraphicType || type == kMeasureGraphicType;
}

bool IsPlugInGraphicFileKind(int32_t kind)
{
    return kind == 13 || kind == 14 || kind == 15 || kind == 17 || (kind >= 64 && kind <= 67);
}

bool CreatePlugInGraphic(const char* path, int16_t kind, int16_t type, int16_t* keyRecord, const int16_t* placement)
{
    if (!IsPlugInGraphicType(type) || !IsPlugInGraphicFileKind(kind) || !path || !keyRecord || !placement)
        return false;
    const GraphicID key = PlugInGraphicKey(type, keyRecord, -1);
    const bool pageGraphic = type == kPageGraphicType;
    const int16_t page = pageGraphic ? key.key1 : int16_t(0);
    // The side is the page number as the plug-in gave it, while `page` is the one adjusted for
    // blank pages.
    const int16_t side = pageGraphic ? keyRecord[0] : int16_t(0);
    VELMARFILE spec(path);
    spec.fileKind = kind;
    spec.copied = 1;
    std::unique_ptr<XFile> file(NewFileReference(0, spec, nullptr, kFileRefGraphic));
    file->embeddedId = int16_t(AddGraphicFileToDocument(&file->GetFile(), true));
    if (file->embeddedId == 0)
        return false;
    file->GetFile().fileKind = kind;
    GraphicRecord record;
    ClearRecord40(record);
    auto* bytes = reinterpret_cast<uint8_t*>(&record);
    const auto* given = reinterpret_cast<const uint8_t*>(placement);
    std::memcpy(bytes, given, kPlacementHostWord);
    // Copies bytes 0 to 21 and 24 to 33. The skipped words, 22-23 and 34-35, keep what
    // ClearRecord40 left in them.
    std::memcpy(bytes + kPlacementHostWord + 2, given + kPlacementHostWord + 2, 10);
    record.embeddedId = 0;
    GraphicGroup* group = GetGraphicGroup();
    // Ownership of the file passes to AddGraphic here; on the earlier return the unique_ptr still
    // frees it. AddGraphic also replaces the zero embeddedId with the file's own.
    std::shared_ptr<XGraphic> made = group->AddGraphic(nullptr, key, page, side, POINT{0, 0}, file.release(), &record);
    if (!made)
        return false;
    // Written only on success, so the plug-in can pass the same key record on to
    // GetPlugInGraphicPath.
    keyRecord[IncidenceWord(type)] = made->id->number;
    return true;
}

bool GetPlugInGraphicPath(char* path, int16_t* kind, const int16_t* keyRecord, int16_t type)
{
    if (!IsPlugInGraphicType(type) || !path || !keyRecord)
        return false;
    const GraphicID key = PlugInGraphicKey(type, keyRecord, keyRecord[IncidenceWord(type)]);
    GraphicRecord record;
    if (!key.Load(&record) || record.embeddedId == 0)
        return false;
    VELMARFILE kept;
    // The cast restores ids above 32767, which the signed field holds as negative numbers: 40000
    // is stored as -25536 and read back as 40000.
    if (!ExportGraphicFile(&kept, uint16_t(record.embeddedId)))
        return false;
    // The caller's buffer must hold kPlugInGraphicPathSize bytes; a longer path is cut off but
    // still terminated.
    std::snprintf(path, kPlugInGraphicPathSize, "%s", kept.GetPath());
    if (kind)
        *kind = int16_t(kept.fileKind);
    return true;
}
