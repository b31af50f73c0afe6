// The notation style of a staff at a point (1 standard, 2 percussion,
// 3 note shapes, 4 tablature) and the styles found in a region, which the
// selection tools use to enable the commands that need a kind of staff.
#pragma once

#include <cstdint>

#include "velmar/util/bit_vector.h"

#include "velmar/entry/tgraf.h"
#include "velmar/records/eregion.h"

struct BUSYPROGRESS;
struct STVMUSICPOINT;
struct StaffSpec;
struct TENTRY;

enum : int16_t {
    kNotationStyleStandard = 1,
    kNotationStylePercussion = 2,
    kNotationStyleNoteShapes = 3,
    kNotationStyleTablature = 4,
    // Set with 1, 3 or 4: any pitched staff.
    kNotationStylePitched = 5,
};
constexpr int32_t kNotationStyleFlagCount = 16;

int16_t NotationStyleOf(const StaffSpec& spec);
int16_t NotationStyleAt(int16_t staff, int16_t measure, int32_t vdu);

// Adds to `found` the style of every staff slot of every measure of the
// region at the start of the measure (and bit 5 for pitched styles when
// `wanted` has bit 5); stops once every wanted style 1-5 is found.
void CollectNotationStyles(const EREGION& region, const BitVector& wanted, BitVector& found);

// Whether the staff in the point's slot is in tablature style at the point;
// false when the slot holds no staff.
bool IsTablatureStaffAt(const STVMUSICPOINT& point);

// A walk over the entries of a region: for each measure, each staff slot
// (non-staff slots skipped) and each layer (only the current one while
// show-active-layer-only is on), the entries in use whose start lies within
// the region's bounds in that measure. The walk saves nothing; a subclass
// writes what it changes.
class IterateEntries {
public:
    // `progress` may be null; it is borrowed for the walk.
    explicit IterateEntries(const EREGION& region, BUSYPROGRESS* progress = nullptr);
    virtual ~IterateEntries() = default;
    IterateEntries(const IterateEntries&) = delete;
    IterateEntries& operator=(const IterateEntries&) = delete;

    // False when the user broke off through the progress display.
    bool Run();

protected:
    // Before the layers of a staff measure, and after them.
    virtual void BeginCell() {}
    virtual void EndCell() {}
    // One entry of the loaded frame (`entry` is frame.GetEntry(entryIndex)).
    virtual void Entry(TENTRY& /*entry*/) {}
    // After the entries of a layer.
    virtual void EndLayer() {}

    EREGION region;
    BUSYPROGRESS* progress = nullptr;
    // Set: every layer, whatever the view shows.
    bool everyLayer = false;
    TGRAF frame;
    int16_t measure = 0;
    int16_t slot = 0;
    int16_t staff = 0;
    int16_t layer = 0;
    int16_t notationStyle = kNotationStyleStandard;
    int32_t entryIndex = -1;
    TENTRY* entry = nullptr;
};
