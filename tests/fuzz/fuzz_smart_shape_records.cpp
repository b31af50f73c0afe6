// A document's smart-shape records on their own, as the score reader leaves
// them in the record store: byte 0 chooses the stored form (its value
// modulo 3: 0 the current 92 bytes, 1 the 84-byte form from before lyric
// ends, 2 the 76-byte form from before note ids and line styles) and, bit 2,
// whether each shape gets a measure mark in the measures its ends name; then
// one record after another (at most 16), stored as shapes 1, 2 ... over a
// score of two staves and three measures of quarter notes. The upgrade
// steps of a document of that form run, then each shape is loaded, its staff
// and both end positions asked, its lyric ends cleaned and saved, the data
// check's walk over the measure marks runs, and every shape is deleted with
// its marks. A shape that loaded is gone afterwards.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "four_quarters.h"
#include "fuzz_support.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_smart_shapes_lyrics.h"
#include "velmar/records/entryrec.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/instused.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"

namespace {

constexpr uint16_t kScoreList = 0;
constexpr uint16_t kEveryStaffList = 65400;
constexpr int16_t kStaves = 2;
constexpr int16_t kMeasures = 3;
constexpr size_t kMostShapes = 16;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void MakeScore()
{
    for (int16_t staff = 1; staff <= kStaves; ++staff) {
        StaffRecord record;
        record.Save(staff);
        INSTUSED slot;
        slot.inst = staff;
        slot.separ = -300 * (staff - 1);
        CreateOtherRecords(kInstUsedTag, kScoreList, 2, &slot);
        CreateOtherRecords(kInstUsedTag, kEveryStaffList, 2, &slot);
    }
    for (int16_t m = 0; m < kMeasures; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        spec.record.measpace = 600;
        spec.record.beats = 4;
        spec.record.divBeat = 1024;
        spec.Append();
    }
    // Every staff measure holds the same four quarters: the frame is built
    // once and each save takes a copy of its own (a save numbers the
    // entries it stores).
    TGRAF quarters;
    stv_fuzz::AppendFourQuarters(quarters);
    // Each staff fills from its first measure on, so when a measure is saved
    // no later measure of its staff has a frame yet: the save is told so
    // rather than looking for one.
    const LaterFrameEntries noLaterFrames;
    for (int16_t staff = 1; staff <= kStaves; ++staff) {
        for (int16_t measure = 1; measure <= kMeasures; ++measure) {
            TGRAF frame = quarters;
            SaveTGF(&frame, staff, measure, 0, nullptr, 0, false, false, 0, &noLaterFrames);
        }
    }
}

// A mark of the shape in each score measure between the measures its two
// ends name.
void MarkMeasures(uint16_t id)
{
    SMARTSHAPE shape;
    if (!shape.Load(id))
        return;
    int16_t staff = 0;
    int16_t left = 0;
    int16_t right = 0;
    int32_t entry = 0;
    int16_t note = 0;
    shape.GetLeftEndpoint(&staff, &left, &entry, &note);
    shape.GetRightEndpoint(&staff, &right, &entry, &note);
    const int16_t first = std::clamp<int16_t>(std::min(left, right), 1, kMeasures);
    const int16_t last = std::clamp<int16_t>(std::max(left, right), 1, kMeasures);
    for (int16_t measure = first; measure <= last; ++measure) {
        SmartShapeMeasMark mark;
        mark.Add(int16_t(id), measure);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    stv_fuzz::ScratchDocument document;
    if (!document.IsOpen())
        return 0;
    const stv_fuzz::UndoRecordingOff undoOff;
    MakeScore();
    const int form = data[0] % 3;
    const bool marks = (data[0] & 4) != 0;
    const int32_t recordSize = form == 0   ? kSmartShapeBytes
                               : form == 1 ? kSmartShapeForm84Bytes
                                           : kSmartShapeForm76Bytes;
    const size_t count = std::min(kMostShapes, (size - 1) / size_t(recordSize));
    for (size_t i = 0; i < count; ++i)
        SaveOtherArrayData(kSmartShapeTag, uint16_t(i + 1), 0, data + 1 + i * size_t(recordSize), recordSize, true);
    // The upgrade steps of a document of that form, oldest first.
    if (form == 2)
        UpgradeSmartShapesFromForm76();
    if (form >= 1)
        UpgradeSmartShapesFromForm84();
    if (marks) {
        for (size_t i = 0; i < count; ++i)
            MarkMeasures(uint16_t(i + 1));
    }
    bool loaded[kMostShapes] = {};
    for (size_t i = 0; i < count; ++i) {
        SMARTSHAPE shape;
        if (!shape.Load(uint16_t(i + 1)))
            continue;
        loaded[i] = true;
        (void)GetSmartShapeStaff(uint16_t(i + 1));
        (void)GetSmartShapeEndPosition(shape, true);
        (void)GetSmartShapeEndPosition(shape, false);
        if (CleanSmartShapeLyricEnds(shape))
            shape.SaveCurrent(false, 0);
    }
    // The data check's walk: a mark whose shape is gone or does not reach
    // its measure goes, and the walk goes on at what took its place.
    int16_t measure = 0;
    int16_t incident = 0;
    int32_t steps = 0;
    while (NextSmartShapeMeasMark(&measure, &incident)) {
        CheckSmartShapeMeasMark(measure, &incident);
        // Every mark is examined once or removed; no walk comes back.
        Check(++steps <= int32_t(kMostShapes) * kMeasures * 2);
    }
    for (size_t i = 0; i < count; ++i) {
        if (!loaded[i])
            continue;
        DeleteSmartShape(uint16_t(i + 1));
        Check(!SmartShapeExists(uint16_t(i + 1)));
    }
    return 0;
}
