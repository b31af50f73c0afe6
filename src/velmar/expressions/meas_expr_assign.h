// Measure expression assignments (other record 177, keyed by measure, two
// 12-byte incidences per assignment): what region clearing needs of them.
#pragma once

#include <cstdint>

struct EREGION;
class IULIST;

constexpr uint16_t kMeasExprAssignTag = 177;
constexpr uint16_t kTextExprDefTag = 241;
constexpr uint16_t kShapeExprDefTag = 235;
constexpr uint16_t kExprAssignLayerMask = 0x0007;
constexpr uint16_t kExprAssignShape = 0x2000;
// The assignment is not shown in the parts, not in the score.
constexpr uint16_t kExprAssignHiddenInParts = 0x0800;
constexpr uint16_t kExprAssignHiddenInScore = 0x1000;

#pragma pack(push, 2)
struct MEASEXPRASSIGN {
    int16_t dynumber = 0;      // expression id (shape expression with kExprAssignShape)
    uint16_t horzVduOffLo = 0;  // low word of the position in VDU
    int16_t horzVvpuOff = 0;    // horizontal offset, VVPU
    int16_t vertOff = 0;
    int16_t staffAssign = 0;  // staff; -1 first, -2 last staff of the list
    uint16_t flag = 0;
    int16_t staffGroup = 0;
    int16_t staffList = 0;
    int16_t horzVduOffHi = 0;  // high word of the position in VDU
    int16_t graceNoteIndex = 0;
    int16_t rehearsalMarkOffset = 0;
    int16_t reserved = 0;

    // Both incidences of assignment `index`; `count` gets the measure's
    // number of assignments. False (the record cleared) when absent.
    bool Load(int16_t measure, int16_t index, int16_t* count = nullptr);
    // Writes assignment `index`; -1 appends. The index written, -1 on failure.
    int16_t Save(int16_t measure, int16_t index) const;
    // The definition the assignment names exists.
    bool LoadDefinition() const;
    int32_t GetMeasurePos() const { return int32_t((uint32_t(uint16_t(horzVduOffHi)) << 16) | horzVduOffLo); }
    // The staff, resolving -1 and -2 through the list; 0 with `raw` for those.
    int16_t GetStaff(uint16_t list, bool raw) const;
    // As GetStaff, against the slots of a list already at hand (the staves
    // of the system being drawn).
    int16_t GetStaffInList(const IULIST& slots, bool raw) const;
    // Belongs to a layer that is not shown (without a layer: some used layer
    // of a staff in the region is not shown).
    bool IsOnHiddenLayer(const EREGION& region, int16_t measure) const;
    // As GetStaff, against the list of the staff system (the score's list
    // for a system below 1).
    int16_t GetPlacementStaff(int16_t system, bool raw) const;
};
#pragma pack(pop)
static_assert(sizeof(MEASEXPRASSIGN) == 24);

int16_t CountMeasExprAssigns(int16_t measure);
// The next assignment after (measure, index) over the whole document, in
// measure order and then index order; from (0, 0) the first one. True when
// found (both updated); false leaves them as they were.
bool FindMeasExprAssign(int16_t& measure, int16_t& index);
// The assignment before (measure, index); from (0, 0) the document's last.
// (m, CountMeasExprAssigns(m)) steps to the last assignment of measure m.
bool FindPrevMeasExprAssign(int16_t& measure, int16_t& index);
// Deletes one assignment; the later ones move down. False when absent.
bool DeleteMeasExprAssign(int16_t measure, int16_t index);

// Deletes every assignment of the measure; playback is told when something
// went. True when something was deleted.
bool DeleteMeasExprAssigns(int16_t measure);
// The destination measure's assignments are replaced by (copies of) the
// source's; playback is told on success.
bool MoveMeasExprAssigns(int16_t from, int16_t to);
// Appends a copy of one assignment to another measure (playback told); the
// new index, -1 when the assignment is missing or could not be stored.
int16_t CopyMeasExprAssign(int16_t measure, int16_t index, int16_t to);
