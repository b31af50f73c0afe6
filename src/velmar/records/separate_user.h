// The common base of the three repeat record kinds (ending starts, backward
// repeats, text repeat assignments): a 24-byte payload kept as two
// consecutive 12-byte incidences of an other record keyed by measure, one
// flags word whose bits all three share, and the question whether the
// current part still follows the score's placement of the record.
//
// Every change that can alter playback tells the playback engine (reason 1,
// no force): the notifying setters do so before they set a value that
// differs from the one held; the NoNotify forms never do.
//
// Objects are small values, built on the stack and copied; UI thread only.
#pragma once

#include <cstdint>

// Words of the payload.
constexpr int32_t kSeparateUserWords = 12;
constexpr int32_t kSeparateUserBytes = 2 * kSeparateUserWords;
constexpr int32_t kSeparateUserFlagWord = 5;

// Bits of the flags word.
enum : uint16_t {
    kSeparateUserIndividual = 0x0001,   // per-staff placements hold offsets and hidden bits
    kSeparateUserTopStaffOnly = 0x0002,
    kSeparateUserFlag4 = 0x0004,        // ending: hidden; others: reset the pass counter on a jump
    kSeparateUserPassList = 0x0008,     // text repeat: match the definition's pass list
    kSeparateUserActionMask = 0x0070,   // action kind, bits 4 to 6
    kSeparateUserTargetFollows = 0x0080,
    kSeparateUserTriggerMask = 0x0C00,  // trigger mode, bits 10 and 11
    kSeparateUserOldLayout = 0x1000,
    kSeparateUserPlayback = 0x2000,     // ending: skipped when not played; text repeat: acts while repeats are ignored
    kSeparateUserHidden = 0x4000,       // backward repeat and text repeat: hidden
};
// A backward or text repeat's pass counter starts again after its jump.
constexpr uint16_t kSeparateUserResetPasses = kSeparateUserFlag4;

// Action kinds (bits 4 to 6).
enum : int32_t {
    kRepeatActionNone = 0,
    kRepeatActionAbsolute = 1,
    kRepeatActionRelative = 2,
    kRepeatActionTextRepeat = 3,
    kRepeatActionStop = 4,
    kRepeatActionIgnored = 5,
};

// Trigger modes (bits 10 and 11).
enum : int32_t {
    kRepeatTriggerAlways = 0,
    kRepeatTriggerOnPass = 1,
    kRepeatTriggerBelowPass = 2,
};

class SEPARATE_USER {
public:
    int16_t words[kSeparateUserWords] = {};

    SEPARATE_USER() = default;
    SEPARATE_USER(const SEPARATE_USER&) = default;
    SEPARATE_USER& operator=(const SEPARATE_USER&) = default;
    virtual ~SEPARATE_USER() = default;

    // Whether the current part keeps the record's placement linked to the
    // score: bit 0 of the flags word of the part's mask is clear (no mask
    // counts as all linked). `index` is read by text repeat assignments only.
    virtual bool IsPlacementLinked(uint16_t measure, int16_t index) const = 0;

    void* GetData() { return words; }
    const void* GetData() const { return words; }
    int16_t GetWord(int32_t w) const { return w >= 0 && w < kSeparateUserWords ? words[w] : int16_t(0); }
    uint16_t GetFlag() const { return uint16_t(words[kSeparateUserFlagWord]); }
    void SetFlag(uint16_t flag) { words[kSeparateUserFlagWord] = int16_t(flag); }

    bool TestFlag1() const { return (GetFlag() & kSeparateUserIndividual) != 0; }
    void SetFlag1NoNotify(bool on) { SetBitsNoNotify(kSeparateUserIndividual, on); }
    bool TestFlag2() const { return (GetFlag() & kSeparateUserTopStaffOnly) != 0; }
    void SetFlag2(bool on) { SetBitsNoNotify(kSeparateUserTopStaffOnly, on); }
    bool TestFlag4() const { return (GetFlag() & kSeparateUserFlag4) != 0; }
    void SetFlag4(bool on) { SetBits(kSeparateUserFlag4, on); }
    void SetFlag4NoNotify(bool on) { SetBitsNoNotify(kSeparateUserFlag4, on); }
    void SetFlag8(bool on) { SetBits(kSeparateUserPassList, on); }
    int32_t GetFlagField4to6() const { return (GetFlag() & kSeparateUserActionMask) >> 4; }
    void SetFlagField4to6(int32_t kind);
    bool TestFlag0x80() const { return (GetFlag() & kSeparateUserTargetFollows) != 0; }
    void SetFlag0x80(bool on) { SetBits(kSeparateUserTargetFollows, on); }
    int32_t GetFlagField10to11() const { return (GetFlag() & kSeparateUserTriggerMask) >> 10; }
    void SetFlagField10to11(int32_t mode);
    bool TestFlag0x2000() const { return (GetFlag() & kSeparateUserPlayback) != 0; }
    void SetFlag0x2000(bool on) { SetBits(kSeparateUserPlayback, on); }
    void SetFlag0x2000NoNotify(bool on) { SetBitsNoNotify(kSeparateUserPlayback, on); }
    bool TestFlag0x4000() const { return (GetFlag() & kSeparateUserHidden) != 0; }
    void SetFlag0x4000NoNotify(bool on) { SetBitsNoNotify(kSeparateUserHidden, on); }

    // Word 1 (actuate; an ending's nextEnd) and word 2 (target; an ending's
    // textPos). The one-argument forms notify whenever the value changes,
    // the two-argument forms only when `notify` is set too.
    void SetWord1(int16_t value) { SetWord(1, value, true); }
    void SetWord1(int16_t value, bool notify) { SetWord(1, value, notify); }
    void SetWord2(int16_t value) { SetWord(2, value, true); }
    void SetWord2(int16_t value, bool notify) { SetWord(2, value, notify); }

    // The jump target as an absolute measure when the action is relative to
    // the record's own measure (`measure`); word 2 otherwise.
    int32_t GetResolvedTarget(uint16_t measure) const;

    // Reverses the byte order of all twelve words.
    void SwapBytes();

protected:
    void SetBits(uint16_t bits, bool on);
    void SetBitsNoNotify(uint16_t bits, bool on);
    void SetWord(int32_t w, int16_t value, bool notify);
};

// Bit 3 of a repeat record's flags word.
bool IsSeparateUserFlag3(const SEPARATE_USER& record);

// Tells playback that its repeat structure may have changed.
void NotifyRepeatPlaybackChanged();

// ---- The kinds' common storage ----------------------------------------------

// What distinguishes the three kinds in storage and linking: the tag, the
// position words (bit w for word w) and the hidden bit of the flags word.
struct SeparateUserKind {
    uint16_t tag;
    uint32_t positionWords;
    uint16_t hiddenBit;
};

// The unlink mask of a kind: nothing with `empty`; otherwise the position
// words and bit 0 unless the group is the visibility group, and the hidden
// bit unless it is the position group.
void MakeSeparateUserUnlinkMask(int16_t* mask, const SeparateUserKind& kind, bool empty, int32_t linkGroup);
// The bits a comparison ignores (set): all but the position words and bit 0
// (unless the visibility group) and the hidden bit (unless the position
// group).
void MakeSeparateUserCompareMask(int16_t* mask, const SeparateUserKind& kind, int32_t linkGroup);
// Loads the part's masks of the two incidences from `firstIncident`.
bool IsSeparateUserPlacementLinked(uint16_t tag, uint16_t measure, int16_t firstIncident);
// Stores the two incidences from `firstIncident` for the current part. In a
// part without `keepLinks`, the part's masks first gain what the store
// changes: all position words when any of them or bit 0 changes, the hidden
// bit and bit 0 when they change. With `onlyOverExisting` the masks are
// touched only when the part sees a record there. False without a manager.
bool SaveSeparateUserIncidences(const SeparateUserKind& kind, uint16_t measure, int16_t firstIncident,
                                const int16_t* record, bool keepLinks, bool onlyOverExisting);
// The link state of the record words at `firstIncident` (`incidences` of
// them, 1 or 2): each incidence's state against an all-linked reference,
// the record's state the common one or mixed.
int32_t CompareSeparateUserIncidences(const SeparateUserKind& kind, uint16_t measure, int16_t firstIncident,
                                      int16_t incidences);
// Folds one placement's state into the running state of an item's
// placements (3 while nothing was compared).
int32_t FoldPlacementState(int32_t state, int32_t placement);
