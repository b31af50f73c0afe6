// Column spacing of one measure: each staff layer's entries measured as
// drawing would draw them and packed, left to right, into columns.
#include <algorithm>

#include "velmar/view/view_position.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/measure_chord_drawing.h"
#include "velmar/db/edoc_list.h"
#include "velmar/entry/beat_chart_access.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/entrydraw/entry_widths.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/records/alternate_notation.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/staff_notation_kind.h"
#include "velmar/spacing/column_info.h"
#include "velmar/text/lyric_text.h"
#include "velmar/spacing/column_spacing.h"
#include "velmar/spacing/layer_collisions.h"
#include "velmar/spacing/mid_measure_clefs.h"
#include "velmar/options/music_spacer.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "velmar/records/entry_flags.h"

namespace {

constexpr uint16_t kLayoutStartsAfterBreak = 0x4000;
constexpr uint16_t kLayoutNoAutoFlag = 0x8000;

int32_t RoundToColumn(double v)
{
    return RoundHalfAwayToInt32(v);
}

int16_t I16(int32_t v)
{
    return int16_t(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
}

// The grace notes waiting for the entry they stand before.
struct GraceRun {
    int32_t start = -1;
    int32_t width = 0;  // G
};

struct EDPINFO {
    int32_t x = 0;
    int32_t offset = 0;
    int32_t left = 0;
    int32_t right = 0;
};

// Closes a run of grace notes before main entry x (left extent mainLeft);
// trailing ones (no main entry) measure from 0.
void CloseGraceRun(const MusicSpacer& spacer, TGRAF& frame, GraceRun& run, const STVLIST<EDPINFO>& info,
                   int32_t endIndex, bool hasMain, int32_t mainX, int32_t mainLeft)
{
    if (run.start < 0)
        return;
    if (spacer.graceNoteMode == 2) {
        // Placement mode 2 spaces the grace notes evenly before the main
        // entry through their stored manual offsets.
        int32_t count = 0;
        for (int32_t j = run.start; j < endIndex; ++j)
            if (frame.GetEntry(j)->flags & kEntryGraceNote)
                ++count;
        int32_t s = GraceNoteSpacing * count;
        int32_t a = run.width;
        for (int32_t j = run.start; j < endIndex; ++j) {
            TENTRY* grace = frame.GetEntry(j);
            if (!(grace->flags & kEntryGraceNote))
                continue;
            const EDPINFO& g = info.GetItems()[j];
            ENTRYREC stored;
            if (GetDocumentList().LoadEntry(grace->entryNumber, &stored)) {
                stored.posOffset = I16(s - (a + g.left - mainLeft));
                GetDocumentList().StoreEntry(grace->entryNumber, &stored);
                grace->posOffset = stored.posOffset;
            }
            s -= GraceNoteSpacing;
            a += g.left - g.right;
        }
    } else {
        int32_t smallest = INT32_MAX;
        for (int32_t j = run.start; j < endIndex; ++j) {
            if (!(frame.GetEntry(j)->flags & kEntryGraceNote))
                continue;
            const EDPINFO& g = info.GetItems()[j];
            smallest = std::min(smallest, g.x + g.offset + g.left);
        }
        if (smallest != INT32_MAX)
            run.width = hasMain ? mainX - smallest : -smallest;
    }
    run.start = -1;
}

// What the chord symbols standing at a position of the staff measure cover
// when drawn at x (1/64 VVPU at full size); empty without such chords.
ERECT MeasureColumnChords(int16_t staff, int16_t measure, int32_t position, int32_t x)
{
    DrawBounds frame;
    if (!StaffMeasureHasChords(staff, measure))
        return frame.GetRect();
    frame.Begin(0);
    ChordAssign chord;
    for (int16_t index = 0; index < kLastChordIndex && chord.Load(staff, measure, index); ++index)
        if (chord.horzDav == position)
            DrawChordForSpacing(chord, staff, measure, x);
    EndDrawBounds(frame, false);
    return frame.GetRect();
}

}  // namespace

int16_t GraceNoteSizePercent = 100;
int16_t GraceNoteSpacing = 0;

bool LTGRAF::EntryBeginsSystem(int16_t system, int16_t measure, int32_t index) const
{
    if (index != 0 && !(index > 0 && (GetEntry(index - 1)->layoutFlags & kLayoutStartsAfterBreak)))
        return false;
    if (system == 0)
        system = GetSystemOfMeasure(measure);
    if (system == 0)
        return false;
    StaffSystemSpec spec;
    return spec.Load(system) && spec.mestart == measure;
}

int32_t MusicSpacer::BuildColumns(EntryDrawCtx& frames, int16_t staff, int16_t measure, int16_t layer,
                                  bool voice2Pass, ColInfoList& list, int32_t referenceWidth,
                                  int32_t* voice2Counter, int32_t measureDur, int32_t staffDur, int32_t percent,
                                  bool skipFlagged, const KeySpec& keySpec, const TIMESIG& timeSig) const
{
    const float savedFontScaling = GlobalGState.GetFontScaling();
    const float scale = GlobalGState.GetScale();
    const auto scaled = [scale](int32_t base, float fontScaling) {
        return scale == 0.0f ? base : RoundToColumn(double(base) * double(fontScaling) / double(scale));
    };
    const int32_t baseD1 = scaled(minEntrySpace, savedFontScaling);
    const int32_t baseD2 = scaled(minEntrySpaceB, savedFontScaling);
    const int32_t baseDg = scaled(graceEntrySpace, savedFontScaling);
    // The working distances follow the size of the beamed group the entry
    // belongs to.
    int32_t d1 = baseD1;
    int32_t d2 = baseD2;
    int32_t dg = baseDg;
    const bool offsetMode2 = (spacingFlags & kSpacingOffsetMode2) && !(spacingFlags & kSpacingResetManualOffsets);
    const MeasSpacingOpts& opts = GetMeasSpacingOpts();
    TGRAF& frame = frames.GetCurrentFrame();
    const int32_t n = frame.GetEntryCount();
    STVLIST<EDPINFO> info;
    info.SetCount(n);
    ViewPosition position;
    position.Clear();
    position.staffId = uint16_t(staff);
    position.measure = measure;
    position.layer = layer;

    uint16_t drawFlags = 0x0100;
    if (spacingFlags & kSpacingLyrics)
        drawFlags |= 0x0002;
    if (spacingFlags & kSpacingChords)
        drawFlags |= 0x0001;
    if (spacingFlags & kSpacingArticulations)
        drawFlags |= 0x0010;

    int32_t running = 0;
    GraceRun run;
    int32_t built = 0;
    for (int32_t i = 0; i < n; ++i) {
        TENTRY* entry = frame.GetEntry(i);
        if (!(entry->flags & kEntryValid))
            break;
        const bool isVoice2 = (entry->flags & kEntryInVoice2) != 0;
        if (isVoice2 && !voice2Pass) {
            if (voice2Counter)
                ++*voice2Counter;
            continue;
        }
        if (!isVoice2 && voice2Pass)
            continue;
        if ((skipFlagged && (entry->flags & kEntryMarked)) || (entry->flags2 & kEntryFlags2TakesNoSpacing))
            continue;
        if (spacingFlags & kSpacingLyrics)
            ResetLyricFloatingOffsets(entry->entryNumber);
        int16_t size = 100;
        if (entry->flags & kEntryBeamBreak) {
            // A beamed group's first entry sets the size of the whole group.
            int16_t groupSize = 100;
            if (EntrySizePercent(*entry, &groupSize)) {
                size = groupSize;
                GlobalGState.SetFontScaling(float(size) * scale / 100.0f, true);
                d1 = scaled(baseD1, GlobalGState.GetFontScaling());
                d2 = scaled(baseD2, GlobalGState.GetFontScaling());
                dg = scaled(baseDg, GlobalGState.GetFontScaling());
            } else {
                GlobalGState.SetFontScaling(savedFontScaling, true);
                d1 = baseD1;
                d2 = baseD2;
                dg = baseDg;
            }
        }
        const bool grace = (entry->flags & kEntryGraceNote) != 0;
        const float groupFontScaling = GlobalGState.GetFontScaling();
        int32_t dgG = dg;
        if (grace) {
            GlobalGState.SetFontScaling(float(GraceNoteSizePercent) * groupFontScaling / 100.0f, true);
            dgG = scaled(baseDg, GlobalGState.GetFontScaling());
        }

        const uint32_t savedFlags = entry->flags;
        entry->flags &= ~(kEntryInVoice2 | kEntryLaunchesVoice2);
        if (spacingFlags & kSpacingNoColumnsSet)
            entry->flags2 |= kEntryFlags2NoLedgerLines;
        uint16_t entryFlags = uint16_t(drawFlags | 0x4000);
        if (!(spacingFlags & kSpacingSkipFlagged))
            entryFlags |= 0x0008;
        if (entry->flags & kEntryMarked) {
            entryFlags &= uint16_t(~(0x0200 | 0x0010));
            entry->flags &= ~kEntryMarked;
        }
        GlyphWidthCache widthCache;
        entry->CalcWidths(&keySpec, widthCache);
        GlobalGState.exactGlyphBounds = 1;
        const int32_t ax = entry->xPos + GlobalGState.pageXOffset;
        EntryBoundsSet bounds;
        frames.DrawEntry(i, !(entry->layoutFlags & kLayoutNoAutoFlag), entryFlags, position, timeSig, keySpec, float(size),
                         &bounds);
        bounds.ScaleToFull(scale);
        const ERECT chords = (spacingFlags & kSpacingChords)
                                 ? MeasureColumnChords(staff, measure, ScaleToMeasure(entry->elapsed, measureDur, staffDur),
                                                       ax)
                                 : ERECT();
        int32_t k = 0;
        for (const ERECT& r : bounds.accidentals)
            if (!IsEmptyRect(r))
                ++k;
        const bool a30 = TENTRY::AnyNoteHasTieStart(frame.GetEntry(0), i);
        GlobalGState.exactGlyphBounds = 0;
        entry->flags = savedFlags & ~kEntryMarked;
        if (grace)
            GlobalGState.SetFontScaling(groupFontScaling, true);

        const ERECT u = UniteRects(UniteRects(bounds.whole, bounds.articulationBounds), chords);
        if (IsEmptyRect(u))
            continue;
        const int32_t x = entry->xPos;
        int32_t left = Vvpu64ToVvpu(u.left) - x;
        int32_t right = Vvpu64ToVvpu(u.right) - x;
        const int32_t distance = a30 ? (grace ? std::max(d1, dgG) : std::max(d1, d2)) : (grace ? dg : d1);
        right += distance;
        if (!grace && (offsetMode2 || (entry->flags2 & kEntryFlags2CountsOffset))) {
            left += entry->posOffset;
            right += entry->posOffset;
        }
        entry->flags2 &= uint16_t(~kEntryFlags2CountsOffset);
        left = RoundToColumn(double(left) * percent / 100.0);
        right = RoundToColumn(double(right) * percent / 100.0);
        const int32_t scaledDistance = RoundToColumn(double(distance) * percent / 100.0);

        if (grace) {
            if (run.start < 0) {
                run.start = i;
                run.width = 0;
            }
            run.width += right - left;
            info.GetItems()[i] = EDPINFO{x, entry->posOffset, left, right};
            continue;
        }
        CloseGraceRun(*this, frame, run, info, i, true, x, left);

        COLINFO col;
        col.staff = staff;
        col.layer = layer;
        col.entryIndex = int16_t(i);
        col.entryNumber = entry->entryNumber;
        col.percent = int16_t(percent);
        col.voice2 = voice2Pass ? 1 : 0;
        col.anchored = 1;
        col.rest = (entry->flags & kEntryIsNote) ? 0 : 1;
        col.vdu = ScaleToMeasure(entry->elapsed, measureDur, staffDur);
        col.duration = entry->actualDuration;
        col.x = I16(x);
        int32_t c30 = left - run.width;
        const bool startsFrame = i == 0 || (frame.GetEntry(i - 1)->layoutFlags & kLayoutStartsAfterBreak);
        const bool beginsSystem = frame.EntryBeginsSystem(0, measure, i);
        const bool tieEnd = TENTRY::AnyNoteHasTieEnd(frame.GetEntry(0), i);
        if (startsFrame && k > 0) {
            // The first accidentals may reach into the front space, by at
            // most the third spacing value.
            const int32_t v = std::min<int32_t>(ax - Vvpu64ToVvpu(bounds.accidentalBounds.left), opts.ThirdSpace);
            const int32_t w = c30 + v;
            c30 = beginsSystem && tieEnd ? std::min(w, c30 + opts.LastSpace) : w;
        } else if (beginsSystem && tieEnd) {
            c30 += opts.LastSpace;
        }
        col.left = I16(c30);
        col.tightX = I16(std::max(running, running - c30));
        col.right = I16(right);
        col.after = I16(scaledDistance);
        col.accidentalCount = I16(k);
        if (!IsEmptyRect(bounds.notehead)) {
            const auto width = [&](const ERECT& r) {
                return IsEmptyRect(r) ? 0 : RoundToColumn(double(Vvpu64ToVvpu(r.right) - Vvpu64ToVvpu(r.left)) * percent / 100.0);
            };
            col.noteheadWidth = I16(width(bounds.notehead));
            if (!IsEmptyRect(bounds.dotBounds)) {
                col.dotWidth = I16(width(bounds.dotBounds));
                col.dotGap = I16(RoundToColumn(double(Vvpu64ToVvpu(bounds.dotBounds.left) - Vvpu64ToVvpu(bounds.notehead.right)) *
                                   percent / 100.0));
            }
            col.accidentalWidth = I16(width(bounds.accidentalBounds));
        }
        col.bounds = bounds;
        list.Add(col);
        ++built;
        running = col.tightX + col.right;
        run.width = 0;
    }
    GlobalGState.SetFontScaling(savedFontScaling, true);
    CloseGraceRun(*this, frame, run, info, n, false, 0, 0);
    if (built > 0) {
        COLINFO end;
        end.staff = staff;
        end.layer = layer;
        end.percent = int16_t(percent);
        end.voice2 = voice2Pass ? 1 : 0;
        end.end = 1;
        end.anchored = 1;
        end.vdu = ScaleToMeasure(frame.GetDuration(), measureDur, staffDur);
        end.x = I16(referenceWidth);
        end.left = I16(-run.width);
        end.tightX = I16(std::max(running, running + run.width));
        list.Add(end);
    }
    return built;
}

void MusicSpacer::CollectStaff(EntryDrawCtx& frames, int16_t staff, int16_t measure, ColInfoList& list,
                               MSPEC& spec, int32_t measureDur, int32_t staffDur, int16_t system) const
{
    const int32_t percent = GetStaffPercentInSystem(system, staff);
    const bool savedPercussionMode = IsPercussionStaffMode();
    const StaffSpec staffSpec(staff, measure, 0);
    // The staff's own key (an independent key, a transposing staff as shown);
    // the transposition it reports goes to the measuring of each layer.
    KeySpec keySpec;
    int16_t displayShift = 0;
    int16_t chromatic = 0;
    keySpec.LoadForStaffMeas(staff, measure, true, &displayShift, &spec, &staffSpec, &chromatic);
    const TIMESIG timeSig(staff, measure, spec);
    AltNotationInfo info;
    staffSpec.GetNotationInfo(&info);
    LayerPrefs prefs[kLayerCount];
    LoadAllLayerPrefs(prefs);

    // The single layer: exactly one layer holds an entry without flag 0x8000.
    int16_t single = -1;
    int32_t layersWithMusic = 0;
    for (int16_t layer = 0; layer < kLayerCount && layersWithMusic < 2; ++layer) {
        if (frames.frames[layer].AnyUnflaggedEntryInRange(0, 0x7FFFFFFF)) {
            single = layer;
            ++layersWithMusic;
        }
    }
    bool measured[kLayerCount] = {};
    const int16_t previousLayer = frames.currentLayer;
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        if (frames.frames[layer].GetEntryCount() == 0 || !(prefs[layer].flag & kLayerTakesPart))
            continue;
        // A staff of notation type 3 or 4 shows every layer but its own.
        if ((info.kind == 3 || info.kind == 4) && info.layer == layer)
            continue;
        frames.currentLayer = layer;
        measured[layer] = frames.MeasureStaffMeasure(uint16_t(staff), uint16_t(measure), layer,
                                                     kDrawFlagsColumnSpacing, spec, keySpec, timeSig,
                                                     uint16_t(displayShift), uint8_t(chromatic != 0), 0,
                                                     layersWithMusic == 1 && single == layer);
    }
    const int32_t first = list.GetCount();
    const int16_t unisonMode = (spacingFlags & kSpacingUnisonsMode2) ? 2 : ((spacingFlags & kSpacingUnisonsMode1) ? 1 : 0);
    const bool seconds = (spacingFlags & kSpacingLayerSeconds) != 0;
    for (int32_t pass = 0; pass < 2; ++pass) {
        BEATCHARTSTUFF header;
        GetBeatChartHeader(measure, &header);
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            if (!measured[layer])
                continue;
            frames.currentLayer = layer;
            int32_t voice2 = 0;
            BuildColumns(frames, staff, measure, layer, false, list, header.posi, &voice2, measureDur, staffDur,
                         percent, (spacingFlags & kSpacingSkipFlagged) != 0, keySpec, timeSig);
            if (voice2 != 0)
                BuildColumns(frames, staff, measure, layer, true, list, header.posi, nullptr, measureDur, staffDur,
                             percent, (spacingFlags & kSpacingSkipFlagged) != 0, keySpec, timeSig);
        }
        if (pass == 1 || (!seconds && unisonMode == 0))
            break;
        if (!OffsetLayerCollisions(frames, measured, unisonMode, seconds, staff, measure, spec, list, first,
                                   list.GetCount(), percent, (spacingFlags & kSpacingOffsetMode2) != 0, keySpec,
                                   timeSig, uint16_t(displayShift),
                                   uint8_t(chromatic != 0)))
            break;
        list.SetCount(first);  // the moved entries are measured and built again
    }
    if (spacingFlags & kSpacingClefs)
        AddMidMeasureClefs(list, first, list.GetCount(), staff, measure, minEntrySpace, staffDur, percent);
    frames.currentLayer = previousLayer;
    SetPercussionStaffMode(savedPercussionMode);
}

void SpaceMeasureColumns(const MusicSpacer& spacer, int16_t measure, MSPEC& spec, const EREGION& region,
                         bool byDurations)
{
    int16_t top = 0;
    int16_t bottom = 0;
    if (!region.GetSlotRange(&top, &bottom))
        return;
    const int16_t system = GetSystemOfMeasure(measure);
    TIMESIG measureTime;
    measureTime.SetFromMSPEC(spec);
    const int32_t measureDur = measureTime.GetMeasureDuration();
    LayerPrefs prefs[kLayerCount];
    LoadAllLayerPrefs(prefs);
    ColInfoList list(measure, spec, spacer.minEntrySpace);
    EntryDrawCtx frames;
    for (int16_t slot = top; slot <= bottom; ++slot) {
        INSTUSED inst;
        const int16_t staff = GetInstFromSlot(region.GetIUList(), slot, kAnySlotKind, &inst);
        if (staff == 0)
            break;
        if (inst.IsNonStaffSlot())
            continue;
        const TIMESIG staffTime(staff, measure, spec);
        const StaffSpec staffSpec(staff, measure, 0);
        KeySpec keySpec;
        keySpec.LoadForStaffMeas(staff, measure, true, nullptr, &spec, &staffSpec);
        const bool percussion = GetStaffNotationKind(staff, measure, 0);
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            TGRAF& frame = frames.frames[layer];
            frame.Empty();
            if (IsLayerShown(layer, prefs) && (prefs[layer].flag & kLayerTakesPart))
                frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, true, nullptr, percussion, true,
                                     &keySpec);
        }
        spacer.CollectStaff(frames, staff, measure, list, spec, measureDur, staffTime.GetMeasureDuration(), system);
    }
    FinishMeasureColumns(spacer, list, byDurations);
    SaveBeatChartCache(measure);
    WidenMeasureToChart(measure, spec);
}
