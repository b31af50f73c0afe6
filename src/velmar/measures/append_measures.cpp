// Appending measures: each new measure takes the time signature of the
// measure before it, with composite time-signature lists of its own, and a
// staff with independent signatures takes its own from the measure before.
#include <algorithm>

#include "velmar/measures/frame_filling.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/indep_sig_init.h"
#include "velmar/layout/layout_update.h"

namespace {

constexpr uint16_t kTemplateAuxBits = 0x000F;
constexpr uint16_t kTemplateNewflagBit = 0x0004;

// Stores a new measure's record as measure j. A measure replaced there gives
// up its composite lists first, so that none is left without an owner.
bool SaveNewMeasure(MSPEC* spec, int16_t j)
{
    MSPEC replaced;
    if (replaced.Load(j)) {
        replaced.DeleteTimeSigComposites();
        replaced.DeleteDisplayTimeSigComposites();
    }
    return spec->SaveAsMeasure(j);
}

// Takes the time signatures `from` holds, lists and all, into `to`.
void TakeTimeSigs(const MSPEC& from, MSPEC* to)
{
    TIMESIG value;
    from.GetTimeSig(&value);
    to->SetTimeSig(value);
    from.GetDisplayTimeSig(&value);
    to->SetDisplayTimeSig(value);
}

// Calls `visit` with each notated staff of the score's list: the slots from
// 1 until an empty one, non-staff slots left out.
template <typename Visit>
void ForEachScoreStaff(Visit visit)
{
    const IULIST score(kScoreIUList);
    for (int32_t slot = 1;; ++slot) {
        INSTUSED item;
        const int16_t staff = score.GetInstFromSlot(slot, kAnySlotKind, &item);
        if (staff == 0)
            break;
        if (!item.IsNonStaffSlot())
            visit(staff);
    }
}

// A staff with its own key or time signature at measure j takes the record
// of measure j - 1, with composite lists of its own.
void CopyIndepSigsToMeasure(int16_t j)
{
    ForEachScoreStaff([j](int16_t staff) {
        const StaffSpec staffSpec(staff, j, 0);
        if (!(staffSpec.record.flagsB & (kStaffIndependentKey | kStaffIndependentTime)))
            return;
        IndepSigRec previous;
        if (!previous.Load(staff, int16_t(j - 1)))
            return;
        // A record already at j gives up its lists before it is replaced.
        IndepSigRec copy;
        if (copy.Load(staff, j)) {
            copy.ReleaseTimeSig();
            copy.ReleaseDisplayTimeSig();
        }
        copy.CopyFrom(previous);
        copy.Save(staff, j);
    });
}

// The layout after new measures: from the page shown when the layout keeps
// itself up to date, else from the last page with the measure tools' options.
void UpdateLayoutAfterAppending()
{
    if (GetProgramOption(kOptionAutoUpdateLayout) != 0)
        UpdateLayoutFromMeasure(false, -1, -1, false, true);
    else
        UpdateLayoutFromMeasure(true, GetPageCount(), -1, false, true);
}

}  // namespace

int16_t AppendMeasures(int16_t count, bool updateLayout, int16_t at)
{
    if (!GetMeasSpecListMgr() || count <= 0)
        return 0;
    const int16_t n = GetMeasSpecCount();
    const int16_t d = at != 0 ? int16_t(at - 1) : n;
    int16_t sourceNumber = n;
    if (n == 0) {
        MSPEC fresh;
        fresh.ResetToDefaults();
        // Counted in 32 bits, and never past measure 32767, the last a
        // score can have: a 16-bit count would wrap to a negative measure.
        for (int32_t at = 1; at <= count; ++at) {
            const int16_t j = int16_t(at);
            if (!fresh.SaveAsMeasure(j))
                break;
        }
        ForEachScoreStaff([count](int16_t staff) { InitIndepSigsForStaff(staff, 1, count); });
    } else {
        sourceNumber = d != 0 ? d : int16_t(1);
        MSPEC source;
        source.Load(sourceNumber);
        // The template holds no composite lists of its own: each new measure
        // takes its own copies of the source's.
        MSPEC templ;
        templ.ResetToDefaults();
        templ.record.measpace = source.record.measpace;
        templ.record.key = source.record.key;
        templ.record.auxflag =
            uint16_t((templ.record.auxflag & ~kTemplateAuxBits) | (source.record.auxflag & kTemplateAuxBits));
        templ.record.newflag =
            uint16_t((templ.record.newflag & ~kTemplateNewflagBit) | (source.record.newflag & kTemplateNewflagBit));
        for (int32_t at = d + 1; at <= d + count && at <= 0x7FFF; ++at) {
            const int16_t j = int16_t(at);
            MSPEC copy = templ;
            copy.CopyTimeSigFrom(source);
            copy.CopyDisplayTimeSigFrom(source);
            if (!SaveNewMeasure(&copy, j))
                break;
            if (sourceNumber != j && CopyMeasureSpec(sourceNumber, j)) {
                // The copy replaced the lists made above with lists of its
                // own; the template takes those over, so nothing is orphaned
                // and no two measures share a list.
                MSPEC copied;
                copied.Load(j);
                TakeTimeSigs(copied, &copy);
                copy.Save();
            }
            CopyIndepSigsToMeasure(j);
        }
    }
    if (updateLayout)
        UpdateLayoutAfterAppending();
    // The range's end is kept at the last measure a score can have: wrapped
    // to a negative number it would rebuild the score from its first
    // measure and leave the new measures after the first without beats.
    RebuildScratchStaffFrames(int16_t(sourceNumber + 1), int16_t(std::min<int32_t>(sourceNumber + count + 1, 0x7FFF)));
    return int16_t(sourceNumber + 1);
}
