// System filling: measures are poured into a staff system from its first
// measure until its width is used, honouring system and page breaks, frozen
// systems and split points, with room kept for courtesy signatures. The
// widths come from the system drawing routines in their measure-only mode,
// so they agree with what is drawn.
#include <algorithm>

#include "velmar/measuredraw/fill_groups.h"
#include "velmar/measuredraw/freeze_measures.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/measure_split_point.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/start_clefs.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/records/meas_spec_flags.h"

int32_t RoundHalfAway(double value)
{
    return int32_t(value < 0 ? value - 0.5 : value + 0.5);
}

SystemMeasureItem GetSystemMeasureItem(int16_t measure, int16_t storedWidth)
{
    SystemMeasureItem item{measure, int32_t(measure) + 1, storedWidth};
    MultiMeasRest rest;
    if (measure > 0 && rest.LoadFirstIncidence(measure)) {
        item.width = rest.measureWidth;
        // A rest whose end is not after its start counts as one measure, so
        // that every system advances.
        if (rest.endMeasure > measure)
            item.next = rest.endMeasure;
    }
    return item;
}

namespace {

bool MaySplit(const MSPEC& spec)
{
    return (spec.record.auxflag & kAuxflagSplitAllowed) != 0;
}

}  // namespace

bool PageDrawer::FillSystem(StaffSystemInfo& element, int16_t first, int16_t givenEnd, int32_t left, int32_t right,
                            bool firstOnPage)
{
    MSPEC spec0;
    if (!spec0.Load(first))
        return false;
    StaffSystemSpec& sys = element.spec;
    SplitMeasureRec& rec = element.splitMeasure;
    SplitMeasureRec previous;
    if (element.system > 1) {
        StaffSystemSpec prevSpec;
        if (prevSpec.Load(int16_t(element.system - 1)) && (prevSpec.staveflag & kStaveflagSplitMeasure) != 0)
            rec.Load(int16_t(element.system - 1));
        previous = rec;
    }
    rec = SplitMeasureRec();

    GState& gs = GlobalGState;
    GSTATE_SCALES scales;
    scales.CaptureFrom(gs);
    const float secondScale = gs.secondScale;
    // The glyphs keep their size relative to the system's units: a page
    // drawn for print (at 100 percent) fills its systems as the layout pass
    // (at 400 percent) did, instead of measuring clefs and signatures at a
    // quarter of their width and pouring more measures into each system.
    const float glyphRatio = gs.uniformScale > 0.0f ? gs.fontScaling / gs.uniformScale : 1.0f;
    gs.SetScale(400.0f, true, false);
    gs.SetFontScaling(400.0f * glyphRatio, false);
    gs.secondScale = 400.0f;

    // The groups' barlines of every measure measured are judged against the
    // groups as the fill starts: measuring writes no group record and leaves
    // the system's staff list as it is.
    HeldScoreList fillScoreList;
    std::vector<FillGroup> groups = layoutGroups ? layoutGroups->ForFill() : CollectFillGroups(&fillScoreList);
    struct HeldGroups {
        std::vector<FillGroup>*& held;
        HeldGroups(std::vector<FillGroup>*& slot, std::vector<FillGroup>* groups) : held(slot) { held = groups; }
        ~HeldGroups() { held = nullptr; }
    } heldGroups(fillGroups, &groups);

    const SystemSignatureOptions& opts = GetSystemSignatureOptions();
    const int32_t A = right - left;
    int32_t F = sys.extraStartSystemSpace + sys.extraEndSystemSpace;
    int32_t M = 0;
    int32_t N = 0;
    int32_t T = 0;
    const int32_t top = element.top;

    F += DrawSystemStartBarline(element, 0, first, false);
    // The signatures each pass finds, handed to the pass over the next measure.
    SystemSignatureWalk signatures;
    const LoadedMeasureSpecs walkOnly{nullptr, nullptr, &signatures};
    bool keyShown = false;
    int32_t keyWidth = 0;
    {
        // The key pass places each key by the clef the clef pass just found:
        // measuring stores nothing between the two.
        StartClefs clefs;
        struct HeldClefs {
            StartClefs*& held;
            HeldClefs(StartClefs*& slot, StartClefs* found) : held(slot) { held = found; }
            ~HeldClefs() { held = nullptr; }
        } heldClefs(startClefs, &clefs);
        F += DrawSystemClefs(element, first, top, 0, false, firstOnPage);
        keyWidth = DrawSystemKeySigs(element, first, top, 0, false, true, &keyShown, firstOnPage, walkOnly);
    }
    if (opts.keySpaceAtStart != 0 && keyShown)
        F += opts.keySpaceAtStart;
    F += keyWidth;
    if (previous.splitMeasure == 0) {
        const int32_t space = keyShown ? opts.timeSpaceAfterKey : opts.timeSpaceWithoutKey;
        bool timeShown = false;
        const int32_t timeWidth = DrawSystemTimeSigs(element, first, top, 0, false, true, &timeShown, walkOnly);
        if (space != 0 && timeShown)
            F += space;
        F += timeWidth;
    }

    SystemMeasureItem item = GetSystemMeasureItem(first, spec0.record.measpace);
    int32_t L = item.width;
    int16_t w = first;
    MSPEC specW = spec0;

    // Adds the repeat signs and the closing barline of the item at w (moving
    // w to the item's last measure) to the fixed widths.
    auto accountItem = [&](bool lastBeforeEnd) {
        const int16_t itemStart = w;
        if (item.next > w + 1)
            w = int16_t(item.next - 1);
        uint16_t kind = itemStart == first ? 2 : 0;
        if (lastBeforeEnd)
            kind |= 4;
        const bool continued = rec.continuedMeasure == itemStart && itemStart != 0;
        int32_t fwd = 0, back = 0;
        // specW is the item's first measure's spec, as stored.
        GetRepeatSignWidths(itemStart, w, kind, continued, rec.continuedOffset,
                            rec.continuedOffset + rec.continuedWidth, &fwd, &back, 0, &specW);
        F += fwd + back;
        F += DrawSystemBarlines(element, w, top, 0, false, false, false, &specW);
    };
    // Steps to the next measure: its width and the signature changes it
    // brings. False when it has no spec.
    // The signature passes take the specs advancing loaded: the measure's,
    // and the one before it when that is the spec held (not when an item of
    // several measures moved w past it).
    auto advance = [&]() {
        const bool holdsBefore = specW.measure == uint16_t(w) && w >= 1;
        MSPEC before;
        if (holdsBefore)
            before = specW;
        ++w;
        if (!specW.Load(w))
            return false;
        item = GetSystemMeasureItem(w, specW.record.measpace);
        L = item.width;
        const LoadedMeasureSpecs loaded{&specW, holdsBefore ? &before : nullptr, &signatures};
        bool keyChange = false, timeChange = false;
        N = DrawSystemKeySigs(element, w, top, 0, false, false, &keyChange, false, loaded);
        F += N;
        T = DrawSystemTimeSigs(element, w, top, 0, false, false, &timeChange, loaded);
        if (keyChange && opts.timeSpaceAfterKey != 0 && timeChange)
            F += opts.timeSpaceAfterKey;
        F += T;
        return true;
    };

    FreezeMeasures lock;
    // A frozen run must end after its first measure; one that does not
    // (bad data) is passed over so that every system advances.
    const bool lockAtFirst = lock.Load(first) && lock.measure > first;
    if (givenEnd == 0 && !lockAtFirst) {
        for (;;) {
            const bool splittable = MaySplit(specW);
            if (w != first && !splittable && F + M + L >= A)
                break;
            N = T = 0;
            if (splittable && F + M + L >= A) {
                if (GetScoreSpecialStaffFlag() != 0)
                    break;
                if (w != previous.splitMeasure) {
                    const int32_t s = FindMeasureSplitPoint(w, 0, A - F - M);
                    if (s != 0) {
                        if (F + M + s < A || w == first) {
                            rec.splitMeasure = w;
                            rec.splitWidth = int16_t(s);
                            M += s;
                        } else {
                            rec.splitMeasure = 0;
                            rec.splitWidth = 0;
                        }
                        break;
                    }
                    rec.splitMeasure = 0;
                    if (w != first)
                        break;
                }
            }
            if (w == previous.splitMeasure && w != 0) {
                const int32_t o = previous.continuedMeasure == w ? previous.continuedOffset + previous.splitWidth
                                                                 : previous.splitWidth;
                rec.continuedMeasure = w;
                rec.continuedOffset = int16_t(o);
                if (F + M + (L - o) < A) {
                    rec.continuedWidth = int16_t(L - o);
                    M += L - o;
                } else {
                    const int32_t s = FindMeasureSplitPoint(w, o, A - F - M);
                    if (s != 0) {
                        // A measure over three or more systems: this one ends
                        // with the segment, split again where it ends, so the
                        // next system continues from offset + segment.
                        rec.continuedWidth = int16_t(s);
                        rec.splitMeasure = w;
                        rec.splitWidth = int16_t(s);
                        M += s;
                        break;
                    }
                    rec.continuedWidth = int16_t(L - o);
                    M += L - o;
                }
            } else {
                M += L;
            }
            accountItem(false);
            if (!advance())
                break;
            FreezeMeasures lockHere;
            if (lockHere.Load(w)) {
                const int16_t s0 = GetFirstMeasureSplitPoint(w);
                if (!MultiMeasRestExists(w) && MaySplit(specW) && s0 != 0) {
                    rec.splitMeasure = w;
                    rec.splitWidth = s0;
                    M += s0;
                }
                break;
            }
            if ((specW.record.meflag & kMeflagNewSystem) != 0 || (specW.record.newflag & kNewflagNewPage) != 0)
                break;
        }
    } else {
        const int32_t end = givenEnd != 0 ? int32_t(givenEnd) : lock.measure;
        bool done = false;
        const int16_t s0 = GetFirstMeasureSplitPoint(first);
        if (givenEnd == 0 && !MultiMeasRestExists(first) && MaySplit(spec0) && s0 != 0) {
            if (previous.splitMeasure == 0) {
                rec.splitMeasure = first;
                rec.splitWidth = s0;
                M += s0;
                done = true;
            } else {
                rec.continuedMeasure = first;
                rec.continuedOffset = s0;
                rec.continuedWidth = int16_t(L - s0);
                L -= s0;
            }
        }
        if (!done) {
            while (w < end) {
                M += L;
                accountItem(item.next >= end);
                if (!advance())
                    break;
            }
            if (givenEnd == 0 && w == end && !MultiMeasRestExists(w) && MaySplit(specW)) {
                const int16_t s = GetFirstMeasureSplitPoint(w);
                if (s != 0) {
                    rec.splitMeasure = w;
                    rec.splitWidth = s;
                    M += s;
                }
            }
        }
    }

    if (rec.splitMeasure == 0)
        rec.splitWidth = 0;
    if (rec.continuedMeasure == 0) {
        rec.continuedOffset = 0;
        rec.continuedWidth = 0;
    }

    if (N != 0 || T != 0) {
        MSPEC lastSpec;
        if (lastSpec.Load(int16_t(w - 1))) {
            if ((lastSpec.record.auxflag & kAuxflagNoCourtesy) != 0) {
                F -= N + T;
            } else {
                if (!opts.courtesyKeys)
                    F -= N;
                if (!opts.courtesyTimes)
                    F -= T;
            }
        }
    }

    double h = M == 0 ? 100.0 : double(A - F) * 100.0 / double(M);
    if (h < 10.0)
        h = 10.0;
    sys.SetHorzPercent(RoundHalfAway(h * 100.0));
    if (!rec.IsEmpty())
        sys.staveflag |= kStaveflagSplitMeasure;
    else
        sys.staveflag &= uint16_t(~kStaveflagSplitMeasure);
    sys.mestart = first;
    sys.mend = w;

    scales.ApplyTo(gs);
    gs.secondScale = secondScale;
    return true;
}
