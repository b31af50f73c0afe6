/*
 * Makes mirror frames and later turns them into music of their own. CreateMirrorFrames walks the
 * measure and staff pairs of a copy and lets MirrorOne give each destination a new frame whose
 * records are duplicates of the source's, so both point at the same entries. CopySharedFrames
 * walks a region the other way round: UnshareStaffMeasure loads what each mirror shows, deletes
 * the mirror and saves the music as new entries. The holder flag kFrameHolderMirrors tells the two
 * kinds of staff measure apart and decides which may be overwritten or unshared.
 */
#include "velmar/entry/mirror_frames.h"

#include <climits>

#include "velmar/entry/entry_layout_hooks.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/entry/note_detail_copy.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/records/frame_record.h"
#include "velmar/records/eregion.h"

namespace {

constexpr uint16_t kMirrorDisplayTag = 1020;
constexpr uint16_t kTieOptionsForCopies = 3;

int16_t StaffOfSlot(uint16_t list, int16_t slot)
{
    return IULIST(list).GetInstFromSlot(slot);
}

// The source frame's record incidences; false when a claimed second one is
// missing.
bool LoadMirrorSource(uint16_t frameId, FrameRecord records[2], int16_t* count)
{
    if (frameId == 0 || !LoadFrameRecord(&records[0], frameId, 0, count))
        return false;
    // A header record claims a second incidence, and without it the frame is incomplete and is not
    // mirrored.
    if (records[0].IsHeader() && !LoadFrameRecord(&records[1], frameId, 1, nullptr))
        return false;
    return true;
}

void MirrorOne(int16_t sourceStaff, int16_t sourceMeasure, int16_t destStaff, int16_t destMeasure,
               const uint8_t options[kMirrorOptionsBytes], int16_t layer)
{
    GFHOLD sourceHolder;
    // All the checks come before the first record is created, so a pair that cannot be mirrored
    // leaves no half-made frame behind.
    if (!sourceHolder.Load(uint16_t(sourceStaff), uint16_t(sourceMeasure)))
        return;
    const uint16_t sourceId = uint16_t(sourceHolder.frames[layer]);
    FrameRecord records[2];
    int16_t count = 0;
    if (!LoadMirrorSource(sourceId, records, &count) || records[0].firstEntry == 0)
        return;
    GFHOLD holder;
    const bool hasHolder = holder.Load(uint16_t(destStaff), uint16_t(destMeasure));
    // A holder that already mirrors, or one without frames, may be used; in that case its other
    // layers are kept.
    if (hasHolder && !(holder.flag & kFrameHolderMirrors) && holder.CountFrames() > 0)
        return;  // the destination owns music
    const uint16_t newId = FindFreeFrameId();
    if (newId == 0)
        return;
    FrameRecord record;
    // Copies incidences until one fails to load, so a frame with a second record is carried over
    // whole.
    for (int16_t i = 0; LoadFrameRecord(&record, sourceId, i, nullptr); ++i)
        CreateOtherRecord(kFrameRecordTag, newId, &record);
    if (!hasHolder)
        holder = GFHOLD(uint16_t(destStaff), uint16_t(destMeasure));
    holder.frames[layer] = int16_t(newId);
    // The clef is the one in effect at the destination, not the source's.
    holder.clef = GetClefAtPosition(destStaff, destMeasure, 0);
    holder.flag |= kFrameHolderMirrors;
    holder.SaveReplacing(uint16_t(destStaff), uint16_t(destMeasure));
    // Null options are stored as twelve zero bytes. The record is keyed by the new frame's id, the
    // same kind of id that UnshareStaffMeasure hands to ApplyFrameOptions.
    char optionRecord[12] = {};
    for (int32_t b = 0; b < kMirrorOptionsBytes; ++b)
        optionRecord[b] = char(options ? options[b] : 0);
    CreateOtherRecord(kFrameOptionsRecordTag, newId, optionRecord);
}

// The staff measure owns copies of the music its mirror frames showed.
void UnshareStaffMeasure(int16_t staff, int16_t measure)
{
    GFHOLD holder;
    if (!holder.Load(uint16_t(staff), uint16_t(measure)) || !(holder.flag & kFrameHolderMirrors))
        return;
    MSPEC spec;
    spec.Load(measure);
    const TIMESIG timeSig(staff, measure, spec);
    const KeySpec key(uint16_t(GetKeyAtStaffMeas(staff, measure)));
    const bool percussion = StaffSpec(staff, measure, 0).GetNotationStyle() == kPercussionStyle;
    // The ids are set aside and the holder in memory is emptied, because the stored holder is
    // deleted next and SaveTGF starts again from this one. The loop below can then reach the
    // mirror frames only through ids.
    int16_t ids[kFrameHolderLayers];
    for (int16_t l = 0; l < kFrameHolderLayers; ++l) {
        ids[l] = holder.frames[l];
        holder.frames[l] = 0;
    }
    DeleteGFHOLD(uint16_t(staff), uint16_t(measure));
    holder.flag &= uint16_t(~kFrameHolderMirrors);
    for (int16_t l = 0; l < kFrameHolderLayers; ++l) {
        TGRAF frame;
        if (ids[l] == 0 ||
            !frame.LoadFrameById(uint16_t(staff), uint16_t(measure), l, uint16_t(ids[l]), percussion, true, &key))
            continue;
        // The options are found by the mirror frame's id, so they are applied before that frame is
        // deleted.
        frame.ApplyFrameOptions(uint16_t(ids[l]), uint16_t(staff), uint16_t(measure), &timeSig, &key, false);
        DeleteDetailRecords(kMirrorDisplayTag, uint16_t(staff), uint16_t(measure), 0, 0x7FFF);
        DeleteFrame(uint16_t(ids[l]));
        // This copy keeps the old entry numbers, which CopyNoteDetails needs to find the details.
        // Clearing them in frame makes the save create new entries instead of writing to the
        // source's.
        const TGRAF mirrored = frame;
        frame.ClearEntryNumbers();
        SaveTGF(&frame, staff, measure, l, &holder, kTieOptionsForCopies, false, false, 0);
        // The details need the new entries to exist, hence the save before the copy. The second
        // save happens only when the copy reports true.
        if (CopyNoteDetails(staff, measure, mirrored.GetEntry(0), int16_t(mirrored.GetEntryCount()), 0, INT_MAX,
                            staff, measure, frame, 0, GetEntryDetailKinds(), true, false, true, nullptr))
            SaveTGF(&frame, staff, measure, l, &holder, kTieOptionsForCopies, false, false, 0);
    }
}

}  // namespace

void CreateMirrorFrames(const EREGION& region, const STVMUSICPOINT& destination,
                        const uint8_t options[kMirrorOptionsBytes], int16_t layer)
{
    // layer indexes the holder's frames array directly, so it has to be in range before any pair
    // is handled.
    if (layer < 0 || layer >= kFrameHolderLayers)
        return;
    uint16_t sourceList = 0, destList = 0;
    int16_t top = 0, bottom = 0, destSlot = 0;
    int16_t sourceMeasure = 0, destMeasure = 0;
    while (region.StepMeasuresForCopy(destination, &sourceMeasure, &destMeasure)) {
        MSPEC spec;
        // The first destination measure without a spec ends the whole run, and mirrors made for
        // earlier measures stay.
        if (!spec.Load(destMeasure) ||
            !region.GetCopyRanges(destination, &sourceList, &top, &bottom, &destList, &destSlot))
            return;
        // Slots run in parallel: with top 3 and destSlot 7, source slot 4 goes to destination slot
        // 8. A pair lacking a staff on either side is skipped.
        for (int16_t slot = top; slot <= bottom; ++slot) {
            const int16_t sourceStaff = StaffOfSlot(sourceList, slot);
            const int16_t destStaff = StaffOfSlot(destList, int16_t(destSlot + slot - top));
            if (sourceStaff == 0 || destStaff == 0)
                continue;
            MirrorOne(sourceStaff, sourceMeasure, destStaff, destMeasure, options, layer);
        }
    }
}

void EREGION::CopySharedFrames() const
{
    uint16_t list = 0;
    int16_t top = 0, bottom = 0;
    if (!GetSlotRangeWithIUList(&list, &top, &bottom))
        return;
    // The test for a positive measure also ends the loop if the region reaches 32767 and the
    // 16-bit counter wraps to a negative number.
    for (int16_t measure = GetStartMeas(); measure > 0 && measure <= GetEndMeas(); ++measure) {
        for (int16_t slot = top; slot <= bottom; ++slot) {
            const int16_t staff = StaffOfSlot(list, slot);
            if (staff == 0)
                break;
            UnshareStaffMeasure(staff, measure);
        }
    }
    // The music now owns new entries: the lyric shapes follow them.
    UpdateLyricExtensionsAndHyphens(true, true, 0, false, false);
}
