/*
 * Lets the user set where playback starts and stops, on which passes, and with what swing, style,
 * velocity and option switches. RunPlaybackSettingsDialog refreshes the dialog from the current
 * document and runs it; OnInitDialog then fills the items from the playback globals and the stored
 * records. Typed and spun values stay in the items until OnOK reads them back, checks them all and
 * writes them inside one undo edit. Swing is held in VDUs and shown in the user's unit. An end at
 * the start of a measure counts as the end of the measure before.
 */
#include "stv/mixer/playback_settings_dialog.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "stv/markingtools/click_sound_dialog.h"
#include "stv/mixer/range_error.h"
#include "stv/mixer/sc_playback_controls.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/expressions/metatools.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/mixer/play_settings_snapshot.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/options/beat_units.h"
#include "velmar/playback/play_run.h"
#include "velmar/playback/play_state.h"
#include "velmar/options/playback_options.h"
#include "velmar/playback/playback_time_map.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "mfc/oxbitmapbutton.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace {

// The place in this table is the combo's index and the value is the style id kept in the style
// record: index 2 is style 18, index 11 is style 5. The order must match the name strings, which
// are loaded by the same index.
constexpr int16_t kStyleTable[kPlaybackStyleCount] = {-1, 1, 18, 4, 2, 3, 8, 19, 11, 10, 14, 5, 12, 17, 16, 6, 13, 9};
// In VDUs, indexed by menu command minus kSwingPresetFirstCommand, so the preset commands must be
// consecutive and no more than five.
constexpr int16_t kSwingPresets[] = {0, 768, 1024, 1280, 1536};
constexpr int16_t kSwingLimit = 3072;
constexpr int kSwingPresetMenu = 1538;
// As an end position's measure this number means "to the end of the piece", whatever the measure
// count is.
constexpr int16_t kPiecesEndMeasure = 0x7FFF;
// Bits of the playback options the dialog shows.
constexpr uint16_t kTimeCodeDisplayBit = 0x0010;

bool HasInterpretationPlugin()
{
    return GetInternalPlugin(kKineticaPluginKey) != nullptr;
}

// The style record: its style id at 12 and its preset at 14.
bool LoadStyleRecord(uint8_t (&record)[kPlaybackStyleRecordBytes])
{
    // A record that comes back shorter than asked for counts as not loaded.
    return LoadOtherArrayData(kPlaybackStyleRecordTag, 1, 0, record, kPlaybackStyleRecordBytes, nullptr) ==
           kPlaybackStyleRecordBytes;
}

int16_t RecordWord(const uint8_t (&record)[kPlaybackStyleRecordBytes], int offset)
{
    // Low byte first and signed: the bytes FF FF read as -1.
    return int16_t(record[offset] | (record[offset + 1] << 8));
}

// One VDU before a position at the start of a measure: the end of the
// measure before it.
MeasPos OneVduBefore(const MeasPos& position)
{
    // If measure 4 lasts 4096 VDUs, the start of measure 5 becomes measure 4, position 4095. A
    // position inside a measure, or anywhere in measure 1, is returned as it is.
    if (position.position != 0 || position.measure <= 1)
        return position;
    const int16_t previous = int16_t(position.measure - 1);
    const TIMESIG signature(previous);
    return MeasPos(previous, std::max<int32_t>(0, signature.GetMeasureDuration() - 1));
}

// The start of the measure after the last; a score of 32767 measures has
// none, and ends at the end of its last measure.
MeasPos EndOfPiece()
{
    return PlayRunEndAfterMeasure(GetMeasureCount());
}

// The highest measure number the fields take: the one after the last, as
// far as there can be measures.
int32_t LastFieldMeasure()
{
    // A score of 10 measures gives 11, because an end there still plays all of measure 10. With
    // 32767 measures the sum would be 32768, which no measure number can hold, so it is capped.
    return std::min<int32_t>(GetMeasureCount() + 1, kLastMeasure);
}

// A position at or past the end of measure 32767 is the end of the piece.
MeasPos HeldToEndOfPiece(const MeasPos& position)
{
    if (position.measure == kLastMeasure && position.position >= TIMESIG(kLastMeasure).GetMeasureDuration())
        return PlayRunEndOfPiece();
    return position;
}

bool IsOutsidePiece(const MeasPos& position)
{
    // The end position itself still counts as inside, so the measure after the last can be typed.
    const MeasPos last = EndOfPiece();
    return position.measure <= 0 || (position.measure == 1 && position.position < 0) ||
           CompareMeasPos(&position, &last) > 0;
}

}  // namespace

int16_t PlaybackStyleOfIndex(int32_t index)
{
    // An index of -1, which a combo without a selection gives, also ends up as style -1.
    return index >= 0 && index < kPlaybackStyleCount ? kStyleTable[index] : int16_t(-1);
}

int32_t PlaybackStyleIndexOf(int16_t style)
{
    for (int32_t i = 0; i < kPlaybackStyleCount; ++i) {
        if (kStyleTable[i] == style)
            return i;
    }
    // An unknown style gets the index one past the table. CB_SETCURSEL then clears the selection,
    // and PlaybackStyleOfIndex turns the index back into -1.
    return kPlaybackStyleCount;
}

int16_t PlaybackStyleSwing(int16_t style, bool* swingSettable)
{
    int16_t swing = 0;
    bool settable = true;
    // The styles listed have a swing of their own that the user may change. The others also answer
    // 0, as styles 1 and 6 do, so a caller must look at swingSettable to tell them apart.
    switch (style) {
    case 5: swing = 1024; break;
    case 16:
    case 13: swing = 768; break;
    case 6:
    case 1: swing = 0; break;
    default: settable = false; break;
    }
    if (swingSettable)
        *swingSettable = settable;
    return swing;
}

void SetPlaybackEndPosition(const MeasPos& position)
{
    // Measure 0 and the end mark both mean playing to the end. The real end is stored when the
    // document has measures; without any, the mark is stored and OnInitDialog resolves it later.
    if (position.measure == kPiecesEndMeasure || position.measure == 0) {
        PlaybackPlayToEnd = 1;
        const int16_t count = GetMeasureCount();
        PlaybackEndPosition = count > 0 ? PlayRunEndAfterMeasure(count) : MeasPos(kPiecesEndMeasure, 0);
        return;
    }
    PlaybackPlayToEnd = 0;
    PlaybackEndPosition = position;
}

// The swing presets' button: a press drops the presets' menu down under it
// instead of clicking, and the button comes up again once one is chosen.
class SwingPresetButton : public COXBitmapButton {
public:
    explicit SwingPresetButton(SCPlaybackSettings* owner) : owner(owner) {}

protected:
    BOOL OnDropDown() override
    {
        // The call returns once the menu has closed, so the button stays down as long as the menu
        // is open.
        owner->ShowSwingPresets();
        if (IsPressed())
            TogglePressed();
        return TRUE;
    }

private:
    // Not owned. The dialog holds this button in swingPresets, so the pointer stays good for the
    // button's whole life.
    SCPlaybackSettings* owner;
};

SCPlaybackSettings::SCPlaybackSettings(CWnd* parent) : SCStavioDialog(kPlaybackSettingsDialog, parent, true) {}

SCPlaybackSettings::~SCPlaybackSettings() = default;

const COXBitmapButton* SCPlaybackSettings::GetSwingPresetButton() const
{
    // Null before the first opening, after the window is destroyed, and when the item could not be
    // subclassed.
    return swingPresets.get();
}

bool SCPlaybackSettings::IsChecked(int item)
{
    return ::IsDlgButtonChecked(GetSafeHwnd(), item) == BST_CHECKED;
}

void SCPlaybackSettings::Refuse(int item)
{
    ::SetFocus(GetItem(item));
    // The whole text is selected, so that the next key typed replaces the refused value.
    SendMessageA(GetItem(item), EM_SETSEL, 0, -1);
}

MeasPos SCPlaybackSettings::ReadPosition(int item)
{
    char text[65] = {};
    GetItemText(item, text, int16_t(sizeof text));
    return ReadMeasPosText(text);
}

void SCPlaybackSettings::ShowPosition(int item, const MeasPos& position)
{
    char text[32] = {};
    const int32_t duration = TIMESIG(kLastMeasure).GetMeasureDuration();
    if (position.measure == kLastMeasure && position.position >= duration && duration > 0) {
        // The end of measure 32767, which has no measure after it: the beat
        // after its last, as a position in the measure reads back.
        const TIMESIG signature(kLastMeasure);
        // With a duration of 4096 and a beat of 1024 the text is "32767|5"; with 3584 three beats
        // fit and 512 is left over, which gives "32767|4|512". The fallback of 1024 keeps the
        // division from meeting a zero beat.
        const int32_t beat = signature.beatDuration > 0 ? signature.beatDuration : 1024;
        const int32_t beats = duration / beat;
        const int32_t extra = duration % beat;
        if (extra != 0)
            std::snprintf(text, sizeof text, "%d|%d|%d", int(kLastMeasure), int(beats + 1), int(extra));
        else
            std::snprintf(text, sizeof text, "%d|%d", int(kLastMeasure), int(beats + 1));
    } else {
        std::snprintf(text, sizeof text, "%2d", int(position.measure));
    }
    SetItemText(item, text);
}

int16_t SCPlaybackSettings::ReadPass(int item)
{
    // The items are the passes from 1 in order.
    const auto selected = int32_t(SendMessageA(GetItem(item), CB_GETCURSEL, 0, 0));
    // No selection gives 0, which OnOK refuses because passes count from 1.
    return selected < 0 ? int16_t(0) : int16_t(selected + 1);
}

void SCPlaybackSettings::SelectPass(int item, int16_t pass)
{
    HWND combo = GetItem(item);
    if (!combo)
        return;
    // The list grows just far enough to hold the stored pass: pass 3 in an empty list adds 1, 2
    // and 3 and selects index 2. How many passes the measure really has is worked out by
    // FillPasses when the list drops down.
    for (int n = int(SendMessageA(combo, CB_GETCOUNT, 0, 0)) + 1; n <= pass; ++n) {
        char text[16] = {};
        std::snprintf(text, sizeof text, "%d", n);
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // A pass of 0 or less clears the selection.
    SendMessageA(combo, CB_SETCURSEL, WPARAM(pass > 0 ? pass - 1 : -1), 0);
}

void SCPlaybackSettings::FillPasses(int passItem, int fieldItem, bool isEnd)
{
    HWND combo = GetItem(passItem);
    if (!combo)
        return;
    MeasPos position = ReadPosition(fieldItem);
    // An end at the start of measure 9 stops playback after measure 8, so the passes offered are
    // those of measure 8.
    if (isEnd)
        position = OneVduBefore(position);
    // A field that reads as measure 0 or less is treated as measure 1.
    const int16_t passes = SCPlaybackControls::CountMeasurePasses(std::max<int16_t>(1, position.measure));
    int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    // Surplus items go from the bottom up, so the ones that stay keep their index and still match
    // their pass number.
    for (; count > passes; --count)
        SendMessageA(combo, CB_DELETESTRING, WPARAM(count - 1), 0);
    for (int n = count + 1; n <= passes; ++n) {
        char text[16] = {};
        std::snprintf(text, sizeof text, "%d", n);
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
}

void SCPlaybackSettings::SetSwing(int16_t vdu)
{
    SetItemDouble(kSettingsSwing, VduToDisplayUnits(vdu), 0);
}

void SCPlaybackSettings::ShowSwingForStyle(int16_t style, int16_t preset, bool writePreset)
{
    bool settable = false;
    const int16_t swing = PlaybackStyleSwing(style, &settable);
    // The custom style opens the swing field only when its record holds preset -1. Its swing is
    // then the user's own number, so the code below leaves the field's text alone.
    const bool customised = style == kCustomPlaybackStyle && preset == -1;
    const bool enable = settable || customised;
    ::EnableWindow(GetItem(kSettingsSwing), enable);
    ::EnableWindow(GetItem(kSettingsSwingPresets), enable);
    // At opening the fields are only enabled or disabled here, because OnInitDialog puts in the
    // swing itself; a newly chosen style also writes its value.
    if (!writePreset)
        return;
    if (settable)
        SetSwing(swing);
    else if (!customised)
        SetSwing(0);
}

BOOL SCPlaybackSettings::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    HWND style = GetItem(kSettingsStyle);
    // The names go in by table index, since the rest of the dialog takes the combo's index as a
    // place in kStyleTable. A sorted combo would break that link.
    for (int32_t i = 0; i < kPlaybackStyleCount && style; ++i) {
        char name[64] = {};
        LoadResString(kPlaybackStyleFirstString + i, name, sizeof name);
        SendMessageA(style, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    SendMessageA(style, CB_SETCURSEL, WPARAM(styleIndex), 0);
    // The swing shown: the stored one, or the preset of the document's style;
    // nothing is stored before OK.
    int16_t shownSwing = PlaybackSwing;
    if (HasInterpretationPlugin()) {
        uint8_t record[kPlaybackStyleRecordBytes] = {};
        // Stays -1 when there is no style record.
        int16_t preset = -1;
        if (LoadStyleRecord(record)) {
            styleIndex = PlaybackStyleIndexOf(RecordWord(record, 12));
            preset = RecordWord(record, 14);
            SendMessageA(style, CB_SETCURSEL, WPARAM(styleIndex), 0);
        }
        ::EnableWindow(style, TRUE);
        ::EnableWindow(GetItem(kSettingsStyleButton), TRUE);
        ShowSwingForStyle(PlaybackStyleOfIndex(styleIndex), preset, false);
        bool settable = false;
        const int16_t swing = PlaybackStyleSwing(PlaybackStyleOfIndex(styleIndex), &settable);
        // A style with a swing of its own wins over the stored swing; any other style leaves the
        // stored one showing.
        if (settable)
            shownSwing = swing;
    } else {
        ::EnableWindow(style, FALSE);
        ::EnableWindow(GetItem(kSettingsStyleButton), FALSE);
        ::EnableWindow(GetItem(kSettingsSwingPresets), TRUE);
    }

    // The spins reach the measure after the last, so that the end can be set to the end of the
    // piece.
    const int32_t last = LastFieldMeasure();
    SendMessageA(GetItem(kSettingsStartSpin), UDM_SETRANGE32, 1, last);
    SendMessageA(GetItem(kSettingsEndSpin), UDM_SETRANGE32, 1, last);
    SendMessageA(GetItem(kSettingsVelocitySpin), UDM_SETRANGE32, 0, 127);
    SetItemShort(kSettingsVelocity, BaseKeyVelocity);

    SendMessageA(GetItem(kSettingsStartSpin), UDM_SETPOS32, 0, PlaybackStartPosition.measure);
    // The text is written after the spin's position, so it stands even if the spin puts a plain
    // number into its field.
    ShowPosition(kSettingsStartField, PlaybackStartPosition);
    SelectPass(kSettingsStartPass, PlaybackStartPass);
    const MeasPos end =
        PlaybackEndPosition.measure == kPiecesEndMeasure ? EndOfPiece() : PlaybackEndPosition;
    SendMessageA(GetItem(kSettingsEndSpin), UDM_SETPOS32, 0, end.measure);
    ShowPosition(kSettingsEndField, end);
    SelectPass(kSettingsEndPass, PlaybackEndPass);

    // Any mode other than the first two shows as the counter choice.
    const int start = PlaybackStartMode == kPlaybackStartStored     ? kSettingsStartAtMeasure
                      : PlaybackStartMode == kPlaybackStartLeftmost ? kSettingsStartLeftmost
                                                                     : kSettingsStartCounter;
    for (int item : {kSettingsStartAtMeasure, kSettingsStartLeftmost, kSettingsStartCounter})
        ::CheckDlgButton(GetSafeHwnd(), item, item == start ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(GetSafeHwnd(), kSettingsToEnd, PlaybackPlayToEnd ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(GetSafeHwnd(), kSettingsStopAt, PlaybackPlayToEnd ? BST_UNCHECKED : BST_CHECKED);

    // The dialog object outlives its windows (the playback bar holds it), so
    // each opening binds a fresh button to the item.
    swingPresets = std::make_unique<SwingPresetButton>(this);
    // If the subclassing fails, the plain button still works: its click arrives in OnCommand,
    // which opens the same menu.
    if (swingPresets->SubclassDlgItem(kSettingsSwingPresets, GetSafeHwnd()))
        swingPresets->SetStyleEx(swingPresets->GetStyleEx() | OXBB_EX_DROPDOWN, TRUE);
    else
        swingPresets.reset();
    SetSwing(shownSwing);
    PlaybackOptions options;
    options.Load();
    ::CheckDlgButton(GetSafeHwnd(), kSettingsDialogOption,
                     (options.flags & kPlaybackDialogOption) != 0 ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(GetSafeHwnd(), kSettingsExportFromStart,
                     GetPlaybackStartOption() != 0 ? BST_CHECKED : BST_UNCHECKED);
    // One stored bit drives both radio buttons, so exactly one of them is checked.
    const bool timeCode = (options.frameRateKind & kTimeCodeDisplayBit) != 0;
    ::CheckDlgButton(GetSafeHwnd(), kSettingsTimeCode, timeCode ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(GetSafeHwnd(), kSettingsClockTime, timeCode ? BST_UNCHECKED : BST_CHECKED);
    return TRUE;
}

void SCPlaybackSettings::RefreshDocumentControls()
{
    if (CurrentDocumentNumber <= 0)
        return;
    PlaybackOptions options;
    options.Load();
    // Before DoModal there is no window yet. Then only styleIndex is brought up to date, and
    // OnInitDialog sets the check boxes.
    if (GetSafeHwnd()) {
        ::CheckDlgButton(GetSafeHwnd(), kSettingsDialogOption,
                         (options.flags & kPlaybackDialogOption) != 0 ? BST_CHECKED : BST_UNCHECKED);
        ::CheckDlgButton(GetSafeHwnd(), kSettingsExportFromStart,
                         GetPlaybackStartOption() != 0 ? BST_CHECKED : BST_UNCHECKED);
    }
    uint8_t record[kPlaybackStyleRecordBytes] = {};
    if (LoadStyleRecord(record))
        styleIndex = PlaybackStyleIndexOf(RecordWord(record, 12));
    else
        styleIndex = PlaybackStyleIndexOf(1);
}

void SCPlaybackSettings::OnStyleChosen()
{
    const auto selected = int32_t(SendMessageA(GetItem(kSettingsStyle), CB_GETCURSEL, 0, 0));
    int16_t style = PlaybackStyleOfIndex(selected);
    // Not -1, so the custom style leaves the swing field closed unless the record read below says
    // preset -1.
    int16_t preset = 0;
    if (HasInterpretationPlugin() && style == kCustomPlaybackStyle) {
        InvokeInternalPlugin(kKineticaPluginKey, kInterpretationSettingsCommand, nullptr);
        uint8_t record[kPlaybackStyleRecordBytes] = {};
        // The plugin's own dialog may have stored another style or preset, so the record is read
        // again and the combo follows it.
        if (LoadStyleRecord(record)) {
            style = RecordWord(record, 12);
            preset = RecordWord(record, 14);
            SendMessageA(GetItem(kSettingsStyle), CB_SETCURSEL, WPARAM(PlaybackStyleIndexOf(style)), 0);
        }
    }
    ShowSwingForStyle(style, preset, true);
}

BOOL SCPlaybackSettings::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (item >= kSwingPresetFirstCommand && item <= kSwingPresetLastCommand) {
        SetSwing(kSwingPresets[item - kSwingPresetFirstCommand]);
        return TRUE;
    }
    switch (item) {
    case kSettingsStartField:
    case kSettingsEndField:
        // An edit field also sends EN_CHANGE when the program sets its text, as ShowPosition does.
        // The focus test lets typing pick the radio button while such updates from elsewhere leave
        // the choice alone.
        if (code == EN_CHANGE && ::GetFocus() == GetItem(item)) {
            const int radio = item == kSettingsStartField ? kSettingsStartAtMeasure : kSettingsStopAt;
            const int other = item == kSettingsStartField ? kSettingsStartLeftmost : kSettingsToEnd;
            ::CheckDlgButton(GetSafeHwnd(), radio, BST_CHECKED);
            ::CheckDlgButton(GetSafeHwnd(), other, BST_UNCHECKED);
            if (item == kSettingsStartField)
                ::CheckDlgButton(GetSafeHwnd(), kSettingsStartCounter, BST_UNCHECKED);
        }
        return TRUE;
    case kSettingsStartPass:
    case kSettingsEndPass:
        // Counted when the list opens, because the measure in the field may have changed since the
        // last time.
        if (code == CBN_DROPDOWN)
            FillPasses(item, item == kSettingsStartPass ? kSettingsStartField : kSettingsEndField,
                       item == kSettingsEndPass);
        return TRUE;
    case kSettingsStyle:
        if (code == CBN_SELCHANGE)
            OnStyleChosen();
        return TRUE;
    case kSettingsStyleButton:
        InvokeInternalPlugin(kKineticaPluginKey, kInterpretationSettingsCommand, nullptr);
        return TRUE;
    case kSettingsSwingPresets:
        ShowSwingPresets();
        return TRUE;
    case kSettingsListen:
        RunClickDialog(GetSafeHwnd());
        return TRUE;
    case kSettingsSwitches:
        TogglePlaybackOptionsA3(CurrentDocumentNumber);
        return TRUE;
    default:
        return SCStavioDialog::OnCommand(wParam, lParam);
    }
}

void SCPlaybackSettings::ShowSwingPresets()
{
    HMENU bar = LoadMenuA(ResourceLibraryHandle, MAKEINTRESOURCEA(kSwingPresetMenu));
    HMENU presets = bar ? GetSubMenu(bar, 0) : nullptr;
    if (presets) {
        RECT button{};
        ::GetWindowRect(GetItem(kSettingsSwingPresets), &button);
        // With TPM_RETURNCMD the choice comes back as the result instead of as a WM_COMMAND. A
        // result of 0 means the menu was dismissed, and the swing stays as it was.
        const auto chosen = int(TrackPopupMenu(presets, TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY,
                                               int(button.left), int(button.bottom), 0, GetSafeHwnd(), nullptr));
        if (chosen != 0)
            SetSwing(chosen > kSwingPresetFirstCommand && chosen <= kSwingPresetLastCommand
                         ? kSwingPresets[chosen - kSwingPresetFirstCommand]
                         : int16_t(0));
    }
    // Destroying the bar also destroys its submenu, so presets needs no call of its own.
    if (bar)
        DestroyMenu(bar);
}

LRESULT SCPlaybackSettings::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The button gives its item back while the item still exists.
    if (message == WM_DESTROY)
        swingPresets.reset();
    // An up-down control reports its new position this way, in the high word. Returning 0 without
    // the base class keeps the text written here.
    if (message == WM_VSCROLL && LOWORD(wParam) == SB_THUMBPOSITION) {
        HWND spin = reinterpret_cast<HWND>(lParam);
        const int field = spin && spin == GetItem(kSettingsStartSpin) ? kSettingsStartField
                          : spin && spin == GetItem(kSettingsEndSpin) ? kSettingsEndField
                                                                      : 0;
        if (field != 0) {
            // The end spun to its top is the end of the piece.
            const int16_t measure = int16_t(HIWORD(wParam));
            // With 10 measures, spinning the end to 11 shows the end of the piece.
            const bool pieceEnd = field == kSettingsEndField && measure >= LastFieldMeasure();
            ShowPosition(field, pieceEnd ? EndOfPiece() : MeasPos(measure, 0));
            return 0;
        }
    }
    return SCStavioDialog::WindowProc(message, wParam, lParam);
}

void SCPlaybackSettings::OnOK()
{
    // All checks come before the first write. Each refusal shows its message, puts the focus on
    // the item and returns, leaving the dialog open and the stored settings untouched.
    const MeasPos last = EndOfPiece();
    // The swing, typed in the user's timing unit.
    const int16_t swing = DisplayUnitsToVdu(GetItemDouble(kSettingsSwing));
    // The check is made in VDUs, while the message gives the limits in the user's unit.
    if (swing < -kSwingLimit || swing > kSwingLimit) {
        ShowRangeError(GetSafeHwnd(), int32_t(std::lround(VduToDisplayUnits(-kSwingLimit))),
                       int32_t(std::lround(VduToDisplayUnits(kSwingLimit))), kSwingLabelString);
        Refuse(kSettingsSwing);
        return;
    }
    const MeasPos start = ReadPosition(kSettingsStartField);
    if (IsOutsidePiece(start)) {
        ShowRangeError(GetSafeHwnd(), 1, LastFieldMeasure(), 0);
        Refuse(kSettingsStartField);
        return;
    }
    const bool toEnd = IsChecked(kSettingsToEnd);
    MeasPos end = toEnd ? last : HeldToEndOfPiece(ReadPosition(kSettingsEndField));
    // An end past the piece is pulled back instead of refused: 500 in a score of 10 measures
    // becomes the start of measure 11. What the next check still turns down is an end before the
    // piece begins.
    if (!toEnd && CompareMeasPos(&end, &last) > 0)
        end = last;
    if (!toEnd && IsOutsidePiece(end)) {
        ShowRangeError(GetSafeHwnd(), 1, LastFieldMeasure(), 0);
        Refuse(kSettingsEndField);
        return;
    }
    const int16_t startPass = ReadPass(kSettingsStartPass);
    const int16_t startPasses = SCPlaybackControls::CountMeasurePasses(start.measure);
    if (startPass < 1 || startPass > startPasses) {
        ShowRangeError(GetSafeHwnd(), 1, startPasses, 0);
        ::SetFocus(GetItem(kSettingsStartPass));
        return;
    }
    // Playing to the end ignores the pass list and stores pass 1.
    const int16_t endPass = toEnd ? int16_t(1) : ReadPass(kSettingsEndPass);
    const MeasPos endBefore = OneVduBefore(end);
    const int16_t endPasses = SCPlaybackControls::CountMeasurePasses(std::max<int16_t>(1, endBefore.measure));
    // A chosen end needs a pass between 1 and the count, so pass 3 of 2 is refused. A count of 0,
    // a measure that is not reached, is accepted only when playing to the end.
    if (!((endPass > 0 && endPasses >= endPass) || (endPasses == 0 && toEnd))) {
        ShowRangeError(GetSafeHwnd(), 1, endPasses, 0);
        ::SetFocus(GetItem(kSettingsEndPass));
        return;
    }
    // The start must come before the end: in time where both times can be
    // had, else by position.
    bool timesCompared = false;
    // Time is the better test because of repeats. If measures 1 to 8 are repeated, a start at
    // measure 7 on pass 1 and an end at measure 3 on pass 2 are in the right order, although the
    // end's measure is the smaller one.
    bool wrong = false;
    int32_t startMs = 0;
    if (!IsPlayRunPlaying() && GetPlaybackTimeAtMeasPos(start, startPass, &startMs)) {
        // When playing to the end this stays at the highest value, so any start time comes before
        // it.
        int32_t endMs = INT32_MAX;
        timesCompared = toEnd || GetPlaybackTimeAtMeasPos(endBefore, endPass, &endMs);
        if (timesCompared)
            wrong = startMs >= endMs;
    }
    if (!timesCompared)
        wrong = CompareMeasPos(&end, &start) < 0;
    if (wrong) {
        StvMessageBox(GetSafeHwnd(), MB_ICONEXCLAMATION, timesCompared ? kStartAfterEndByTimeString : kStartAfterEndString);
        // The start field takes over the end's position and is selected, ready for another number.
        ShowPosition(kSettingsStartField, end);
        Refuse(kSettingsStartField);
        return;
    }

    // Everything up to EndUndoEdit belongs to this edit, so no path between the two may return
    // early.
    StartUndoEdit(kPlaybackSettingsUndoId, 0, 0, nullptr, 0, nullptr);
    PlaybackSwing = swing;
    PlaybackStartPosition = start;
    PlaybackStartPass = startPass;
    PlaybackEndPosition = end;
    PlaybackEndPass = endPass;
    PlaybackStartMode = IsChecked(kSettingsStartAtMeasure)   ? kPlaybackStartStored
                        : IsChecked(kSettingsStartLeftmost) ? kPlaybackStartLeftmost
                                                             : kPlaybackStartCounter;
    // The two switches go into the stored record as it is, so that nothing
    // else of it changes.
    uint8_t stored[12] = {};
    PlaybackOptions options;
    // The stored record is copied over the first 12 bytes of PlaybackOptions, so the fields there
    // must keep the record's layout. Without a record the default flags are the starting point.
    if (LoadOtherRecord(kPlaybackOptionsTag, 0, 0, stored, nullptr))
        std::memcpy(reinterpret_cast<uint8_t*>(&options), stored, sizeof stored);
    else
        options.flags = kPlaybackDefaultFlags;
    const uint16_t flags = IsChecked(kSettingsDialogOption) ? uint16_t(options.flags | kPlaybackDialogOption)
                                                            : uint16_t(options.flags & ~kPlaybackDialogOption);
    const uint16_t display = IsChecked(kSettingsTimeCode) ? uint16_t(options.frameRateKind | kTimeCodeDisplayBit)
                                                          : uint16_t(options.frameRateKind & ~kTimeCodeDisplayBit);
    // Unchanged switches cause no save, so a document without this record does not gain one just
    // because OK was pressed.
    if (flags != options.flags || display != options.frameRateKind) {
        options.flags = flags;
        options.frameRateKind = display;
        std::memcpy(stored, reinterpret_cast<const uint8_t*>(&options), sizeof stored);
        SaveOtherRecord(kPlaybackOptionsTag, 0, 0, stored);
    }
    if (HasInterpretationPlugin()) {
        styleIndex = int32_t(SendMessageA(GetItem(kSettingsStyle), CB_GETCURSEL, 0, 0));
        uint8_t record[kPlaybackStyleRecordBytes] = {};
        // The old record is read first so that its preset and other bytes survive; if there is
        // none, they stay zero.
        LoadStyleRecord(record);
        const int16_t style = PlaybackStyleOfIndex(styleIndex);
        // Low byte first, as RecordWord reads it: style 18 is stored as 12 00 in hex, style -1 as
        // FF FF.
        record[12] = uint8_t(style & 0xFF);
        record[13] = uint8_t((uint16_t(style) >> 8) & 0xFF);
        SaveOtherArrayData(kPlaybackStyleRecordTag, 1, 0, record, kPlaybackStyleRecordBytes, false);
        // Sent after the save, so that the new style is already stored when the plugin acts on it.
        InvokeInternalPlugin(kKineticaPluginKey, kInterpretationApplyCommand, nullptr);
    }
    PlaybackPlayToEnd = toEnd ? 1 : 0;
    char velocityText[16] = {};
    GetItemText(kSettingsVelocity, velocityText, int16_t(sizeof velocityText));
    const long typed = std::atol(velocityText);
    // Unlike the swing, a velocity out of range is not refused but held to 0 to 127: 200 becomes
    // 127, and an empty or non-numeric field becomes 0.
    const int16_t velocity = typed > 126 ? int16_t(127) : typed < 1 ? int16_t(0) : int16_t(typed);
    BaseKeyVelocity = velocity;
    PlaybackBaseKeyVelocity = velocity;
    SetPlaybackStartOption(IsChecked(kSettingsExportFromStart) ? 1 : 0);
    EndUndoEdit(0, 0);
    SCStavioDialog::OnOK();
}

bool RunPlaybackSettingsDialog(HWND parent)
{
    if (CurrentDocumentNumber <= 0)
        return false;
    SCPlaybackSettings dialog(parent ? CWnd::FromHandle(parent) : nullptr);
    // Must come before DoModal, since OnInitDialog starts from the styleIndex set here.
    dialog.RefreshDocumentControls();
    return dialog.DoModal() == IDOK;
}
