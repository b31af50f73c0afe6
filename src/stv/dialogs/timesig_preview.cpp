/*
 * Draws a small engraved measure for a time signature and changes that signature when a scroll bar
 * moves. The window procedure works through the TIMESIG pointer it gets as data: a step message
 * goes to one of the two step functions, and only a real change moves the thumb and repaints.
 * Painting builds a temporary frame of notes from the signature's beats, lays it out in the width
 * left after clef and signature, and draws it through the global graphics state. That state is
 * shared with other drawing, so the painter saves the displacement, Y base and measure origin and
 * puts them back at the end.
 */
#include "stv/dialogs/timesig_preview.h"

#include <algorithm>
#include <climits>

#include "velmar/entry/entry_reduction.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/records/duration_dots.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/cursor_staff_pos.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/draw_clef.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/view/view_position.h"
#include "win32/winuser.h"

namespace {

// The staff's middle line sits 48 VVPU below its top (lines 24 apart).
constexpr int32_t kPreviewHalfStaff = 48;
constexpr int32_t kPreviewLineSpacing = 24;
constexpr int32_t kPreviewClefInset = 2;  // device units from the left edge
constexpr int16_t kPreviewNoteDisplacement = 2;
constexpr uint32_t kPreviewNoteId = 1u << 16;
constexpr int16_t kPreviewPositionByTime = 1;
constexpr uint16_t kPreviewDrawFlags = 0x2010;

// The scroll codes of the two bars.
enum : int32_t {
    kScrollLineLeft = 0,
    kScrollLineRight = 1,
    kScrollPageLeft = 2,
    kScrollPageRight = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
};

// Arrow and page clicks count alike, so a click in the bar's shaft also moves the value by a
// single step.
bool StepsLeft(int32_t code)
{
    return code == kScrollLineLeft || code == kScrollPageLeft;
}

bool StepsRight(int32_t code)
{
    return code == kScrollLineRight || code == kScrollPageRight;
}

// Both the dragging code and the final release code are followed, so the preview changes while the
// thumb is still held.
bool FollowsThumb(int32_t code)
{
    return code == kScrollThumbPosition || code == kScrollThumbTrack;
}

// One note entry of the preview measure.
void AddPreviewEntry(TGRAF& frame, int32_t index, int32_t elapsed, int32_t duration, bool beamBreak, bool tied)
{
    TENTRY* entry = frame.GetEntry(index);
    // An index without an entry is skipped, leaving the other entries of the frame as they are.
    if (!entry)
        return;
    entry->elapsed = elapsed;
    entry->actualDuration = duration;
    // The notated duration is a 16-bit field, so the value is limited to 0 to 32767 before it is
    // narrowed; a duration of 40000 is stored as 32767 here while actualDuration keeps 40000.
    entry->notatedDuration = int16_t(std::clamp<int32_t>(duration, 0, SHRT_MAX));
    entry->flags = kEntryValid | kEntryIsNote | (beamBreak ? kEntryBeamBreak : 0u);
    entry->SetNoteCount(1);
    entry->notes[0].noteWord = kNoteInUse | kPreviewNoteId | (tied ? uint32_t(kNoteTieStart) : 0u);
    SetPitchWordFromMidiKey(&entry->notes[0], kPreviewNoteDisplacement, 0, false, nullptr);
}

// One note per beat, one per part of a divided beat with the parts tied.
void BuildPreviewFrame(TGRAF& frame, const TIMESIG& timeSig)
{
    // Beats are appended in order, each starting at the offset the signature gives for it, so
    // entries come out in ascending time as long as those offsets ascend.
    for (int32_t b = 0; b < timeSig.GetBeatCount(); ++b) {
        const int32_t start = timeSig.GetVduOfBeat(b);
        // A part count of 0 or less is raised to 1, so a beat yields at least one note.
        const int32_t parts = std::max<int32_t>(1, timeSig.GetBeatPartCount(b));
        const int32_t first = frame.InsertEntries(parts);
        // A negative index means that no entries were inserted; the frame then keeps the beats
        // built so far and the measure is drawn shorter.
        if (first < 0)
            return;
        if (parts == 1) {
            AddPreviewEntry(frame, first, start, timeSig.GetBeatDuration(b), true, false);
            continue;
        }
        for (int32_t p = 0; p < parts; ++p) {
            // The offset of part p's start in the beat is where the first p
            // parts end.
            const int32_t from = timeSig.GetBeatPartDuration(b, p, parts);
            // Taking the length as the difference of two boundaries makes each part end exactly
            // where the next begins, with no rounding gap. Boundaries 0, 1024 and 1536 give parts
            // of 1024 and 512.
            const int32_t to = timeSig.GetBeatPartDuration(b, p + 1, parts);
            const int32_t elapsed = start + from;
            // The beam breaks only where the part's offset is itself the start of a beat: the
            // offset is mapped to its beat and that beat's start is compared with it.
            const bool beatStart = timeSig.GetVduOfBeat(timeSig.GetBeatAtVdu(elapsed)) == elapsed;
            // The last part starts no tie, so three parts carry two ties and the chain stays
            // inside its beat.
            AddPreviewEntry(frame, first + p, elapsed, to - from, beatStart, p < parts - 1);
        }
    }
}

}  // namespace

// Each two positions down halve the base value, and even positions add half of it as a dot.
// Position 7 gives shift 2 and 1024; position 8 gives shift 2 as well, so 1024 + 512 = 1536.
// Positions outside the ladder end at its limits: 12 would give 6144 and answers 4096, 0 would
// give 96 and answers 128.
int32_t ScrollPosToDuration(int32_t position)
{
    const int32_t shift = std::clamp((12 - position) / 2, 0, 30);
    int32_t duration = kLongestLadderDuration >> shift;
    if (position % 2 == 0)
        duration += duration / 2;
    if (duration >= kLongestLadderDuration)
        duration = kLongestLadderDuration;
    if (duration <= kShortestLadderDuration)
        duration = kShortestLadderDuration;
    return duration;
}

// Halves the longest value until it is no longer above the duration, moving two positions each
// time, then adds one if a remainder is left. For 1536 the power goes 4096, 2048, 1024 while n
// goes 10, 8, 6; the remainder makes it 7 and the answer is 8. Any remainder counts as a dot, so a
// value off the ladder answers the dotted position above its power of two.
int32_t DurationToScrollPos(int32_t duration)
{
    // A duration of 0 or less (a hostile composite beat) would halve the
    // power below it for ever.
    if (duration <= 0)
        return kFirstLadderPosition;
    int32_t n = 10;
    int32_t b = kLongestLadderDuration;
    while (b > duration) {
        n -= 2;
        b /= 2;
    }
    if (duration > b)
        ++n;
    // A duration above the longest value answers the position past the
    // ladder's end; the bar, whose range ends at the ladder, keeps its thumb
    // at the end.
    return std::max(n, 0) + 1;
}

// The arrows stop at the limits, and a step that leaves the count as it was answers false, which
// spares the caller a repaint. ApplyAbbreviation takes no argument and so must run after the new
// count is stored.
bool StepTimeSigBeats(TIMESIG* timeSig, int32_t scrollCode, int32_t thumbPosition)
{
    if (!timeSig)
        return false;
    const int16_t n = timeSig->beats;
    int16_t next = n;
    if (StepsLeft(scrollCode) && n > kFewestPreviewBeats)
        next = int16_t(n - 1);
    else if (StepsRight(scrollCode) && n < kMostPreviewBeats)
        next = int16_t(n + 1);
    else if (FollowsThumb(scrollCode) && thumbPosition != n)
        next = int16_t(thumbPosition);
    if (next == n)
        return false;
    timeSig->beats = next;
    timeSig->ApplyAbbreviation();
    return true;
}

// Moves between neighbouring plain and dotted values by arithmetic instead of by position. From
// 1024, left gives 1024 / 4 * 3 = 768 and right gives 1024 / 2 * 3 = 1536; from the dotted 1536,
// left gives 1024 and right gives 2048. Dividing first loses nothing for ladder values.
bool StepTimeSigBeatDuration(TIMESIG* timeSig, int32_t scrollCode, int32_t thumbPosition)
{
    if (!timeSig)
        return false;
    const int32_t d = timeSig->beatDuration;
    int32_t next = d;
    const bool dotted = CountDurationDots(d) != 0;
    if (StepsLeft(scrollCode) && d > kShortestLadderDuration)
        next = dotted ? d / 3 * 2 : d / 4 * 3;
    else if (StepsRight(scrollCode) && d <= kLongestLadderDuration - 1)
        next = dotted ? d / 3 * 4 : d / 2 * 3;
    else if (FollowsThumb(scrollCode) && ScrollPosToDuration(thumbPosition) != d)
        next = ScrollPosToDuration(thumbPosition);
    if (next == d)
        return false;
    timeSig->beatDuration = int16_t(next);
    timeSig->ApplyAbbreviation();
    return true;
}

void PaintTimeSigPreview(HDC dc, const RECT& client, const TIMESIG& original)
{
    GState& gs = GlobalGState;
    const TIMESIG timeSig = original;
    const int32_t keptX = gs.GetHardDisplacementX();
    const int32_t keptY = gs.GetHardDisplacementY();
    const int32_t keptBase = gs.GetDeviceYBase();
    // If output cannot begin, nothing has been changed yet, so there is nothing to restore.
    if (!gs.BeginOutputToDC(dc, 100.0f, kOutputScreen, false))
        return;
    gs.SetHardDisplacement(0, 0);
    gs.SetDeviceYBase(0);
    const int32_t keptOrigin = gs.measureOrigin;
    gs.measureOrigin = 0;
    gs.ReleaseContextDC();
    gs.SetScale(100.0f, true, true);
    gs.SetFontScaling(100.0f, true);
    SetDrawFontOfKind(0);

    // The staff's middle line at the control's vertical centre.
    const int32_t deviceTop = client.top + client.bottom / 2 - gs.VvpuToDevY(kPreviewHalfStaff);
    // With the Y base set to 0 above, this converts the negated device position, because device
    // coordinates grow downward and the staff's do not.
    const int32_t top = gs.DevToVvpuY(gs.GetDeviceYBase() - deviceTop);
    DrawStaffSegment(top, gs.DevToVvpuX(client.left), gs.DevToVvpuX(client.right));

    const MeasSpacingOpts& spacing = GetMeasSpacingOpts();
    const StaffSpec plainStaff = StaffSpec::ForSlotKind(0);
    // From here x is a running position: each drawing call answers where its symbol ended, and the
    // spacing option is added before the next one starts.
    int32_t x = gs.DevToVvpuX(client.left + kPreviewClefInset) + spacing.ClefSpace1;
    x = DrawClef(0, 0, 0, 0, -1, x, top, 100, true, &plainStaff) + spacing.ClefSpace2;
    x = timeSig.Draw(0, 0, false, x, top, false, 100, kPreviewLineSpacing, -1, nullptr) + spacing.GetFrontSpace();
    SetDrawFontOfKind(0);

    TGRAF frame;
    BuildPreviewFrame(frame, timeSig);
    // What is left between the signature and the right edge; when it is 0 or negative, the staff,
    // clef and signature are drawn without notes.
    const int32_t width = gs.DevToVvpuX(client.right - gs.VvpuToDevX(x));
    if (width > 0 && frame.GetEntryCount() > 0) {
        // The horizontal positions come first, then the staff's font and settings, then the
        // layouts and widths; the frame is handed to the drawing context only after all of them.
        frame.PositionEntries(width, width, timeSig, false, kPreviewPositionByTime, 0, INT32_MAX, INT32_MAX, true);
        SetCursorStaffVPos(top);
        const KeySpec key(0);
        ViewPosition position;
        position.Clear();
        frame.ApplyStaffFontInRange(plainStaff, 0, INT32_MAX);
        frame.ApplyStaffSpecToEntries(0, plainStaff, top, 0, INT32_MAX);
        frame.CalcEntryLayouts(0, 0, 0, 0, plainStaff, &key, top, 0, INT32_MAX);
        frame.CalcEntryWidths(&key);
        // The entries are placed from the end of the signature.
        gs.measureOrigin = x;
        EntryDrawCtx draw;
        draw.currentLayer = 0;
        draw.frames[0] = frame;
        draw.DrawFrame(kPreviewDrawFlags, position, timeSig, key, nullptr);
    }
    gs.EndOutput();
    gs.measureOrigin = keptOrigin;
    gs.SetHardDisplacement(keptX, keptY);
    gs.SetDeviceYBase(keptBase);
}

INT_PTR TimeSigPreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    auto* timeSig = static_cast<TIMESIG*>(data);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        if (dc && timeSig) {
            RECT client{};
            GetClientRect(window, &client);
            PaintTimeSigPreview(dc, client, *timeSig);
        }
        // EndPaint must answer BeginPaint even when there is no signature to draw, or Windows
        // would keep asking for the paint.
        EndPaint(window, &paint);
        ValidateRect(window, nullptr);
        return 0;
    }
    case kStepTimeSigBeatsMessage:
    case kStepTimeSigBeatDurationMessage: {
        // The bar is looked up again by its control id in the preview's parent, so the preview has
        // to be a direct child of the dialog that holds the bars.
        HWND bar = GetDlgItem(GetParent(window), GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
        const int32_t code = LOWORD(wParam);
        const int32_t thumb = HIWORD(wParam);
        if (message == kStepTimeSigBeatsMessage) {
            if (StepTimeSigBeats(timeSig, code, thumb)) {
                // A scroll bar control does not move its own thumb, so the new value is written
                // back to it, also after a drag.
                SetScrollPos(bar, SB_CTL, timeSig->beats, TRUE);
                RedrawWindowNow(window, true);
            }
        } else if (StepTimeSigBeatDuration(timeSig, code, thumb)) {
            SetScrollPos(bar, SB_CTL, DurationToScrollPos(timeSig->beatDuration), TRUE);
            RedrawWindowNow(window, true);
        }
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// The control edits through this pointer, so the signature must outlive the control.
HWND CreateTimeSigPreview(HWND dialog, int item, TIMESIG* timeSig)
{
    return CreateDispControl(dialog, item, TimeSigPreviewProc, timeSig);
}
