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
constexpr int kThreeTagCount = int(std::size(kThreeTags));

// The index of a tag in kThreeTags; -1 when it is none of them.
int ThreeTagIndex(uint16_t tag)
{
    for (int i = 0; i < kThreeTagCount; ++i)
        if (kThreeTags[i] == tag)
            return i;
    return -1;
}

// Where a key starts on a tag: its cmper words and its incident. An other
// key has one cmper and ignores cmp2.
struct KeyStart {
    uint16_t cmp1;
    uint16_t cmp2;
    int16_t incident;
};

constexpr KeyStart kForwardStart{0, 0, kIncidentBeforeFirst};
constexpr KeyStart kBackwardStart{kCmperAfterLast, kCmperAfterLast, kIncidentAfterLast};

void StartOn(OtherRecKey& key, uint16_t tag, const KeyStart& start)
{
    key.tag = tag;
    key.cmp1 = start.cmp1;
    key.incident = start.incident;
}

void StartOn(DetailRecKey& key, uint16_t tag, const KeyStart& start)
{
    key.tag = tag;
    key.cmp1 = start.cmp1;
    key.cmp2 = start.cmp2;
    key.incident = start.incident;
}

// One step through one tag, either way: without a manager the key stays as
// it was; an empty key starts on the tag first. A key already walking keeps
// its own tag.
template <typename Key, typename Mgr, typename Step>
bool StepThroughTag(Key& key, Mgr* mgr, uint16_t tag, const KeyStart& start, Step step)
{
    if (!mgr)
        return false;
    if (key.IsEmpty())
        StartOn(key, tag, start);
    return step(*mgr);
}

// Steps a key through a sequence of tags, either way. A key without a tag
// starts on firstTag(); each time the tag runs out, moveOn(key) moves the
// key's tag on (false: the walk is over) and the key starts there afresh.
template <typename Key, typename FirstTag, typename Step, typename MoveOn>
bool WalkTags(Key& key, const KeyStart& start, FirstTag firstTag, Step step, MoveOn moveOn)
{
    if (key.tag == 0)
        StartOn(key, firstTag(), start);
    while (!step(key)) {
        if (!moveOn(key))
            return false;
        StartOn(key, key.tag, start);
    }
    return true;
}

}  // namespace

// ---- Other records --------------------------------------------------------

bool OtherRecKey::NextFor(uint16_t stepTag, uint16_t cmperFilter)
{
    return StepThroughTag(*this, GetDocumentList().GetOtherRecMgr(int16_t(stepTag)), stepTag,
                          {cmperFilter, 0, kIncidentBeforeFirst},
                          [&](OtherRecMgr& mgr) { return mgr.NextFor(cmperFilter, StepPart(), *this); });
}

bool OtherRecKey::PreviousFor(uint16_t stepTag, uint16_t cmperFilter)
{
    return StepThroughTag(*this, GetDocumentList().GetOtherRecMgr(int16_t(stepTag)), stepTag,
                          {cmperFilter, 0, kIncidentAfterLast},
                          [&](OtherRecMgr& mgr) { return mgr.PreviousFor(cmperFilter, StepPart(), *this); });
}

bool OtherRecKey::NextRecord()
{
    eDocList& documents = GetDocumentList();
    return WalkTags(
        *this, kForwardStart, [&] { return uint16_t(documents.NextUsedOtherTag(0)); },
        [](OtherRecKey& key) { return key.Next(key.tag); },
        [&](OtherRecKey& key) {
            key.tag = uint16_t(documents.NextUsedOtherTag(int16_t(key.tag)));
            return key.tag != 0;
        });
}

bool OtherRecKey::PreviousRecord()
{
    eDocList& documents = GetDocumentList();
    return WalkTags(
        *this, kBackwardStart, [&] { return uint16_t(documents.PreviousUsedOtherTag(kIncidentAfterLast)); },
        [](OtherRecKey& key) { return key.Previous(key.tag); },
        [&](OtherRecKey& key) {
            key.tag = uint16_t(documents.PreviousUsedOtherTag(int16_t(key.tag)));
            return key.tag != 0;
        });
}

// ---- Detail records -------------------------------------------------------

bool DetailRecKey::NextFor(uint16_t stepTag, uint16_t cmp1Filter, uint16_t cmp2Filter)
{
    return StepThroughTag(*this, GetDocumentList().CurrentDetailRecMgr(stepTag), stepTag,
                          {cmp1Filter, cmp2Filter, kIncidentBeforeFirst},
                          [&](DetailRecMgr& mgr) { return mgr.NextFor(cmp1Filter, cmp2Filter, StepPart(), *this); });
}

bool DetailRecKey::PreviousFor(uint16_t stepTag, uint16_t cmp1Filter, uint16_t cmp2Filter)
{
    return StepThroughTag(
        *this, GetDocumentList().CurrentDetailRecMgr(stepTag), stepTag, {cmp1Filter, cmp2Filter, kIncidentAfterLast},
        [&](DetailRecMgr& mgr) { return mgr.PreviousFor(cmp1Filter, cmp2Filter, StepPart(), *this); });
}

bool DetailRecKey::NextForEntry(uint16_t stepTag, int32_t entryFilter)
{
    return StepThroughTag(
        *this, GetDocumentList().CurrentDetailRecMgr(stepTag), stepTag,
        {EntryNumberHigh(entryFilter), EntryNumberLow(entryFilter), kIncidentBeforeFirst},
        [&](DetailRecMgr& mgr) { return mgr.NextForEntry(entryFilter, StepPart(), *this); });
}

bool DetailRecKey::PreviousForEntry(uint16_t stepTag, int32_t entryFilter)
{
    return StepThroughTag(
        *this, GetDocumentList().CurrentDetailRecMgr(stepTag), stepTag,
        {EntryNumberHigh(entryFilter), EntryNumberLow(entryFilter), kIncidentAfterLast},
        [&](DetailRecMgr& mgr) { return mgr.PreviousForEntry(entryFilter, StepPart(), *this); });
}

bool DetailRecKey::NextRecord()
{
    eDocList& documents = GetDocumentList();
    return WalkTags(
        *this, kForwardStart, [&] { return documents.CurrentNextUsedDetailTag(0); },
        [](DetailRecKey& key) { return key.Next(key.tag); },
        [&](DetailRecKey& key) {
            key.tag = documents.CurrentNextUsedDetailTag(key.tag);
            return key.tag != 0;
        });
}

bool DetailRecKey::PreviousRecord()
{
    eDocList& documents = GetDocumentList();
    return WalkTags(
        *this, kBackwardStart, [&] { return documents.CurrentPreviousUsedDetailTag(uint16_t(kIncidentAfterLast)); },
        [](DetailRecKey& key) { return key.Previous(key.tag); },
        [&](DetailRecKey& key) {
            key.tag = documents.CurrentPreviousUsedDetailTag(key.tag);
            return key.tag != 0;
        });
}

// The walks over the three tags leave the key on its last tag when they end.

bool DetailRecKey::NextOfThreeTags(uint16_t cmp1Filter, uint16_t cmp2Filter)
{
    return WalkTags(
        *this, {cmp1Filter, cmp2Filter, kIncidentBeforeFirst}, [] { return kThreeTags[0]; },
        [&](DetailRecKey& key) { return key.NextFor(key.tag, cmp1Filter, cmp2Filter); },
        [](DetailRecKey& key) {
            const int at = ThreeTagIndex(key.tag);
            if (at < 0 || at + 1 >= kThreeTagCount)
                return false;
            key.tag = kThreeTags[at + 1];
            return true;
        });
}

bool DetailRecKey::PreviousOfThreeTags(uint16_t cmp1Filter, uint16_t cmp2Filter)
{
    // A backward walk over a tag starts after its last pair, so a word the
    // filters leave open starts at 0xFFFF rather than at 0, where nothing
    // would lie before the key.
    const KeyStart start{cmp1Filter != 0 ? cmp1Filter : kCmperAfterLast,
                         cmp2Filter != 0 ? cmp2Filter : kCmperAfterLast, kIncidentAfterLast};
    return WalkTags(
        *this, start, [] { return kThreeTags[kThreeTagCount - 1]; },
        [&](DetailRecKey& key) { return key.PreviousFor(key.tag, cmp1Filter, cmp2Filter); },
        [](DetailRecKey& key) {
            const int at = ThreeTagIndex(key.tag);
            if (at <= 0)
                return false;
            key.tag = kThreeTags[at - 1];
            return true;
        });
}
