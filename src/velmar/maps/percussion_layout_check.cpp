/*
 * Walks the percussion segments of the score and the parts for note codes whose type has no
 * layout. Both public functions run WalkUnlaid, which makes one UnlaidNoteCodes walk per matching
 * segment; only the removal lets that walk delete. The walks share one set of types already met,
 * so a type found in several staves or parts is listed once.
 */
#include "velmar/maps/percussion_layout_check.h"

#include <algorithm>
#include <set>

#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/entry/tentry.h"
#include "velmar/maps/notation_styles.h"
#include "velmar/maps/note_type_converter.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/records/perc_note_code.h"

namespace {

// Holds references to the caller's sets and list, so it must not outlive them.
class UnlaidNoteCodes : public IterateEntries {
public:
    UnlaidNoteCodes(const EREGION& segment, const std::set<uint16_t>& laid, bool remove,
                    std::vector<uint16_t>& found, std::set<uint16_t>& seen)
        : IterateEntries(segment), laid(laid), remove(remove), found(found), seen(seen)
    {
        everyLayer = true;
    }
    int32_t removed = 0;

protected:
    void Entry(TENTRY& current) override
    {
        int16_t incident = -1;
        while (NextPercNoteCodeIncident(current.entryNumber, &incident)) {
            PercNoteCode code;
            if (!code.LoadByIncident(current.entryNumber, incident) || laid.count(code.noteType) != 0)
                continue;
            if (seen.insert(code.noteType).second)
                found.push_back(code.noteType);
            // With codes at incidents 0, 1 and 2, deleting 1 steps back to 0, and the next search
            // meets the former 2 at 1.
            if (remove && DeletePercNoteCodeAt(current.entryNumber, incident)) {
                ++removed;
                // The next code has moved into this incident.
                --incident;
            }
        }
    }

private:
    const std::set<uint16_t>& laid;
    bool remove;
    std::vector<uint16_t>& found;
    std::set<uint16_t>& seen;
};

int32_t WalkUnlaid(uint16_t mapId, const STVLIST<PercussionNoteInfo>& layouts, bool remove,
                   std::vector<uint16_t>& found)
{
    std::set<uint16_t> laid;
    for (int32_t i = 0; i < layouts.GetCount(); ++i)
        laid.insert(layouts.GetItems()[i].percNoteType);
    std::set<uint16_t> seen;
    int32_t removed = 0;
    // The walk changes the current part, so the caller's part is kept and set back at the end.
    const int16_t kept = int16_t(CurrentPartID);
    int16_t part = 0;
    // Part 0 is walked first, before GetNextPartID is asked for a further one.
    do {
        SetCurrentPartID(part, false);
        ForEachPercussionSegment([&](int16_t staff, const MeasRange& segment, uint16_t segmentMap) {
            if (segmentMap != mapId)
                return;
            UnlaidNoteCodes walk(SegmentRegion(staff, segment), laid, remove, found, seen);
            walk.Run();
            removed += walk.removed;
        });
    } while (GetNextPartID(part));
    SetCurrentPartID(kept, false);
    return removed;
}

}  // namespace

std::vector<uint16_t> CollectUnlaidPercussionNoteTypes(uint16_t mapId, const STVLIST<PercussionNoteInfo>& layouts)
{
    std::vector<uint16_t> found;
    WalkUnlaid(mapId, layouts, false, found);
    return found;
}

int32_t RemoveUnlaidPercussionNoteCodes(uint16_t mapId, const STVLIST<PercussionNoteInfo>& layouts)
{
    std::vector<uint16_t> found;
    return WalkUnlaid(mapId, layouts, true, found);
}
