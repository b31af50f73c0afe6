// The structure passes of the data check: staves no staff list holds, frame
// holders outside the document, frames no holder references and entries no
// frame reaches go, each with what hangs on it, and so do smart shapes whose
// staff is gone.
#include <algorithm>
#include <vector>

#include "velmar/datacheck/data_check_progress.h"
#include "velmar/datacheck/test_file_integrity.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/frame_record.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/util/stvlist.h"
#include "win32/windows.h"

namespace {


// The frames of the four layers, the clef list and the holder itself.
void DeleteHolderWithFrames(uint16_t staff, uint16_t measure)
{
    // The layers go first and the holder is loaded afterwards, so the copy passed to the final
    // deletion shows the state the clears left.
    for (int16_t layer = 0; layer < kFrameHolderLayers; ++layer)
        ClearLayerFrame(staff, measure, layer);
    GFHOLD holder;
    if (holder.Load(staff, measure))
        DeleteFrameHolderWithClefList(staff, measure, holder);
}

// Names one stored incident of a frame. Ordering by frame id first and incident second keeps a
// frame's incidents side by side; the binary search and the backward sweep in CheckFrames both
// depend on that.
struct FrameIncidentKey {
    uint16_t frameId = 0;
    int16_t incident = 0;
    bool operator<(const FrameIncidentKey& other) const
    {
        return frameId != other.frameId ? frameId < other.frameId : incident < other.incident;
    }
    bool operator==(const FrameIncidentKey& other) const = default;
};

// Every stored frame incident in key order.
std::vector<FrameIncidentKey> ListFrameIncidents()
{
    std::vector<FrameIncidentKey> keys;
    STVLIST<uint16_t> ids;
    // The range starts at 1 because 0 in a holder means a layer without a frame. A frame 7 with
    // two incidents gives the keys (7, 0) and (7, 1).
    CollectOtherCmpers(kFrameRecordTag, 1, 0xFFFF, ids);
    for (int32_t i = 0; i < ids.GetCount(); ++i) {
        const int16_t count = CountOtherIncidents(kFrameRecordTag, ids[i]);
        for (int16_t incident = 0; incident < count; ++incident)
            keys.push_back({ids[i], incident});
    }
    return keys;
}

}  // namespace

bool DataCheckState::PollCancel()
{
    // Without a dialog there is no button to press, so a pass then runs through to its end.
    if (!dialog)
        return false;
    return PollDataCheckCancel(dialog, &commandId);
}

void DataCheckState::BeginPass(int statusId, int32_t count, int32_t step) const
{
    if (!dialog)
        return;
    SetDataCheckStatus(dialog, statusId);
    SetDataCheckTotal(dialog, -1);
    SetDataCheckCount(dialog, count);
    SetDataCheckStep(dialog, step);
}

void DataCheckState::ShowCount(int32_t count) const
{
    if (dialog)
        SetDataCheckCount(dialog, count);
}

void DataCheckState::ShowStep(int32_t step) const
{
    if (dialog)
        SetDataCheckStep(dialog, step);
}

bool DataCheckState::IsStaffListed(int16_t staff) const
{
    if (staff == kPlaceholderStaffId)
        return true;
    // Slot 0 means the staff is not in the list. List 0 is asked first, then the staff set lists;
    // a place in one of them is enough.
    if (GetSlotFromInst(0, staff) != 0)
        return true;
    for (uint16_t list = kFirstStaffSetIUList; list <= kLastStaffSetIUList; ++list)
        if (GetSlotFromInst(list, staff) != 0)
            return true;
    return false;
}

// Works in two phases: the walk only collects unlisted staves, and deletion starts once it has
// ended, so NextStaffId does not step through staves while they are being removed.
int32_t DataCheckState::CheckStaves()
{
    BeginPass(kCheckStavesStatus, -1, 0);
    int16_t staff = 0;
    std::vector<int16_t> unlisted;
    while (NextStaffId(&staff)) {
        ++stavesExamined;
        ShowCount(staff);
        if (PollCancel())
            return OD_STAT_CANCELLED;
        if (!IsStaffListed(staff))
            unlisted.push_back(staff);
    }
    for (const int16_t gone : unlisted) {
        uint16_t measure = 0;
        // Holders go before the staff itself. A cancel between them leaves the staff stored and
        // still unlisted, so another run of the pass picks it up again.
        while (NextFrameHolderOfStaff(uint16_t(gone), &measure)) {
            DeleteHolderWithFrames(uint16_t(gone), measure);
            if (PollCancel())
                return OD_STAT_CANCELLED;
        }
        if (DeleteStaff(gone))
            ++stavesDeleted;
    }
    return OD_STAT_CONTINUE;
}

int32_t DataCheckState::CheckFrameHolders()
{
    BeginPass(kCheckFrameHoldersStatus, 0, 1);
    const int16_t measures = GetMeasureCount();
    uint16_t staff = 0;
    uint16_t measure = 0;
    int32_t seen = 0;
    while (NextGFHOLD(&staff, &measure)) {
        ++holdersExamined;
        // With 40 measures, holders at measure 0 or 41 go, and so does one in a valid measure
        // whose staff IsStaffListed rejects. The staff lists decide here, not whether a staff
        // record exists.
        if (measure < 1 || measure > uint16_t(measures) || !IsStaffListed(int16_t(staff))) {
            DeleteHolderWithFrames(staff, measure);
            ++holdersDeleted;
        }
        if (++seen % 10 == 0) {
            ShowCount(seen);
            if (PollCancel())
                return OD_STAT_CANCELLED;
        }
    }
    return OD_STAT_CONTINUE;
}

// Lists the stored frame incidents, strikes out those a holder accounts for, then deletes what is
// left in the list. The three steps match the step numbers shown in the dialog.
int32_t DataCheckState::CheckFrames()
{
    BeginPass(kCheckFramesStatus, 0, 1);
    std::vector<FrameIncidentKey> keys = ListFrameIncidents();
    for (size_t i = 0; i < keys.size(); ++i) {
        ++frameKeysListed;
        if ((i + 1) % 10 == 0) {
            ShowCount(frameKeysListed);
            if (PollCancel())
                return OD_STAT_CANCELLED;
        }
    }
    ShowCount(0);
    ShowStep(2);
    int32_t claimed = 0;
    std::vector<bool> held(size_t(kLastFrameId) + 1, false);
    const auto claim = [&](uint16_t frameId, int16_t incident) {
        // Erasing keeps the rest sorted, so the search stays valid. When a second holder names the
        // same frame, its key is already gone and claimed does not rise again.
        const auto at = std::lower_bound(keys.begin(), keys.end(), FrameIncidentKey{frameId, incident});
        if (at != keys.end() && *at == FrameIncidentKey{frameId, incident}) {
            keys.erase(at);
            ++claimed;
        }
    };
    uint16_t staff = 0;
    uint16_t measure = 0;
    while (NextGFHOLD(&staff, &measure)) {
        GFHOLD holder;
        if (!holder.Load(staff, measure))
            continue;
        for (const int16_t frame : holder.frames) {
            const uint16_t frameId = uint16_t(frame);
            FrameRecord first;
            // The range test comes before held is indexed. A frame whose incident 0 does not load
            // is not marked as held.
            if (frameId == 0 || frameId > kLastFrameId || !LoadFrameRecord(&first, frameId, 0, nullptr))
                continue;
            held[frameId] = true;
            claim(frameId, 0);
            // A header in incident 0 announces a range in incident 1, so both are claimed; without
            // a header only incident 0 belongs to the frame.
            if (first.IsHeader())
                claim(frameId, 1);
        }
        if (claimed % 10 == 0) {
            ShowCount(claimed);
            if (PollCancel())
                return OD_STAT_CANCELLED;
        }
    }
    ShowCount(frameKeysListed);
    ShowStep(3);
    // A held frame keeps its music: only an incident its first one does not
    // announce goes, from the last down so the earlier ones keep their place.
    for (size_t i = keys.size(); i-- > 0;) {
        // Say (5, 0), (5, 1) and (7, 2) are left and only 7 is held. (7, 2) is deleted alone, (5,
        // 1) is passed over because (5, 0) precedes it, and (5, 0) removes frame 5 as a whole, so
        // framesDeleted rises by 2.
        const FrameIncidentKey key = keys[i];
        if (held[key.frameId]) {
            DeleteOtherRecord(kFrameRecordTag, key.frameId, key.incident);
            ++framesDeleted;
        } else if (i == 0 || keys[i - 1].frameId != key.frameId) {
            DeleteFrame(key.frameId);
            ++framesDeleted;
        }
        ShowCount(int32_t(keys.size() - i));
        if ((keys.size() - i) % 10 == 0 && PollCancel())
            return OD_STAT_CANCELLED;
    }
    return OD_STAT_CONTINUE;
}

// Marks the entries that stored frames reach, then deletes the rest. Frames count here whether a
// holder names them or not, so CheckFrames has to run first if the entries of unheld frames are to
// go too.
int32_t DataCheckState::CheckEntries()
{
    BeginPass(kCheckEntriesStatus, -1, 1);
    EntryMarks reached;
    entriesCounted = 0;
    for (int32_t e = GetNextEntryNumber(0); e != 0; e = GetNextEntryNumber(e))
        ++entriesCounted;
    if (dialog) {
        SetDataCheckTotal(dialog, entriesCounted);
        SetDataCheckCount(dialog, 1);
        SetDataCheckStep(dialog, 2);
    }
    for (const FrameIncidentKey& key : ListFrameIncidents()) {
        FrameRecord range;
        if (!LoadFrameRecord(&range, key.frameId, key.incident, nullptr) || range.IsHeader())
            continue;
        int32_t e = range.firstEntry;
        // The step limit ends the walk on a chain that loops back on itself: a chain without
        // repeats cannot be longer than the number of entries.
        for (int32_t steps = 0; e != 0 && steps < entriesCounted; ++steps) {
            ENTRYREC entry;
            if (!LoadEntry(e, &entry))
                break;
            if (!reached.Test(e)) {
                reached.Set(e);
                if (reached.Count() % 20 == 0)
                    ShowCount(int32_t(reached.Count()));
            }
            // A range from 10 to 12 stops at 12; if lastEntry is never met, the end of the chain
            // stops the walk.
            if (e == range.lastEntry || entry.nextEntry == 0)
                break;
            e = entry.nextEntry;
            if (PollCancel())
                return OD_STAT_CANCELLED;
        }
    }
    ShowStep(3);
    int32_t seen = 0;
    for (int32_t e = GetNextEntryNumber(0); e != 0;) {
        // The successor is read while e still exists, since e may be deleted below.
        const int32_t next = GetNextEntryNumber(e);
        if (!reached.Test(e)) {
            DeleteEntryForIntegrity(e);
            ++entriesRemoved;
        }
        if (++seen % 20 == 0) {
            ShowCount(seen);
            if (PollCancel())
                return OD_STAT_CANCELLED;
        }
        e = next;
    }
    return OD_STAT_CONTINUE;
}

int32_t DataCheckState::CheckSmartShapes()
{
    BeginPass(kCheckSmartShapesStatus, -1, 0);
    int16_t measure = 0;
    int16_t incident = 0;
    while (NextSmartShapeMeasMark(&measure, &incident)) {
        ++marksExamined;
        if (marksExamined % 10 == 0) {
            ShowCount(marksExamined);
            if (PollCancel())
                return OD_STAT_CANCELLED;
        }
        // A mark that went steps the incident back, so the walk goes on at
        // whatever took its place.
        if (CheckSmartShapeMeasMark(measure, &incident))
            ++shapesDeleted;
    }
    return OD_STAT_CONTINUE;
}
