/*
 * Moves the lyric settings between the document's option records, one in-memory record and the
 * controls. Loading fills the record without touching a window, filling shows it, reading takes
 * the controls back into it, and OK writes it out between the start and end of an undo edit. The
 * word-extension dialog edits a copy of its part of the record; the page takes that copy back when
 * the dialog is accepted, and it reaches the document with the page's own OK. Several values are
 * stored in another form than they are shown: split in two words, inverted, renumbered or derived
 * from others.
 */
#include "stv/options/lyric_options_page.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "stv/options/option_record_words.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/document_options.h"
#include "velmar/options/lyric_options.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCLyricOptionsPage, SCStvOptionPropertyPage)

namespace {

// The filling and the reading calls pass this same unit. A change in one direction alone would
// alter values nobody edited.
constexpr int32_t kLyricUnit = 0;

// Where the lyric options live (option records, cmper -2).
constexpr OptionWordAt kDistanceHigh{29, 0, 0};
// Low half of a 32-bit distance whose high half is the word before it. The two are read and
// written as a pair.
constexpr OptionWordAt kDistanceLow{29, 0, 1};
constexpr OptionWordAt kModeWord{71, 0, 0};
constexpr OptionWordAt kWordExtSwitchWord{71, 0, 1};
constexpr OptionWordAt kOffset2Word{71, 0, 2};
constexpr OptionWordAt kPlacementWord{71, 0, 3};
constexpr OptionWordAt kLyricSwitchOffWord{71, 0, 4};  // 1 when the switch is off
constexpr OptionWordAt kToolValueWord{72, 1, 3};
constexpr OptionWordAt kLyricLineWidthWord{81, 0, 5};
constexpr OptionWordAt kBaseOffsetWord{43, 0, 5};
constexpr OptionWordAt kOffset1Word{44, 0, 5};
constexpr OptionWordAt kExtensionsOnWord{48, 0, 5};
constexpr OptionWordAt kLyricFlagWord{49, 0, 5};
constexpr uint16_t kPlacementBlockTag = 69;

// One entry of the placement block. The page sets words 1 and 2 of the first seven entries; word 0
// and the last two entries are carried through as loaded.
struct PlacementEntry {
    int16_t words[3];
};

// The kinds in the order the page lists them: verse, chorus, section, all.
constexpr int kKindRows[4] = {1, 2, 3, 0};
// Indexed 0 to 2 for rows 1 to 3 of the alignment table. Row 0, the entry for all kinds, has no
// check box.
constexpr int kKindChecks[3] = {kLyricKind1Check, kLyricKind2Check, kLyricKind3Check};
// Both combo arrays follow the order of kKindRows, so one index serves the combo, the record's
// choice and, through kKindRows, the table row.
constexpr int kChoiceBCombos[4] = {kLyricKind1ChoiceB, kLyricKind2ChoiceB, kLyricKind3ChoiceB, kLyricKind0ChoiceB};
constexpr int kChoiceACombos[4] = {kLyricKind1ChoiceA, kLyricKind2ChoiceA, kLyricKind3ChoiceA, kLyricKind0ChoiceA};

// Clears the entries first, so that whatever the load does not fill is zero and not stack
// contents. The size is spelled out from the constant because the array parameter is really a
// pointer, whose sizeof would be that of a pointer.
void LoadPlacement(PlacementEntry entries[kLyricPlacementEntries])
{
    std::memset(entries, 0, sizeof(PlacementEntry) * kLyricPlacementEntries);
    LoadOptionBlock(kPlacementBlockTag, kOptionRecordCmper, entries,
                    int32_t(sizeof(PlacementEntry) * kLyricPlacementEntries));
}

bool Checked(HWND dialog, int item) { return IsDlgButtonChecked(dialog, item) == BST_CHECKED; }
void Enable(HWND dialog, int item, bool on) { EnableWindow(GetDlgItem(dialog, item), on ? TRUE : FALSE); }

}  // namespace

// Stored 1 and 2 trade places in the list: 1 shows as item 2 and 2 as item 1, while 3 stays 3.
// Keep this in step with LyricChoiceOfItem.
int LyricChoiceItem(int32_t stored)
{
    switch (stored) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
        return 3;
    default:
        return 0;
    }
}

// The inverse for stored values 1 to 3. Item 0 also gives 1, so a stored 7, which shows no item,
// is read back as 1.
int32_t LyricChoiceOfItem(int item)
{
    if (item == 1)
        return 2;
    if (item == 3)
        return 3;
    return 1;
}

// Division truncates toward zero, so the half added must carry the sign of the width: 96 gives 128
// / 64 = 2, -96 gives -128 / 64 = -2, and 95 gives 127 / 64 = 1. The sum is computed as int, so a
// width of 32767 does not overflow.
int16_t RoundToWholeVvpu(int16_t width)
{
    return int16_t(width >= 0 ? (width + 32) / 64 : (width - 32) / 64);
}

// ---- The word-extension dialog ---------------------------------------------------

SCWordExtensionDlg::SCWordExtensionDlg(CWnd* parent) : SCStavioDialog(kWordExtensionDialogTemplate, parent, true) {}

// The dialog keeps its own copy of the record. The caller sees edits only by asking GetRecord
// after the dialog has closed.
SCWordExtensionDlg::SCWordExtensionDlg(const WordExtensionRecord& record, CWnd* parent)
    : SCStavioDialog(kWordExtensionDialogTemplate, parent, true), m_record(record)
{
}

// The check boxes must be set before the enabling below, which looks at the controls and not at
// the record.
BOOL SCWordExtensionDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    const WordExtensionRecord& r = m_record;
    ::CheckDlgButton(m_hWnd, kWordExtOnCheck, r.extensionsOn ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, kWordExtSwitchCheck, r.switchOn ? BST_CHECKED : BST_UNCHECKED);
    ::CheckRadioButton(m_hWnd, kWordExtClearRadio, kWordExtSetRadio, r.placement ? kWordExtSetRadio : kWordExtClearRadio);
    // The setter differs by value: Short and Long for whole VVPU, Fixed for the width, which is in
    // 1/64 VVPU. OnOK has to read each field with the matching getter.
    SetItemMeasurementShort(kWordExtBaseOffsetField, r.baseOffset, kLyricUnit);
    SetItemMeasurementShort(kWordExtOffset1Field, r.offset1, kLyricUnit);
    SetItemMeasurementLong(kWordExtOffset2Field, r.offset2, kLyricUnit);
    SetItemMeasurementShort(kWordExtEntry2Field, r.entry2, kLyricUnit);
    SetItemMeasurementShort(kWordExtEntry3Field, r.entry3, kLyricUnit);
    SetItemMeasurementShort(kWordExtEntry1Field, r.entry1, kLyricUnit);
    SetItemMeasurementShort(kWordExtEntry4Field, r.entry4, kLyricUnit);
    SetItemMeasurementShort(kWordExtEntry5Field, r.entry5, kLyricUnit);
    SetItemMeasurementFixed(kWordExtWidthField, r.width, kLyricUnit);
    // Switches the whole set first; the radio's method then narrows it to the fields of the chosen
    // placement.
    EnableByExtensionsOn();
    // Skipped while extensions are off, since either method would enable some of the fields just
    // disabled.
    if (Checked(m_hWnd, kWordExtOnCheck)) {
        if (r.placement)
            ChooseSetRadio();
        else
            ChooseClearRadio();
    }
    return TRUE;
}

// Follows the check box as it stands now, because a click arrives before the record is updated.
// The width, base offset and first offset fields are not in the list and stay usable when
// extensions are off.
void SCWordExtensionDlg::EnableByExtensionsOn()
{
    const bool on = Checked(m_hWnd, kWordExtOnCheck);
    for (const int item : {int(kWordExtSwitchCheck), 57323, 57327, 57326, 57325, 57319, 57321, 57388, 57389, 57390, 57391, 57392, 57393,
                           57394, 57386, 57387, int(kWordExtSetRadio), int(kWordExtClearRadio)})
        Enable(m_hWnd, item, on);
}

// Entries 1 and 4 belong to this choice and entry 5 to the other; the unnamed items switch along
// with them. ChooseClearRadio is the exact mirror, so an item added to one list belongs in the
// other too.
void SCWordExtensionDlg::ChooseSetRadio()
{
    for (const int item : {57325, 57319, 57392, 57393})
        Enable(m_hWnd, item, true);
    for (const int item : {57321, 57394})
        Enable(m_hWnd, item, false);
    ::CheckRadioButton(m_hWnd, kWordExtClearRadio, kWordExtSetRadio, kWordExtSetRadio);
}

// Disabling a field does not drop its value: OnOK reads the fields without asking whether they are
// enabled.
void SCWordExtensionDlg::ChooseClearRadio()
{
    for (const int item : {57325, 57319, 57392, 57393})
        Enable(m_hWnd, item, false);
    for (const int item : {57321, 57394})
        Enable(m_hWnd, item, true);
    ::CheckRadioButton(m_hWnd, kWordExtClearRadio, kWordExtSetRadio, kWordExtClearRadio);
}

// A handled click ends here with TRUE. Other commands go on to the base class.
BOOL SCWordExtensionDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kWordExtOnCheck:
            EnableByExtensionsOn();
            return TRUE;
        case kWordExtSetRadio:
            ChooseSetRadio();
            return TRUE;
        case kWordExtClearRadio:
            ChooseClearRadio();
            return TRUE;
        default:
            break;
        }
    }
    return SCStavioDialog::OnCommand(wParam, lParam);
}

// Reads the controls before calling the base, which closes the dialog. The record's changed flag
// is left alone here; the page sets it when it compares with the document.
void SCWordExtensionDlg::OnOK()
{
    WordExtensionRecord& r = m_record;
    r.extensionsOn = Checked(m_hWnd, kWordExtOnCheck) ? 1 : 0;
    r.switchOn = Checked(m_hWnd, kWordExtSwitchCheck) ? 1 : 0;
    r.placement = Checked(m_hWnd, kWordExtSetRadio) ? 1 : 0;
    r.width = int16_t(GetItemMeasurementFixed(kWordExtWidthField, kLyricUnit));
    r.offset2 = int16_t(GetItemMeasurementLong(kWordExtOffset2Field, kLyricUnit));
    r.baseOffset = GetItemMeasurementShort(kWordExtBaseOffsetField, kLyricUnit);
    r.offset1 = GetItemMeasurementShort(kWordExtOffset1Field, kLyricUnit);
    r.entry2 = GetItemMeasurementShort(kWordExtEntry2Field, kLyricUnit);
    r.entry3 = GetItemMeasurementShort(kWordExtEntry3Field, kLyricUnit);
    r.entry1 = GetItemMeasurementShort(kWordExtEntry1Field, kLyricUnit);
    r.entry4 = GetItemMeasurementShort(kWordExtEntry4Field, kLyricUnit);
    r.entry5 = GetItemMeasurementShort(kWordExtEntry5Field, kLyricUnit);
    SCStavioDialog::OnOK();
}

// ---- The page ----------------------------------------------------------------------

SCLyricOptionsPage::SCLyricOptionsPage() : SCStvOptionPropertyPage(kLyricOptionsPageTemplate, 0) { LoadFromOptions(); }

// The constructor calls this before a window exists, so it may fill m_record but must not touch a
// control.
void SCLyricOptionsPage::LoadFromOptions()
{
    Record& r = m_record;
    const LyricAlignTable table = LoadLyricAlignTable();
    for (int k = 0; k < 3; ++k)
        r.kindSwitch[k] = (table.rows[k + 1].flags & kLyricAlignRowEnabled) != 0 ? 1 : 0;
    // Goes through kKindRows, so index 3 holds table row 0, the entry for all kinds.
    for (int i = 0; i < 4; ++i) {
        r.choiceA[i] = table.rows[kKindRows[i]].alignment;
        r.choiceB[i] = table.rows[kKindRows[i]].justification;
    }
    // Stored inverted: word 0 loads as on, any other value as off. OnOK inverts it again.
    r.lyricSwitch = LoadOptionWord(kLyricSwitchOffWord) == 0 ? 1 : 0;
    // A text longer than 255 bytes is cut to fit, and the result is terminated in either case.
    std::snprintf(r.text, sizeof r.text, "%s", LoadLyricPunctuationText().c_str());
    // Each half passes through uint16_t so that a low word with its top bit set is not
    // sign-extended over the high half. High 1 and low -32768 (0x8000) join to 0x18000, or 98304.
    r.distance = int32_t((uint32_t(uint16_t(LoadOptionWord(kDistanceHigh))) << 16) |
                         uint16_t(LoadOptionWord(kDistanceLow)));
    r.lyricFlag = LoadOptionWord(kLyricFlagWord) != 0 ? 1 : 0;
    r.mode = LoadOptionWord(kModeWord);
    r.toolValue = LoadOptionWord(kToolValueWord);
    PlacementEntry placement[kLyricPlacementEntries];
    LoadPlacement(placement);
    WordExtensionRecord& w = r.wordExtensions;
    w.extensionsOn = LoadOptionWord(kExtensionsOnWord) != 0 ? 1 : 0;
    // Starts clear; OnOK raises it if extensions are switched on or off relative to the document.
    w.changed = 0;
    w.switchOn = LoadOptionWord(kWordExtSwitchWord) != 0 ? 1 : 0;
    w.placement = LoadOptionWord(kPlacementWord) != 0 ? 1 : 0;
    w.baseOffset = LoadOptionWord(kBaseOffsetWord);
    w.offset1 = LoadOptionWord(kOffset1Word);
    w.offset2 = LoadOptionWord(kOffset2Word);
    // Only entries 1 to 5 are loaded. Entries 0 and 6 are derived from the two offsets when the
    // page is saved, so they have no field in the record.
    w.entry2 = placement[2].words[1];
    w.entry3 = placement[3].words[1];
    w.entry1 = placement[1].words[1];
    w.entry4 = placement[4].words[1];
    w.entry5 = placement[5].words[1];
    w.width = LoadOptionWord(kLyricLineWidthWord);
}

void SCLyricOptionsPage::FillControls()
{
    const Record& r = m_record;
    for (int k = 0; k < 3; ++k)
        SetItemCheck(kKindChecks[k], r.kindSwitch[k] != 0);
    for (int i = 0; i < 4; ++i) {
        for (const int combo : {kChoiceACombos[i], kChoiceBCombos[i]}) {
            // Emptied before filling, so that a second call does not list the choices twice.
            SendDlgItemMessageA(m_hWnd, combo, CB_RESETCONTENT, 0, 0);
            FillComboFromResource(m_hWnd, combo, kLyricChoiceList);
        }
        SetComboSel(m_hWnd, kChoiceACombos[i], LyricChoiceItem(r.choiceA[i]));
        SetComboSel(m_hWnd, kChoiceBCombos[i], LyricChoiceItem(r.choiceB[i]));
    }
    SetItemCheck(kLyricSwitchCheck, r.lyricSwitch != 0);
    // Leaves one byte of the record's buffer for the terminator.
    LimitItemText(kLyricTextField, kLyricTextSize - 1);
    SetItemText(kLyricTextField, r.text);
    SetItemCheck(kLyricToolOneRadio, r.toolValue == 1);
    SetItemCheck(kLyricToolZeroRadio, r.toolValue == 0);
    SetItemMeasurementLong(kLyricDistanceField, r.distance, kLyricUnit);
    // The mode 2 button's number lies between those of modes 0 and 1, so this range covers all
    // three. A stored mode other than 0 or 1 shows as mode 2.
    CheckRadio(kLyricMode0Radio, kLyricMode1Radio,
               r.mode == 0 ? kLyricMode0Radio : r.mode == 1 ? kLyricMode1Radio : kLyricMode2Radio);
    SetItemCheck(kLyricFlagCheck, r.lyricFlag != 0);
    // Comes after the flag's check box is set, because it reads that box.
    EnableByLyricFlag();
}

// With neither of the first two buttons checked the answer is 2, so a stored mode of 5 shows as
// mode 2 and reads back as 2.
int32_t SCLyricOptionsPage::ModeChosen()
{
    if (IsItemChecked(kLyricMode0Radio))
        return 0;
    return IsItemChecked(kLyricMode1Radio) ? 1 : 2;
}

// Fills everything in the record except wordExtensions, which RunWordExtensions replaces when its
// dialog is accepted.
void SCLyricOptionsPage::ReadControls()
{
    Record& r = m_record;
    for (int k = 0; k < 3; ++k)
        r.kindSwitch[k] = IsItemChecked(kKindChecks[k]) ? 1 : 0;
    for (int i = 0; i < 4; ++i) {
        r.choiceA[i] = LyricChoiceOfItem(GetComboSel(m_hWnd, kChoiceACombos[i]));
        r.choiceB[i] = LyricChoiceOfItem(GetComboSel(m_hWnd, kChoiceBCombos[i]));
    }
    r.lyricSwitch = IsItemChecked(kLyricSwitchCheck) ? 1 : 0;
    GetItemText(kLyricTextField, r.text, int(sizeof r.text));
    r.distance = GetItemMeasurementLong(kLyricDistanceField, kLyricUnit);
    r.lyricFlag = IsItemChecked(kLyricFlagCheck) ? 1 : 0;
    r.mode = ModeChosen();
    r.toolValue = IsItemChecked(kLyricToolOneRadio) ? 1 : 0;
}

void SCLyricOptionsPage::EnableByLyricFlag()
{
    const bool on = IsItemChecked(kLyricFlagCheck);
    for (const int item : {kLyricMode0Radio, kLyricMode1Radio, kLyricMode2Radio, kLyricModeItemA, kLyricModeItemB})
        EnableItem(item, on);
}

void SCLyricOptionsPage::LyricFlagClicked()
{
    EnableByLyricFlag();
    MarkChanged();
}

// Changes only the page's record. The document gets the new settings when the page itself is
// applied, in the same undo step as the rest.
void SCLyricOptionsPage::RunWordExtensions()
{
    SCWordExtensionDlg dialog(m_record.wordExtensions, this);
    const INT_PTR result = dialog.DoModal();
    if (result != IDOK && result != IDYES)
        return;
    const WordExtensionRecord before = m_record.wordExtensions;
    m_record.wordExtensions = dialog.GetRecord();
    // Comparing bytes works because the struct is packed to 22 bytes without padding, and because
    // both the loading and the dialog store switches as exactly 0 or 1.
    if (std::memcmp(&before, &m_record.wordExtensions, sizeof before) != 0)
        MarkChanged();
}

// Radio clicks are compared with the record, so clicking the button already in force does not mark
// the page as changed.
LRESULT SCLyricOptionsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kLyricMode0Radio:
        case kLyricMode1Radio:
        case kLyricMode2Radio:
            if (ModeChosen() != m_record.mode)
                MarkChanged();
            return 0;
        case kLyricToolOneRadio:
        case kLyricToolZeroRadio:
            if ((IsItemChecked(kLyricToolOneRadio) ? 1 : 0) != m_record.toolValue)
                MarkChanged();
            return 0;
        case kLyricFlagCheck:
            LyricFlagClicked();
            return 0;
        case kLyricWordExtensionButton:
            RunWordExtensions();
            return 0;
        default:
            break;
        }
    }
    // Windows sends this for a user's choice and not for a selection set by message, so
    // FillControls does not mark the page.
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
        MarkChanged();
        return 0;
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}

// Writes m_record as it stands and reads no control itself, so ReadControls must have run for the
// latest input to be stored. An unchanged page opens no undo edit.
void SCLyricOptionsPage::OnOK()
{
    if (!m_changed) {
        SCStvPropertyPage::OnOK();
        return;
    }
    Record& r = m_record;
    SaveDocumentOptions();
    StartUndoEdit(kLyricOptionsPageUndo, 0, 0, nullptr, 0, nullptr);
    // Loaded afresh and then altered in place, so that the other flag bits and row fields the page
    // does not show are written back as they were.
    LyricAlignTable table = LoadLyricAlignTable();
    for (int k = 0; k < 3; ++k) {
        uint16_t& flags = table.rows[k + 1].flags;
        flags = uint16_t(r.kindSwitch[k] ? (flags | kLyricAlignRowEnabled) : (flags & ~kLyricAlignRowEnabled));
    }
    for (int i = 0; i < 4; ++i) {
        table.rows[kKindRows[i]].alignment = int16_t(r.choiceA[i]);
        table.rows[kKindRows[i]].justification = int16_t(r.choiceB[i]);
    }
    SaveLyricAlignTable(table);
    // Splits the distance as LoadFromOptions joins it: 98304 (0x18000) becomes 1 and -32768, and
    // -2 becomes -1 and -2. The unsigned casts keep the sign out of the shift.
    StoreOptionWord(kDistanceHigh, int16_t(uint32_t(r.distance) >> 16));
    StoreOptionWord(kDistanceLow, int16_t(uint32_t(r.distance) & 0xFFFF));
    StoreOptionWord(kModeWord, int16_t(r.mode));
    // Must be worked out before the next line overwrites the word, or the two sides would always
    // agree.
    const bool lyricFlagChanged = (LoadOptionWord(kLyricFlagWord) != 0) != (r.lyricFlag != 0);
    StoreOptionWord(kLyricFlagWord, r.lyricFlag);
    StoreOptionWord(kLyricSwitchOffWord, r.lyricSwitch ? 0 : 1);
    // The text edited on the page is kept with the rest of the edit.
    if (LoadLyricPunctuationText() != r.text)
        SaveLyricPunctuationText(r.text);
    StoreOptionWord(kToolValueWord, int16_t(r.toolValue));

    WordExtensionRecord& w = r.wordExtensions;
    // Needs the document's old word too, so it stays ahead of the store below.
    if ((LoadOptionWord(kExtensionsOnWord) != 0) != (w.extensionsOn != 0))
        w.changed = 1;
    StoreOptionWord(kExtensionsOnWord, w.extensionsOn);
    StoreOptionWord(kBaseOffsetWord, w.baseOffset);
    StoreOptionWord(kOffset1Word, w.offset1);
    StoreOptionWord(kLyricLineWidthWord, w.width);
    StoreOptionWord(kWordExtSwitchWord, w.switchOn);
    StoreOptionWord(kOffset2Word, w.offset2);
    StoreOptionWord(kPlacementWord, w.placement);
    PlacementEntry placement[kLyricPlacementEntries];
    // Reads the block back so that the words and entries not set below survive the save, which
    // writes all nine.
    LoadPlacement(placement);
    // The width is in 1/64 VVPU and the offsets in whole VVPU, so it is rounded before being
    // added. With width 128 and base 10, raised is 10 + 2 = 12.
    const int16_t width = RoundToWholeVvpu(w.width);
    const int16_t base = w.baseOffset;
    const int16_t raised = int16_t(base + width);
    // Row e holds words 1 and 2 of entry e. Entries 0 and 2 sit at the base and the others at the
    // raised height. The last entry combines both offsets: offset1 4 and offset2 6 store 10.
    const int16_t words[7][2] = {{w.offset1, base},  {w.entry1, raised}, {w.entry2, base},
                                 {w.entry3, raised}, {w.entry4, raised}, {w.entry5, raised},
                                 {int16_t(w.offset2 + w.offset1), raised}};
    for (int e = 0; e < 7; ++e) {
        placement[e].words[1] = words[e][0];
        placement[e].words[2] = words[e][1];
    }
    SaveOptionBlock(kPlacementBlockTag, kOptionRecordCmper, placement, int32_t(sizeof placement));
    SaveDocumentOptions();
    // The options read from the records the page wrote follow them.
    LoadDocumentOptions();
    // Stays inside the undo edit, so that what it changes is undone together with the options.
    UpdateLyricSmartShapes(w.changed != 0, lyricFlagChanged, 0, false, false);
    EndUndoEdit(1, 0);
    // Clearing both marks lets a further OK without new changes take the early exit at the top.
    SetModified(FALSE);
    m_changed = 0;
    SCStvPropertyPage::OnOK();
}
