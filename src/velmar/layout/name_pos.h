// NAMEPOS: where a staff's full or abbreviated name sits relative to the
// staff's reference point: two offsets, justification and alignment of the
// text, a hidden bit and the bit that says the staff uses this position
// rather than the document's default.
//
// Positions of kinds 179 to 182 are other records keyed by position id and
// partially shared with the linked parts: a part keeps its own offsets and
// its own bits 3 and 6 once it changes them. Kinds 18 and 80 are the
// document's two default positions, kept as option records (cmper -2).
// Every operation works on the current document and part and opens no edit.
#pragma once

#include <cstdint>

// Record kinds of name positions.
enum : int16_t {
    kNamePosAbbr = 179,
    kNamePosAbbrAlt = 180,
    kNamePosFull = 181,
    kNamePosFullAlt = 182,
    kNamePosDefaultFull = 18,  // document option record
    kNamePosDefaultAbbr = 80,  // document option record
};

// The cmper of the document option records.
constexpr int16_t kNamePosOptionId = -2;

// Bits of `flag`.
enum : uint16_t {
    kNamePosJustifyMask = 0x0007,
    kNamePosInUse = 0x0008,      // the staff uses this position, not the default
    kNamePosAlignMask = 0x0030,
    kNamePosAlignShift = 4,
    kNamePosHidden = 0x0040,     // drawn only on screen, in the hidden colour
    kNamePosFlag15 = 0x8000,
};

// Defaults of the document's two default positions.
constexpr int16_t kDefaultNamePosH = -72;
constexpr int16_t kDefaultNamePosV = -22;

// The 12 stored bytes of a position (one incidence).
struct NamePosPayload {
    int16_t horizAdjust = 0;  // VVPU
    int16_t vertAdjust = 0;   // VVPU
    uint16_t carried[3] = {}; // kept as found
    uint16_t flag = 0;
};
static_assert(sizeof(NamePosPayload) == 12);

class NAMEPOS {
public:
    NAMEPOS() = default;
    NAMEPOS(int16_t kind, int16_t id);

    void Clear() { *this = NAMEPOS(); }
    // For kinds other than 18 and 80 the key words take kind and id first;
    // then incidence 0 is loaded for the current part (zero when missing).
    bool Load(int16_t kind, int16_t id);
    // Stores the position; in a part without `allParts` the fields that
    // differ from what the part saw become the part's own. A part save of a
    // position that the score lacks first gives the score the document
    // default. True when stored.
    bool Save(int16_t kind, int16_t id, bool allParts, int32_t type);

    bool LoadFull(int16_t id) { return Load(kNamePosFull, id); }
    bool LoadAbbr(int16_t id) { return Load(kNamePosAbbr, id); }
    bool LoadFullAlt(int16_t id) { return Load(kNamePosFullAlt, id); }
    bool LoadAbbrAlt(int16_t id) { return Load(kNamePosAbbrAlt, id); }
    bool SaveFull(int16_t id) { return Save(kNamePosFull, id, false, 0); }
    bool SaveAbbr(int16_t id) { return Save(kNamePosAbbr, id, false, 0); }
    bool SaveFullAlt(int16_t id) { return Save(kNamePosFullAlt, id, false, 0); }
    bool SaveAbbrAlt(int16_t id) { return Save(kNamePosAbbrAlt, id, false, 0); }

    // Clears all 16 bytes, then sets the fields.
    void Init(int16_t h, int16_t v, bool flag3, int32_t justify, int32_t align, bool flag15);
    // Clears the payload bytes 4-11 only (key words kept), then sets the fields.
    void InitWith(int16_t h, int16_t v, bool flag3, int32_t justify, int32_t align, bool flag15);

    void SetOffsets(int16_t h, int16_t v)
    {
        payload.horizAdjust = h;
        payload.vertAdjust = v;
    }
    void GetOffsets(int16_t* h, int16_t* v) const;
    // The first three words to 0 (the group name positions' form).
    void ClearOffsets();
    bool GetFlag3() const { return (payload.flag & kNamePosInUse) != 0; }
    void SetFlag3(bool on);
    int32_t GetJustifyBits() const { return payload.flag & kNamePosJustifyMask; }
    void SetJustifyBits(int32_t value);
    int32_t GetAlignBits() const { return (payload.flag & kNamePosAlignMask) >> kNamePosAlignShift; }
    void SetAlignBits(int32_t value);
    bool IsHidden() const { return (payload.flag & kNamePosHidden) != 0; }
    void SetHidden(bool on);
    bool GetFlag15() const { return (payload.flag & kNamePosFlag15) != 0; }
    void SetFlag15(bool on);

    // Offsets and flag equal; the carried bytes do not count.
    bool IsEqual(const NAMEPOS& other) const;
    bool IsDifferent(const NAMEPOS& other) const { return !IsEqual(other); }

    // The document default of the kind (179, 180: abbreviated; 181, 182:
    // full); other kinds leave the position unchanged. Key words are kept.
    void DefaultFor(int16_t kind);

    // Masks in the payload's shape: set bits name the fields concerned.
    static NamePosPayload MakeUnlinkMask(int32_t mode, int32_t type);
    static NamePosPayload MakeFieldMask(int32_t type);

    int16_t GetKind() const { return kind; }
    int16_t GetId() const { return id; }

    NamePosPayload payload;

private:
    int16_t kind = 0;
    int16_t id = 0;
};
static_assert(sizeof(NAMEPOS) == 16);

// Deletes incidence 0 of (kind, id).
bool DeleteNamePos(int16_t kind, int16_t id);
// The next stored id of the kind after `id`, for the current part.
bool NextNamePosId(int16_t kind, int16_t* id);
// 1 = the part's copy differs from the score's, 2 = equal, 3 = no part
// data (also for kind or id 0).
int32_t CompareNamePosWithParts(int16_t kind, int16_t id);
// Hands the masks to the manager's relinking, which does nothing here.
void RelinkNamePosInParts(int32_t mode, int16_t kind, int16_t id, int32_t type);
