/*
 * Turns records of old files into current ones in place and hands them to the managers of the
 * current document. Conversion restores the key words, maps the tag, numbers the incident and uses
 * these to pick the layout by which the payload is swapped; the add functions then expect that
 * numeric tag. Incident numbering relies on static memory of the previous record, so records must
 * be converted in file order.
 */
#include "velmar/db/record_transfer.h"

#include "velmar/db/detail_rec_mgr.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_byte_order.h"
#include "velmar/db/old_detail_tags.h"
#include "velmar/db/old_other_tags.h"

namespace {

// The tag and key of the previously converted record and its incident. Tag 0
// never belongs to a converted record, so the empty memory matches nothing.
struct IncidentMemory {
    uint16_t tag = 0;
    uint16_t cmp1 = 0;
    uint16_t cmp2 = 0;
    int16_t incident = 0;

    // Three records in a row with the same tag and key get 0, 1 and 2; a different record between
    // them restarts the count at 0. The count stays at 32767 instead of wrapping to a negative
    // incident.
    int16_t Next(uint16_t newTag, uint16_t newCmp1, uint16_t newCmp2)
    {
        if (newTag == tag && newCmp1 == cmp1 && newCmp2 == cmp2) {
            if (incident < kIncidentAfterLast)
                ++incident;
        } else {
            tag = newTag;
            cmp1 = newCmp1;
            cmp2 = newCmp2;
            incident = 0;
        }
        return incident;
    }
};

IncidentMemory& OtherMemory()
{
    static IncidentMemory memory;
    return memory;
}

IncidentMemory& DetailMemory()
{
    static IncidentMemory memory;
    return memory;
}

}  // namespace

const SwapLayout* SwapOtherRecordBytes(OtherRecPre2007* record, int32_t versionA, int32_t versionB,
                                       int32_t incident)
{
    if (!record)
        return nullptr;
    SwapBytes16(&record->tag);
    SwapBytes16(&record->cmper);
    // The lookup needs the tag word already swapped, and the steps below need the new tag. On 0
    // the payload and the incident memory are left untouched.
    record->tag = OldOtherTagToNew(int16_t(record->tag));
    if (record->tag == 0)
        return nullptr;
    // An incident given by the caller bypasses the memory and does not update it.
    if (incident < 0)
        incident = OtherMemory().Next(record->tag, record->cmper, 0);
    const SwapLayout* layout =
        GetOtherSwapLayout(record->tag, record->cmper, int16_t(incident), versionA, versionB);
    SwapOtherPayload(layout, reinterpret_cast<uint8_t*>(&record->payload), nullptr);
    return layout;
}

const SwapLayout* DetailRecPre2007::ConvertToCurrent(DetailRecPre2007* record, int32_t versionA, int32_t versionB)
{
    if (!record)
        return nullptr;
    SwapBytes16(&record->tag);
    SwapBytes16(&record->cmp1);
    SwapBytes16(&record->cmp2);
    record->tag = OldDetailTagToNew(int16_t(record->tag));
    if (record->tag == 0)
        return nullptr;
    const int16_t incident = DetailMemory().Next(record->tag, record->cmp1, record->cmp2);
    const SwapLayout* layout = GetDetailSwapLayout(record->tag, incident, versionA, versionB);
    SwapDetailPayload(layout, reinterpret_cast<uint8_t*>(&record->payload), nullptr);
    return layout;
}

int16_t AddPre2007OtherRecord(const OtherRecPre2007* record, int32_t versionA)
{
    if (!record)
        return -1;
    // Tested before the manager lookup, because measure specs go to their own store, which
    // receives the version with the call.
    if (record->tag == kMeasureSpecTag) {
        MeasSpecListMgr* measures = GetDocumentList().GetMeasSpecListMgr();
        if (!measures)
            return -1;
        const OtherRecKey key(kMeasureSpecTag, record->cmper, 0, 0);
        return measures->LoadStoredRecord(key, &record->payload, kOtherRecordSize, uint32_t(versionA));
    }
    OtherRecClassicMgr* mgr = GetOtherClassicMgr(record->tag);
    if (!mgr)
        return -1;
    // The incident of -1 makes Insert append, so the manager chooses the final number; the one
    // worked out during conversion served only to select the layout.
    const int16_t incident =
        mgr->Insert(OtherRecKey(record->tag, record->cmper, 0, kIncidentBeforeFirst), &record->payload,
                    mgr->GetUndoList());
    mgr->recordLayoutVersion = uint32_t(versionA);
    return incident;
}

int16_t AddPre2007DetailRecord(const DetailRecPre2007* record, int32_t versionA)
{
    if (!record)
        return -1;
    DetailRecMgr* mgr = GetDetailRecMgr(record->tag);
    if (!mgr)
        return -1;
    const int16_t incident = mgr->Insert(DetailRecKey(record->tag, record->cmp1, record->cmp2, 0, kIncidentBeforeFirst),
                                         &record->payload, mgr->GetUndoList());
    mgr->recordLayoutVersion = uint32_t(versionA);
    return incident;
}

void SwapFourWords(uint16_t* words)
{
    if (!words)
        return;
    for (int i = 0; i < 4; ++i)
        SwapBytes16(&words[i]);
}

// Without this, a file whose first record has the same tag and key as the last one converted would
// start at incident 1 instead of 0.
void ResetPre2007IncidentMemory()
{
    OtherMemory() = IncidentMemory();
    DetailMemory() = IncidentMemory();
}
