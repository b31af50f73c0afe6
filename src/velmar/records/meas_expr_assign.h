// Measure expression assignments (other record 177, keyed by measure, two
// 12-byte incidences per assignment): one text or shape expression placed at
// a position of a measure on a staff (or on the top or bottom staff of the
// system), with offsets, layer, score/part visibility and playback options.
// The record is shared between the score and the linked parts word by word:
// a part that moves or hides an assignment keeps its own position, offsets
// or hidden bit. Changes that reach what is played tell playback.
#pragma once

#include <cstdint>
#include <vector>

struct EREGION;
struct ExprPlacement;
class IULIST;
class ENTREPORT;

constexpr uint16_t kMeasExprAssignTag = 177;
constexpr uint16_t kTextExprDefTag = 241;
constexpr uint16_t kShapeExprDefTag = 235;
constexpr uint16_t kExprAssignLayerMask = 0x0007;
constexpr uint16_t kExprAssignShape = 0x2000;
// The assignment is not shown in the parts, not in the score.
constexpr uint16_t kExprAssignHiddenInParts = 0x0800;
constexpr uint16_t kExprAssignHiddenInScore = 0x1000;
constexpr uint16_t kExprAssignVoice2 = 0x0008;
constexpr uint16_t kExprAssignNotScaled = 0x0100;
constexpr uint16_t kExprAssignPlaybackKind1 = 0x0200;
constexpr uint16_t kExprAssignPlaybackKind2 = 0x0400;
// Drawn only while hidden items are shown.
constexpr uint16_t kExprAssignHidden = 0x4000;
// The measure flag that mirrors whether a measure has assignments is
// kMeflagExpressions of the measure spec.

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

    // Both incidences of assignment `index`, as the current part sees them;
    // `count` gets the measure's number of assignments. False (the record
    // cleared) when either incidence is absent.
    bool Load(int16_t measure, int16_t index, int16_t* count = nullptr);
    // Writes assignment `index` for the current part; -1 appends (playback
    // told when the assignment affects it). In a linked part, unless
    // `keepLinked`, a changed position or offset makes the position and both
    // offsets the part's own, and a changed hidden bit makes that bit its
    // own; the expression and everything else stay shared with the score.
    // The index written, -1 on failure.
    int16_t Save(int16_t measure, int16_t index, bool keepLinked = false) const;
    // Appends the assignment and refreshes the measure's expressions flag;
    // the new index, -1 (flag untouched) when the append failed.
    int16_t SaveNew(int16_t measure) const;
    // The definition the assignment names exists.
    bool LoadDefinition() const;
    int32_t GetMeasurePos() const { return int32_t((uint32_t(uint16_t(horzVduOffHi)) << 16) | horzVduOffLo); }
    // The staff, resolving -1 and -2 through the list; 0 with `raw` for those.
    int16_t GetStaff(uint16_t list, bool raw) const;
    // As GetStaff, against the slots of a list already at hand (the staves
    // of the system being drawn).
    int16_t GetStaffInList(const IULIST& slots, bool raw) const;
    // Hidden by layer visibility: an assignment of layer n (1..4) when layer
    // n - 1 is not shown; one shown on every layer when some staff of the
    // region uses, in the measure, a layer that is not shown.
    bool IsHiddenByLayer(const EREGION& region, int16_t measure) const;
    // As GetStaff, against the list of the staff system (the score's list
    // for a system below 1).
    int16_t GetPlacementStaff(int16_t system, bool raw) const;

    // ---- Setters that keep playback current ----
    // Playback is told when the answer of AffectsPlayback changes.
    void SetExprID(int16_t id);
    // A negative position puts the assignment at the measure start with the
    // value as its horizontal offset. Otherwise playback is told when the
    // assignment plays by position (kind 1 or 2), the position changes and
    // it affects playback.
    void SetMeasurePos(int32_t position);
    // Playback is told when the assignment plays by offset (kind 2), the
    // offset changes and it affects playback.
    void SetHorzOffset(int16_t offset);
    // 1 or 2; anything else clears both kinds.
    void SetPlaybackKind(int16_t kind);
    int16_t GetPlaybackKind() const;
    // Score only sets "not in the parts" and clears "not in the score";
    // parts only the other way round. Off clears only the bit it set.
    // Stores the staff list; 0 also clears the score-only and parts-only
    // flags.
    void SetStaffList(int16_t list);
    void SetScoreOnly(bool on);
    void SetPartsOnly(bool on);

    // ---- Queries ----
    // The assigned definition's playback type is 1, 7, 8 or 10 (false for
    // id 0 or a missing definition).
    bool AffectsPlayback() const;
    static bool AffectsPlaybackAt(int16_t measure, int16_t index);
    // The placement words of the assigned definition (their defaults when
    // it is missing).
    void GetPlacement(ExprPlacement& out) const;
    // The assigned definition is placed at the stored position (horizontal
    // mode 3 or 9..14; a missing definition reads mode 3). False for id 0.
    bool IsBeatPositioned() const;
    // Shown while the current layer settings hold: always without a layer;
    // with show-only-current-layer, exactly while its layer is current;
    // otherwise while its layer is shown.
    bool ShowOnCurrentLayer(int16_t system) const;
    // The x distance from the grace note the assignment is attached to
    // (`graceNoteIndex`, 1-based) to the main entry after the grace run, both
    // measured by their left extent, among the entry reports of the staff
    // measure. 0 without a grace index, for an assignment not placed at its
    // position, or when the run at the position is shorter.
    int32_t GetGraceNoteShift(const std::vector<ENTREPORT>& entries) const;
    // The marking category of the assigned definition (7 when it has none or
    // is missing).
    int16_t GetCategoryID() const;
    // The type of that category (0 when the category is not stored).
    int16_t GetExprCategoryType() const;
    // The part's copy against the score: 1 some word differs, 2 all linked,
    // 3 nothing to compare.
    static int32_t ComparePartCopy(int16_t measure, int16_t index);
    // Reverses the byte order of words 0..10.
    void SwapBytes();
};
#pragma pack(pop)
static_assert(sizeof(MEASEXPRASSIGN) == 24);

constexpr int32_t kExprAssignPartCopyDiffers = 1;
constexpr int32_t kExprAssignPartCopyLinked = 2;
constexpr int32_t kExprAssignPartCopyNotApplicable = 3;

bool MeasExprAssignExists(int16_t measure, int16_t index);
bool MeasHasExprAssigns(int16_t measure);

int16_t CountMeasExprAssigns(int16_t measure);
// The next assignment after (measure, index) over the whole document, in
// measure order and then index order; from (0, 0) the first one. True when
// found (both updated); false leaves them as they were.
bool FindMeasExprAssign(int16_t& measure, int16_t& index);
// The assignment before (measure, index); from (0, 0) the document's last.
// (m, CountMeasExprAssigns(m)) steps to the last assignment of measure m.
bool FindPrevMeasExprAssign(int16_t& measure, int16_t& index);
// Deletes one assignment; the later ones move down; playback is told when
// the assignment affected it. False when absent.
bool DeleteMeasExprAssign(int16_t measure, int16_t index);
// DeleteMeasExprAssign, then the measure's expressions flag refreshed.
bool DeleteMeasExprAssignAndUpdate(int16_t measure, int16_t index);
// The measure spec's expressions flag set exactly when the measure has
// assignments (nothing for a measure without a spec).
void UpdateMeasureExprFlag(int16_t measure);
// One above the largest staff group of the measure's assignments; 1 for a
// measure without any.
int16_t GetNextGroupNumber(int16_t measure);
// Every assignment with expression id 0, in key order: with `remove` each is
// deleted and counted; without, the walk stops at the first one. True when
// one was found.
bool RemoveEmptyMeasExprAssigns(bool remove, int32_t* count);

// Deletes every assignment of the measure; playback is told when something
// went. True when something was deleted.
bool DeleteMeasExprAssigns(int16_t measure);
// The destination measure's assignments are replaced by (copies of) the
// source's; playback is told on success.
bool CopyMeasExprAssigns(int16_t from, int16_t to);
bool MoveMeasExprAssigns(int16_t from, int16_t to);
// Appends a copy of one assignment to another measure (playback told when
// it affects playback); the move deletes the source afterwards. The new
// index, -1 when the assignment is missing or could not be stored.
int16_t CopyMeasExprAssign(int16_t measure, int16_t index, int16_t to);
int16_t MoveMeasExprAssign(int16_t measure, int16_t index, int16_t to);

// ---- Older layout: one 12-byte assignment per incidence ----
// Reads the incidence into `buffer` (six words); false when absent.
bool LoadOldMeasExprAssign(int16_t* buffer, int16_t measure, int16_t incident);
// Writes the six words at `incident` (-1 appends) for the current part. In a
// linked part, unless `keepLinked`, changed words 1 and 2 (or a changed bit
// 0x0800) become the part's own, and so does a changed bit 0x4000. The
// incidence written, -1 on failure.
int16_t SaveOldMeasExprAssign(const int16_t* buffer, int16_t measure, int16_t incident, bool keepLinked);
