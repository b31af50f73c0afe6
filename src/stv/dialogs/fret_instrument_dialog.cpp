/*
 * Edits fret instruments through one working copy, m_instrument, which belongs to the record that
 * m_currentId names, 0 while there is none. OnCommand passes control notifications to methods that
 * update this copy, and StoreCurrent saves it. Switching to another instrument or starting a new
 * one stores the old one before m_currentId changes, because the id decides which record is
 * written. The step text dialog runs nested and returns its text through a member. The embeddable
 * combo keeps just an id and rebuilds its list after the instrument dialog has run.
 */
#include "stv/dialogs/fret_instrument_dialog.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "stv/dialogs/midi_listen_dialog.h"
#include "velmar/playback/staff_playback_value.h"
#include "velmar/playback/velmar_midi_player.h"
#include "velmar/options/chord_options.h"
#include "velmar/options/playback_document_options.h"
#include "stv/ui/dialog_expand.h"
#include "velmar/dialogs/dialog_items.h"
#include "stv/ui/note_name_fields.h"
#include "velmar/chords/fret_group.h"
#include "velmar/db/undo_edit.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/records/layers.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

// The resource text is read into a buffer of this size, the caption gets
// the string number behind it.
constexpr int kFretInstCaptionSize = 64;

// A stored instrument's name as a terminated text of at most 47 characters.
void FretInstNameOf(const FretInstrument& instrument, char (&name)[kFretInstrumentNameSize])
{
    // The array reference makes sizeof name the full array size; with a pointer parameter only a
    // pointer's worth of bytes would be copied. Overwriting the last byte ends the text even when
    // the record's name fills its whole field.
    std::memcpy(name, instrument.rec.name, sizeof name);
    name[sizeof name - 1] = '\0';
}

// Every stored instrument into the combo, in ascending id order, then
// sorted by name; the number added.
int FretInstAddStoredNames(DlgValueCombo& combo)
{
    int count = 0;
    // FindFretInstrument moves id on to the next stored instrument, so the search starts at 0 and
    // the loop body must leave id alone.
    uint16_t id = 0;
    while (FindFretInstrument(id)) {
        const FretInstrument instrument(id);
        char name[kFretInstrumentNameSize];
        FretInstNameOf(instrument, name);
        combo.AddItemWithValue(name, id);
        ++count;
    }
    if (count > 0)
        combo.SortItems(1, DlgValueCombo::kSortByText);
    return count;
}

void FretInstShowItem(HWND dialog, int item, bool show)
{
    // An item the dialog does not have is passed over. Hiding goes together with disabling,
    // because a hidden control that stays enabled could still be reached by its keyboard mnemonic.
    if (HWND window = GetDlgItem(dialog, item)) {
        ShowWindow(window, show ? SW_SHOW : SW_HIDE);
        EnableWindow(window, show ? TRUE : FALSE);
    }
}

// The bottom of an item in the dialog's client coordinates.
LONG FretInstItemBottom(HWND dialog, HWND item)
{
    // GetWindowRect answers in screen coordinates, but a child window is moved in those of its
    // parent's client area, hence the conversion.
    RECT rect{};
    GetWindowRect(item, &rect);
    POINT corner{rect.left, rect.bottom};
    ScreenToClient(dialog, &corner);
    return corner.y;
}

}  // namespace

// ---- SCDiatonicInstDlg ------------------------------------------------------

SCDiatonicInstDlg::SCDiatonicInstDlg(CWnd* parent) : SCStavioDialog(kDiatonicStepsDialogTemplate, parent) {}

void SCDiatonicInstDlg::SetText(const char* text)
{
    // Zeroing the whole buffer supplies the terminator, since at most sizeof m_text - 1 bytes are
    // copied over it. A null text leaves the string empty.
    std::memset(m_text, 0, sizeof m_text);
    if (text)
        std::memcpy(m_text, text, std::min(std::strlen(text), sizeof m_text - 1));
}

bool SCDiatonicInstDlg::GetText(char* buffer, size_t size) const
{
    const size_t length = std::strlen(m_text);
    // The terminator counts towards the size: a text of 10 characters needs a buffer of 11, and a
    // size of 10 is refused.
    if (!buffer || length + 1 > size) {
        ReportStringOverflow();
        return false;
    }
    std::memcpy(buffer, m_text, length + 1);
    return true;
}

BOOL SCDiatonicInstDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    SetItemText(kDiatonicStepsField, m_text);
    return TRUE;
}

void SCDiatonicInstDlg::OnOK()
{
    // The field must be read while the window exists. EditDiatonicSteps calls GetText after
    // DoModal has returned, when m_text is all that remains of the input.
    char text[kDiatonicStepTextLimit + 1] = "";
    GetItemText(kDiatonicStepsField, text, int16_t(sizeof text));
    SetText(text);
    SCStavioDialog::OnOK();
}

// ---- SCFretInstDlg ----------------------------------------------------------

SCFretInstDlg::SCFretInstDlg(CWnd* parent) : SCStavioDialog(kFretInstrumentDialogTemplate, parent) {}

SCFretInstDlg::~SCFretInstDlg()
{
    VelmarMidiPlayer::DestroyInstance();
}

BOOL SCFretInstDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    // The id from OpenOn counts only if it is non-zero and its instrument exists; otherwise the
    // default is opened. This has to be settled before FillNameCombo and LoadControls, which both
    // go by m_currentId.
    if (!(m_openOnCallersId && m_currentId != 0 && FretInstrumentExists(m_currentId)))
        m_currentId = GetDefaultFretInstrumentID();
    m_names.Attach(GetSafeHwnd(), kFretInstNameCombo);
    FillNameCombo();
    LoadControls();
    // m_selectedString is still 0 on first opening, so SelectString does not take this for a
    // repeat and writes the listen button's caption.
    SelectString(1);
    VelmarMidiPlayer::GetInstance();
    return TRUE;
}

void SCFretInstDlg::OnOK()
{
    // Comes before the base class closes the dialog, because StoreCurrent still reads the diatonic
    // check box. It may also give a new instrument the id that GetCurrentId reports afterwards.
    StoreCurrent();
    SCStavioDialog::OnOK();
}

// Saves the working copy as one undo step, taking a fresh id if m_currentId is 0. The id is kept,
// so a second call overwrites the same record instead of adding another.
void SCFretInstDlg::StoreCurrent()
{
    if (m_currentId == 0)
        m_currentId = NewFretInstrumentID();
    // Unticking the box changes nothing by itself; the steps are dropped here, at the moment of
    // storing. Until then the user can tick it again and find the old steps in the editor.
    if (!IsItemChecked(kFretInstDiatonicCheck)) {
        m_instrument.rec.diatonicStepsLo = 0;
        m_instrument.rec.diatonicStepsHi = 0;
        m_instrument.fretTableValid = 0;
    }
    StartUndoEdit(kFretInstrumentUndoId, 0, 0, nullptr, 0, nullptr);
    m_instrument.SaveAs(m_currentId, true);
    EndUndoEdit(0, 0);
}

void SCFretInstDlg::FillNameCombo()
{
    HWND dialog = GetSafeHwnd();
    FretInstShowItem(dialog, kFretInstNameCombo, false);
    m_names.Clear();
    if (FretInstAddStoredNames(m_names) > 0) {
        m_names.SelectValue(m_currentId);
    } else {
        // With no stored instruments the list gets a single entry of value 0, matching the id of
        // an instrument that has no record yet.
        const int position = m_names.AddStringItemWithValue(kDefaultFretInstrumentNameId, 0);
        m_names.SetSel(position);
    }
    FretInstShowItem(dialog, kFretInstNameCombo, true);
}

// Overwrites the working copy with the record of m_currentId, so edits that were not stored are
// lost. SwitchTo and NewInstrument therefore call StoreCurrent first.
void SCFretInstDlg::LoadControls()
{
    HWND dialog = GetSafeHwnd();
    m_instrument.Load(m_currentId);
    ::SetDlgItemInt(dialog, kFretInstFretsField, m_instrument.rec.noOfFrets, FALSE);
    ::SetDlgItemInt(dialog, kFretInstStringsField, m_instrument.rec.noOfStrings, FALSE);
    for (int32_t k = 1; k <= m_instrument.rec.noOfStrings && k <= kMaxFretStrings; ++k)
        SetDlgItemNoteName(dialog, kFretInstPitchFieldBase + k - 1, m_instrument.GetStringPitch(k));
    ::CheckDlgButton(dialog, kFretInstDiatonicCheck, m_instrument.IsChromatic() ? BST_UNCHECKED : BST_CHECKED);
    ShowStringRows(m_instrument.rec.noOfStrings);
}

void SCFretInstDlg::ShowStringRows(int32_t rows)
{
    if (rows > kMaxFretStrings)
        return;
    HWND dialog = GetSafeHwnd();
    // Only the rows between the old and the new count are touched. Going from 8 rows to 6 hides 7
    // to 8, going from 6 to 8 shows 7 to 8, and equal counts give an empty range. m_rowsShown
    // begins at kMaxFretStrings, so the first call hides the rows above the instrument's count.
    const int32_t from = rows < m_rowsShown ? rows + 1 : m_rowsShown + 1;
    const int32_t to = rows < m_rowsShown ? m_rowsShown : rows;
    const bool show = rows >= m_rowsShown;
    for (int32_t k = from; k <= to; ++k) {
        FretInstShowItem(dialog, kFretInstPitchFieldBase + k - 1, show);
        FretInstShowItem(dialog, kFretInstPlayButtonBase + k - 1, show);
        FretInstShowItem(dialog, kFretInstRowLabelBase + k - 1, show);
    }
    FretInstShowItem(dialog, kFretInstWideItemA, rows > 6);
    FretInstShowItem(dialog, kFretInstWideItemB, rows > 6);
    for (int32_t k = 1; k <= rows; ++k)
        SetDlgItemNoteName(dialog, kFretInstPitchFieldBase + k - 1, m_instrument.GetStringPitch(k));

    // Up to 12 rows share one fixed anchor and 18 or more share another. Between them the last
    // row's pitch field serves: for 14 rows that is 61200 + 14 - 1 = 61213.
    const int anchorId = rows <= 12 ? kFretInstAnchorTwelve
                         : rows < 18 ? kFretInstPitchFieldBase + rows - 1
                                     : kFretInstAnchorAll;
    HWND anchor = ::GetDlgItem(dialog, anchorId);
    HWND marker = ::GetDlgItem(dialog, kFretInstSizeMarker);
    if (anchor && marker) {
        RECT markerRect{};
        ::GetWindowRect(marker, &markerRect);
        POINT corner{markerRect.left, markerRect.top};
        ::ScreenToClient(dialog, &corner);
        ::MoveWindow(marker, corner.x, FretInstItemBottom(dialog, anchor) + kFretInstMarkerGap,
                   markerRect.right - markerRect.left, markerRect.bottom - markerRect.top, FALSE);
        SetDialogExpandState(dialog, kDialogExpandButton, false);
    }
    // Set before SelectString, which enables the listen button by this count. A selection beyond
    // the last row falls back to string 1.
    m_rowsShown = int16_t(rows);
    if (m_selectedString > rows)
        SelectString(1);
}

void SCFretInstDlg::SelectString(int32_t string)
{
    if (string == m_selectedString)
        return;
    HWND dialog = GetSafeHwnd();
    EnableItem(kFretInstListenButton, m_rowsShown > 0);
    char caption[kFretInstCaptionSize] = "";
    // The limit keeps 8 of the caption's 64 bytes free, so that a long resource text is cut here
    // and the string number still fits behind it.
    LoadResString(kFretInstListenCaptionId, caption, int(sizeof caption) - 8);
    char number[8] = "";
    std::snprintf(number, sizeof number, "%d", int(string));
    AppendTextBounded(caption, sizeof caption, number);
    ::SetDlgItemTextA(dialog, kFretInstListenButton, caption);
    m_selectedString = int16_t(string);
}

void SCFretInstDlg::DeleteCurrent()
{
    if (m_currentId == 0)
        return;
    StartUndoEdit(kFretInstrumentUndoId, 0, 0, nullptr, 0, nullptr);
    DeleteFretInstrument(m_currentId, true);
    EndUndoEdit(0, 0);
    // The working copy still holds the deleted instrument here. LoadControls replaces it; calling
    // StoreCurrent instead would save the deleted instrument again.
    m_currentId = GetDefaultFretInstrumentID();
    FillNameCombo();
    LoadControls();
}

// Stores the original, then turns the working copy into the duplicate by changing just its name
// and id. With the id at 0 the next StoreCurrent creates a record; keeping the old id would
// overwrite the original. FillNameCombo clears the list, so the duplicate's entry is added after
// it.
void SCFretInstDlg::DuplicateCurrent()
{
    StoreCurrent();
    FillNameCombo();
    char name[kFretInstrumentNameSize];
    FretInstNameOf(m_instrument, name);
    AppendFretCopySuffix(name, sizeof name);
    const int position = m_names.AddItemWithValue(name, 0);
    m_names.SetSel(position);
    m_instrument.SetName(name);
    m_currentId = 0;
}

void SCFretInstDlg::NewInstrument()
{
    StoreCurrent();
    FillNameCombo();
    const int position = m_names.AddStringItemWithValue(kDefaultFretInstrumentNameId, 0);
    m_names.SetSel(position);
    m_currentId = 0;
    LoadControls();
}

void SCFretInstDlg::ListenForPitch()
{
    // This return must stay ahead of StopTimer. Past that point the timer is started again whether
    // or not a note was received.
    if (m_selectedString < 1 || m_selectedString > m_instrument.rec.noOfStrings)
        return;
    HWND dialog = GetSafeHwnd();
    const int field = kFretInstPitchFieldBase + m_selectedString - 1;
    VelmarMidiPlayer::GetInstance()->StopTimer();
    int16_t key = 0;
    if (ListenForMidiNote(dialog, 0, field, nullptr, &key, 0, nullptr, 0)) {
        // The received key is the starting value for reading the field. The clamp keeps the result
        // within the MIDI key range of 0 to 127, so the cast to uint8_t loses nothing.
        int32_t read = key;
        GetDlgItemNoteName(dialog, field, &read);
        read = read < 0 ? 0 : read > 127 ? 127 : read;
        m_instrument.SetStringPitch(m_selectedString, uint8_t(read));
    }
    VelmarMidiPlayer::GetInstance()->StartTimer();
    VelmarMidiPlayer::GetInstance()->SendInitialPatches();
}

void SCFretInstDlg::SwitchTo(uint16_t instrumentId)
{
    // Must come before m_currentId changes, or the old instrument's data would overwrite the
    // chosen record. The list is rebuilt at the end because storing can change a name or add an
    // instrument.
    StoreCurrent();
    m_currentId = instrumentId;
    LoadControls();
    FillNameCombo();
}

void SCFretInstDlg::ReadFrets()
{
    HWND dialog = GetSafeHwnd();
    uint32_t frets = GetDlgItemUShort(dialog, kFretInstFretsField);
    if (frets > uint32_t(kMaxFrets))
        frets = kMaxFrets;
    ::SetDlgItemInt(dialog, kFretInstFretsField, frets, FALSE);
    m_instrument.SetNumFrets(int32_t(frets));
}

void SCFretInstDlg::ReadStrings()
{
    HWND dialog = GetSafeHwnd();
    uint32_t strings = GetDlgItemUShort(dialog, kFretInstStringsField);
    if (strings > uint32_t(kMaxFretStrings))
        strings = kMaxFretStrings;
    // A count of zero becomes one, so that string 1, the fallback of ShowStringRows, has a row.
    // The corrected number goes back into the field.
    if (strings == 0)
        strings = 1;
    ::SetDlgItemInt(dialog, kFretInstStringsField, strings, FALSE);
    m_instrument.SetNumStrings(int32_t(strings));
    ShowStringRows(int32_t(strings));
}

void SCFretInstDlg::ReadStringPitch(int32_t string)
{
    HWND dialog = GetSafeHwnd();
    const int field = kFretInstPitchFieldBase + string - 1;
    int32_t key = m_instrument.GetStringPitch(string);
    // A text that names no key leaves the string's pitch as it was.
    GetDlgItemNoteName(dialog, field, &key);
    // A key of 130 becomes 127 and one of -3 becomes 0; writing the name back then shows the user
    // the pitch actually kept.
    key = key < 0 ? 0 : key > 127 ? 127 : key;
    SetDlgItemNoteName(dialog, field, key);
    m_instrument.SetStringPitch(string, uint8_t(key));
}

bool SCFretInstDlg::EditDiatonicSteps()
{
    char text[kDiatonicStepTextLimit + 1] = "";
    DiatonicStepsToText(m_instrument.rec.diatonicStepsLo, m_instrument.rec.diatonicStepsHi, text, sizeof text);
    SCDiatonicInstDlg steps(this);
    steps.SetText(text);
    if (steps.DoModal() != IDOK)
        return false;
    if (steps.GetText(text, sizeof text))
        m_instrument.SetDiatonicStepsFromText(text);
    ::CheckDlgButton(GetSafeHwnd(), kFretInstDiatonicCheck, m_instrument.IsChromatic() ? BST_UNCHECKED : BST_CHECKED);
    return true;
}

void SCFretInstDlg::DiatonicChecked()
{
    // Only ticking acts at once: it opens the step editor, and cancelling that takes the tick
    // back. CheckDlgButton sends no click notification, so this method is not entered again.
    if (!IsItemChecked(kFretInstDiatonicCheck))
        return;
    if (!EditDiatonicSteps())
        ::CheckDlgButton(GetSafeHwnd(), kFretInstDiatonicCheck, BST_UNCHECKED);
}

// Fills pairs of key and velocity from the last string down to the first. For strings 1 to 6,
// pairs[0] is the pitch of string 6 and pairs[10] that of string 1. Equal arguments play a single
// string, and the mask keeps the velocity within MIDI's seven bits.
void SCFretInstDlg::PlayStrings(int32_t first, int32_t last)
{
    uint8_t pairs[2 * kMaxFretStrings] = {};
    int32_t count = 0;
    const uint8_t velocity = uint8_t(GetDefaultPlaybackVelocity() & 0x7F);
    for (int32_t k = last; k >= first && count < kMaxFretStrings; --k) {
        pairs[2 * count] = uint8_t(m_instrument.GetStringPitch(k));
        pairs[2 * count + 1] = velocity;
        ++count;
    }
    VelmarMidiPlayer::GetInstance()->PlayEntry(GetStaffPlaybackValue(1, GetCurrentLayer()), count, pairs);
}

BOOL SCFretInstDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Entering a pitch field selects its string and leaving it commits the text. The selection
    // outlasts the focus, so a click on the listen button still applies to the field entered last.
    if (id >= kFretInstPitchFieldBase && id < kFretInstPitchFieldBase + kMaxFretStrings) {
        const int32_t string = id - kFretInstPitchFieldBase + 1;
        if (code == EN_KILLFOCUS)
            ReadStringPitch(string);
        else if (code == EN_SETFOCUS)
            SelectString(string);
        return TRUE;
    }
    if (id >= kFretInstPlayButtonBase && id < kFretInstPlayButtonBase + kMaxFretStrings) {
        const int32_t string = id - kFretInstPlayButtonBase + 1;
        if (code == BN_CLICKED)
            PlayStrings(string, string);
        return TRUE;
    }
    switch (id) {
    case kFretInstNameCombo:
        if (code == CBN_SELCHANGE) {
            const uint16_t chosen = uint16_t(m_names.GetSelValue());
            // An instrument without a record has the entry value 0 and m_currentId 0, so choosing
            // its entry again does not store and reload it.
            if (chosen != m_currentId)
                SwitchTo(chosen);
        } else if (code == CBN_EDITCHANGE) {
            // Typing renames just the working copy. The list shows the new name once the
            // instrument is stored and FillNameCombo has run.
            char name[kFretInstrumentNameSize] = "";
            GetItemText(kFretInstNameCombo, name, int16_t(sizeof name));
            m_instrument.SetName(name);
        }
        return TRUE;
    case kFretInstFretsField:
        if (code == EN_KILLFOCUS)
            ReadFrets();
        return TRUE;
    case kFretInstStringsField:
        if (code == EN_KILLFOCUS)
            ReadStrings();
        return TRUE;
    default:
        break;
    }
    if (code != BN_CLICKED)
        return SCStavioDialog::OnCommand(wParam, lParam);
    switch (id) {
    case kFretInstDeleteButton: DeleteCurrent(); return TRUE;
    case kFretInstDuplicateButton: DuplicateCurrent(); return TRUE;
    case kFretInstListenButton: ListenForPitch(); return TRUE;
    case kFretInstNewButton: NewInstrument(); return TRUE;
    case kFretInstPlayAllButton: PlayStrings(1, m_rowsShown); return TRUE;
    case kFretInstDiatonicCheck: DiatonicChecked(); return TRUE;
    case kFretInstClefButton: return TRUE;
    case kFretInstDiatonicEditButton: EditDiatonicSteps(); return TRUE;
    case kFretInstDefaultButton:
        // Storing first gives a new instrument its id; without it, 0 would be set as the default.
        StoreCurrent();
        SetDefaultFretInstrumentID(m_currentId, true);
        return TRUE;
    default: return SCStavioDialog::OnCommand(wParam, lParam);
    }
}

// ---- FretInstrumentCombo ------------------------------------------------------

void FretInstrumentCombo::Attach(HWND dialog, int item, uint16_t value)
{
    m_dialog = dialog;
    m_item = item;
    // Has to be set before Refill, which selects the entry by this value.
    m_value = value;
    m_combo.Attach(dialog, item);
    Refill();
}

void FretInstrumentCombo::Refill()
{
    FretInstShowItem(m_dialog, m_item, false);
    m_combo.Clear();
    FretInstAddStoredNames(m_combo);
    m_combo.SelectValue(m_value);
    FretInstShowItem(m_dialog, m_item, true);
}

void FretInstrumentCombo::ReadSelection()
{
    m_value = uint16_t(m_combo.GetSelValue());
}

void FretInstrumentCombo::EditInstruments()
{
    ReadSelection();
    SCFretInstDlg dialog(CWnd::FromHandle(m_dialog));
    dialog.OpenOn(m_value);
    if (dialog.DoModal() == IDOK)
        m_value = dialog.GetCurrentId();
    // Needed after Cancel too, because the dialog may already have stored or deleted instruments
    // before it was cancelled.
    Refill();
}
