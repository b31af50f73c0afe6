// The steps of OtherRecKey and DetailRecKey: each asks the manager of the tag
// in the current document (made on first use) to move the key to the next or
// previous record. Steps read the current document and part at each call, so
// a key made elsewhere is stepped against the current ones.
#include <iterator>

#include "velmar/db/current_state.h"
#include "velmar/db/detail_rec_mgr.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_keys.h"

namespace {

int16_t StepPart()
{
    return int16_t(CurrentPartID);
}

// The three related detail tags, in the order of a forward walk.
constexpr uint16_t kThreeTags[] = {1097, 1095, 1096};

// The index of a tag in kThreeTags; -1 when it is none of them.
int ThreeTagIndex(uint16_t tag)
{
    for (int i = 0; i < int(std::size(kThreeTags)); ++i)
        if (kThreeTags[i] == tag)
            return i;
    return -1;
}

}  // namespace

// ---- Other records --------------------------------------------------------

bool OtherRecKey::NextFor(uint16_t stepTag, uint16_t cmperFilter)
{
    OtherRecMgr* mgr = GetDocumentList().GetOtherRecMgr(int16_t(stepTag));
    if (!mgr)
        return false;
    if (IsEmpty()) {
        tag = stepTag;
        cmp1 = cmperFilter;
        incident = kIncidentBeforeFirst;
    }
    return mgr->NextFor(cmperFilter, StepPart(), *this);
}

bool OtherRecKey::PreviousFor(uint16_t stepTag, uint16_t cmperFilter)
{
    OtherRecMgr* mgr = GetDocumentList().GetOtherRecMgr(int16_t(stepTag));
    if (!mgr)
        return false;
    if (IsEmpty()) {
        tag = stepTag;
        cmp1 = cmperFilter;
        incident = kIncidentAfterLast;
    }
    return mgr->PreviousFor(cmperFilter, StepPart(), *this);
}

bool OtherRecKey::NextRecord()
{
    eDocList& documents = GetDocumentList();
    if (tag == 0) {
        tag = uint16_t(documents.NextUsedOtherTag(0));
        cmp1 = 0;
        incident = kIncidentBeforeFirst;
    }
    while (!Next(tag)) {
        tag = uint16_t(documents.NextUsedOtherTag(int16_t(tag)));
        if (tag == 0)
            return false;
        cmp1 = 0;
        incident = kIncidentBeforeFirst;
    }
    return true;
}

bool OtherRecKey::PreviousRecord()
{
    eDocList& documents = GetDocumentList();
    if (tag == 0) {
        tag = uint16_t(documents.PreviousUsedOtherTag(kIncidentAfterLast));
        cmp1 = kCmperAfterLast;
        incident = kIncidentAfterLast;
    }
    while (!Previous(tag)) {
        tag = uint16_t(documents.PreviousUsedOtherTag(int16_t(tag)));
        if (tag == 0)
            return false;
        cmp1 = kCmperAfterLast;
        incident = kIncidentAfterLast;
    }
    return true;
}

// ---- Detail records -------------------------------------------------------

bool DetailRecKey::NextFor(uint16_t stepTag, uint16_t cmp1Filter, uint16_t cmp2Filter)
{
    DetailRecMgr* mgr = GetDocumentList().CurrentDetailRecMgr(stepTag);
    if (!mgr)
        return false;
    if (IsEmpty()) {
        tag = stepTag;
        cmp1 = cmp1Filter;
        cmp2 = cmp2Filter;
        incident = kIncidentBeforeFirst;
    }
    return mgr->NextFor(cmp1Filter, cmp2Filter, StepPart(), *this);
}

bool DetailRecKey::PreviousFor(uint16_t stepTag, uint16_t cmp1Filter, uint16_t cmp2Filter)
{
    DetailRecMgr* mgr = GetDocumentList().CurrentDetailRecMgr(stepTag);
    if (!mgr)
        return false;
    if (IsEmpty()) {
        tag = stepTag;
        cmp1 = cmp1Filter;
        cmp2 = cmp2Filter;
        incident = kIncidentAfterLast;
    }
    return mgr->PreviousFor(cmp1Filter, cmp2Filter, StepPart(), *this);
}

bool DetailRecKey::NextForEntry(uint16_t stepTag, int32_t entryFilter)
{
    DetailRecMgr* mgr = GetDocumentList().CurrentDetailRecMgr(stepTag);
    if (!mgr)
        return false;
    if (IsEmpty()) {
        tag = stepTag;
        cmp1 = EntryNumberHigh(entryFilter);
        cmp2 = EntryNumberLow(entryFilter);
        incident = kIncidentBeforeFirst;
    }
    return mgr->NextForEntry(entryFilter, StepPart(), *this);
}

bool DetailRecKey::PreviousForEntry(uint16_t stepTag, int32_t entryFilter)
{
    DetailRecMgr* mgr = GetDocumentList().CurrentDetailRecMgr(stepTag);
    if (!mgr)
        return false;
    if (IsEmpty()) {
        tag = stepTag;
        cmp1 = EntryNumberHigh(entryFilter);
        cmp2 = EntryNumberLow(entryFilter);
        incident = kIncidentAfterLast;
    }
    return mgr->PreviousForEntry(entryFilter, StepPart(), *this);
}

bool DetailRecKey::NextRecord()
{
    eDocList& documents = GetDocumentList();
    if (tag == 0) {
        tag = documents.CurrentNextUsedDetailTag(0);
        cmp1 = 0;
        cmp2 = 0;
        incident = kIncidentBeforeFirst;
    }
    while (!Next(tag)) {
        tag = documents.CurrentNextUsedDetailTag(tag);
        if (tag == 0)
            return false;
        cmp1 = 0;
        cmp2 = 0;
        incident = kIncidentBeforeFirst;
    }
    return true;
}

bool DetailRecKey::PreviousRecord()
{
    eDocList& documents = GetDocumentList();
    if (tag == 0) {
        tag = documents.CurrentPreviousUsedDetailTag(uint16_t(kIncidentAfterLast));
        cmp1 = kCmperAfterLast;
        cmp2 = kCmperAfterLast;
        incident = kIncidentAfterLast;
    }
    while (!Previous(tag)) {
        tag = documents.CurrentPreviousUsedDetailTag(tag);
        if (tag == 0)
            return false;
        cmp1 = kCmperAfterLast;
        cmp2 = kCmperAfterLast;
        incident = kIncidentAfterLast;
    }
    return true;
}

bool DetailRecKey::NextOfThreeTags(uint16_t cmp1Filter, uint16_t cmp2Filter)
{
    if (tag == 0) {
        tag = kThreeTags[0];
        cmp1 = cmp1Filter;
        cmp2 = cmp2Filter;
        incident = kIncidentBeforeFirst;
    }
    while (!NextFor(tag, cmp1Filter, cmp2Filter)) {
        const int at = ThreeTagIndex(tag);
        if (at < 0 || at + 1 >= int(std::size(kThreeTags)))
            return false;
        tag = kThreeTags[at + 1];
        cmp1 = cmp1Filter;
        cmp2 = cmp2Filter;
        incident = kIncidentBeforeFirst;
    }
    return true;
}

bool DetailRecKey::PreviousOfThreeTags(uint16_t cmp1Filter, uint16_t cmp2Filter)
{
    // A backward walk over a tag starts after its last pair, so a word the
    // filters leave open starts at 0xFFFF rather than at 0, where nothing
    // would lie before the key.
    const uint16_t startCmp1 = cmp1Filter != 0 ? cmp1Filter : kCmperAfterLast;
    const uint16_t startCmp2 = cmp2Filter != 0 ? cmp2Filter : kCmperAfterLast;
    constexpr int kLast = int(std::size(kThreeTags)) - 1;
    if (tag == 0) {
        tag = kThreeTags[kLast];
        cmp1 = startCmp1;
        cmp2 = startCmp2;
        incident = kIncidentAfterLast;
    }
    while (!PreviousFor(tag, cmp1Filter, cmp2Filter)) {
        const int at = ThreeTagIndex(tag);
        if (at <= 0)
            return false;
        tag = kThreeTags[at - 1];
        cmp1 = startCmp1;
        cmp2 = startCmp2;
        incident = kIncidentAfterLast;
    }
    return true;
}
