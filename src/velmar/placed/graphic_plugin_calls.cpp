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

constexpr int32_t kPluginGraphicRecordSize = 36;
constexpr int32_t kPluginGraphicPathSize = 260;

bool PluginGraphicTag(uint32_t tag)
{
    return tag == uint32_t(kPageGraphicType) || tag == uint32_t(kShapeGraphicType) ||
           tag == uint32_t(kMeasureGraphicType);
}

bool PluginGraphicKind(int32_t kind)
{
    return kind == 13 || kind == 14 || kind == 15 || kind == 17 || (kind >= 64 && kind <= 67);
}

}  // namespace

int32_t SX_CreateGraphic(const char* path, int32_t kindCode, uint32_t tag, int16_t* keyRecord,
                         const int16_t* placementRecord, int32_t recordSize, uint32_t)
{
    if (recordSize != kPluginGraphicRecordSize || !PluginGraphicTag(tag) || !PluginGraphicKind(kindCode) || !path ||
        !keyRecord || !placementRecord)
        return 0;
    const bool measure = tag == uint32_t(kMeasureGraphicType);
    const GraphicID key(CurrentDocumentNumber, int16_t(tag), keyRecord[0], measure ? keyRecord[1] : int16_t(-2), -1);
    const int16_t page = measure ? int16_t(0) : AdjustPageNumberForBlankPages(keyRecord[0], 0, false);
    const int16_t side = measure ? int16_t(0) : keyRecord[0];
    VELMARFILE spec(path);
    spec.fileKind = kindCode;
    spec.copied = 1;
    std::unique_ptr<XFile> file(NewFileReference(0, spec, nullptr, kFileRefGraphic));
    file->embeddedId = int16_t(AddGraphicFileToDocument(&file->GetFile(), true));
    if (file->embeddedId == 0)
        return 0;
    file->GetFile().fileKind = kindCode;
    GraphicRecord record;
    ClearRecord40(record);
    std::memcpy(&record, placementRecord, kPluginGraphicRecordSize);
    record.saved = 0;
    record.embeddedId = 0;
    GraphicGroup* group = GetGraphicGroup();
    std::shared_ptr<XGraphic> made =
        group->AddGraphic(nullptr, key, page, side, POINT{0, 0}, file.release(), &record);
    if (!made)
        return 0;
    keyRecord[measure ? 2 : 1] = made->id->number;
    return 1;
}

int32_t SX_GetGraphicPath(char* path, int32_t* kindCode, const int16_t* keyRecord, uint32_t tag)
{
    if (!PluginGraphicTag(tag) || !path || !keyRecord)
        return 0;
    const bool measure = tag == uint32_t(kMeasureGraphicType);
    const GraphicID key(CurrentDocumentNumber, int16_t(tag), keyRecord[0], measure ? keyRecord[1] : int16_t(-2),
                        measure ? keyRecord[2] : keyRecord[1]);
    GraphicRecord record;
    if (!key.Load(&record) || record.embeddedId == 0)
        return 0;
    VELMARFILE kept;
    if (!ExportGraphicFile(&kept, uint16_t(record.embeddedId)))
        return 0;
    std::snprintf(path, kPluginGraphicPathSize, "%s", kept.GetPath());
    if (kindCode)
        *kindCode = kept.fileKind;
    return 1;
}
