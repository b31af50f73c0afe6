/*
 * Sorts the staves of a score into sections, flags soloists and section leaders, and spreads the
 * staves across the stereo field. Two entry points share GroupSections: a run pass that works on
 * the staff records in the model's first measure, and a seating command that builds its own table
 * from the document and stores one pan per staff. Pans read the group bounds and solo flags, so
 * grouping has to come before SeatingPans. A further pass adds ensemble flags for small regions
 * and gives each staff its starting volume.
 */
#include "kinetica/passes/seating.h"

#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/event_lists.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/passes/dynamics.h"
#include "kinetica/run/entry_dispatch.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/settings/playback_styles.h"
#include "kinetica/settings/working_settings.h"

namespace kinetica {

namespace {

// Inclusive where winds are merged and keyboard ensembles marked, exclusive where section leaders
// are handed out, so a score of exactly six staves gets the first treatment but not the second.
constexpr int16_t kSmallScore = 6;
// Inclusive: seven staves are still seated as chamber music, eight as an orchestra. The orchestral
// solo seat starts only at nine.
constexpr int16_t kChamberLimit = 7;
// In a larger orchestra a soloist sits just right of the centre.
constexpr int16_t kOrchestralSoloAbove = 8;

// The family a staff sections by: its class word; in a small score all
// winds are one family.
uint32_t SectionFamily(const StaffPlaybackAttributes& staff, int16_t n)
{
    // Runs are compared by the whole class word. Clearing the woodwind and brass bits leaves the
    // common wind bit, so in a score of up to six staves neighbouring woodwind and brass staves
    // can compare equal and share a section.
    uint32_t family = staff.ClassBits();
    if (n <= kSmallScore && (family & kInstrumentWind))
        family &= ~(kInstrumentWoodwind | kInstrumentBrass);
    return family;
}

// Bounds are written only for a run of two or more staves with a family. A lone staff keeps
// groupFirst at zero, which is how GroupSections later recognises it as ungrouped.
void CloseRun(StaffAttributeTable& table, int16_t first, int16_t last, uint32_t family)
{
    if (last - first + 1 < 2 || family == 0)
        return;
    for (int32_t slotAt = first; slotAt <= last; ++slotAt) {
        const int16_t s = int16_t(slotAt);
        table.At(s).groupFirst = first;
        table.At(s).groupLast = last;
    }
}

// Spaces a section evenly between two limits, offset counting from zero at its first staff. The
// size must be at least 2, because the last line divides by size - 1; OrchestralPans checks this
// before calling.
int16_t SpreadPan(const StaffPlaybackAttributes& staff, int16_t offset, int16_t size)
{
    int32_t low = 14;
    int32_t high = 120;
    if (staff.IsWoodwind()) {
        high = 90;
    } else if (staff.IsBrass()) {
        low = 40;
        high = 105;
    }
    // Small sections are drawn in from both sides. Four woodwinds get limits 19 and 85 and sit at
    // 19, 41, 63 and 85; two brass staves sit at 55 and 90.
    if (size <= 4) {
        low += 5 * (5 - size);
        high -= 5 * (5 - size);
    }
    return int16_t(low + (high - low) * offset / (size - 1));
}

std::vector<int16_t> OrchestralPans(const StaffAttributeTable& table)
{
    const int16_t n = table.Count();
    // Element 0 is a spare, so pans are indexed directly by the staff number, which starts at 1.
    std::vector<int16_t> pans(size_t(n) + 1, kPanCentre);
    for (int32_t at = 1; at <= n; ++at) {
        const int16_t i = int16_t(at);
        const StaffPlaybackAttributes& staff = table.records[size_t(i)];
        const int16_t first = staff.groupFirst > 0 ? staff.groupFirst : i;
        // The section's size is taken from its first staff's record, so all its members are spread
        // over the same limits.
        const StaffPlaybackAttributes& leader = table.records[size_t(first)];
        const int16_t size = int16_t(leader.groupLast - leader.groupFirst + 1);
        int16_t pan = kPanCentre;
        // The fixed seats are tested before the section spread, so a timpani or harp staff keeps
        // its place even inside a bracketed group.
        if (staff.IsTimpani())
            pan = 50;
        else if (staff.IsHarp())
            pan = 30;
        else if (staff.IsOrgan())
            pan = kPanCentre;
        else if (staff.IsKeyboardLike())
            pan = 20;
        else if (leader.groupFirst > 0 && size >= 2)
            pan = SpreadPan(staff, int16_t(i - first), size);
        // Comes last because it overrides any seat chosen above, the fixed ones included.
        if (n > kOrchestralSoloAbove && (staff.attributeFlags & kStaffSolo))
            pan = 54;
        pans[size_t(i)] = pan;
    }
    return pans;
}

// Seats keyboards and the other staves as two separate spreads from 14 to 120. Both totals must be
// known before the first seat can be computed, hence the two passes over the table.
std::vector<int16_t> ChamberPans(const StaffAttributeTable& table)
{
    const int16_t n = table.Count();
    int32_t keyboards = 0;
    int32_t others = 0;
    for (int32_t at = 1; at <= n; ++at) {
        const int16_t i = int16_t(at);
        const StaffPlaybackAttributes& staff = table.records[size_t(i)];
        if (!staff.IsKeyboardLike())
            ++others;
        else if (staff.IsBraceFirst())
            ++keyboards;
    }
    std::vector<int16_t> pans(size_t(n) + 1, kPanCentre);
    int32_t bracesBefore = 0;
    int32_t othersBefore = 0;
    for (int32_t at = 1; at <= n; ++at) {
        const int16_t i = int16_t(at);
        const StaffPlaybackAttributes& staff = table.records[size_t(i)];
        if (staff.IsKeyboardLike()) {
            // The staves of one brace share its place; a brace counts once
            // its top staff has been passed.
            const int32_t j = staff.IsBraceFirst() ? bracesBefore : bracesBefore - 1;
            // A single brace covering the whole score is a keyboard solo and stays in the centre;
            // one keyboard among other staves goes to 40. Two or more braces are spread, so the
            // division by keyboards - 1 is not reached with a count of one.
            if (staff.braceFirst == 1 && staff.braceLast == n)
                pans[size_t(i)] = kPanCentre;
            else if (keyboards == 1)
                pans[size_t(i)] = 40;
            else
                pans[size_t(i)] = int16_t(14 + 106 * (j > 0 ? j : 0) / (keyboards - 1));
            if (staff.IsBraceFirst())
                ++bracesBefore;
        } else {
            // The case of one staff avoids dividing by zero. Three such staves sit at 14, 67 and
            // 120.
            pans[size_t(i)] = others == 1 ? int16_t(88) : int16_t(14 + 106 * othersBefore / (others - 1));
            ++othersBefore;
        }
    }
    return pans;
}

bool SoloDetection()
{
    return (RunStyleOptions() & kOptionSoloDetection) != 0;
}

}  // namespace

// Expects groupFirst to be zero on staves not yet grouped; groups already present count as the
// document's own. Ungrouped families A, A, none, B, B give sections 1-2 and 4-5, with staff 3 as a
// group of its own.
void GroupSections(StaffAttributeTable& table, bool soloDetection)
{
    const int16_t n = table.Count();
    if (n < 1)
        return;
    int16_t runFirst = 1;
    uint32_t runFamily = SectionFamily(table.At(1), n);
    for (int32_t at = 1; at <= n; ++at) {
        const int16_t i = int16_t(at);
        const StaffPlaybackAttributes& staff = table.At(i);
        const uint32_t family = SectionFamily(staff, n);
        // A staff of no family (timpani, an unknown instrument) ends the
        // run before it, so that the staves of one family before it still
        // form their section; it never joins one itself.
        if (i > runFirst && (family == 0 || family != runFamily)) {
            CloseRun(table, runFirst, int16_t(i - 1), runFamily);
            runFirst = i;
        }
        // A staff already in a section of the document's brackets keeps
        // any run from reaching across it.
        runFamily = staff.groupFirst != 0 ? 0 : family;
    }
    // No later staff is left to end the last run, so it is closed here.
    CloseRun(table, runFirst, n, runFamily);

    for (int32_t at = 1; at <= n; ++at) {
        const int16_t i = int16_t(at);
        StaffPlaybackAttributes& staff = table.At(i);
        if (staff.groupFirst == 0) {
            staff.groupFirst = staff.groupLast = i;
            if (soloDetection && !staff.IsDrums() && !staff.IsMallets())
                staff.AddAttributeFlags(kStaffSolo);
        }
        if (!soloDetection)
            continue;
        const bool alone = staff.groupFirst == i && staff.groupLast == i;
        // The staff below has not been visited by this loop yet, so a zero groupFirst there means
        // it is still ungrouped; otherwise it must begin its own group.
        const bool stringSectionFollows = i < n && table.At(int16_t(i + 1)).IsString() &&
                                          (table.At(int16_t(i + 1)).groupFirst == 0 ||
                                           table.At(int16_t(i + 1)).groupFirst == i + 1);
        // A lone staff directly above strings counts as a soloist only with at least five staves
        // below it, which takes a score of six or more. Below six staves every staff becomes a
        // leader, even one already marked solo.
        if (i < n - 4 && alone && stringSectionFollows)
            staff.AddAttributeFlags(kStaffSolo);
        else if ((staff.groupFirst == i && !(staff.attributeFlags & kStaffSolo)) || n < kSmallScore)
            staff.AddAttributeFlags(kStaffSectionLeader);
    }
}

std::vector<int16_t> SeatingPans(const StaffAttributeTable& table)
{
    if (table.Count() <= 1)
        return std::vector<int16_t>(size_t(table.Count()) + 1, kPanCentre);
    return table.Count() > kChamberLimit ? OrchestralPans(table) : ChamberPans(table);
}

// Works on a copy of the first measure's staff records and writes them back afterwards. Slots are
// counted from 1 rather than from the region's first slot, so section bounds are staff numbers of
// the score and match the table's indices.
bool GroupStaffSections()
{
    InterpretationModel& model = Model();
    const int16_t first = model.FirstMeasure();
    StaffAttributeTable table;
    table.records.resize(size_t(model.LastSlot() > 0 ? model.LastSlot() : 0) + 1);
    // Staves are counted in 32 bits in this file: a 16-bit count would wrap
    // past staff 32767 and never end.
    for (int32_t s = 1; s <= table.Count(); ++s)
        table.At(int16_t(s)) = model.Cell(model.CellIndex(int16_t(s), first)).staff;
    GroupSections(table, SoloDetection());
    for (int32_t slotAt = 1; slotAt <= table.Count(); ++slotAt) {
        const int16_t s = int16_t(slotAt);
        const int32_t cell = model.CellIndex(s, first);
        if (cell > 0)
            model.Cell(cell).staff = table.At(s);
    }
    return true;
}

// Unlike the grouping pass, this one counts only the slots of the region. The flags depend on solo
// detection; the starting volumes are inserted either way.
bool MarkEnsembleAndStartLevels()
{
    InterpretationModel& model = Model();
    const int16_t first = model.FirstSlot();
    const int16_t last = model.LastSlot();
    const int16_t measure = model.FirstMeasure();
    const int32_t count = last - first + 1;
    if (count < 1)
        return true;
    auto staffOf = [&](int16_t s) -> StaffPlaybackAttributes& { return model.Cell(model.CellIndex(s, measure)).staff; };
    if (SoloDetection()) {
        bool keyboard = false;
        for (int32_t s = first; s <= last; ++s)
            keyboard = keyboard || staffOf(int16_t(s)).IsKeyboardLike();
        if (count == 1) {
            staffOf(first).AddAttributeFlags(kStaffSolo);
        } else if (count <= kSmallScore && keyboard) {
            // In a keyboard ensemble the top staff of each brace takes the solo flag and its
            // remaining staves the lower-keyboard flag, while the other instruments lead their own
            // sections.
            for (int32_t slotAt = first; slotAt <= last; ++slotAt) {
                const int16_t s = int16_t(slotAt);
                StaffPlaybackAttributes& staff = staffOf(s);
                if (!staff.IsKeyboardLike())
                    staff.AddAttributeFlags(kStaffSectionLeader);
                else
                    staff.AddAttributeFlags(staff.IsBraceFirst() ? kStaffSolo : kStaffEnsembleKeyboardLower);
            }
        } else if (count < kSmallScore) {
            for (int32_t slotAt = first; slotAt <= last; ++slotAt) {
                const int16_t s = int16_t(slotAt);
                if (!(staffOf(s).attributeFlags & kStaffSolo))
                    staffOf(s).AddAttributeFlags(kStaffSectionLeader);
            }
        }
    }
    int32_t hint = 0;
    for (int32_t slotAt = first; slotAt <= last; ++slotAt) {
        const int16_t s = int16_t(slotAt);
        ControllerEvent event;
        event.staffSlot = s;
        event.measure = measure;
        event.position = 0;
        event.kind = kControllerVolume;
        event.flags = kControllerBeforeMinimum;
        event.value = BaseDynamicLevel(s, measure, 0, nullptr);
        // Each insertion returns the hint for the next one, so it has to be carried through the
        // loop.
        hint = InsertControllerEvent(model, &event, hint);
    }
    return true;
}

bool AutoSeatStaves(HWND)
{
    const int16_t n = StaffCount();
    if (n < 1)
        return false;
    if (n == 1)
        return SetStaffChannelValue(1, kPanCentre);
    stvabi::STVREGION selection{};
    stvabi::STVREGION whole{};
    int32_t word = 0;
    GetCurERegions(&word, &selection, &whole);
    // The call fills in the whole region first; its start and slots are then overwritten so that
    // the table covers every staff from the top of the document.
    whole.start.iuList = 0;
    whole.start.slot = 1;
    whole.end.slot = n;
    StaffAttributeTable table;
    BuildStaffAttributeTable(table, whole);
    GroupSections(table, SoloDetection());
    const std::vector<int16_t> pans = SeatingPans(table);
    bool stored = true;
    // The store stands to the left of the && so that it still runs for the remaining staves after
    // one has failed. The result is true only if all succeeded.
    for (int32_t s = 1; s <= table.Count(); ++s)
        stored = SetStaffChannelValue(int16_t(s), pans[size_t(s)]) && stored;
    Model().Reset(kResetCellsToo);
    return stored;
}

// The two passes are hooked into the run, while seating is registered separately as a command on
// the document.
void InstallEnsemblePasses()
{
    SetPassHook(Pass::GroupStaffSections, GroupStaffSections);
    SetPassHook(Pass::MarkEnsembleAndStartLevels, MarkEnsembleAndStartLevels);
    SetSeatStaves(AutoSeatStaves);
}

}  // namespace kinetica
