// TIEALTER: the user's adjustment of one note's tie, an entry detail found
// by the note id: the start alteration (detail 1071, on the entry where the
// tie starts; it adjusts a whole tie or the first half of a broken one) and
// the end alteration (detail 1070, on the entry where a tie broken by a
// system break ends; it adjusts the second half). One alteration spans three
// incidences (fifteen words) at 0, 3, 6, ... in creation order. A kind of 1
// selects the end alteration, any other value the start one.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint16_t kTieEndAlterTag = 1070;
constexpr uint16_t kTieStartAlterTag = 1071;
constexpr int16_t kTieAlterKindStart = 0;
constexpr int16_t kTieAlterKindEnd = 1;
constexpr int16_t kTieAlterIncidences = 3;
constexpr int32_t kTieAlterWords = 15;

// Bits of `flag`.
enum : uint16_t {
    kTieAlterUnder = 0x0001,
    kTieAlterDirectionSet = 0x0800,
    kTieAlterKeepsOut = 0x1000,  // no staff-line avoidance; a second half starts from its note
};
// Bits of `startPtAdj` / `endPtAdj` (the low byte is the connection code).
enum : uint16_t {
    kTieEndAdjInForce = 0x4000,
    kTieEndAdjOver = 0x2000,
    kTieEndAdjUnder = 0x1000,
    kTieEndAdjCodeMask = 0x00FF,
};
// Bits of `cpFlag`.
enum : uint16_t {
    kTieContourInForce = 0x4000,
    kTieContourFixedInsets = 0x2000,
};
// The placement options of `placementOpts`.
enum : int16_t {
    kTieOptOuterPlacement = 0,
    kTieOptAfterSingleDot = 1,
    kTieOptAfterMultipleDots = 2,
    kTieOptStemSide = 3,
    kTieOptBeforeAccidental = 4,
    kTieOptCount = 5,
};
// Two-bit modes: 0 the document's option, 1 on, 2 off.
enum : int16_t {
    kTieModeDocument = 0,
    kTieModeOn = 1,
    kTieModeOff = 2,
};

#pragma pack(push, 2)
struct TIEALTER {
    int16_t noteID = 0;
    int16_t xstart = 0;
    int16_t xend = 0;
    uint16_t placementOpts = 0;
    uint16_t flag = 0;
    int16_t reserved = 0;
    int16_t ystart = 0;
    int16_t yend = 0;
    uint16_t startPtAdj = 0;
    uint16_t endPtAdj = 0;
    int16_t insetRatio1 = 0;
    int16_t height1 = 0;
    int16_t insetRatio2 = 0;
    int16_t height2 = 0;
    uint16_t cpFlag = 0;

    // The kept key of the last successful find or load (not stored).
    int32_t entryNumber = 0;
    int16_t keptNoteID = 0;
    int16_t kind = 0;

    // The detail tag of a kind.
    static uint16_t TagForKind(int16_t kind) { return kind == kTieAlterKindEnd ? kTieEndAlterTag : kTieStartAlterTag; }

    // Everything 0, the kept key too.
    void Clear() { *this = TIEALTER(); }
    // The fifteen stored words 0, the kept key left.
    void ClearData();

    // Loads the first incidence of each group until one names the note, then
    // the rest of the group: the group's first incident with the key kept;
    // -1 with the kept key cleared when none does.
    int16_t FindForNote(int32_t entry, int16_t noteId, int16_t kind);
    // The group at incident N; false (all cleared) unless all three exist.
    bool Load(int32_t entry, int16_t first, int16_t kind);
    // Saves over the note's group, or appends a new group: the database's
    // answer (false when nothing was written).
    bool Save(int32_t entry, int16_t noteId, int16_t kind) { return SaveForNote(entry, noteId, kind); }
    bool SaveKept() { return Save(entryNumber, keptNoteID, kind); }
    bool SaveForNote(int32_t entry, int16_t noteId, int16_t kind);
    bool SaveAt(int32_t entry, int16_t first, int16_t kind) const;

    // Deletes the note's three incidences; false when it has none.
    static bool DeleteForNote(int32_t entry, int16_t noteId, int16_t kind);
    static bool DeleteAt(int32_t entry, int16_t first, int16_t kind);
    static bool DeleteAllForEntry(int32_t entry, int16_t kind);

    // Walks every alteration of a kind in the current document in key order:
    // from incident -1 the first, else the group after (entry, incident).
    // Answers its entry, note id and first incident.
    static bool NextInDocument(int32_t* entry, int16_t* noteId, int16_t kind, int16_t* incident);
    static bool AnyOfKind(int16_t kind);
    static bool AnyInDocument() { return AnyOfKind(kTieAlterKindStart) || AnyOfKind(kTieAlterKindEnd); }

    // Adjusts nothing: words 1-4 and 6-14 all 0 (the reserved word is not
    // looked at).
    bool IsEmpty() const;

    // The start (end) point in force or not: bit 14 of its word set or
    // cleared; the low byte (the connection code) becomes `code` when on and
    // 0 when off; the other bits stay.
    void SetStartActive(bool on, uint8_t code) { SetPointActive(&startPtAdj, on, code); }
    void SetEndActive(bool on, uint8_t code) { SetPointActive(&endPtAdj, on, code); }
    bool IsStartActive() const { return (startPtAdj & kTieEndAdjInForce) != 0; }
    bool IsEndActive() const { return (endPtAdj & kTieEndAdjInForce) != 0; }
    static void SetPointActive(uint16_t* word, bool on, uint8_t code)
    {
        *word = uint16_t((*word & ~(kTieEndAdjInForce | kTieEndAdjCodeMask)) | (on ? kTieEndAdjInForce | code : 0));
    }

    // -1 under, +1 over, other values leave the direction to the rules.
    void SetDirectionMode(int16_t mode);
    int16_t GetDirectionMode() const;
    // Break at time signatures (flag bits 0x2/0x4) and key signatures
    // (0x8/0x10).
    void SetFlagBits1to2Mode(int16_t mode) { SetBitPairMode(&flag, 0x0002, 0x0004, mode); }
    int16_t GetFlagBits1to2Mode() const { return BitPairMode(flag, 0x0002, 0x0004); }
    void SetFlagBits3to4Mode(int16_t mode) { SetBitPairMode(&flag, 0x0008, 0x0010, mode); }
    int16_t GetFlagBits3to4Mode() const { return BitPairMode(flag, 0x0008, 0x0010); }

    // The bit pair of a placement option; other options give 0x1/0x2 and
    // false.
    static bool PartFlagBits(int16_t option, uint16_t* lower, uint16_t* upper);
    int16_t GetPartMode(int16_t option) const;
    void SetPartMode(int16_t option, int16_t mode);
    // Options in mode 0 take mode 1 or 2 from the document's defaults.
    void ApplyDefaultPartModes();
    // Options 0..4 as an old document's conversion leaves them.
    void SetConvertedOptionModes();

    bool HasEndOffsets() const { return xstart != 0 || ystart != 0 || xend != 0 || yend != 0; }
    void SetFixedInsets(int16_t mode);

    // Both bits: mode 1; the lower alone: mode 2; else 0.
    static int16_t BitPairMode(uint16_t word, uint16_t lower, uint16_t upper);
    static void SetBitPairMode(uint16_t* word, uint16_t lower, uint16_t upper, int16_t mode);
};
#pragma pack(pop)
static_assert(offsetof(TIEALTER, entryNumber) == kTieAlterWords * 2);
