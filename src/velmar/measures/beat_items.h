// The beat-attached items a rebar carries along: measure expressions and
// chord symbols, collected with their absolute position in the region's
// music before the rebar and put back at the same moment after it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmar/reports/report_objects.h"
#include "velmar/util/stvlist.h"

struct EREGION;
struct SaveMeasDur;

// One collected item: the report object it owns and its position in VDU from
// the start of the region's first measure. Copying clones the object.
struct BeatObjectListElement {
    BeatObjectListElement() = default;
    BeatObjectListElement(std::unique_ptr<Beat_Attached_Object> item, int32_t position);
    BeatObjectListElement(const BeatObjectListElement& other);
    BeatObjectListElement& operator=(const BeatObjectListElement& other);
    BeatObjectListElement(BeatObjectListElement&&) = default;
    BeatObjectListElement& operator=(BeatObjectListElement&&) = default;

    std::unique_ptr<Beat_Attached_Object> object;
    int32_t position = 0;
    bool isChord = false;  // else an expression
};

class BeatObjectList {
public:
    int32_t GetCount() const { return int32_t(items.size()); }
    // An index outside the list reads an empty element.
    BeatObjectListElement GetAt(int32_t index) const;
    std::vector<BeatObjectListElement> items;
};

// Every measure expression of the region's measures and every chord symbol
// of the staves of list 0 there, sorted by position. A measure whose
// all-staves duration the caller saved before changing time signatures
// counts that duration, so that the items keep the moment they had.
void CollectBeatItems(BeatObjectList& list, const EREGION& region,
                      const STVLIST<SaveMeasDur>* savedDurations = nullptr);
// After the rebar: each item goes to the measure and offset its position now
// falls in (an item past the last measure stays where it was). The items
// that changed measure then lose their original records, highest incidence
// first within a measure.
void PlaceBeatItems(BeatObjectList& list, const EREGION& region);
