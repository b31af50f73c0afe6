/*
 * Draws a track's line and its clips over one system by matching playback times with measures.
 * DrawAudioTrack walks the track's clip assignments, turns each start into milliseconds and hands
 * the clip to DrawAudioClip, which tests it against the passes of each measure and draws a box
 * where the two overlap. ComputeClipBox places that box, DrawClipWaveform fills it from the audio
 * engine, and DrawClipFileName labels it where the clip starts. Colour, pen and font belong to the
 * shared drawing state, so the methods that change them put the former values back.
 */
#include "velmar/measuredraw/audio_clip_markers.h"

#include <string>

#include "velmar/graphics/drawing_hooks.h"
#include "velmar/records/measure_position.h"
#include "velmar/options/default_font_table.h"
#include "velmar/reports/audio_clip_report.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/measuredraw/audio_engine.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/graphics/page_lines.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/db/edoc_list.h"
#include "velmar/util/velmarfile.h"
#include "velmar/text/audio_clip_records.h"
#include "velmar/util/engine_math.h"

namespace {

// The system number that matches no tracker, so that positions come from the
// measure's stored width.
constexpr int16_t kNoTrackerSystem = -9;
// A COLORREF holds red in its lowest byte, so this is pure red.
constexpr COLORREF kClippedSampleColour = 0x0000FF;
constexpr int16_t kClipNameSize = 9;
// Effects for the name of a file that exists on disk; a missing file's name is drawn with 0
// instead, which tells the two apart.
constexpr uint16_t kClipNameEffects = 2;

enum ClipColourKind { kClipFill = 0, kClipOutline = 1, kClipName = 2, kClipWave = 3 };

// The measure's duration from its time signature; 0 without a spec.
int32_t MeasureDuration(int16_t measure)
{
    MSPEC spec;
    if (!spec.Load(measure))
        return 0;
    return TIMESIG(0, measure, spec).GetMeasureDuration();
}

// The search gives the nearest tracker, which may belong to another measure, so a hit counts only
// when its measure is the one asked for.
bool TrackerOfMeasure(int16_t system, int16_t measure, IMTRACKER* tracker)
{
    return FindNearestStaffTracker(system, measure, tracker) != 0 && tracker->measure == measure;
}

// A clip edge inside measure m as a position: the given one, or the one the
// time map plays at the time. The start of the next measure counts as the
// end of m.
int32_t EdgeVdu(int16_t measure, int32_t duration, int32_t ms, const MeasPos* given, int32_t fallback)
{
    MeasPos position;
    if (given)
        position = *given;
    else if (!DrawnMeasPosAtPlaybackTime(ms, &position, nullptr))
        return fallback;
    // A clip that ends exactly on the barline may map to position 0 of the next measure; returned
    // as it is, that 0 would put the box's right edge at its left barline.
    if (position.measure == measure + 1 && position.position == 0)
        return duration;
    return position.position;
}

// Without a current tracker list nothing is recorded, but the drawing stands. Both callers end the
// frame before they pass it, as its rectangle becomes the report's bounds.
void ReportClip(int16_t system, int16_t track, int16_t clipMeasure, int16_t measure, int16_t callerValue,
                int32_t fileId, const DrawBounds& frame, const StObjectMarker& marker)
{
    IMTREPORTLIST* list = GetCurrentTrackerList();
    if (!list)
        return;
    AudioClip_Object report(track, clipMeasure);
    report.callerValue = callerValue;
    // The report holds only the low 16 bits of the file id: 0x12345 is stored as 0x2345.
    report.fileId = int16_t(uint32_t(fileId) & 0xFFFF);
    report.SetBoundsFromFixedRect(frame.GetRect());
    report.displayObjectId = marker.GetObjectId();
    list->AddAudioClipReport(system, track, measure, report);
}

// The file name at the box's left top, framed and reported.
void DrawReportedName(int32_t x, int32_t y, int16_t system, int16_t track, int16_t clipMeasure, int16_t measure,
                      int16_t callerValue, const AudioClipAssign& clip, const AudioClipData& file)
{
    DrawBounds frame;
    frame.Begin(kDrawBoundsAudioClip);
    StObjectMarker marker(kObjectMarkerAudioClip, nullptr);
    DrawClipFileName(x, y, file);
    EndDrawBounds(frame, true);
    ReportClip(system, track, clipMeasure, measure, callerValue, clip.clipDataKey, frame, marker);
}

}  // namespace

bool ComputeClipBox(int32_t y, int32_t measureX, int16_t measure, int32_t startVdu, int32_t endVdu, int16_t passes,
                    int16_t pass, ClipBox* box)
{
    *box = ClipBox();
    // A measure that no pass plays has no rows to share the room.
    if (passes <= 0)
        return false;
    box->left = measureX + VduToMeasPos(0, measure, startVdu, kNoTrackerSystem, 0, 0);
    box->right = measureX + VduToMeasPos(0, measure, endVdu, kNoTrackerSystem, 0, 0);
    // Each row takes an equal share of the room, its gap included. With 2 passes the height is
    // (252 - 24) / 2 = 114, so row 1 runs from y + 72 down to y - 42 and row 2 starts at y - 54.
    const int32_t height =
        RoundHalfAwayToInt32(double(kClipRowsHeight - kClipRowGap * passes) / double(passes));
    // Vertical values grow upwards: later passes are subtracted to go down, and bottom is less
    // than top.
    box->top = y + kClipRowsTopOffset - (height + kClipRowGap) * (pass - 1);
    box->bottom = box->top - height;
    box->middle = box->bottom + height / 2;
    box->halfHeight = height / 2;
    return true;
}

void DrawAudioTrack(int32_t y, int32_t left, int32_t right, int16_t system, int16_t first, int32_t end,
                    const IMTStaffInfo& info)
{
    StaffSpec oneLine;
    oneLine.record.lineWordLow = 0;
    oneLine.record.lineWordHigh = 1;
    oneLine.DrawStaffLines(left, y, right - left, info.sizePercent);

    const int16_t track = info.inst.inst;
    int16_t measure = 0;
    int16_t incidence = -1;
    // Visits the clips of the whole track, not just those assigned within first to end, because a
    // clip that starts on an earlier system may still sound in this one. The call moves measure
    // and incidence on in place, so the body must leave them alone.
    while (NextAudioClipAssignOfStaff(track, &measure, &incidence)) {
        AudioClipAssign clip;
        if (!clip.Load(track, measure, incidence))
            continue;
        AudioClipData file;
        file.Load(clip.clipDataKey);
        int32_t startMs = -1;
        int32_t endMs = -1;
        // A clip lasts as long as its file. When the time map has no time for its position and
        // pass, both times stay -1, and DrawAudioClip then draws no box for it.
        if (DrawnPlaybackTimeAtMeasPos(MeasPos(measure, clip.position), clip.pass, &startMs))
            endMs = startMs + file.GetLengthMs();
        else
            startMs = -1;
        DrawAudioClip(y, system, track, measure, first, end, 0, clip, file, startMs, endMs, false);
    }
}

// Works in playback time, so a clip that runs through a repeat gets a box in each measure and pass
// it sounds in. With measureOnly set, just the fill and outline are drawn: no name, waveform,
// bounds frame or report. Null startPos or endPos leaves that edge to the time map.
void DrawAudioClip(int32_t y, int16_t system, int16_t track, int16_t clipMeasure, int16_t first, int32_t end,
                   int16_t callerValue, const AudioClipAssign& clip, const AudioClipData& file, int32_t clipStartMs,
                   int32_t clipEndMs, bool measureOnly, const MeasPos* startPos, const MeasPos* endPos)
{
    // Counted in 32 bits: the end after measure 32767 is 32768.
    for (int32_t next = first; next < end; ++next) {
        const auto m = int16_t(next);
        const int32_t duration = MeasureDuration(m);
        const int passes = DrawnPlayCount(MeasPos(m, 0));
        // Stopping short of INT16_MAX keeps the 16-bit counter from overflowing.
        for (int16_t n = 1; n <= passes && n < INT16_MAX; ++n) {
            int32_t t0 = 0;
            int32_t t1 = 0;
            if (!DrawnPlaybackTimeAtMeasPos(MeasPos(m, 0), n, &t0) ||
                !DrawnPlaybackTimeAtMeasPos(MeasPos(m, duration), n, &t1))
                continue;
            // The bounds are half open in opposite ways, so a clip that only touches a barline
            // gets no empty box. With measures at 0 to 2000 and 2000 to 4000 ms, a clip from 500
            // to 2000 starts and ends inside the first; in the second all three tests fail.
            const bool startsInside = clipStartMs >= t0 && clipStartMs < t1;
            const bool endsInside = clipEndMs > t0 && clipEndMs <= t1;
            const bool covers = clipStartMs <= t0 && clipEndMs >= t1;
            if (clipStartMs < 0 || !(startsInside || endsInside || covers))
                continue;
            IMTRACKER tracker;
            if (!TrackerOfMeasure(system, m, &tracker))
                continue;

            // Begin with the whole measure, then pull in only the edges where the clip itself
            // starts or ends. Positions place the box; the times select the stretch of sound drawn
            // in it.
            int32_t startVdu = 0;
            int32_t endVdu = duration;
            int32_t boxStartMs = t0;
            int32_t boxEndMs = t1;
            if (startsInside) {
                startVdu = EdgeVdu(m, duration, clipStartMs, startPos, 0);
                boxStartMs = clipStartMs;
            }
            if (endsInside) {
                endVdu = EdgeVdu(m, duration, clipEndMs, endPos, duration);
                boxEndMs = clipEndMs;
            }
            ClipBox box;
            ComputeClipBox(y, tracker.left, m, startVdu, endVdu, passes, n, &box);

            DrawBounds frame;
            if (!measureOnly)
                frame.Begin(kDrawBoundsAudioClip);
            StObjectMarker marker(kObjectMarkerAudioClip, nullptr);
            COLORREF keptColour = 0;
            GetDrawColor(&keptColour);
            SetDrawColor(GetAudioClipColor(kClipFill));
            DrawPageRectangle(box.left, box.top, box.right, box.bottom, 0, true, 0);

            // A later box has t0 past the clip's start, so the name is not repeated there. It has
            // its own frame and report, inside those of the box.
            if (clipStartMs >= t0 && !measureOnly)
                DrawReportedName(box.left, box.top, system, track, clipMeasure, m, callerValue, clip, file);

            EPEN keptPen;
            keptPen.SaveCurrent();
            SetDrawPen(1, -1, 0, 0, 0);
            SetDrawColor(GetAudioClipColor(kClipOutline));
            // The upright edges mark the clip's real ends only, so a clip over several measures
            // reads as one band, open at the barlines between.
            if (startsInside)
                DrawPageLine(box.left, box.top, box.left, box.bottom);
            DrawPageLine(box.left, box.top, box.right, box.top);
            DrawPageLine(box.left, box.bottom, box.right, box.bottom);
            if (endsInside)
                DrawPageLine(box.right, box.top, box.right, box.bottom);

            AudioEngine* engine = GetAudioEngineState();
            // With no engine the box stays without a waveform, as it does for a channel count
            // other than 1 or 2.
            if (engine && !measureOnly) {
                const int32_t channels = engine->GetChannelCount(clip.clipDataKey);
                if (channels == 2)
                    DrawPageLine(box.left, box.middle, box.right, box.middle);
                SetDrawColor(GetAudioClipColor(kClipWave));
                // How far into the clip this box begins: for a clip started at 500 ms and a box
                // from 2000 to 4000, the offset is 1500 and the length 2000.
                const int32_t offset = boxStartMs - clipStartMs;
                const int32_t length = boxEndMs - boxStartMs;
                if (channels == 1) {
                    DrawClipWaveform(box.left, box.right, box.middle, box.halfHeight, engine, clip.clipDataKey, 0,
                                     offset, length);
                } else if (channels == 2) {
                    // Two channels split the box at its middle line, channel 0 above. With a half
                    // height of 120 they are centred 60 above and 60 below the middle, each
                    // reaching 60 either way.
                    const int32_t quarter = box.halfHeight / 2;
                    DrawClipWaveform(box.left, box.right, box.middle + quarter, quarter, engine, clip.clipDataKey, 0,
                                     offset, length);
                    DrawClipWaveform(box.left, box.right, box.middle - quarter, quarter, engine, clip.clipDataKey, 1,
                                     offset, length);
                }
            }
            keptPen.RestoreCurrent();
            SetDrawColor(keptColour);
            if (!measureOnly) {
                EndDrawBounds(frame, true);
                ReportClip(system, track, clipMeasure, m, callerValue, clip.clipDataKey, frame, marker);
            }
        }

        // A clip on a pass this measure lacks: only its name, below the last row.
        if (m == clipMeasure && clip.pass > passes && passes > 0) {
            IMTRACKER tracker;
            if (!TrackerOfMeasure(system, m, &tracker))
                continue;
            ClipBox box;
            // One row past the last: with 1 pass the top is y + 72 - 252 = y - 180, 12 below the
            // row that ends at y - 168. Only left and top are read, so the end position of 0 has
            // no effect.
            ComputeClipBox(y, tracker.left, m, clip.position, 0, passes, int16_t(passes + 1), &box);
            if (!measureOnly)
                DrawReportedName(box.left, box.top, system, track, clipMeasure, m, callerValue, clip, file);
        }
    }
}

void DrawClipWaveform(int32_t left, int32_t right, int32_t middle, int32_t halfHeight, AudioEngine* engine,
                      int32_t fileId, int32_t channel, int32_t offsetMs, int32_t durationMs)
{
    // An empty or reversed box has no columns to fill.
    if (right <= left || !engine)
        return;
    POINT pageLeft{left, middle};
    POINT pageRight{right, middle};
    POINT deviceLeft{};
    POINT deviceRight{};
    GlobalGState.PagePointToDev(pageLeft, deviceLeft);
    GlobalGState.PagePointToDev(pageRight, deviceRight);
    // One line is drawn per device column, so the engine is asked for that many values; a box
    // narrower than one column gets nothing.
    const int32_t width = deviceRight.x - deviceLeft.x;
    if (width <= 0)
        return;
    SampleBuffer peaks;
    SampleBuffer troughs;
    SampleBuffer levels;
    const bool filled = engine->GetPeakBuffers(fileId, channel, offsetMs, durationMs, width, &peaks, &troughs, &levels);
    DrawPageLine(left, middle, right, middle);
    // The centre line is already drawn, so a clip whose peaks can't be had shows as a flat line.
    // The counts are checked because the loop below indexes both buffers up to width.
    if (!filled || peaks.GetCount() < width || levels.GetCount() < width)
        return;
    COLORREF waveColour = 0;
    GetDrawColor(&waveColour);
    const int32_t outerThird = halfHeight * 2 / 3;
    for (int32_t i = 0; i < width; ++i) {
        POINT device{deviceLeft.x + i, deviceLeft.y};
        POINT page{};
        GlobalGState.DevPointToPage(device, page);
        const int32_t x = page.x;
        const float peak = peaks[i];
        // A clipped column fills the full height, then its outer third is overdrawn in the clipped
        // colour on the side of the peak's sign. For a half height of 120 that is 120 to 80 from
        // the middle.
        if (peak > 1.0f || peak < -1.0f) {
            const int32_t sign = peak > 1.0f ? 1 : -1;
            DrawPageLine(x, middle + halfHeight, x, middle - halfHeight);
            SetDrawColor(kClippedSampleColour);
            DrawPageLine(x, middle + sign * halfHeight, x, middle + sign * outerThird);
            SetDrawColor(waveColour);
        } else {
            // The cast drops the fraction: level 0.5 of a half height of 57 gives 28.
            const int32_t a = int32_t(levels[i] * float(halfHeight));
            DrawPageLine(x, middle + a, x, middle - a);
        }
    }
}

void DrawClipFileName(int32_t x, int32_t y, const AudioClipData& file)
{
    std::string name;
    bool exists = true;
    VELMARFILE clipFile;
    // If the file reference can't be resolved, the name stays empty and exists stays true.
    if (GetDocumentList().LoadGraphic(file.data.fileRef, &clipFile) && clipFile.GetPath()) {
        name = FindFileNamePart(clipFile.GetPath());
        exists = FileExists(clipFile.GetPath());
    }
    FONTSPEC kept = GlobalGState.GetCurrentContext()->fontState.font;
    FONTSPEC font{DefaultFonts[0].fontId, kClipNameSize, uint16_t(exists ? kClipNameEffects : 0)};
    SetDrawFont(font);
    COLORREF keptColour = 0;
    GetDrawColor(&keptColour);
    SetDrawColor(GetAudioClipColor(kClipName));
    DrawPageText(x, y, name);
    SetDrawColor(keptColour);
    SetDrawFont(kept);
}
