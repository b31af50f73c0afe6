// Tuplet definitions: detail record 1072 keyed by the number of the entry on
// which the tuplet starts, three 10-byte incidences per tuplet, so that an
// entry can start several tuplets (tuplet N at incidences 3N to 3N + 2).
//
// The score and its linked parts share a definition: the ratio and the
// structural flags always follow the score, while a part may keep positions,
// hooks, slope and a few display bits of its own. A part's save unlinks
// exactly the groups it changes.
#pragma once

#include <cstdint>

#include "velmar/layout/tuplet_def_flags.h"

constexpr uint16_t kTupletDefTag = 1072;
constexpr int16_t kTupletDefIncidences = 3;

// Bits a part may keep for itself.
constexpr uint16_t kTupletPartTuplFlagBits = kTupletHidden;
constexpr uint16_t kTupletPartFlagBits = kTupletPlacementMask;

#pragma pack(push, 2)
struct TupletDef {
    // tupNum x tupSymDur are played in the time of refNum x refDur.
    int16_t tupNum = 0;     // number of notes in the tuplet
    int16_t tupSymDur = 0;  // their unit, VDU
    int16_t refNum = 0;     // number of reference units the tuplet lasts
    int16_t refDur = 0;     // reference unit, VDU
    uint16_t tuplFlag = 12;
    int16_t tupOffX = 0;
    int16_t tupOffY = 24;
    int16_t brackOffX = 0;
    int16_t brackOffY = 0;
    uint16_t flag = kTupletDefaultFlag;
    int16_t leftHookLen = -12;
    int16_t leftHookExt = 0;
    int16_t rightHookLen = -12;
    int16_t rightHookExt = 0;
    int16_t slope = 0;

    TupletDef() = default;
    // Loaded; the defaults when the tuplet is missing.
    TupletDef(int32_t entryNumber, int16_t index) { Load(entryNumber, index, nullptr); }

    // The notated length the tuplet covers and the length it takes.
    int32_t ReferenceSpan() const { return int32_t(tupNum) * tupSymDur; }
    int32_t NominalActualSpan() const { return int32_t(refNum) * refDur; }

    // Tuplet `index` of the entry as the current part sees it: true when its
    // three incidences were read, `count` (may be null) then receiving the
    // entry's number of tuplets; otherwise the defaults and false.
    bool Load(int32_t entryNumber, int16_t index, int16_t* count);
    // Stores tuplet `index` of the entry in the current part; a tuplet not
    // yet stored is appended. In a part without `propagate`, the groups this
    // value changes against the part's view are unlinked first; in the score
    // with `propagate`, the parts are handed the value under the masks of
    // `kind`. A negative index writes nothing. False when refused.
    bool Save(int32_t entryNumber, int16_t index, bool propagate, int16_t kind) const;
    // Appends a tuplet to the entry; its index, -1 when refused.
    int16_t CreateForEntry(int32_t entryNumber) const;
    // Units from a span played in the time of a reference span: 1536 in the
    // time of 1024 gives 3 x 512 in the time of 2 x 512.
    void SetFromDurations(int32_t span, int32_t referenceSpan);
    // How the score's definition stands against the parts' copies over the
    // fields a part may keep: 1 some part differs, 2 all equal, 3 no part data.
    int32_t CompareWithParts(int32_t entryNumber, int16_t index) const;
    // The masked save of this value into the parts (see InitUnlinkMask and
    // InitSharedMask).
    void ApplyMasksToParts(int32_t mode, int32_t entryNumber, int16_t index, int32_t kind) const;

    // The unlink mask a propagation uses (the bits a part keeps): all zeros
    // for mode 1; otherwise the part bit of tuplFlag unless the kind is 2,
    // and the offsets, hooks, slope and the part bits of flag unless the kind
    // is 1.
    static TupletDef InitUnlinkMask(int32_t mode, int32_t kind);
    // The bits that follow the score for a kind.
    static TupletDef InitSharedMask(int32_t kind);
    // All fifteen words zero (a mask with nothing set).
    static TupletDef ZeroMask();

    // All fifteen words zero.
    void Clear() { *this = ZeroMask(); }

    bool operator==(const TupletDef& other) const = default;
};
#pragma pack(pop)
static_assert(sizeof(TupletDef) == 30);

// The document's default tuplet definition, a document option: what new
// tuplets start from and what the tuplet ratio dialog sets.
extern TupletDef DefaultTupletDef;
// It is kept whole as option record 70 (cmper 0xFFFE, 30 bytes over three
// incidences). Set changes it and marks it for the next save of the
// document options; Save writes it only when so marked (a record changed
// behind the options' back is not overwritten with a stale copy); Load
// puts the default definition back, reads the record over it (a document
// without one keeps the default) and clears the mark.
constexpr uint16_t kDefaultTupletDefTag = 70;
void SetDefaultTupletDef(const TupletDef& def);
void SaveDefaultTupletDef();
void LoadDefaultTupletDef();

bool TupletExists(int32_t entryNumber, int16_t index);
bool DeleteEntryTuplet(int32_t entryNumber, int16_t index);
// Every tuplet definition of the entry.
bool DeleteEntryTuplets(int32_t entryNumber);
// The entry's next tuplet after `index`; false when none.
bool NextEntryTuplet(int32_t entryNumber, int16_t* index);
// The next (previous) tuplet of the current part in key order: the entry's
// next (previous) tuplet, or one of a later (earlier) entry. False at the end.
bool NextTupletKey(int32_t* entryNumber, int16_t* index);
bool PreviousTupletKey(int32_t* entryNumber, int16_t* index);
