/*
 * Turns one end of a smart shape into a point on the page. LocateEnd and LocateLyricEnd choose a
 * connection table by shape type, read the row of the context's start or end kind, and pass its
 * point code to LocateOnEntry or LocateOnLyric, which set x and y from the report. Each coordinate
 * carries a mark saying whether its scale is already out, so Unscale, run after locating, divides
 * it out once only. ChooseBendKinds sets the kinds that LocateEnd reads, so for a curved bend it
 * has to run first.
 */
#include "velmar/shapes/smart_shape_attach.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "velmar/graphics/gstate.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/text/lyric_tool_state.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/tablature_alter.h"
#include "velmar/spacing/column_info.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/entry_flags.h"

namespace {

// Layers 0 to 3 of a staff measure are searched for a syllable's entry.
constexpr int16_t kAttachLayers = 4;
constexpr int16_t kAttachReleaseString = 1;

// Narrows the 64-bit sums used below without wrapping. A place of 40,000,000 VVPU times 64 is
// 2,560,000,000, beyond INT_MAX, and becomes 2,147,483,647 instead of a negative number.
int32_t AttachClamp(int64_t value)
{
    return int32_t(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// A position in 1/64 VVPU scaled by a percent, rounded half away from zero.
int32_t AttachScaled(int32_t value, float percent)
{
    // The product is formed in double, so a large value cannot overflow before the division. 300
    // at 50 percent gives 150, and -5 gives -3, not -2.
    return RoundHalfAwayToInt32(double(value) * double(percent) / 100.0);
}

// A release mark on the entry: a tablature alteration whose second word is 1.
bool AttachEntryHasRelease(int32_t entry)
{
    TABALTER alter;
    // The counter is handed back to LoadNext on each pass to keep the place among the entry's
    // alterations, so it has to live outside the loop.
    int16_t incident = -1;
    while (alter.LoadNext(entry, &incident)) {
        if (alter.string == kAttachReleaseString)
            return true;
    }
    return false;
}

// A bend curve's end that takes its height from the staff.
bool AttachBendRowIsStaffRelative(bool start, int32_t kind)
{
    // The kinds are those ChooseBendKinds hands out. It can also pick 0 for a start and 3 for an
    // end, and these two keep the height found on the entry. A new kind added there needs a
    // decision here as well.
    if (start)
        return kind == 2 || kind == 4;
    return kind == 1 || kind == 5 || kind == 6 || kind == 7;
}

}  // namespace

float SmartShapeReportZoom()
{
    const float zoom = GlobalGState.viewScale;
    // A zoom that is zero or negative counts as 100, so WithoutReportZoom can divide by the result
    // without a check of its own.
    return zoom > 0.0f ? zoom : 100.0f;
}

int32_t WithoutReportZoom(int32_t value)
{
    const float zoom = SmartShapeReportZoom();
    // At a zoom of 200 a reported 50 reads back as 25. At exactly 100 the value is returned
    // untouched.
    return zoom == 100.0f ? value : RoundHalfAwayToInt32(double(value) * 100.0 / double(zoom));
}

bool SmartShapeAttachPoint::LocateOnEntry(int32_t code, const ENTREPORT& entry, int16_t noteId, const ERECT* box,
                                          int16_t system, int16_t staff, int16_t measure, float horizontalPercent)
{
    // Cleared first because only LocateEnd sets it, for curved bends, after this call has
    // returned; a point object used again would otherwise keep the old mark.
    staffRelative = 0;
    ERECT r = entry.GetRectCopy();
    // Kept because r.left and r.right are moved to the note column below, while codes 16 and 17
    // still need the true right edge.
    const ERECT unadjusted = r;
    ERECT s = entry.stemRect;
    // Serves codes 12 and 13 only, and stays in use just when the entry report has no notes;
    // otherwise a note's own offset plus baseY replaces it.
    int32_t noteHeight = Vvpu64ToVvpu(r.top);
    if (code >= kAttachNoteTopLeft && code <= kAttachNoteHeightRight && noteId != 0) {
        const int16_t index = entry.FindNoteById(noteId);
        // The id is not in the report: x, y and the scale marks keep their earlier values, so a
        // caller must not use the point after false.
        if (index < 0)
            return false;
        r = entry.noteTable[size_t(index)].GetRectCopy();
        noteHeight = entry.noteTable[size_t(index)].noteOffsetY + entry.baseY;
    } else {
        // Reached by the entry and stem codes, and by note codes whose id is 0, which then mean
        // the whole entry with its first note's height.
        if (const NOTEREPORT* first = entry.FindNoteOrFirst(noteId))
            noteHeight = first->noteOffsetY + entry.baseY;
        if (box) {
            // Only top and bottom are taken from the union, for the notes and the stem alike. The
            // box can push a point up or down but never sideways, and a named note ignores it.
            ERECT united = r;
            united.Union(*box);
            r.top = united.top;
            r.bottom = united.bottom;
            united = s;
            united.Union(*box);
            s.top = united.top;
            s.bottom = united.bottom;
        }
        const int64_t left = Vvpu64ToVvpu(r.left);
        const int64_t right = Vvpu64ToVvpu(r.right);
        const int64_t w = entry.columnWidth;
        // With a column width of 20, a left of 100 and a right of 140, the right point falls at
        // (20 + 100 + 140) / 2 = 130 and the left at 20 / 2 + 100 = 110. With no width both sides
        // fall together on the middle, 120. The factor 64 restores the unit that the conversion at
        // the end expects.
        if (w != 0) {
            // Noteheads on both sides of the stem: the points lie on the
            // column of the stem rather than at the edges of the chord.
            r.right = AttachClamp((w + left + right) / 2 * 64);
            r.left = AttachClamp((w / 2 + left) * 64);
        } else {
            r.left = r.right = AttachClamp((left + right) / 2 * 64);
        }
    }

    // Both coordinates count as still scaled unless a case below says otherwise. From here on,
    // cases that leave the switch by break hold 1/64 VVPU and are converted after it, while cases
    // that return have converted their values themselves.
    xUnscaled = 0;
    yUnscaled = 0;
    switch (code) {
    case kAttachEntryTopLeft:
    case kAttachNoteTopLeft:
        x = r.left;
        y = r.top;
        break;
    case kAttachEntryTopRight:
    case kAttachNoteTopRight:
        x = r.right;
        y = r.top;
        break;
    case kAttachEntryBottomRight:
    case kAttachNoteBottomRight:
        x = r.right;
        y = r.bottom;
        break;
    case kAttachEntryBottomLeft:
    case kAttachNoteBottomLeft:
        x = r.left;
        y = r.bottom;
        break;
    case kAttachStemTopLeft:
        x = s.left;
        y = s.top;
        break;
    case kAttachStemTopRight:
        x = s.right;
        y = s.top;
        break;
    case kAttachStemBottomRight:
        x = s.right;
        y = s.bottom;
        break;
    case kAttachStemBottomLeft:
        x = s.left;
        y = s.bottom;
        break;
    case kAttachNoteHeightLeft:
    case kAttachNoteHeightRight:
        x = Vvpu64ToVvpu(code == kAttachNoteHeightLeft ? r.left : r.right);
        // The note's height needs no system scale taken out, only the zoom.
        y = WithoutReportZoom(noteHeight);
        // Marked as done so that Unscale leaves this height alone; x keeps its mark at 0 and is
        // still divided.
        yUnscaled = 1;
        return true;
    case kAttachEntryRightBottom:
    case kAttachEntryRightBottomToo:
        // Takes the edge from before the move to the note column, but the bottom after the union
        // with the box.
        x = unadjusted.right;
        y = r.bottom;
        break;
    case kAttachRightColumn:
        // Returning here keeps x from being divided by 64 a second time; only y needs the
        // conversion.
        x = entry.rightColumnX;  // kept in whole VVPU
        y = Vvpu64ToVvpu(r.bottom);
        return true;
    case kAttachDurationEnd: {
        int32_t width = 0;
        // Callers that pass -1 for staff and measure get a width of 0, so the point then stays at
        // the start of the duration.
        if (staff > 0 && measure > 0) {
            const int32_t end = VduToMeasPos(staff, measure, entry.elapsed + entry.duration, system,
                                             kMeasPosMusicArea, 0);
            const int32_t begin = VduToMeasPos(staff, measure, entry.elapsed, system, 0, 0);
            // Each position is scaled and rounded before the subtraction, so the width is the
            // distance between two rounded places: 300 and 100 at 50 percent give 150 - 50 = 100.
            // It is added to r.left, which by now is the note column and not the edge of the
            // entry.
            width = AttachScaled(end, horizontalPercent) - AttachScaled(begin, horizontalPercent);
        }
        x = AttachClamp(int64_t(Vvpu64ToVvpu(r.left)) + width);
        y = Vvpu64ToVvpu(r.bottom);
        return true;
    }
    default:
        return false;
    }
    // Shared last step for the corner and stem cases, whose x and y are still in 1/64 VVPU.
    x = Vvpu64ToVvpu(x);
    y = Vvpu64ToVvpu(y);
    return true;
}

bool SmartShapeAttachPoint::LocateOnLyric(int32_t code, const Lyric_Object& lyric, int16_t system,
                                          const SmartShapeLyricPosition& ref)
{
    IMTRACKER tracker;
    // The tracker supplies the staff's place for the baseline, so without one there is no height
    // to give and the point is left as it was.
    if (FindTrackerInRange(system, ref.staff, ref.measure, &tracker) < 0)
        return false;
    const ERECT bounds = lyric.GetRectCopy();
    // Code 16 is accepted too because a word extension's row may be read against an entry or a
    // syllable: here it means the syllable's right edge, in LocateOnEntry the entry's.
    if (code == kAttachLyricRight || code == kAttachEntryRightBottom)
        x = Vvpu64ToVvpu(bounds.right);
    else if (code == kAttachLyricLeft)
        x = Vvpu64ToVvpu(bounds.left);
    else
        return false;
    y = GetSmartShapeSyllableBaseline(ref, tracker);
    xUnscaled = 0;
    // The baseline is worked out from the staff and not read from the scaled report, so only x is
    // left for Unscale.
    yUnscaled = 1;
    return true;
}

bool SmartShapeAttachPoint::ConnectionPointFromTable(const ENTREPORT& entry, int16_t noteId,
                                                     const SSDRAWCONTEXT_SLUR& context, bool start, int32_t* sense,
                                                     EPOINT* offsets)
{
    SSCONNECTROW row;
    GetSlurConnection(start ? context.startConnection : context.endConnection, row);
    // The sense follows from the row's code alone, so it is set even when the point itself cannot
    // be located.
    if (sense)
        *sense = GetConnectionPointSense(row.pointCode);
    if (offsets)
        *offsets = EPOINT{row.x, row.y};
    // No system, staff or measure is passed on, so a row with code 19 would get no duration width
    // here.
    return LocateOnEntry(row.pointCode, entry, noteId, start ? &context.startNoteBox : &context.endNoteBox, -1, -1,
                         -1, 100.0f);
}

bool SmartShapeAttachPoint::LocateEnd(const ENTREPORT& entry, int16_t noteId, const Smartshape_Object& identity,
                                      const SSDRAWCONTEXT& context, bool start, int32_t* slurSense, EPOINT* offsets,
                                      int16_t system, int16_t staff, int16_t measure, float horizontalPercent)
{
    // A shape that is not built in becomes type -1, which matches none of the cases and ends in
    // the general rule at the bottom, whatever its shapeType holds.
    const int16_t type = identity.builtIn ? identity.shapeType : int16_t(-1);
    SSCONNECTROW row;
    int32_t kind = 0;
    const auto pickKind = [&](int32_t startKind, int32_t endKind) { kind = start ? startKind : endKind; };
    switch (type) {
    case kSmartShapeGlissando:
    case kSmartShapeTabSlide:
    case kSmartShapeBendCurved: {
        // The casts below are unchecked, so the context's kind is compared first. A bend context
        // has its own kind and is refused for a glissando, although its class derives from the
        // glissando context.
        bool matches = false;
        if (type == kSmartShapeGlissando && context.kind == kSsContextGlissando) {
            const auto& glissando = static_cast<const SSDRAWCONTEXT_GLISSANDO&>(context);
            pickKind(glissando.startConnection, glissando.endConnection);
            GetGlissandoConnection(kind, row);
            matches = true;
        } else if (type == kSmartShapeTabSlide && context.kind == kSsContextTabSlide) {
            const auto& slide = static_cast<const SSDRAWCONTEXT_TABSLIDE&>(context);
            pickKind(slide.startConnection, slide.endConnection);
            GetTabSlideConnection(kind, row);
            matches = true;
        } else if (type == kSmartShapeBendCurved && context.kind == kSsContextBendCurve) {
            const auto& bend = static_cast<const SSDRAWCONTEXT_BENDCURVE&>(context);
            pickKind(bend.startConnection, bend.endConnection);
            GetBendCurveConnection(kind, row);
            matches = true;
        }
        if (!matches)
            return false;
        // Written before the point is located, so the offsets may be filled even when the answer
        // is false.
        if (offsets)
            *offsets = EPOINT{row.x, row.y};
        // Passes no note box and no measure: the point comes from the entry report alone.
        if (!LocateOnEntry(row.pointCode, entry, noteId, nullptr, -1, -1, -1, 100.0f))
            return false;
        if (type == kSmartShapeBendCurved && AttachBendRowIsStaffRelative(start, kind)) {
            // The x found on the entry is kept, and only the height is replaced by the row's
            // offset from the staff. With no system, staff or measure, or no tracker for them, y
            // stays 0 but is still marked as staff relative and unscaled.
            y = 0;
            yUnscaled = 1;
            staffRelative = 1;
            IMTRACKER tracker;
            if (system != -1 && staff != -1 && measure != -1 && FindTrackerInRange(system, staff, measure, &tracker) >= 0)
                y = row.y + tracker.staffY;
        }
        return true;
    }
    case kSmartShapeWordExtension: {
        if (context.kind != kSsContextWordExt)
            return false;
        const auto& extension = static_cast<const SSDRAWCONTEXT_WORDEXT&>(context);
        pickKind(extension.startConnection, extension.endConnection);
        GetWordExtConnection(kind, row);
        if (offsets)
            *offsets = EPOINT{row.x, row.y};
        // Within LocateEnd, only this family passes on the measure and the horizontal percent, so
        // its rows can use code 19 to reach the end of the entry's duration.
        return LocateOnEntry(row.pointCode, entry, noteId, nullptr, system, staff, measure, horizontalPercent);
    }
    default:
        break;
    }
    // Angled bends share the slur table and the slur context. The test for a type of 0 or more
    // keeps the -1 of a shape that is not built in away from IsSlurType.
    if (type == kSmartShapeBendAngled || (type >= 0 && SMARTSHAPE::IsSlurType(type))) {
        if (context.kind != kSsContextSlur)
            return false;
        return ConnectionPointFromTable(entry, noteId, static_cast<const SSDRAWCONTEXT_SLUR&>(context), start,
                                        slurSense, offsets);
    }
    // Every other shape starts level with the top of its entry.
    y = Vvpu64ToVvpu(entry.GetRectCopy().top);
    xUnscaled = 0;
    yUnscaled = 0;
    if (offsets)
        *offsets = EPOINT{0, 0};
    return true;
}

bool SmartShapeAttachPoint::LocateLyricEnd(const Lyric_Object& lyric, const Smartshape_Object& identity,
                                           const SSDRAWCONTEXT& context, bool start, EPOINT* offsets, int16_t system,
                                           const SmartShapeLyricPosition& ref)
{
    const int16_t type = identity.builtIn ? identity.shapeType : int16_t(-1);
    SSCONNECTROW row;
    if (type == kSmartShapeLyricHyphen && context.kind == kSsContextHyphen) {
        const auto& hyphen = static_cast<const SSDRAWCONTEXT_HYPHEN&>(context);
        GetHyphenConnection(start ? hyphen.startConnection : hyphen.endConnection, row);
    } else if (type == kSmartShapeWordExtension && context.kind == kSsContextWordExt) {
        const auto& extension = static_cast<const SSDRAWCONTEXT_WORDEXT&>(context);
        GetWordExtConnection(start ? extension.startConnection : extension.endConnection, row);
    } else {
        // Only hyphens and word extensions can end on a syllable; another type, or a context of
        // the wrong kind, stops here before the offsets are touched.
        return false;
    }
    if (offsets)
        *offsets = EPOINT{row.x, row.y};
    return LocateOnLyric(row.pointCode, lyric, system, ref);
}

void SmartShapeAttachPoint::Unscale(const float percents[2])
{
    // The mark makes a second call harmless. A percent of 0 skips the division and leaves the
    // coordinate unmarked, so it can still be unscaled later. At 75 percent an x of 150 becomes
    // 200.
    if (!xUnscaled && percents[0] != 0.0f) {
        x = RoundHalfAwayToInt32(double(x) * 100.0 / double(percents[0]));
        xUnscaled = 1;
    }
    if (!yUnscaled && percents[1] != 0.0f) {
        y = RoundHalfAwayToInt32(double(y) * 100.0 / double(percents[1]));
        yUnscaled = 1;
    }
}

int32_t GetSmartShapeSyllableBaseline(const SmartShapeLyricPosition& ref, const IMTRACKER& tracker)
{
    if (ref.lyricNum == -1 || ref.lyricNum == -2)
        return 0;
    const StaffSpec spec(ref.staff, ref.measure, 0);
    const bool percussion = spec.IsPercussionStyle();
    for (int16_t layer = 0; layer < kAttachLayers; ++layer) {
        TGRAF frame;
        if (frame.LoadLayerFrame(uint16_t(ref.staff), uint16_t(ref.measure), layer, false, nullptr, percussion, true,
                                 nullptr) == 0)
            continue;
        int32_t index = -1;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            const TENTRY* entry = frame.GetEntry(i);
            // An entry with the right number but no lyrics flag is passed over, and the search
            // goes on to the next layer.
            if (entry && entry->entryNumber == ref.entry && (entry->flags & kEntryHasLyrics)) {
                index = i;
                break;
            }
        }
        if (index < 0)
            continue;
        LyricAssign assign;
        bool found = false;
        // On a match the loop stops with that record still in assign, whose vertOff is needed for
        // the baseline below.
        for (int16_t n = 0; LoadLyricAssign(&assign, ref.lyricTag, ref.entry, n, nullptr); ++n) {
            if (assign.TextNumber() == ref.lyricNum) {
                found = true;
                break;
            }
        }
        // A syllable being typed is not stored yet: the lyrics tool holds it.
        if (!found && GetLyricTypingTemplate(&assign) && assign.TextNumber() == ref.lyricNum)
            found = true;
        if (!found)
            continue;
        // The range is one of elapsed positions: the syllable's entry alone
        // (and any grace note sharing its place, which is harmless here).
        const int32_t at = frame.GetEntry(index)->elapsed;
        // Has to come before refLineOffset is read, since the baseline is measured with the
        // staff's settings applied at the tracker's staff position.
        frame.ApplyStaffSpecToEntries(ref.measure, spec, tracker.staffY, at, at);
        const TENTRY* entry = frame.GetEntry(index);
        return GetLyricBaselineY(entry->refLineOffset, ref.lyricTag, ref.lyricNum, tracker.system, ref.staff,
                                 assign.vertOff);
    }
    return 0;
}

// ---- Curved bends ------------------------------------------------------------------------------

int32_t SSDRAWCONTEXT_BENDCURVE::ChooseBendKinds(int16_t startNoteId, int16_t endNoteId, const SsEndPt& startGroup,
                                                 const SsEndPt& endGroup, const StaffSpec& startSpec,
                                                 const StaffSpec& endSpec, bool sameEntry)
{
    const KeySpec startKey(startGroup.inst, startGroup.meas, &startSpec);
    const KeySpec endKey(endGroup.inst, endGroup.meas, &endSpec);
    // A bend made without notes names note 0: its end is the entry's first
    // note, never an unset pitch.
    const NOTEREPORT* startNote = startReport.FindNoteOrFirst(startNoteId);
    const NOTEREPORT* endNote = endReport.FindNoteOrFirst(endNoteId);
    const int16_t kStart = startNote ? startKey.StepToMidiKey(startNote->GetDisplacement(), startNote->GetAlteration())
                                     : int16_t(0);
    // With no note at the end, the start's pitch is used, so the two compare as equal and not as a
    // fall to key 0.
    const int16_t kEnd = endNote ? endKey.StepToMidiKey(endNote->GetDisplacement(), endNote->GetAlteration())
                                 : kStart;
    const int32_t order = kEnd < kStart ? -1 : (kEnd > kStart ? 1 : 0);
    // A bend within one entry ignores the mark at its start, because the same mark is already read
    // for its end.
    const bool releaseAtStart = !sameEntry && AttachEntryHasRelease(startGroup.davOrEntry);
    const bool releaseAtEnd = AttachEntryHasRelease(endGroup.davOrEntry);

    // This case leaves the direction as it was. Equal pitches on two different entries go to the
    // last branch and are treated like a rise.
    if (order == 0 && sameEntry) {
        startConnection = 0;
        endConnection = releaseAtEnd ? 7 : 6;
    } else if (order == -1) {
        // A fall from key 64 to 62 comes here: the end always gets kind 3, and a release mark on
        // the start entry changes the start from 2 to 4.
        direction = 1;
        endConnection = 3;
        startConnection = releaseAtStart ? 4 : 2;
    } else {
        // A rise from key 60 to 62 comes here: the start stays at kind 0, and a release mark on
        // the end entry changes the end from 1 to 5.
        direction = -1;
        startConnection = 0;
        endConnection = releaseAtEnd ? 5 : 1;
    }
    return endConnection;
}
