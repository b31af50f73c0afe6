// Composite time signatures: a top or a bottom (or both) written as groups of
// added values, such as 3+2 over 8 or 2/4 + 3/8. Other record 238 holds the
// upper elements and 237 the lower elements of a time signature, keyed by an
// id that the time signature keeps in place of its beats or beat duration.
//
// CompositeTimeSig is the in-memory form the time-signature code loads them
// into: the elements of both sides split into groups, upper group g standing
// over lower group g, and a multiplier per group that writes a dotted beat
// as a plain one (3 over a dotted quarter is written 9 over 8).
//
// The drawing members (DrawUpperGroup, DrawLowerGroup, DrawPlus) are defined
// in measuredraw/composite_time_sig_draw.cpp.
#pragma once

#include <cstdint>

class OtherRecClassicMgr;
struct TIMESIG;

constexpr uint16_t kCompositeTimeUpperTag = 238;
constexpr uint16_t kCompositeTimeLowerTag = 237;

// Bit of an element's flags: the element opens a new group.
constexpr uint16_t kCompositeChainStart = 0x0001;

constexpr int32_t kCompositeUpperMaxElements = 24;
constexpr int32_t kCompositeLowerMaxElements = 6;

// One upper element: beats, optionally with a fraction added (numerator in
// the high byte, denominator in the low byte).
struct CompositeTimeUpperElement {
    int16_t main;
    uint16_t fraction;
    uint16_t flags;
};
static_assert(sizeof(CompositeTimeUpperElement) == 6);

// One lower element: a beat duration in VDU.
struct CompositeTimeLowerElement {
    int16_t main;
    uint16_t flags;
};
static_assert(sizeof(CompositeTimeLowerElement) == 4);

// A stored fraction word read as its parts: false (both 0) when the word is
// below 256 or its denominator byte is 0, which means no fraction.
bool SplitCompositeFraction(uint16_t fraction, int32_t* numerator, int32_t* denominator);

// The current document's manager of a composite tag (null: no current
// document). The record access layer installs the lookup; without one every
// operation below that needs a manager does nothing.
using CompositeTimeMgrLookup = OtherRecClassicMgr* (*)(uint16_t tag);
void SetCompositeTimeMgrLookup(CompositeTimeMgrLookup lookup);

// Reads the id's list into `elements` (zeroed first) up to `maximum`
// elements; the count of elements before the first empty one (upper: main
// and fraction both 0; lower: main 0). A fraction that means none reads as 0.
int32_t LoadCompositeTimeUpper(uint16_t id, CompositeTimeUpperElement* elements, int32_t maximum);
int32_t LoadCompositeTimeLower(uint16_t id, CompositeTimeLowerElement* elements, int32_t maximum);

// An id not yet in use; 0 when none is free or there is no document.
uint16_t FindFreeCompositeTimeUpperId();
uint16_t FindFreeCompositeTimeLowerId();
// Deletes every incidence of the id's list.
void DeleteCompositeTimeUpper(uint16_t id);
void DeleteCompositeTimeLower(uint16_t id);
// Copies incidences 0, 1, ... of one list of the tag to another id until one
// does not load; the number copied.
int32_t CopyCompositeTimeList(uint16_t tag, uint16_t fromId, uint16_t toId);

class CompositeTimeSig {
public:
    CompositeTimeSig();
    ~CompositeTimeSig();

    // Empties both sides and the multipliers.
    void Clear();
    // Empties one side: its elements, group starts and counts.
    void ClearUpper();
    void ClearLower();

    // Loads the lists the time signature refers to, completes a missing
    // side from the signature's plain word and sets the multipliers. True
    // when either side has elements.
    bool LoadFor(const TIMESIG& timeSig);

    // False (out untouched) when the group does not exist or the index lies
    // beyond it.
    bool GetUpperElement(int32_t group, int32_t index, CompositeTimeUpperElement* out) const;
    bool GetLowerElement(int32_t group, int32_t index, CompositeTimeLowerElement* out) const;
    // Stores the element at the group's start + index, with its chain start
    // set exactly when index is 0; the side ends after it (later elements
    // are dropped) and its groups are rebuilt. False beyond the side's room,
    // for a group past the one that would open after the last, or when the
    // element would leave a hole after the side's last element.
    bool SetUpperElement(int32_t group, int32_t index, const CompositeTimeUpperElement& element);
    bool SetLowerElement(int32_t group, int32_t index, const CompositeTimeLowerElement& element);
    // Elements in the group; 0 for a group that does not exist.
    int32_t CountUpperElements(int32_t group) const;
    int32_t CountLowerElements(int32_t group) const;

    int32_t GetUpperElementCount() const { return upperCount; }
    int32_t GetLowerElementCount() const { return lowerCount; }
    int32_t CountUpperGroups() const { return upperGroupCount; }
    int32_t CountLowerGroups() const { return lowerGroupCount; }
    // The group's multiplier; 0 for a group LoadFor did not pair.
    int32_t GetMultiplier(int32_t group) const;

    // Store the side's leading non-empty elements as the id's list from
    // incidence 0 and delete the incidences beyond.
    void SaveUpper(uint16_t id) const;
    void SaveLower(uint16_t id) const;

    // Same element counts and the same words in every element.
    bool Equals(const CompositeTimeSig& other) const;
    // True when some lower element is not a single undotted note value.
    bool HasIrregularLowerDuration() const;

    // Draw one group's numbers from x in the current font (with `draw`
    // clear, only measure); the x after them. Plus signs between elements
    // use the time-signature plus character and font of the score or part.
    int32_t DrawUpperGroup(int32_t group, int32_t x, int32_t y, bool draw) const;
    int32_t DrawLowerGroup(int32_t group, int32_t x, int32_t y, bool draw) const;

    // The number written for a lower element: the note value that the
    // duration divided by the multiplier stands for (4 for a quarter). 0 when
    // that quotient is not positive, which has no written value.
    static int32_t LowerElementNumber(int32_t duration, int32_t multiplier);

    // Each element that opens a chain opens a group; elements before the
    // first chain start belong to no group.
    void RebuildUpperGroups();
    void RebuildLowerGroups();

private:
    // The plus sign before every element but a group's first; the x after it.
    static int32_t DrawPlus(int32_t x, int32_t y, bool draw);
    int32_t EffectiveMultiplier(int32_t group) const;

    int32_t upperCount;
    int32_t lowerCount;
    int32_t upperGroupCount;
    int32_t lowerGroupCount;
    int32_t multipliers[kCompositeUpperMaxElements];
    int32_t upperStarts[kCompositeUpperMaxElements + 1];
    int32_t lowerStarts[kCompositeLowerMaxElements + 1];
    CompositeTimeUpperElement upper[kCompositeUpperMaxElements];
    CompositeTimeLowerElement lower[kCompositeLowerMaxElements];
};
