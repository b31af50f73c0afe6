// The upgrade steps that repair smart shapes of the 2003-2010 layouts (in
// particular the two kinds tied to lyric syllables), move lyric assignments
// to their current two-incident tags and replace the older smart-shape marks
// of entries.
#include <cstring>

#include "velmar/parts/part_id_walk.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/old_detail_tags.h"
#include "velmar/docload/upgrade_late_steps.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_smart_shapes_lyrics.h"
#include "velmar/docload/upgrade_step_helpers.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/text/lyric_assign.h"

namespace {

// Repairs the links between smart shapes and lyric syllables and rewrites older lyric and mark
// records entry by entry. UpgradeForEverySmartShape feeds loaded shapes to the steps that change
// their lyric ends, and those steps save the shape themselves. CleanSmartShapeLyricLinks accepts
// only older lyric tags, so it must run before UpdateSmartShapeLyricTags replaces them. The loops
// that move records work on incident 0 again and again, storing the new record before they delete
// the old one.
bool UpgradeIsOldLyricTag(uint16_t tag)
{
    return tag == kOldLyricVerseTag || tag == kOldLyricChorusTag || tag == kOldLyricSectionTag;
}

// Calls `visit` with every smart shape of the document loaded (older forms
// upgraded on load).
template <typename Visit>
void UpgradeForEverySmartShape(Visit visit)
{
    // The id is both the search position and the result; a shape that fails to load is passed over
    // and the search goes on from its number.
    uint16_t id = 0;
    while (FindSmartShape(&id)) {
        SMARTSHAPE shape;
        if (shape.Load(id))
            visit(id, shape);
    }
}

// One older lyric assignment (10 bytes) as the first half of a current one.
bool UpgradeLoadOldLyric(uint16_t tag, int32_t entry, int16_t words[10])
{
    // An old record fills 10 of the 20 bytes. Clearing the rest gives the second new incident
    // zeros and lets MoveLyricAssigns compare whole buffers.
    std::memset(words, 0, 20);
    return LoadEntryDetailRecord(tag, entry, 0, words, nullptr);
}

}  // namespace

bool CleanSmartShapeLyricEnds(SMARTSHAPE& shape)
{
    // A copy, because the four references below write straight into the shape; the return value is
    // worked out against it.
    const SMARTSHAPE before = shape;
    int16_t& left = shape.startLyricNum;
    int16_t& right = shape.endLyricNum;
    uint16_t& leftTag = shape.startLyricTag;
    uint16_t& rightTag = shape.endLyricTag;
    if (shape.IsType38Or39()) {
        if (leftTag != 0) {
            if (!UpgradeIsOldLyricTag(leftTag)) {
                left = 0;
                leftTag = 0;
            } else if (left == 0) {
                leftTag = 0;
            }
        } else {
            left = 0;  // a number without a tag names no syllable
        }
        if (rightTag != 0) {
            // The special right ends keep their number but lose the tag.
            if (right == -1 || right == -2) {
                // For example, a right end of -1 with a verse tag ends as -1 with tag 0, while 4
                // with an unknown tag ends as 0 with tag 0.
                rightTag = 0;
            } else if (!UpgradeIsOldLyricTag(rightTag)) {
                right = 0;
                rightTag = 0;
            } else if (right == 0) {
                rightTag = 0;
            }
        } else {
            right = 0;
        }
    } else {
        // Shapes of other kinds carry no lyric ends, so leftover values are wiped and count as a
        // change.
        left = 0;
        right = 0;
        leftTag = 0;
        rightTag = 0;
    }
    return before.startLyricNum != left || before.endLyricNum != right || before.startLyricTag != leftTag ||
           before.endLyricTag != rightTag;
}

void ConvertSmartShapeLyricTags()
{
    StepUpgradeProgress();
    UpgradeForEverySmartShape([](uint16_t id, SMARTSHAPE& shape) {
        // Either end may be tagged alone; an untagged end is left as it is.
        if (!shape.IsType38Or39() || (shape.startLyricTag == 0 && shape.endLyricTag == 0))
            return;
        if (shape.startLyricTag != 0)
            shape.startLyricTag = OldDetailTagToNew(int16_t(shape.startLyricTag));
        if (shape.endLyricTag != 0)
            shape.endLyricTag = OldDetailTagToNew(int16_t(shape.endLyricTag));
        shape.Save(id, false, 0);
    });
}

void CleanSmartShapeLyricLinks()
{
    StepUpgradeProgress();
    UpgradeForEverySmartShape([](uint16_t id, SMARTSHAPE& shape) {
        if (CleanSmartShapeLyricEnds(shape))
            shape.Save(id, false, 0);
    });
}

void SetEntrySmartShapeFlags()
{
    StepUpgradeProgress();
    DetailRecKey key;
    while (key.NextEntryDetail(kSmartShapeEntMarkTag) && key.tag == kSmartShapeEntMarkTag) {
        // The entry number is split over the two key words: cmp1 1 and cmp2 5 give 65541.
        const int32_t entry = int32_t((uint32_t(key.cmp1) << 16) | key.cmp2);
        ENTRYREC record;
        // An entry with several marks is saved only at its first; the later ones find the flag
        // set.
        if (entry <= 0 || !LoadEntry(entry, &record) || (record.flags2 & kEntryFlags2HasEntryMarks))
            continue;
        record.flags2 = uint16_t(record.flags2 | kEntryFlags2HasEntryMarks);
        SaveEntry(&record);
    }
}

void MoveLyricAssigns()
{
    StepUpgradeProgress();
    const uint16_t oldTags[] = {kOldLyricVerseTag, kOldLyricChorusTag, kOldLyricSectionTag};
    for (const uint16_t oldTag : oldTags) {
        const uint16_t newTag = NewLyricAssignTag(oldTag);
        // The pairs are collected up front, as the loop below deletes the very records they come
        // from.
        for (const UpgradeDetailPair& pair : CollectUpgradeDetailPairs(oldTag)) {
            const int32_t entry = int32_t((uint32_t(pair.cmp1) << 16) | pair.cmp2);
            if (entry == 0)
                continue;
            int16_t score[10];
            // Reading incident 0 each time works because the last step deletes it and the next
            // record moves up.
            while (UpgradeLoadOldLyric(oldTag, entry, score)) {
                const int16_t first = CreateEntryDetailRecords(newTag, entry, 2, score);
                if (first < 0)
                    break;
                // A part that sees another syllable keeps its own copy at the
                // same place.
                for (int16_t part = 0; GetNextPartID(part);) {
                    SetCurrentPartID(part, false);
                    int16_t own[10];
                    // The part reads the old record through its own view, so this must happen
                    // before the deletion. A part that sees the score's values gets no copy.
                    if (UpgradeLoadOldLyric(oldTag, entry, own) && std::memcmp(own, score, sizeof(own)) != 0)
                        SaveEntryDetailRecords(newTag, entry, first, 2, own);
                }
                // Back to the score, so that the count and the deletion act on its records and the
                // next turn reads them.
                SetCurrentPartID(0, false);
                const int16_t before = CountEntryDetailIncidents(oldTag, entry);
                DeleteEntryDetailRecord(oldTag, entry, 0);
                // A record that will not go would be read again for ever.
                if (CountEntryDetailIncidents(oldTag, entry) >= before)
                    break;
            }
        }
    }
}

void UpdateSmartShapeLyricTags()
{
    StepUpgradeProgress();
    UpgradeForEverySmartShape([](uint16_t id, SMARTSHAPE& shape) {
        if (shape.IsType38Or39()) {
            for (uint16_t* tag : {&shape.startLyricTag, &shape.endLyricTag}) {
                // The test keeps 0 and already current tags away from NewLyricAssignTag.
                if (UpgradeIsOldLyricTag(*tag))
                    *tag = NewLyricAssignTag(*tag);
            }
        }
        // Saved even when no tag changed, which also stores the shape in the form Load brought it
        // to.
        shape.Save(id, false, 0);
    });
}

void ConvertOldEntryMarks()
{
    StepUpgradeProgress();
    const int16_t measures = GetMeasSpecCount();
    IULIST list(kScoreIUList);
    list.Load(kScoreIUList);
    // Counted in 32 bits, so that a document of 32767 measures ends.
    for (int32_t at = 1; at <= measures; ++at) {
        const int16_t measure = int16_t(at);
        for (int32_t slot = 1; slot <= list.GetCount(); ++slot) {
            const int16_t staff = list.GetInstFromSlot(slot);
            if (staff == 0)
                break;
            for (int16_t layer = 0; layer < 4; ++layer) {
                TGRAF frame;
                if (frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, false, nullptr,
                                         IsPercussionStaffAt(staff, measure), false, nullptr) == 0)
                    continue;
                for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
                    const TENTRY* e = frame.GetEntry(i);
                    if (!e || e->entryNumber == 0)
                        continue;
                    SmartShapeLyrMark old;
                    // Old marks are taken off incident 0 until none is left; each becomes a new
                    // mark with the same shape number.
                    while (old.Load(e->entryNumber, 0)) {
                        SmartShapeEntMark mark;
                        mark.shapeNum = old.shapeNum;
                        mark.Add(e->entryNumber);
                        // The count has to fall with each deletion, or the same mark would be
                        // added without end.
                        const int16_t before = CountEntryDetailIncidents(kSmartShapeLyrMarkTag, e->entryNumber);
                        DeleteSmartShapeLyrMark(e->entryNumber, 0);
                        if (CountEntryDetailIncidents(kSmartShapeLyrMarkTag, e->entryNumber) >= before)
                            break;
                    }
                }
            }
        }
    }
}
