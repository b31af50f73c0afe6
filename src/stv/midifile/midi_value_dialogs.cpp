/*
 * Runs the modal dialogs in which the user sets the numbers for an edit of MIDI data. The
 * MidiEditSpec dialogs share one runner: it picks the template for the data view, lets a dialog
 * procedure change a copy of the settings, and stores the copy with its operation code after OK.
 * The procedures follow one pattern, filling the controls on WM_INITDIALOG, leaving early on
 * Cancel and reading the controls back on IDOK. The dialogs for copy count, note data, continuous
 * data and patch also work on a local struct, so a cancelled dialog leaves the caller's values as
 * they were.
 */
#include "stv/midifile/midi_value_dialogs.h"

#include <algorithm>
#include <cstdlib>

#include "stv/dialogs/midi_listen_dialog.h"
#include "stv/midifile/dialog_int_field.h"
#include "stv/midifile/midi_edit.h"
#include "stv/mixer/midi_patch_group.h"
#include "stv/midifile/midi_edit_notes.h"
#include "stv/ui/note_name_fields.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/measure_position.h"
#include "win32/winuser.h"

namespace {

// The template of an operation for each view, 0 where the view has none:
// tempo, durations, continuous data, velocity.
struct Templates {
    int tempo, durations, continuous, velocity;
    int For(uint32_t view) const
    {
        switch (view) {
        case kMidiViewTempo:
            return tempo;
        case kMidiViewDurations:
            return durations;
        case kMidiViewContinuous:
            return continuous;
        case kMidiViewVelocity:
            return velocity;
        default:
            // Zero stands for "no dialog"; RunValueDialog tests for it before it opens anything.
            return 0;
        }
    }
};
// The initialisers of this table and those below follow the member order tempo, durations,
// continuous, velocity. Swapping two of them would open the template of another view, whose
// controls the procedure would then fill by the wrong rules.
constexpr Templates kSetTemplates{57075, 57366, 57364, 57365};
constexpr Templates kRampTemplates{57074, 57363, 57361, 57362};
constexpr Templates kScaleTemplates{57073, 57358, 57356, 57357};
constexpr Templates kAddTemplates{57071, 57349, 57347, 57348};
constexpr Templates kLimitTemplates{57072, 57355, 57353, 57354};
// Accents, like the random amounts below, exist for durations and velocity alone. The zeros make
// the run fail for tempo and continuous data without showing a dialog.
constexpr Templates kAccentTemplates{0, 57351, 0, 57350};
constexpr Templates kRandomTemplates{0, 57360, 0, 57359};

// Handed to the dialog procedures as user data. The view decides which fields of the spec a
// procedure reads and writes, because the views share first, second, step and selector.
struct ValueDialog {
    MidiEditSpec spec;  // the copy the dialog edits
    uint32_t view = 0;
    bool Tempo() const { return view == kMidiViewTempo; }
    bool Durations() const { return view == kMidiViewDurations; }
    bool Continuous() const { return view == kMidiViewContinuous; }
    bool Velocity() const { return view == kMidiViewVelocity; }
    // In the continuous view the selector holds a status byte, while in the durations view the
    // same field holds start and stop bits. The view must therefore be tested along with the value
    // 0xE0.
    bool Wheel() const { return Continuous() && spec.selector == 0xE0; }
};

// Takes 32 bits so that the clamp comes before the narrowing: -5 becomes 0, and 300 becomes
// kMidiDataMax.
int16_t LimitVelocity(int32_t value)
{
    return int16_t(std::clamp(value, 0, kMidiDataMax));
}

bool Checked(HWND dialog, int item)
{
    // A button in the indeterminate state counts as not checked.
    return IsDlgButtonChecked(dialog, item) == BST_CHECKED;
}

void Check(HWND dialog, int item, bool on)
{
    CheckDlgButton(dialog, item, on ? BST_CHECKED : BST_UNCHECKED);
}

// Wheel positions live in the same signed 16-bit fields as other values, so they are cast to
// uint16_t for display and back again here.
int16_t ReadWheel(HWND dialog, int item)
{
    return int16_t(GetDlgItemPitchWheel(dialog, item));
}

// Runs one template on a copy of the edit settings; the copy goes back on OK.
bool RunValueDialog(MidiEditSpec& spec, HWND parent, uint32_t view, const Templates& templates,
                    DialogCallback callback, MidiEditOp op)
{
    const int id = templates.For(view);
    // A view without a template gives the same result as Cancel, and the caller's spec stays
    // untouched.
    if (id == 0)
        return false;
    // The struct lives on this stack frame, which works because the dialog has ended by the time
    // RunDialogBoxBool returns.
    ValueDialog data;
    data.spec = spec;
    data.spec.viewKind = view;
    data.view = view;
    if (!RunDialogBoxBool(id, callback, parent, &data, nullptr))
        return false;
    // The operation is set after OK only, so a cancelled dialog cannot leave a new operation
    // paired with old values.
    data.spec.op = op;
    spec = data.spec;
    return true;
}

// The procedures call this after their WM_INITDIALOG branch and before they look at IDOK. True
// means the dialog has been ended with 0 and the message needs no more work.
bool EndOnCancel(HWND dialog, UINT message, WPARAM wParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialogBool(dialog, 0);
        return true;
    }
    return false;
}

// Item 10 holds the value as a wheel position, a percentage or a plain number, by view. Durations
// add a second value in item 20 and two check boxes that say which of start and stop take part.
INT_PTR SetProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    ValueDialog& d = *static_cast<ValueDialog*>(userData);
    MidiEditSpec& s = d.spec;
    if (message == WM_INITDIALOG) {
        // The first value is shared between views, so a number left from another kind of data may
        // lie outside the velocity range. It is clamped before it is shown.
        if (d.Velocity())
            s.first = LimitVelocity(s.first);
        if (d.Wheel()) {
            s.first = int16_t(std::clamp<int32_t>(s.first, 0, kMidiWheelMax));
            SetDlgItemPitchWheel(dialog, 10, uint16_t(s.first));
        } else if (d.Tempo()) {
            SetDlgItemPercent(dialog, 10, s.tempoFirst);
        } else {
            SetDlgItemShort(dialog, 10, s.first);
        }
        if (d.Durations()) {
            SetDlgItemShort(dialog, 20, s.second);
            Check(dialog, 30, s.selector & kMidiSelectStart);
            Check(dialog, 40, s.selector & kMidiSelectStop);
        }
        return 1;
    }
    if (EndOnCancel(dialog, message, wParam))
        return 1;
    if (message != WM_COMMAND || LOWORD(wParam) != IDOK)
        return 0;
    if (d.Wheel())
        s.first = ReadWheel(dialog, 10);
    else if (d.Tempo())
        s.tempoFirst = GetDlgItemPercent(dialog, 10);
    else
        s.first = GetDlgItemShort(dialog, 10);
    // The typed number is clamped again, since the field accepts numbers beyond the velocity
    // range.
    if (d.Velocity())
        s.first = LimitVelocity(s.first);
    if (d.Durations()) {
        s.second = GetDlgItemShort(dialog, 20);
        // The selector is rebuilt from the two boxes, and with neither checked it becomes 0. Other
        // views skip this step, which keeps the continuous view's status byte intact.
        s.selector = int16_t((Checked(dialog, 30) ? kMidiSelectStart : 0) | (Checked(dialog, 40) ? kMidiSelectStop : 0));
    }
    EndDialogBool(dialog, 1);
    return 1;
}

// The format depends on the view and the mode. Wheel data uses the wheel format in mode 0 and
// plain numbers in mode 1; tempo uses percentages in mode 0 and two-decimal numbers in mode 1.
void ShowRampEnds(HWND dialog, const ValueDialog& d)
{
    const MidiEditSpec& s = d.spec;
    if (d.Wheel() && s.mode == 0) {
        SetDlgItemPitchWheel(dialog, 10, uint16_t(s.first));
        SetDlgItemPitchWheel(dialog, 20, uint16_t(s.second));
    } else if (!d.Tempo()) {
        SetDlgItemShort(dialog, 10, s.first);
        SetDlgItemShort(dialog, 20, s.second);
    } else if (s.mode == 1) {
        // Tempo values are stored in hundredths, so 12050 is shown as 120.50.
        SetDlgItemDouble(dialog, 10, s.tempoFirst / 100.0, 2);
        SetDlgItemDouble(dialog, 20, s.tempoSecond / 100.0, 2);
    } else {
        SetDlgItemPercent(dialog, 10, s.tempoFirst);
        SetDlgItemPercent(dialog, 20, s.tempoSecond);
    }
}

// Picks the format by the same tests as ShowRampEnds. It relies on the mode in the spec, so
// RampProc must store the chosen mode before calling it.
void ReadRampEnds(HWND dialog, ValueDialog& d)
{
    MidiEditSpec& s = d.spec;
    if (d.Wheel() && s.mode == 0) {
        s.first = ReadWheel(dialog, 10);
        s.second = ReadWheel(dialog, 20);
    } else if (!d.Tempo()) {
        s.first = GetDlgItemShort(dialog, 10);
        s.second = GetDlgItemShort(dialog, 20);
    } else if (s.mode == 1) {
        // Back to hundredths: a typed 120.5 is stored as 12050.
        s.tempoFirst = RoundHundredths(float(GetDlgItemDouble(dialog, 10)));
        s.tempoSecond = RoundHundredths(float(GetDlgItemDouble(dialog, 20)));
    } else {
        s.tempoFirst = GetDlgItemPercent(dialog, 10);
        s.tempoSecond = GetDlgItemPercent(dialog, 20);
    }
}

// Buttons 40 and 50 choose mode 0 or 1, except for durations, where they choose whether the ramp
// applies to starts or stops. Item 30 is the step size that tempo and continuous data use in mode
// 0.
INT_PTR RampProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    ValueDialog& d = *static_cast<ValueDialog*>(userData);
    MidiEditSpec& s = d.spec;
    if (message == WM_INITDIALOG) {
        ShowRampEnds(dialog, d);
        if (d.Durations()) {
            // Only the start bit is tested, so a selector with both bits set shows button 40, and
            // OK then reduces it to the start bit alone.
            CheckRadioButton(dialog, 40, 50, (s.selector & kMidiSelectStart) ? 40 : 50);
        } else {
            CheckRadioButton(dialog, 40, 50, s.mode == 0 ? 40 : 50);
        }
        if (d.Tempo()) {
            // A step of 0 would never move from one value to the next, so an unset step begins at
            // 100 for tempo and at 1 for continuous data.
            if (s.tempoStep == 0)
                s.tempoStep = 100;
            SetDlgItemPercent(dialog, 30, s.tempoStep);
        } else if (d.Continuous()) {
            if (s.step == 0)
                s.step = 1;
            SetDlgItemShort(dialog, 30, s.step);
        }
        if (d.Tempo() || d.Continuous())
            EnableWindow(GetDlgItem(dialog, 30), s.mode == 0);
        return 1;
    }
    if (EndOnCancel(dialog, message, wParam))
        return 1;
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    if (id == 40 || id == 50) {
        CheckRadioButton(dialog, 40, 50, id);
        // The step field follows the buttons here by the same rule as at the start: enabled for
        // mode 0, greyed for mode 1.
        EnableWindow(GetDlgItem(dialog, 30), id == 40);
        return 1;
    }
    if (id != IDOK)
        return 0;
    const bool first = Checked(dialog, 40);
    // This has to precede ReadRampEnds, which reads the end values according to the mode.
    // Durations leave the mode alone, since there the buttons set the selector.
    if (!d.Durations())
        s.mode = first ? 0 : 1;
    ReadRampEnds(dialog, d);
    if (d.Durations())
        s.selector = first ? kMidiSelectStart : kMidiSelectStop;
    if (d.Tempo()) {
        // The sign typed by the user is dropped, and the direction of the ramp supplies it. A
        // typed 200 becomes -200 for a ramp from 12000 down to 9000, and stays 200 for one going
        // up.
        int32_t step = std::abs(GetDlgItemPercent(dialog, 30));
        if (step == 0)
            step = 100;
        s.tempoStep = s.tempoSecond < s.tempoFirst ? -step : step;
    }
    if (d.Continuous()) {
        int32_t step = std::abs(int32_t(GetDlgItemShort(dialog, 30)));
        if (step == 0)
            step = 1;
        // As for tempo, the step points from the first value to the second: 100 to 20 with a typed
        // 5 gives -5. Equal ends keep it positive.
        s.step = int16_t(s.second < s.first ? -step : step);
    }
    EndDialogBool(dialog, 1);
    return 1;
}

// The field starts at 100 percent on every run instead of showing the previous percentage, so an
// immediate OK asks for no change.
INT_PTR ScaleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    ValueDialog& d = *static_cast<ValueDialog*>(userData);
    if (message == WM_INITDIALOG) {
        if (d.Tempo())
            SetDlgItemDouble(dialog, 10, 100.0, 2);
        else
            SetDlgItemShort(dialog, 10, 100);
        return 1;
    }
    if (EndOnCancel(dialog, message, wParam))
        return 1;
    if (message != WM_COMMAND || LOWORD(wParam) != IDOK)
        return 0;
    // Both branches give hundredths of a percent: a tempo entry of 150.25 becomes 15025, and a
    // whole-number entry of 150 becomes 15000.
    d.spec.percentage = d.Tempo() ? RoundHundredths(float(GetDlgItemDouble(dialog, 10)))
                                  : int32_t(GetDlgItemShort(dialog, 10)) * 100;
    EndDialogBool(dialog, 1);
    return 1;
}

// Shares the first value with the other dialogs, so an amount entered there appears here as the
// starting value. The start and stop boxes are items 20 and 30 here, not 30 and 40 as in SetProc.
INT_PTR AddProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    ValueDialog& d = *static_cast<ValueDialog*>(userData);
    MidiEditSpec& s = d.spec;
    if (message == WM_INITDIALOG) {
        if (d.Tempo())
            SetDlgItemPercent(dialog, 10, s.tempoFirst);
        else
            SetDlgItemShort(dialog, 10, s.first);
        if (d.Durations()) {
            Check(dialog, 20, s.selector & kMidiSelectStart);
            Check(dialog, 30, s.selector & kMidiSelectStop);
        }
        return 1;
    }
    if (EndOnCancel(dialog, message, wParam))
        return 1;
    if (message != WM_COMMAND || LOWORD(wParam) != IDOK)
        return 0;
    if (d.Tempo())
        s.tempoFirst = GetDlgItemPercent(dialog, 10);
    else
        s.first = GetDlgItemShort(dialog, 10);
    if (d.Durations())
        s.selector = int16_t((Checked(dialog, 20) ? kMidiSelectStart : 0) | (Checked(dialog, 30) ? kMidiSelectStop : 0));
    EndDialogBool(dialog, 1);
    return 1;
}

// Items 10 and 20 are the two bounds. Tempo bounds are shown as two-decimal numbers held in
// hundredths, not as the percentages that SetProc and AddProc use.
INT_PTR LimitProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    ValueDialog& d = *static_cast<ValueDialog*>(userData);
    MidiEditSpec& s = d.spec;
    if (message == WM_INITDIALOG) {
        if (d.Wheel()) {
            SetDlgItemPitchWheel(dialog, 10, uint16_t(s.first));
            SetDlgItemPitchWheel(dialog, 20, uint16_t(s.second));
        } else if (d.Tempo()) {
            SetDlgItemDouble(dialog, 10, s.tempoFirst / 100.0, 2);
            SetDlgItemDouble(dialog, 20, s.tempoSecond / 100.0, 2);
        } else {
            SetDlgItemShort(dialog, 10, s.first);
            SetDlgItemShort(dialog, 20, s.second);
        }
        return 1;
    }
    if (EndOnCancel(dialog, message, wParam))
        return 1;
    if (message != WM_COMMAND || LOWORD(wParam) != IDOK)
        return 0;
    if (d.Wheel()) {
        s.first = ReadWheel(dialog, 10);
        s.second = ReadWheel(dialog, 20);
    } else if (d.Tempo()) {
        s.tempoFirst = RoundHundredths(float(GetDlgItemDouble(dialog, 10)));
        s.tempoSecond = RoundHundredths(float(GetDlgItemDouble(dialog, 20)));
    } else {
        s.first = GetDlgItemShort(dialog, 10);
        s.second = GetDlgItemShort(dialog, 20);
    }
    EndDialogBool(dialog, 1);
    return 1;
}

// Three amounts are edited: for the first beat, for the other beats and for parts of a beat. The
// third one borrows the step field of the spec.
INT_PTR AccentProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    ValueDialog& d = *static_cast<ValueDialog*>(userData);
    MidiEditSpec& s = d.spec;
    if (message == WM_INITDIALOG) {
        SetDlgItemShort(dialog, 10, s.first);
        SetDlgItemShort(dialog, 20, s.second);
        SetDlgItemShort(dialog, 30, s.step);
        CheckRadioButton(dialog, 40, 50, s.mode == 0 ? 40 : 50);
        return 1;
    }
    if (EndOnCancel(dialog, message, wParam))
        return 1;
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    if (id == 40 || id == 50) {
        CheckRadioButton(dialog, 40, 50, id);
        return 1;
    }
    if (id != IDOK)
        return 0;
    s.first = GetDlgItemShort(dialog, 10);
    s.second = GetDlgItemShort(dialog, 20);
    s.step = GetDlgItemShort(dialog, 30);
    // The three class bits are cleared and then set again from the amounts, while the other
    // selector bits survive. Amounts of 20, 0 and -10 select the first beat and the beat parts but
    // not the other beats.
    int16_t selector = int16_t(s.selector & ~(kMidiClassFirstBeat | kMidiClassOtherBeat | kMidiClassBeatPart));
    if (s.first != 0)
        selector |= kMidiClassFirstBeat;
    if (s.second != 0)
        selector |= kMidiClassOtherBeat;
    if (s.step != 0)
        selector |= kMidiClassBeatPart;
    s.selector = selector;
    s.mode = Checked(dialog, 40) ? 0 : 1;
    EndDialogBool(dialog, 1);
    return 1;
}

// Velocity has one amount. Durations have one for the start and one for the stop, and the selector
// follows from which of them are not zero.
INT_PTR RandomProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    ValueDialog& d = *static_cast<ValueDialog*>(userData);
    MidiEditSpec& s = d.spec;
    if (message == WM_INITDIALOG) {
        SetDlgItemShort(dialog, 10, s.first);
        if (d.Durations())
            SetDlgItemShort(dialog, 20, s.second);
        return 1;
    }
    if (EndOnCancel(dialog, message, wParam))
        return 1;
    if (message != WM_COMMAND || LOWORD(wParam) != IDOK)
        return 0;
    s.first = GetDlgItemShort(dialog, 10);
    if (d.Durations()) {
        s.second = GetDlgItemShort(dialog, 20);
        // With 30 for the start and 0 for the stop only the start bit is set, so no check boxes
        // are needed.
        s.selector = int16_t((s.first != 0 ? kMidiSelectStart : 0) | (s.second != 0 ? kMidiSelectStop : 0));
    }
    EndDialogBool(dialog, 1);
    return 1;
}

struct CopyCountData {
    // Stays 0 unless OK stores a number, and AskCopyCount treats 0 as no copies.
    int16_t count = 0;
};

INT_PTR CopyCountProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto& data = *static_cast<CopyCountData*>(userData);
    if (message == WM_INITDIALOG) {
        SetDlgItemShort(dialog, 10, 1);
        // Selects the whole preset number, so that the first key typed replaces it.
        SendDlgItemMessageA(dialog, 10, EM_SETSEL, 0, -1);
        return 1;
    }
    if (EndOnCancel(dialog, message, wParam))
        return 1;
    if (message != WM_COMMAND || LOWORD(wParam) != IDOK)
        return 0;
    // Stored as typed; AskCopyCount applies the lower and upper limits after the dialog has
    // closed.
    data.count = GetDlgItemShort(dialog, 10);
    EndDialogBool(dialog, 1);
    return 1;
}

INT_PTR NoteDataProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto& words = *static_cast<NoteDataWords*>(userData);
    if (message == WM_INITDIALOG) {
        SetDlgItemShort(dialog, 10, words.startOffset);
        SetDlgItemShort(dialog, 20, words.stopOffset);
        SetDlgItemShort(dialog, 30, words.velocity);
        // The key is shown by name for information and is not read back on OK, so this dialog
        // cannot change the pitch.
        SetDlgItemNoteName(dialog, 40, words.key);
        return 1;
    }
    if (EndOnCancel(dialog, message, wParam))
        return 1;
    if (message != WM_COMMAND || LOWORD(wParam) != IDOK)
        return 0;
    words.startOffset = GetDlgItemShort(dialog, 10);
    words.stopOffset = GetDlgItemShort(dialog, 20);
    // Only the velocity is limited here; both offsets are taken as typed, negative numbers
    // included.
    words.velocity = LimitVelocity(GetDlgItemShort(dialog, 30));
    EndDialogBool(dialog, 1);
    return 1;
}

}  // namespace

// True means that this spec now holds the edited values, the view and the operation. False leaves
// it unchanged, whether through Cancel or because the view has no template. The six methods below
// behave alike.
bool MidiEditSpec::RunSetDialog(HWND parent, uint32_t view)
{
    return RunValueDialog(*this, parent, view, kSetTemplates, SetProc, MidiEditOp::Set);
}

bool MidiEditSpec::RunRampDialog(HWND parent, uint32_t view)
{
    return RunValueDialog(*this, parent, view, kRampTemplates, RampProc, MidiEditOp::Ramp);
}

bool MidiEditSpec::RunScaleDialog(HWND parent, uint32_t view)
{
    return RunValueDialog(*this, parent, view, kScaleTemplates, ScaleProc, MidiEditOp::Scale);
}

bool MidiEditSpec::RunAddDialog(HWND parent, uint32_t view)
{
    return RunValueDialog(*this, parent, view, kAddTemplates, AddProc, MidiEditOp::Add);
}

bool MidiEditSpec::RunLimitDialog(HWND parent, uint32_t view)
{
    return RunValueDialog(*this, parent, view, kLimitTemplates, LimitProc, MidiEditOp::Limit);
}

bool MidiEditSpec::RunBeatAccentDialog(HWND parent, uint32_t view)
{
    return RunValueDialog(*this, parent, view, kAccentTemplates, AccentProc, MidiEditOp::BeatAccent);
}

bool MidiEditSpec::RunRandomizeDialog(HWND parent, uint32_t view)
{
    return RunValueDialog(*this, parent, view, kRandomTemplates, RandomProc, MidiEditOp::Randomize);
}

int16_t MaxMidiCopyCount(int16_t firstDestination, int16_t width)
{
    // A width below 1 counts as 1, which also prevents a division by zero below. The arithmetic is
    // in 32 bits, so the sums cannot overflow a 16-bit measure number.
    const int32_t w = std::max<int32_t>(width, 1);
    const int32_t first = std::max<int32_t>(firstDestination, 1);
    // The last copy covers first + (n - 1) w .. first + n w - 1.
    const int32_t room = kLastMeasure - first + 1;
    // The division drops a copy that would fit only in part. With room for 10 measures and a width
    // of 4 the result is 2, because a third copy would end two measures too late.
    return int16_t(std::max<int32_t>(room / w, 0));
}

int16_t AskCopyCount(HWND parent, int16_t firstDestination, int16_t width)
{
    CopyCountData data;
    if (!RunDialogBoxBool(kCopyCountDialog, CopyCountProc, parent, &data, nullptr) || data.count < 1)
        return 0;
    // A count that is too large is lowered without a message: 5 typed where 2 copies fit returns
    // 2.
    return std::min(data.count, MaxMidiCopyCount(firstDestination, width));
}

bool RunNoteDataDialog(HWND parent, NoteDataWords* words)
{
    if (!words)
        return false;
    // The procedure writes straight into the struct it is given, so it gets a copy that is
    // assigned back after OK.
    NoteDataWords copy = *words;
    if (!RunDialogBoxBool(kNoteDataDialog, NoteDataProc, parent, &copy, nullptr))
        return false;
    *words = copy;
    return true;
}

// ---- The kind of continuous data ----

namespace {

// The four kind buttons have consecutive ids, which CheckRadioButton, GetCheckedRadioButton and
// the range test in ContinuousDataProc depend on.
constexpr int kKindFirstButton = 4;
constexpr int kKindLastButton = 7;
constexpr int kControllerNumberItem = 8;
constexpr int kControllerListItem = 9;
constexpr int kListenButton = 10;

struct ContinuousDataDialogState {
    HWND dialog = nullptr;
    int16_t status = 0xB0;
    int16_t controller = 0;
    DialogIntField list;
};

// Brings the controls into line with the state. Without force, a number field that has the focus
// is left alone, so text being typed is not replaced under the user's hands.
void ShowContinuousData(ContinuousDataDialogState& state, bool force)
{
    HWND dialog = state.dialog;
    if (force || GetFocus() != GetDlgItem(dialog, kControllerNumberItem))
        SetDlgItemByte(dialog, kControllerNumberItem, uint8_t(state.controller));
    const int button = StatusToKindButton(state.status);
    CheckRadioButton(dialog, kKindFirstButton, kKindLastButton, button);
    // The list follows the number while the kind is controller. For other kinds it keeps its
    // entry, except for the forced first fill.
    if (button == kKindFirstButton || force)
        state.list.SetValue(state.controller);
}

INT_PTR ContinuousDataProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto& state = *static_cast<ContinuousDataDialogState*>(userData);
    if (message == WM_INITDIALOG) {
        state.dialog = dialog;
        // The list is bound to its controls before ShowContinuousData, which sets a value through
        // it.
        state.list.Bind(dialog, kControllerListItem, kControllerNumberItem);
        ShowContinuousData(state, true);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id >= kKindFirstButton && id <= kKindLastButton) {
        state.status = KindButtonToStatus(id);
        ShowContinuousData(state, false);
        return 1;
    }
    switch (id) {
    case kControllerNumberItem:
        // Setting the field from code also raises EN_CHANGE. The focus test lets only changes made
        // while the user is in the field reach the state.
        if (code == EN_CHANGE && GetFocus() == GetDlgItem(dialog, kControllerNumberItem))
            state.controller = int16_t(state.list.Read());
        return 1;
    case kControllerListItem:
        if (code == CBN_SELCHANGE && state.list.Write())
            state.controller = int16_t(state.list.GetSelValue());
        return 1;
    case kListenButton: {
        ListenedMidiEvent event;
        if (DoListenToMidiDialog(dialog, &event)) {
            // The low four bits are the channel and are dropped, so 0xB3 becomes 0xB0.
            state.status = int16_t(event.status & 0xF0);
            state.controller = event.data1;
            ShowContinuousData(state, false);
        }
        return 1;
    }
    case IDOK:
        // The kind is read from the buttons again, so the stored status is one of the four kinds
        // even if the state held another value.
        state.status = KindButtonToStatus(GetCheckedRadioButton(dialog, kKindFirstButton, kKindLastButton));
        // The number field counts for controllers only; for the other kinds the controller already
        // in the state is kept.
        if (state.status == 0xB0)
            state.controller = GetDlgItemMidiByte(dialog, kControllerNumberItem);
        EndDialogBool(dialog, 1);
        return 1;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return 1;
    default:
        return 0;
    }
}

struct PatchDialogData {
    UMidiPatchGroup group;
    PatchSpec patch;
    int16_t extra = -1;
};

// Kind list and label, bank MSB field and label, bank LSB field and label,
// program field and label, patch list and label.
constexpr int32_t kPatchItems[kMidiPatchGroupItems] = {5, 13, 7, 6, 9, 8, 11, 10, 12, 14};

INT_PTR PatchProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto& data = *static_cast<PatchDialogData*>(userData);
    if (message == WM_INITDIALOG) {
        // The group learns its controls first, then receives the patch, and is refilled last so
        // that the controls are filled for that patch.
        data.group.Setup(dialog, kPatchItems, data.extra);
        data.group.SetPatch(data.patch);
        data.group.Refill();
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    // Notifications of the kind list, the program field and the patch list go to the group, which
    // keeps the controls in step with each other.
    if (id == 5 || id == 11 || id == 12) {
        data.group.HandleCommand(id, HIWORD(wParam), id, 0);
        return 1;
    }
    if (id == IDOK) {
        data.patch = data.group.GetPatch();
        EndDialogBool(dialog, 1);
        return 1;
    }
    if (id == IDCANCEL) {
        EndDialogBool(dialog, 0);
        return 1;
    }
    return 0;
}

}  // namespace

// Masks off the channel, so 0xE5 selects button 7 just as 0xE0 does.
int StatusToKindButton(int16_t status)
{
    switch (status & 0xF0) {
    case 0xC0:
        return 5;
    case 0xD0:
        return 6;
    case 0xE0:
        return 7;
    default:
        return kKindFirstButton;
    }
}

// The reverse of StatusToKindButton for its four buttons. GetCheckedRadioButton gives 0 when
// nothing is checked, and that ends up as 0xB0.
int16_t KindButtonToStatus(int button)
{
    switch (button) {
    case 5:
        return 0xC0;
    case 6:
        return 0xD0;
    case 7:
        return 0xE0;
    default:
        return 0xB0;
    }
}

bool ChooseContinuousData(HWND parent, int16_t* status, int16_t* controller)
{
    if (!status || !controller)
        return false;
    ContinuousDataDialogState state;
    state.status = *status;
    state.controller = *controller;
    if (!RunDialogBoxBool(kContinuousDataDialog, ContinuousDataProc, parent, &state, nullptr))
        return false;
    *status = state.status;
    *controller = state.controller;
    return true;
}

bool RunPatchDialog(HWND parent, int16_t* firstWord, int16_t* secondWord, int16_t extraValue)
{
    // Both pointers are needed because the two words together describe one patch; if either is
    // null, no dialog opens.
    if (!firstWord || !secondWord)
        return false;
    PatchDialogData data;
    data.patch.kindProgram = *firstWord;
    data.patch.bank = *secondWord;
    data.extra = extraValue;
    if (!RunDialogBoxBool(kPatchDialog, PatchProc, parent, &data, nullptr))
        return false;
    *firstWord = data.patch.kindProgram;
    *secondWord = data.patch.bank;
    return true;
}
