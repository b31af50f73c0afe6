/*
 * Packs and unpacks the placement of one number kind in the half of a region that is in effect.
 * The reader and the writer find a kind's offsets and two-bit fields through the same helpers, so
 * both agree on the layout. The editor loads a region into a local copy, lets the dialog change
 * the unpacked values, then writes them back and saves.
 */
#include "stv/measuretools/measure_number_position.h"

#include "stv/pagetools/name_position_dialogs.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/meas_num_region.h"

namespace {

// Each kind has two bits of the half's flags for its side and two of flags2
// for its justification.
constexpr int AlignmentShift(int32_t kind)
{
    // Kinds 0, 1 and 2 use bits 0-1, 2-3 and 4-5.
    return 2 * kind;
}

constexpr int JustifyShift(int32_t kind)
{
    // Starts two bits up: kind 2 uses bits 6-7.
    return 2 + 2 * kind;
}

int16_t* OffsetsOf(MeasNumbRegionHalf& half, int32_t kind)
{
    // The result points at a pair, [0] horizontal and [1] vertical, so a kind's vertical field
    // must directly follow its horizontal one. Kinds other than 0 and 1 get the rest offsets,
    // hence the IsNumberKind checks in the callers.
    if (kind == kRegionStartNumbers)
        return &half.startXdisp;
    if (kind == kRegionMultipleNumbers)
        return &half.multipleXdisp;
    return &half.mmRestXdisp;
}

const FONTSPEC& FontOf(const MeasNumbRegionHalf& half, int32_t kind)
{
    if (kind == kRegionStartNumbers)
        return half.startFont;
    if (kind == kRegionMultipleNumbers)
        return half.multipleFont;
    return half.mmRestFont;
}

bool IsNumberKind(int32_t kind)
{
    return kind >= kRegionStartNumbers && kind <= kRegionMmRestNumbers;
}

}  // namespace

RegionNumberPosition GetRegionNumberPosition(const MeasNumbRegion& region, int32_t kind)
{
    RegionNumberPosition position;
    if (!IsNumberKind(kind))
        return position;
    MeasNumbRegionHalf half = region.GetActiveData();
    const int16_t* offsets = OffsetsOf(half, kind);
    position.horizontal = offsets[0];
    position.vertical = offsets[1];
    // With kind 1 and flags 0x0008, (8 >> 2) & 3 gives 2, centre.
    position.alignment = (half.flags >> AlignmentShift(kind)) & 3;
    position.justification = (half.flags2 >> JustifyShift(kind)) & 3;
    return position;
}

void SetRegionNumberPosition(MeasNumbRegion& region, int32_t kind, const RegionNumberPosition& position)
{
    if (!IsNumberKind(kind))
        return;
    MeasNumbRegionHalf& half = region.GetActiveData();
    int16_t* offsets = OffsetsOf(half, kind);
    offsets[0] = int16_t(position.horizontal);
    offsets[1] = int16_t(position.vertical);
    const uint16_t alignMask = uint16_t(3u << AlignmentShift(kind));
    const uint16_t justifyMask = uint16_t(3u << JustifyShift(kind));
    // The & 3 keeps an out-of-range value from spilling into the bits of another kind.
    half.flags = uint16_t((half.flags & ~alignMask) | ((uint32_t(position.alignment) & 3u) << AlignmentShift(kind)));
    half.flags2 =
        uint16_t((half.flags2 & ~justifyMask) | ((uint32_t(position.justification) & 3u) << JustifyShift(kind)));
}

bool EditRegionNumberPosition(HWND parent, int32_t index, int32_t kind, int16_t previewMeasure)
{
    if (!IsNumberKind(kind))
        return false;
    MeasNumbRegion region;
    if (!region.Load(index))
        return false;
    RegionNumberPosition position = GetRegionNumberPosition(region, kind);
    const bool scoreHalf = &region.GetActiveData() == &region.GetScoreData();
    if (!EditMeasureNumberPosition(parent, region, previewMeasure, &position.horizontal, &position.vertical,
                                   FontOf(region.GetActiveData(), kind), 0, scoreHalf, &position.alignment,
                                   &position.justification))
        return false;
    SetRegionNumberPosition(region, kind, position);
    // The save has to fall between start and end to belong to the undo step.
    StartUndoEdit(kUndoMeasureNumberPosition, 0, 0, nullptr, 0, nullptr);
    const bool stored = region.Save(index);
    EndUndoEdit(0, 0);
    return stored;
}
