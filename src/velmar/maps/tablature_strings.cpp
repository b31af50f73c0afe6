/*
 * Walks a region cell by cell and chooses strings and frets anew for entries on tablature staves.
 * BeginCell loads the staff, its fret instrument and its key; Entry relies on those for the
 * entries that hold notes and records whether one changed; EndLayer then stores the layer's frame
 * once.
 */
#include "velmar/maps/tablature_strings.h"

#include "velmar/chords/fret_instrument.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entrydraw/key_spec.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/maps/notation_styles.h"

namespace tablature_strings_detail {

class AssignStringsWalk : public IterateEntries {
public:
    AssignStringsWalk(const EREGION& region, int16_t lowestFret) : IterateEntries(region), lowest(lowestFret) {}

protected:
    void BeginCell() override
    {
        tablature = spec.LoadAt(staff, measure, 0, kStaffVersionWord) &&
                    spec.GetNotationStyle() == kNotationStyleTablature;
        if (!tablature)
            return;
        instrument.Load(spec.record.fretInstId);
        key = KeySpec(staff, measure, &spec);
    }
    void Entry(TENTRY& current) override
    {
        if (!tablature || current.noteCount == 0)
            return;
        // The tablature word: the staff's own lowest fret above, the capo
        // below.
        const uint16_t word = spec.record.tabBytes;
        // With the tablature word 0x0503, the own-setting value gives lowest fret 5, while a
        // lowestFret of 7 gives 7; the low byte, 3, is passed on in both cases.
        const uint16_t fret = lowest == kTablatureOwnLowestFret ? uint16_t(word >> 8) : uint16_t(lowest);
        if (instrument.AssignStringsAndFrets(current, &key, fret, true, uint16_t(word & 0xFF)))
            changed = true;
    }
    void EndLayer() override
    {
        if (changed)
            SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
        // Cleared per layer, so that a later layer without changes is not stored as well.
        changed = false;
    }

private:
    int16_t lowest;
    bool tablature = false;
    bool changed = false;
    StaffSpec spec;
    FretInstrument instrument;
    KeySpec key;
};

}  // namespace tablature_strings_detail

bool AssignTablatureStrings(const EREGION& region, int16_t lowestFret)
{
    tablature_strings_detail::AssignStringsWalk walk(region, lowestFret);
    return walk.Run();
}
