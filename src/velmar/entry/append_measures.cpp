// Appending measures: each new measure takes the time signature of the
// measure before it, with composite time-signature lists of its own, and a
// staff with independent signatures takes its own from the measure before.
#include "stv/measuretools/frame_filling.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/layout/timesig.h"
#include "velmar/measuredraw/indep_sig_init.h"

namespace {

constexpr uint16_t kTemplateAuxBits = 0x000F;
constexpr uint16_t kTemplateNewflagBit = 0x0004;

// The record of a new measure as the measure tools make it: width 600,
// positioning mode 4, a plain barline, the default left barline, key 0,
// both signatures shown where they change, 4 beats of 1024.
MSPEC DefaultMeasure()
{
    MSPEC spec;
    MeasSpecData& r = spec.record;
    r.measpace = 600;
    r.key = 0;
    r.meflag = uint16_t(0x0010);  // barline kind 1 in bits 4-7
    r.newflag = 0x00F0;          // left barline kind 15
    r.auxflag = 4;               // positioning mode 4; display modes 2 set neither flag
    TIMESIG plain;
    TIMESIG::SetDefault(&plain);
    spec.SetTimeSig(plain);
    spec.SetDisplayTimeSig(plain);
    return spec;
}

// Stores the record as measure j: replaces it, or adds it after the last.
bool SaveAsMeasure(MeasSpecListMgr* mgr, int16_t j, const MeasSpecData& record)
{
    if (j <= GetMeasSpecCount()) {
        // The replaced measure's composite lists would have no owner left.
        MSPEC old;
        old.Load(j);
        TIMESIG value;
        old.GetTimeSig(&value);
        value.DeleteComposites();
        old.GetDisplayTimeSig(&value);
        value.DeleteComposites();
        return mgr->SaveMeasure(j, record, true);
    }
    return mgr->AppendMeasure(record, true) == j;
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

}  // namespace

int16_t AppendMeasures(int16_t count, bool, int16_t at)
{
    MeasSpecListMgr* mgr = GetMeasSpecListMgr();
    if (!mgr || count <= 0)
        return 0;
    const int16_t n = GetMeasSpecCount();
    const int16_t d = at != 0 ? int16_t(at - 1) : n;
    int16_t sourceNumber = n;
    if (n == 0) {
        const MSPEC fresh = DefaultMeasure();
        for (int16_t j = 1; j <= count; ++j) {
            if (!SaveAsMeasure(mgr, j, fresh.record))
                break;
        }
        ForEachScoreStaff([count](int16_t staff) { InitIndepSigsForStaff(staff, 1, count); });
    } else {
        sourceNumber = d != 0 ? d : int16_t(1);
        MSPEC source;
        source.Load(sourceNumber);
        MSPEC templ = DefaultMeasure();
        templ.record.measpace = source.record.measpace;
        templ.record.key = source.record.key;
        templ.record.auxflag = uint16_t((templ.record.auxflag & ~kTemplateAuxBits) | (source.record.auxflag & kTemplateAuxBits));
        templ.record.newflag =
            uint16_t((templ.record.newflag & ~kTemplateNewflagBit) | (source.record.newflag & kTemplateNewflagBit));
        for (int16_t j = int16_t(d + 1); j <= d + count; ++j) {
            MSPEC copy = templ;
            CopyTimeSigsWithComposites(source, &copy);
            if (!SaveAsMeasure(mgr, j, copy.record))
                break;
            if (sourceNumber != j && mgr->CopyMeasure(sourceNumber, j, true)) {
                // The copy replaced the lists made above with lists of its
                // own; the template takes those over, so nothing is orphaned
                // and no two measures share a list.
                MSPEC copied;
                copied.Load(j);
                TakeTimeSigs(copied, &copy);
                mgr->SaveMeasure(j, copy.record, true);
            }
            CopyIndepSigsToMeasure(j);
        }
    }
    RebuildScratchStaffFrames(int16_t(sourceNumber + 1), int16_t(sourceNumber + count + 1));
    return int16_t(sourceNumber + 1);
}
