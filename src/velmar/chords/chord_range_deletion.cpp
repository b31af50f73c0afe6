/*
 * Removes a staff's chords by position and keeps the measure's has-chords flag in step with the
 * records that remain. The flag belongs to the whole measure, so it is cleared only after a search
 * across its staves.
 */
#include "velmar/chords/chord_range_deletion.h"

#include <cstring>

#include "velmar/chords/chord_assign.h"
#include "velmar/records/mspec.h"
#include "velmar/entry/staff_measure_span.h"

namespace {

// Where a chord's 32-bit position in the measure lies in its 30 bytes.
constexpr size_t kChordPositionOffset = 20;

}  // namespace

bool DeleteChordsInRange(int16_t staff, int16_t measure, int32_t from, int32_t to)
{
    const int32_t deleted = DeleteStaffMeasureItemsInSpan(
        kChordAssignTag, kChordAssignIncidents, uint16_t(staff), uint16_t(measure), from, to, [](const uint8_t* item) {
            int32_t position = 0;
            // Copied bytewise because the item is a raw byte pointer with no promise of alignment.
            std::memcpy(&position, item + kChordPositionOffset, sizeof position);
            return position;
        });
    // Runs even when nothing was deleted, so a flag left on without chords is cleared too.
    if (!MeasureHasChords(measure))
        SetChordDisplayFlag(measure, false);
    return deleted > 0;
}

bool MeasureHasChords(int16_t measure)
{
    return MeasureHasDetailRecords(kChordAssignTag, uint16_t(measure));
}

bool SetChordDisplayFlag(int16_t measure, bool on)
{
    MSPEC spec;
    if (!spec.Load(measure))
        return false;
    const uint16_t flags = on ? uint16_t(spec.record.newflag | kNewflagChords)
                              : uint16_t(spec.record.newflag & ~kNewflagChords);
    // An unchanged flag counts as success and spares a save.
    if (flags == spec.record.newflag)
        return true;
    spec.record.newflag = flags;
    return spec.Save();
}
