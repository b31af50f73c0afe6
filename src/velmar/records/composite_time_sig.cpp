/*
 * Reads, edits and writes the upper and lower lists of composite time signatures. Loading unpacks
 * whole elements from fixed-size incidences, stops at the first empty one and derives group starts
 * from the chain-start flags; counting and fetching by group then rely on those starts. LoadFor
 * does this for both sides, fills in a missing side and sets the multipliers, which later element
 * edits leave alone. Saving packs the leading non-empty elements back. The manager lookup must be
 * installed before ids are searched or lists are deleted or copied, since those calls do nothing
 * without it.
 */
#include "velmar/records/composite_time_sig.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/records/legaldur.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/duration_dots.h"
#include "velmar/records/timesig.h"
#include "velmar/records/fontspec.h"

namespace {

// Upper elements of 6 bytes go two to an incidence, lower ones of 4 bytes three. Reading and
// writing a list must use the same value, or elements would be picked up at the wrong offsets.
constexpr int32_t kUpperPerIncidence = kOtherRecordSize / int32_t(sizeof(CompositeTimeUpperElement));  // 2
constexpr int32_t kLowerPerIncidence = kOtherRecordSize / int32_t(sizeof(CompositeTimeLowerElement));  // 3
// The lower number doubles until the duration reaches a whole note.
constexpr int32_t kWholeNoteVdu = 4096;

CompositeTimeMgrLookup compositeLookup = nullptr;

OtherRecClassicMgr* CompositeMgr(uint16_t tag)
{
    return compositeLookup ? compositeLookup(tag) : nullptr;
}

uint16_t FindFreeId(uint16_t tag)
{
    OtherRecClassicMgr* mgr = CompositeMgr(tag);
    return mgr ? mgr->FindFreeCmper(1, 0xFFFF, false) : 0;
}

void DeleteList(uint16_t tag, uint16_t id)
{
    OtherRecClassicMgr* mgr = CompositeMgr(tag);
    if (!mgr)
        return;
    const OtherRecKey key(tag, id, GetCurrentRecordPartID(), 0);
    mgr->DeleteMultiple(key, kIncidentAfterLast, mgr->GetUndoList());
}

// Reads whole incidences of the id's list, at most enough for `maximum`
// elements of `elementSize` bytes; the elements held by what was read.
int32_t ReadList(uint16_t tag, uint16_t id, void* elements, int32_t elementSize, int32_t perIncidence,
                 int32_t maximum)
{
    // Rounded up so that a partly wanted incidence is still read: 5 upper elements need (5 + 2 -
    // 1) / 2 = 3. The callers cap the maximum at 24 upper or 6 lower elements, so at most 12
    // blocks are filled.
    const int32_t incidences = (maximum + perIncidence - 1) / perIncidence;
    OTHERBLOCK blocks[kCompositeUpperMaxElements] = {};
    const int32_t bytes = LoadOtherArrayData(tag, id, 0, blocks, incidences * kOtherRecordSize, CompositeMgr(tag));
    const int32_t read = std::min(bytes / kOtherRecordSize * perIncidence, maximum);
    // Elements never straddle incidences: copy them incidence by incidence.
    auto* out = static_cast<unsigned char*>(elements);
    for (int32_t i = 0; i < read; ++i) {
        const auto* block = reinterpret_cast<const unsigned char*>(&blocks[i / perIncidence]);
        std::memcpy(out + size_t(i) * size_t(elementSize), block + (i % perIncidence) * elementSize,
                    size_t(elementSize));
    }
    return read;
}

// Packs elements into incidences, each incidence holding whole elements and
// zero padding after them.
template <typename Element>
void WriteList(uint16_t tag, uint16_t id, const Element* elements, int32_t count, int32_t perIncidence)
{
    // The zeroed padding also marks the end of a list: three upper elements take two incidences,
    // and the loader stops at the empty fourth slot.
    OTHERBLOCK blocks[kCompositeUpperMaxElements] = {};
    for (int32_t i = 0; i < count; ++i) {
        auto* block = reinterpret_cast<unsigned char*>(&blocks[i / perIncidence]);
        std::memcpy(block + (i % perIncidence) * int32_t(sizeof(Element)), &elements[i], sizeof(Element));
    }
    const int32_t incidences = (count + perIncidence - 1) / perIncidence;
    SaveOtherArrayData(tag, id, 0, blocks, incidences * kOtherRecordSize, true);
}

// Records the index of each element that opens a chain, then adds the count as a closing entry, so
// a group's size is the next start minus its own. Flags 1, 0, 1 give starts 0, 2, 3 and two
// groups. The starts array therefore needs maxGroups + 1 entries.
template <typename Element>
int32_t RebuildGroups(const Element* elements, int32_t count, int32_t* starts, int32_t maxGroups)
{
    int32_t groups = 0;
    for (int32_t i = 0; i < count && groups < maxGroups; ++i)
        if (elements[i].flags & kCompositeChainStart)
            starts[groups++] = i;
    starts[groups] = count;
    return groups;
}

}  // namespace

// ---- Stored lists -----------------------------------------------------------

bool SplitCompositeFraction(uint16_t fraction, int32_t* numerator, int32_t* denominator)
{
    // Both bytes must be non-zero: 0x0304 reads as 3/4, while 0x0004 has no numerator and 0x0300
    // no denominator. Either output pointer may be null.
    const bool present = fraction >= 0x100 && (fraction & 0xFF) != 0;
    if (numerator)
        *numerator = present ? fraction >> 8 : 0;
    if (denominator)
        *denominator = present ? fraction & 0xFF : 0;
    return present;
}

void SetCompositeTimeMgrLookup(CompositeTimeMgrLookup lookup)
{
    compositeLookup = lookup;
}

int32_t LoadCompositeTimeUpper(uint16_t id, CompositeTimeUpperElement* elements, int32_t maximum)
{
    if (!elements || maximum <= 0)
        return 0;
    maximum = std::min(maximum, kCompositeUpperMaxElements);
    std::memset(elements, 0, size_t(maximum) * sizeof(CompositeTimeUpperElement));
    const int32_t read = ReadList(kCompositeTimeUpperTag, id, elements, int32_t(sizeof(CompositeTimeUpperElement)),
                                  kUpperPerIncidence, maximum);
    for (int32_t i = 0; i < read; ++i) {
        // The fraction is normalised before the test for an empty element, so main 0 with fraction
        // 0x0004 ends the list instead of counting as a value.
        if (!SplitCompositeFraction(elements[i].fraction, nullptr, nullptr))
            elements[i].fraction = 0;
        if (elements[i].main == 0 && elements[i].fraction == 0) {
            std::memset(elements + i, 0, size_t(read - i) * sizeof(CompositeTimeUpperElement));
            return i;
        }
    }
    return read;
}

int32_t LoadCompositeTimeLower(uint16_t id, CompositeTimeLowerElement* elements, int32_t maximum)
{
    if (!elements || maximum <= 0)
        return 0;
    maximum = std::min(maximum, kCompositeLowerMaxElements);
    std::memset(elements, 0, size_t(maximum) * sizeof(CompositeTimeLowerElement));
    const int32_t read = ReadList(kCompositeTimeLowerTag, id, elements, int32_t(sizeof(CompositeTimeLowerElement)),
                                  kLowerPerIncidence, maximum);
    for (int32_t i = 0; i < read; ++i) {
        if (elements[i].main == 0) {
            std::memset(elements + i, 0, size_t(read - i) * sizeof(CompositeTimeLowerElement));
            return i;
        }
    }
    return read;
}

uint16_t FindFreeCompositeTimeUpperId()
{
    return FindFreeId(kCompositeTimeUpperTag);
}

uint16_t FindFreeCompositeTimeLowerId()
{
    return FindFreeId(kCompositeTimeLowerTag);
}

void DeleteCompositeTimeUpper(uint16_t id)
{
    DeleteList(kCompositeTimeUpperTag, id);
}

void DeleteCompositeTimeLower(uint16_t id)
{
    DeleteList(kCompositeTimeLowerTag, id);
}

int32_t CopyCompositeTimeList(uint16_t tag, uint16_t fromId, uint16_t toId)
{
    OtherRecClassicMgr* mgr = CompositeMgr(tag);
    if (!mgr || fromId == toId)
        return 0;
    const int16_t part = GetCurrentRecordPartID();
    int32_t copied = 0;
    OTHERBLOCK record{};
    // Records are copied whole, without looking at their elements, and both ids belong to the
    // current part. The first incidence that does not load ends the copy, so a gap hides whatever
    // follows it.
    while (copied < kIncidentAfterLast && mgr->Load(fromId, part, int16_t(copied), &record, nullptr)) {
        mgr->Save(OtherRecKey(tag, toId, part, int16_t(copied)), &record, mgr->GetUndoList());
        ++copied;
    }
    return copied;
}

// ---- CompositeTimeSig ---------------------------------------------------------

CompositeTimeSig::CompositeTimeSig()
{
    Clear();
}

CompositeTimeSig::~CompositeTimeSig() = default;

void CompositeTimeSig::Clear()
{
    ClearUpper();
    ClearLower();
    std::memset(multipliers, 0, sizeof multipliers);
}

void CompositeTimeSig::ClearUpper()
{
    // The zeroed starts matter as much as the counts: on an empty side SetUpperElement reads
    // upperStarts[0] as the place of the first element.
    upperCount = 0;
    upperGroupCount = 0;
    std::memset(upperStarts, 0, sizeof upperStarts);
    std::memset(upper, 0, sizeof upper);
}

void CompositeTimeSig::ClearLower()
{
    lowerCount = 0;
    lowerGroupCount = 0;
    std::memset(lowerStarts, 0, sizeof lowerStarts);
    std::memset(lower, 0, sizeof lower);
}

void CompositeTimeSig::RebuildUpperGroups()
{
    upperGroupCount = RebuildGroups(upper, upperCount, upperStarts, kCompositeUpperMaxElements);
}

void CompositeTimeSig::RebuildLowerGroups()
{
    lowerGroupCount = RebuildGroups(lower, lowerCount, lowerStarts, kCompositeLowerMaxElements);
}

bool CompositeTimeSig::LoadFor(const TIMESIG& timeSig)
{
    // A value without composite flags has no composite parts: start empty
    // whatever was loaded before.
    Clear();
    if (timeSig.IsCompositeTop()) {
        upperCount = LoadCompositeTimeUpper(uint16_t(timeSig.beats), upper, kCompositeUpperMaxElements);
        if (upperCount > 0)
            RebuildUpperGroups();
    }
    if (timeSig.IsCompositeBottom()) {
        lowerCount = LoadCompositeTimeLower(uint16_t(timeSig.beatDuration), lower, kCompositeLowerMaxElements);
        if (lowerCount > 0)
            RebuildLowerGroups();
    }
    // A plain side gets one group with one element, so 3+2 over a plain eighth has a lower group 0
    // for the upper group to stand over. When neither side has groups, nothing is filled in.
    if (upperGroupCount > 0 && lowerGroupCount == 0) {
        ClearLower();
        lower[0].main = timeSig.beatDuration;
        lower[0].flags = kCompositeChainStart;
        lowerCount = 1;
        RebuildLowerGroups();
    } else if (lowerGroupCount > 0 && upperGroupCount == 0) {
        ClearUpper();
        upper[0].main = timeSig.beats;
        upper[0].flags = kCompositeChainStart;
        upperCount = 1;
        RebuildUpperGroups();
    }
    // Must follow the completion of both sides, because it counts their groups. Groups beyond the
    // shorter side keep the multiplier 0 from Clear.
    const int32_t paired = std::min(upperGroupCount, lowerGroupCount);
    for (int32_t g = 0; g < paired; ++g) {
        multipliers[g] = 1;
        if (CountLowerElements(g) == 1) {
            const int32_t dots = CountDurationDots(lower[lowerStarts[g]].main);
            // The multiplier is the number of equal shorter notes in a dotted value: one dot gives
            // 4 - 1 = 3 (a dotted quarter is three eighths), two dots give 8 - 1 = 7, and no dot
            // gives 1. A group of several lower elements stays at 1.
            multipliers[g] = (1 << (dots + 1)) - 1;
        }
    }
    return upperCount > 0 || lowerCount > 0;
}

int32_t CompositeTimeSig::CountUpperElements(int32_t group) const
{
    if (group < 0 || group >= upperGroupCount)
        return 0;
    return upperStarts[group + 1] - upperStarts[group];
}

int32_t CompositeTimeSig::CountLowerElements(int32_t group) const
{
    if (group < 0 || group >= lowerGroupCount)
        return 0;
    return lowerStarts[group + 1] - lowerStarts[group];
}

int32_t CompositeTimeSig::GetMultiplier(int32_t group) const
{
    return group >= 0 && group < kCompositeUpperMaxElements ? multipliers[group] : 0;
}

int32_t CompositeTimeSig::EffectiveMultiplier(int32_t group) const
{
    // A group LoadFor did not pair is written as stored.
    const int32_t multiplier = GetMultiplier(group);
    return multiplier > 0 ? multiplier : 1;
}

bool CompositeTimeSig::GetUpperElement(int32_t group, int32_t index, CompositeTimeUpperElement* out) const
{
    // No separate group check is needed: the count is 0 for a group that does not exist, which
    // rejects even index 0.
    if (!out || index < 0 || index >= CountUpperElements(group))
        return false;
    *out = upper[upperStarts[group] + index];
    return true;
}

bool CompositeTimeSig::GetLowerElement(int32_t group, int32_t index, CompositeTimeLowerElement* out) const
{
    if (!out || index < 0 || index >= CountLowerElements(group))
        return false;
    *out = lower[lowerStarts[group] + index];
    return true;
}

bool CompositeTimeSig::SetUpperElement(int32_t group, int32_t index, const CompositeTimeUpperElement& element)
{
    // The group may equal the group count: its start is then the closing entry, the element count,
    // so index 0 appends an element that opens a new group.
    if (group < 0 || group > upperGroupCount || index < 0)
        return false;
    const int32_t position = upperStarts[group] + index;
    if (position >= kCompositeUpperMaxElements || position > upperCount)
        return false;
    upper[position] = element;
    upper[position].flags = uint16_t(index == 0 ? element.flags | kCompositeChainStart
                                                : element.flags & ~kCompositeChainStart);
    // Cuts off later groups too: with starts 0, 2, 3, setting group 0 index 1 leaves two elements
    // in one group. A side must therefore be filled from front to back.
    upperCount = position + 1;
    std::memset(upper + upperCount, 0, size_t(kCompositeUpperMaxElements - upperCount) * sizeof(upper[0]));
    RebuildUpperGroups();
    return true;
}

bool CompositeTimeSig::SetLowerElement(int32_t group, int32_t index, const CompositeTimeLowerElement& element)
{
    if (group < 0 || group > lowerGroupCount || index < 0)
        return false;
    const int32_t position = lowerStarts[group] + index;
    if (position >= kCompositeLowerMaxElements || position > lowerCount)
        return false;
    lower[position] = element;
    lower[position].flags = uint16_t(index == 0 ? element.flags | kCompositeChainStart
                                                : element.flags & ~kCompositeChainStart);
    lowerCount = position + 1;
    std::memset(lower + lowerCount, 0, size_t(kCompositeLowerMaxElements - lowerCount) * sizeof(lower[0]));
    RebuildLowerGroups();
    return true;
}

void CompositeTimeSig::SaveUpper(uint16_t id) const
{
    // SetUpperElement accepts an element with nothing in it, so the list is cut at the first empty
    // one, where loading would stop as well.
    int32_t count = 0;
    while (count < upperCount && (upper[count].main != 0 || upper[count].fraction != 0))
        ++count;
    WriteList(kCompositeTimeUpperTag, id, upper, count, kUpperPerIncidence);
}

void CompositeTimeSig::SaveLower(uint16_t id) const
{
    int32_t count = 0;
    while (count < lowerCount && lower[count].main != 0)
        ++count;
    WriteList(kCompositeTimeLowerTag, id, lower, count, kLowerPerIncidence);
}

bool CompositeTimeSig::Equals(const CompositeTimeSig& other) const
{
    // Group starts are not compared because they follow from the flags. Multipliers are left out
    // too, so two objects can be equal while theirs differ.
    if (upperCount != other.upperCount || lowerCount != other.lowerCount)
        return false;
    for (int32_t i = 0; i < upperCount; ++i)
        if (upper[i].main != other.upper[i].main || upper[i].fraction != other.upper[i].fraction ||
            upper[i].flags != other.upper[i].flags)
            return false;
    for (int32_t i = 0; i < lowerCount; ++i)
        if (lower[i].main != other.lower[i].main || lower[i].flags != other.lower[i].flags)
            return false;
    return true;
}

bool CompositeTimeSig::HasIrregularLowerDuration() const
{
    for (int32_t i = 0; i < lowerCount; ++i)
        if (!legaldur(lower[i].main, nullptr, false))
            return true;
    return false;
}

// ---- Written values -------------------------------------------------------------

int32_t CompositeTimeSig::LowerElementNumber(int32_t duration, int32_t multiplier)
{
    if (multiplier <= 0)
        multiplier = 1;
    // Dividing first turns a dotted quarter, 1536 with multiplier 3, into 512, which doubles three
    // times to reach 4096 and gives 8. With multiplier 1 the same 1536 passes 4096 after two
    // doublings and gives 4. A quotient of a whole note or more gives 1.
    int32_t quotient = duration / multiplier;
    // A quotient of 0 or less would never reach a whole note.
    if (quotient <= 0)
        return 0;
    int32_t number = 1;
    while (quotient < kWholeNoteVdu) {
        quotient *= 2;
        number *= 2;
    }
    return number;
}
