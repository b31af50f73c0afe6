/*
 * Edits the attributes of one staff at a time and saves them on OK or when the user moves to
 * another staff. LoadStaff fills m_spec, the name positions and the fonts and keeps copies as
 * loaded; commands and nested dialogs then alter the working values, and ApplyStaff reads the
 * boxes back, compares with the copies and saves. Cancel therefore drops the pending edits of the
 * staff on show, while staves already left stay saved. The stem settings dialog at the end works
 * on its own mode, flags and distances, taken from the staff by Init before it runs and put back
 * by StoreInto after OK.
 */
#include "stv/dialogs/staff_attributes_dialog.h"

#include <cstring>

#include "stv/dialogs/alternate_notation_dialog.h"
#include "stv/dialogs/custom_staff_dialog.h"
#include "stv/dialogs/notehead_shape_dialog.h"
#include "stv/pagetools/name_position_dialogs.h"
#include "stv/ui/font_dialog_fields.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_flags.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/layout/indep_sig_init.h"
#include "velmar/options/default_font_table.h"
#include "velmar/records/alternate_notation.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/services/view_services.h"
#include "velmar/records/text_block.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace {

// Default-font entries of noteheads and of tablature.
constexpr int32_t kNoteheadFontEntry = 24;
constexpr int32_t kTablatureFontEntry = 28;
// The measures over which independent signatures start afresh.
constexpr int16_t kIndepSigLastMeasure = 0x7FFF;

// Both signature bits: a change of either starts the staff's own
// signatures afresh.
constexpr uint16_t kIndependentSigs = kStaffBIndependentKey | kStaffBIndependentTime;

// What the dialog shows and reads back as it shows it; each box's label in
// the template names its flag.
constexpr StaffAttrFlagBox kFlagBoxes[] = {
    {kStaffAttrBarlineBreakCheck, &StaffRecord::flagsB, kStaffBBarlineBreakAbove, false},
    {kStaffAttrRepeatBreakCheck, &StaffRecord::flagsB, kStaffBRepeatBreakAbove, false},
    {kStaffAttrMeasureRestsCheck, &StaffRecord::flagsA, kStaffANoMeasureRests, true},
    {kStaffAttrFlatBeamsCheck, &StaffRecord::flagsA, kStaffAFlatBeams, false},
    {kStaffAttrIgnoreKeyCheck, &StaffRecord::flagsB, kStaffBIgnoreKey, false},
    {kStaffAttrOwnFontCheck, &StaffRecord::flagsA, kStaffAOwnMusicFont, false},
    {kStaffAttrShowTimeSigsCheck, &StaffRecord::flagsB, kStaffBNoTimeSigs, true},
    {kStaffAttrShowTextRepeatsCheck, &StaffRecord::flagsB, kStaffBNoTextRepeats, true},
    {kStaffAttrOptionB10Check, &StaffRecord::flagsB, kStaffBDisplayOption10, true},
    {kStaffAttrShowNameCheck, &StaffRecord::flagsB, kStaffBNoNameInScore, true},
    {kStaffAttrShowKeySigsCheck, &StaffRecord::flagsB, kStaffBNoKeySigs, true},
    {kStaffAttrShowClefsCheck, &StaffRecord::flagsB, kStaffBNoClefs, true},
};

// Combo 67: item 1 hides everywhere (mode 4), item 2 mode 3, item 3 mode 2.
int HideModeItem(int16_t mode) { return mode == 4 ? 1 : mode == 3 ? 2 : 3; }
// Inverse of HideModeItem for modes 2 to 4, so item 3 gives mode 2 and mode 2 gives item 3. Other
// values, such as no selection, fall to mode 4. Mode 1, a staff that is not hidden, has no item.
int16_t HideModeOfItem(int item) { return item == 2 ? 3 : item == 3 ? 2 : 4; }

bool Checked(HWND dialog, int item) { return IsDlgButtonChecked(dialog, item) == BST_CHECKED; }
void SetCheck(HWND dialog, int item, bool on) { ::CheckDlgButton(dialog, item, on ? BST_CHECKED : BST_UNCHECKED); }

// The answer is worked out from the notation info, not from a stored bit, so the box that shows it
// must be set again after that info is edited.
bool NotationDiffersFromDefaults(const StaffSpec& spec)
{
    AltNotationInfo info;
    spec.GetNotationInfo(&info);
    return info.IsNonDefault();
}

}  // namespace

std::span<const StaffAttrFlagBox> StaffAttrFlagBoxes()
{
    return kFlagBoxes;
}

// Each measure's frame holds its own clef, so a new first clef must be carried along the run of
// frames that still have the old one. The run ends at the first frame with a clef list or another
// clef; a measure without a frame is passed over. With old clef 0 and new clef 2, the clefs 0, 0,
// none, 0, 3 become 2, 2, none, 2, 3.
void PropagateFirstClef(int16_t staff, int16_t newClef, int16_t oldClef)
{
    const int16_t measures = GetMeasureCount();
    // With 32767 measures the increment wraps to a negative number, and the lower bound then ends
    // the loop.
    for (int16_t measure = 1; measure >= 1 && measure <= measures; ++measure) {
        GFHOLD holder;
        if (!holder.Load(uint16_t(staff), uint16_t(measure)))
            continue;
        if ((holder.flag & kFrameHolderHasClefList) || holder.clef != oldClef)
            return;
        holder.clef = newClef;
        holder.Save(uint16_t(staff), uint16_t(measure));
    }
}

StaffAttributesDialog::StaffAttributesDialog(int16_t staff) : m_staff(staff) {}

// The index counts from 0, as in m_index and the spin control, whereas positions in m_staves count
// from 1. The result 0 means no such staff, and callers use it as their range test.
int16_t StaffAttributesDialog::StaffAtIndex(int32_t index) const
{
    if (index < 0 || index >= m_staves.GetCount())
        return 0;
    return int16_t(m_staves.GetItemValue(index + 1));
}

bool StaffAttributesDialog::Init(HWND dialog)
{
    m_dialog = dialog;
    m_listId = kScoreIUList;
    m_staves.AttachStaffList(dialog, kStaffAttrStaffCombo, m_listId, true);
    FillComboFromResource(dialog, kStaffAttrHideModeCombo, kStaffAttributesHideModeList);
    // The low word is the maximum and the high word the minimum. With 0 as maximum and 32767 as
    // minimum, the up arrow lowers the index. The range is wider than the list, so DialogProc
    // checks the real bounds.
    SendDlgItemMessageA(dialog, kStaffAttrSpin, UDM_SETRANGE, 0, MAKELPARAM(0, 32767));
    // A staff that is not in the list leaves the first entry selected.
    m_index = 0;
    for (int position = 1; position <= m_staves.GetCount(); ++position) {
        if (m_staves.GetItemValue(position) == m_staff) {
            m_index = position - 1;
            break;
        }
    }
    // An empty list fails here, and DialogProc then closes the dialog.
    return LoadStaff(m_index);
}

// Failure returns before m_index and m_staff change, so they go on naming the staff loaded
// earlier.
bool StaffAttributesDialog::LoadStaff(int32_t index)
{
    const int16_t staff = StaffAtIndex(index);
    if (staff == 0 || !m_spec.LoadStaff(staff))
        return false;
    m_index = index;
    m_staff = staff;
    m_loaded = m_spec;
    m_staves.SelectValue(staff);
    if (!m_fullPos.LoadFull(staff))
        m_fullPos.Clear();
    if (!m_abbrevPos.LoadAbbr(staff))
        m_abbrevPos.Clear();
    // Copied after a possible Clear, so that a staff without a stored position compares as
    // unedited in ApplyStaff.
    m_loadedFullPos = m_fullPos;
    m_loadedAbbrevPos = m_abbrevPos;
    // The staff has one font specification, which serves either tablature or noteheads. Both fonts
    // start from the document defaults, and the one in use is then replaced by the staff's own.
    m_noteFont = DefaultFonts[kNoteheadFontEntry];
    m_tabFont = DefaultFonts[kTablatureFontEntry];
    if (m_spec.GetNotationStyle() == kTablatureStyle)
        m_tabFont = m_spec.GetFontSpec();
    else if (m_spec.record.flagsA & kStaffAOwnMusicFont)
        m_noteFont = m_spec.GetFontSpec();
    // The names as typed, without the suffix a hidden staff's name shows.
    const int16_t mode = m_spec.GetHideMode();
    m_spec.SetHideMode(1);
    char name[kStaffAttributesNameSize] = "";
    m_spec.GetStaffName(staff, name, int32_t(sizeof name), 0, true, false);
    SetDlgItemTextA(m_dialog, kStaffAttrFullName, name);
    // Emptied so that the full name cannot show in the abbreviated field if the call writes
    // nothing.
    name[0] = 0;
    m_spec.GetStaffName(staff, name, int32_t(sizeof name), 0, false, false);
    SetDlgItemTextA(m_dialog, kStaffAttrAbbrevName, name);
    // Must come before ShowFlags, which would otherwise show a hidden staff as visible.
    m_spec.SetHideMode(mode);
    ShowFlags();
    m_wasPercussion = m_spec.GetNotationStyle() == kPercussionStyle ? 1 : 0;
    m_loadedClef = uint8_t(m_spec.record.clefWord & 0xFF);
    // Keeps the spin in step when the staff was chosen in the combo box.
    SendDlgItemMessageA(m_dialog, kStaffAttrSpin, UDM_SETPOS, 0, MAKELPARAM(index, 0));
    return true;
}

void StaffAttributesDialog::ShowFlags()
{
    const StaffRecord& r = m_spec.record;
    SetCheck(m_dialog, kStaffAttrTranspositionCheck, r.transposition != 0);
    for (const StaffAttrFlagBox& box : kFlagBoxes)
        SetCheck(m_dialog, box.item, BoxShowsChecked(box, r));
    const int16_t mode = m_spec.GetHideMode();
    SetCheck(m_dialog, kStaffAttrHiddenCheck, mode != 1);
    SelectHideMode();
    SetCheck(m_dialog, kStaffAttrNotationCheck, NotationDiffersFromDefaults(m_spec));
}

// For a staff that is not hidden the combo still gets a selection, item 3, but it is disabled and
// ReadFlags ignores it.
void StaffAttributesDialog::SelectHideMode()
{
    const int16_t mode = m_spec.GetHideMode();
    EnableDlgItemIf(m_dialog, kStaffAttrHideModeCombo, mode != 1);
    SetComboSel(m_dialog, kStaffAttrHideModeCombo, HideModeItem(mode));
}

void StaffAttributesDialog::ReadFlags()
{
    // Every check box is read back into the bit it shows, so that no edit
    // of the dialog is lost.
    StaffRecord& r = m_spec.record;
    for (const StaffAttrFlagBox& box : kFlagBoxes)
        StoreBoxInto(box, Checked(m_dialog, box.item), &r);
    // OnCommand does not handle picks in the mode combo, so a new mode reaches m_spec here and not
    // at the moment of choosing.
    if (Checked(m_dialog, kStaffAttrHiddenCheck))
        m_spec.SetHideMode(HideModeOfItem(GetComboSel(m_dialog, kStaffAttrHideModeCombo)));
    else
        m_spec.SetHideMode(1);
}

// An id of 0 means the staff has no such name. A changed name gets a new text block in place of
// the old one, an emptied field deletes the block, and an unchanged name keeps its id. ApplyStaff
// calls this inside the undo edit and before SaveStaff, which must store the new id.
void StaffAttributesDialog::ApplyName(int field, bool fullName)
{
    char typed[kStaffAttributesNameSize] = "";
    GetDlgItemTextA(m_dialog, field, typed, int(sizeof typed));
    // A reference, so the changes below land in m_spec's record.
    uint16_t& id = fullName ? m_spec.record.fullNameId : m_spec.record.abbrevNameId;
    if (typed[0] == 0) {
        if (id != 0) {
            DeleteTextBlock(id);
            id = 0;
        }
        return;
    }
    if (id != 0) {
        char stored[kStaffAttributesNameSize] = "";
        const int16_t mode = m_spec.GetHideMode();
        // The name is fetched just as LoadStaff fetched it for the field, with the hide mode set
        // aside. Otherwise the suffix of a hidden staff would make an untouched name look edited.
        m_spec.SetHideMode(1);
        m_spec.GetStaffName(m_staff, stored, int32_t(sizeof stored), 0, fullName, false);
        m_spec.SetHideMode(mode);
        if (std::strcmp(stored, typed) == 0)
            return;
        DeleteTextBlock(id);
    }
    id = CreateStaffNameText(typed, fullName);
}

// Replaces the staff's string by deleting and inserting it. The item value is read first and put
// back afterwards, and the selection is restored because it goes with the deleted string. The
// messages count from 0, hence position - 1.
void StaffAttributesDialog::RewriteComboEntry()
{
    const int position = m_index + 1;
    HWND combo = GetDlgItem(m_dialog, kStaffAttrStaffCombo);
    if (!combo || position > m_staves.GetCount())
        return;
    char name[kStaffAttributesNameSize] = "";
    // Here the hide mode stays in force and the last argument is true, unlike in the calls for the
    // name fields, so the list can mark a hidden staff.
    m_spec.GetStaffName(m_staff, name, int32_t(sizeof name), 0, true, true);
    const int32_t value = m_staves.GetItemValue(position);
    SendMessageA(combo, CB_DELETESTRING, WPARAM(position - 1), 0);
    SendMessageA(combo, CB_INSERTSTRING, WPARAM(position - 1), LPARAM(name));
    m_staves.SetItemValue(position, value);
    m_staves.SetSel(position);
}

// Saves the staff on show as one undo edit. The boxes are read first, since the font, signature
// and list steps use their bits, and the names come before RewriteComboEntry and SaveStaff because
// they change ids in the record.
void StaffAttributesDialog::ApplyStaff()
{
    ReadFlags();
    StartUndoEdit(kStaffAttributesUndo, 0, kStaffAttributesUndoTool, nullptr, 0, nullptr);
    ApplyName(kStaffAttrFullName, true);
    ApplyName(kStaffAttrAbbrevName, false);
    // The clef is the low byte of the word; the comparison leaves the high byte out.
    const uint8_t clef = uint8_t(m_spec.record.clefWord & 0xFF);
    if (clef != m_loadedClef)
        PropagateFirstClef(m_staff, clef, m_loadedClef);
    // A staff drawn in the default music font keeps its font word as
    // stored: the default is not written into it.
    if (m_spec.GetNotationStyle() == kTablatureStyle)
        m_spec.SetFontSpec(m_tabFont);
    else if (m_spec.record.flagsA & kStaffAOwnMusicFont)
        m_spec.SetFontSpec(m_noteFont);
    // A staff that has left percussion style loses its drum record within the same edit, so undo
    // covers both.
    if (m_wasPercussion && m_spec.GetNotationStyle() != kPercussionStyle)
        DeleteDrumStaffRec(false, uint16_t(m_staff));
    RewriteComboEntry();
    m_spec.SaveStaff(m_staff);
    // A name position is written only when it was edited: a staff without
    // one keeps going by the default position.
    if (std::memcmp(&m_fullPos, &m_loadedFullPos, sizeof m_fullPos) != 0)
        m_fullPos.SaveFull(m_staff);
    if (std::memcmp(&m_abbrevPos, &m_loadedAbbrevPos, sizeof m_abbrevPos) != 0)
        m_abbrevPos.SaveAbbr(m_staff);
    m_loadedFullPos = m_fullPos;
    m_loadedAbbrevPos = m_abbrevPos;
    // The mask picks out the two signature bits, so a change in other bits of the word does not
    // restart the signatures.
    if ((m_spec.record.flagsB & kIndependentSigs) != (m_loaded.record.flagsB & kIndependentSigs))
        InitIndepSigsForStaff(m_staff, 1, kIndepSigLastMeasure);
    if (EndUndoEdit(0, 0))
        m_changed = 1;
    // The dialog stays on this staff if loading the next one fails. With fresh copies, a later
    // apply measures its changes from what was just saved.
    m_loaded = m_spec;
    m_loadedClef = clef;
    m_wasPercussion = m_spec.GetNotationStyle() == kPercussionStyle ? 1 : 0;
}

// Each staff left is applied in an undo edit of its own. Choosing the current staff again does
// nothing, so it neither opens an edit nor reloads the fields.
void StaffAttributesDialog::SwitchToStaff(int32_t index)
{
    if (index == m_index)
        return;
    ApplyStaff();
    LoadStaff(index);
}

void StaffAttributesDialog::EditNotation()
{
    AltNotationInfo info;
    m_spec.GetNotationInfo(&info);
    if (!RunAlternateNotationDialog(&info, m_dialog))
        return;
    // Goes into the working copy and waits there for ApplyStaff.
    m_spec.SetNotationInfo(info);
    SetCheck(m_dialog, kStaffAttrNotationCheck, NotationDiffersFromDefaults(m_spec));
}

void StaffAttributesDialog::EditStemSettings()
{
    SCStemSettingsDlg stems;
    stems.Init(m_spec);
    if (stems.DoModal() != IDOK)
        return;
    stems.StoreInto(m_spec);
    SetCheck(m_dialog, kStaffAttrStemSetCheck, true);
}

void StaffAttributesDialog::EditNoteShapes()
{
    // m_noteFont may hold a font while the staff's own-font bit is off, so the bit decides which
    // font the shapes are shown in.
    const FONTSPEC font = (m_spec.record.flagsA & kStaffAOwnMusicFont) ? m_noteFont : DefaultFonts[kNoteheadFontEntry];
    // The shapes do not pass through m_spec, so ApplyStaff cannot notice them and the change is
    // recorded here.
    if (EditStaffNoteShapes(m_dialog, uint16_t(m_staff), font))
        m_changed = 1;
}

void StaffAttributesDialog::EditCustomStaff()
{
    ::EditCustomStaff(m_dialog, m_spec, GetMeasurementUnit());
}

void StaffAttributesDialog::EditNamePosition(bool abbreviated)
{
    // Bound to the member, so the edited position stays pending until ApplyStaff compares it with
    // the loaded copy.
    NAMEPOS& position = abbreviated ? m_abbrevPos : m_fullPos;
    const int16_t text = int16_t(abbreviated ? m_spec.record.abbrevNameId : m_spec.record.fullNameId);
    const uint32_t title = abbreviated ? kStaffAttributesAbbrevNamePosTitle : kStaffAttributesFullNamePosTitle;
    if (!RunStaffNamePositionDialog(m_dialog, abbreviated, position, text, m_staff, title))
        return;
    position.SetFlag3(true);
    SetCheck(m_dialog, abbreviated ? kStaffAttrAbbrevNamePosCheck : kStaffAttrFullNamePosCheck, true);
}

// Returns true for the items it handles, even when the notification code calls for no action.
bool StaffAttributesDialog::OnCommand(int item, int code)
{
    switch (item) {
    case IDOK:
        ApplyStaff();
        EndDialogBool(m_dialog, true);
        return true;
    case IDCANCEL:
        EndDialogBool(m_dialog, false);
        return true;
    case kStaffAttrStaffCombo:
        if (code == CBN_SELCHANGE) {
            const int selected = m_staves.GetSel();
            // Combo positions count from 1, and a lower value means that nothing is selected.
            if (selected >= 1)
                SwitchToStaff(selected - 1);
        }
        return true;
    case kStaffAttrTranspositionCheck:
        if (code == BN_CLICKED && !Checked(m_dialog, item))
            m_spec.record.transposition = 0;
        return true;
    case kStaffAttrHiddenCheck:
        if (code == BN_CLICKED) {
            // A newly hidden staff starts in mode 4, hidden everywhere. The mode must be set
            // before the two calls below, which take it from m_spec.
            m_spec.SetHideMode(Checked(m_dialog, item) ? 4 : 1);
            SelectHideMode();
            RewriteComboEntry();
        }
        return true;
    case kStaffAttrOwnFontCheck:
        if (code == BN_CLICKED)
            m_spec.SetFlagsA((m_spec.record.flagsA & kStaffAOwnMusicFont) == 0, kStaffAOwnMusicFont);
        return true;
    case kStaffAttrFontButton:
        if (code == BN_CLICKED && RunFontDialogFontSpec(m_dialog, &m_noteFont, nullptr, true, true)) {
            // Choosing a font turns the staff's own font on. Both the bit and the box must be set,
            // because ReadFlags later copies the box over the bit.
            m_spec.SetFlagsA(true, kStaffAOwnMusicFont);
            SetCheck(m_dialog, kStaffAttrOwnFontCheck, true);
        }
        return true;
    case kStaffAttrStemButton:
        if (code == BN_CLICKED)
            EditStemSettings();
        return true;
    case kStaffAttrNotationCheck:
        if (code == BN_CLICKED && !Checked(m_dialog, item))
            m_spec.ResetDisplayFlags();
        return true;
    case kStaffAttrNotationButton:
        if (code == BN_CLICKED)
            EditNotation();
        return true;
    case kStaffAttrNoteheadsButton:
        if (code == BN_CLICKED)
            EditNoteShapes();
        return true;
    case kStaffAttrCustomStaffButton:
        if (code == BN_CLICKED)
            EditCustomStaff();
        return true;
    case kStaffAttrFullNamePosButton:
    case kStaffAttrAbbrevNamePosButton:
        if (code == BN_CLICKED)
            EditNamePosition(item == kStaffAttrAbbrevNamePosButton);
        return true;
    default:
        return false;
    }
}

INT_PTR StaffAttributesDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    auto* self = static_cast<StaffAttributesDialog*>(data);
    if (!self)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        if (!self->Init(dialog))
            EndDialogBool(dialog, false);
        return TRUE;
    case WM_NOTIFY: {
        const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
        if (!change || change->hdr.idFrom != UINT_PTR(kStaffAttrSpin) || change->hdr.code != UDN_DELTAPOS)
            return FALSE;
        // The spin runs downward: up is the staff above.
        const int32_t next = change->iPos + change->iDelta;
        // A nonzero message result refuses the step. With three staves and index 2 on show, the
        // down arrow asks for index 3, StaffAtIndex gives 0 and the spin stays put.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, self->StaffAtIndex(next) == 0 ? 1 : 0);
        return TRUE;
    }
    case WM_VSCROLL:
        if (LOWORD(wParam) == SB_THUMBPOSITION && reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, kStaffAttrSpin)) {
            // The switch happens here, after the spin has moved; the notification above just
            // allows or refuses the step. A position outside the list is set back to the current
            // index.
            const int32_t index = int16_t(HIWORD(wParam));
            if (self->StaffAtIndex(index) != 0)
                self->SwitchToStaff(index);
            else
                SendDlgItemMessageA(dialog, kStaffAttrSpin, UDM_SETPOS, 0, MAKELPARAM(self->m_index, 0));
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND:
        return self->OnCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

// The return value tells whether the dialog closed with OK, which is not the same as whether
// anything changed. After Cancel there may still be saved staves or note shapes, so the views and
// the optional result go by HasChanged.
bool RunStaffAttributesDialog(HWND parent, int16_t staff, bool* changed)
{
    StaffAttributesDialog attributes(staff);
    const bool ok = RunDialogBoxBool(kStaffAttributesTemplate, StaffAttributesDialog::DialogProc, parent,
                                     &attributes, nullptr);
    if (attributes.HasChanged())
        UpdateDocumentViews(0);
    if (changed != nullptr)
        *changed = attributes.HasChanged();
    return ok;
}

// ---- Stem settings ----

namespace {

// Each box's label in the template names its bit of flag word C.
constexpr StemSettingsBox kStemBoxes[] = {
    {kStemFromNoteheadCheck, kStaffCStemsFromNotehead},
    {kStemFixedLengthsCheck, kStaffCFixedStemLengths},
    {kStemFromNoteRadio, kStaffCStemLengthFromNote},
    {kStemOffsetsCheck, kStaffCStemOffsets},
};

// The order matters: a field's place here is also its index in m_distances and in the staff's
// tabMetrics.
constexpr int kStemDistanceFields[6] = {kStemDistance48Field, kStemDistance52Field, kStemDistance56Field,
                                        kStemDistance60Field, kStemDistance64Field, kStemDistance68Field};

// Gives -1 for an item that is not a distance field, which OnCommand uses to tell these fields
// from the other controls.
int StemDistanceIndex(int field)
{
    for (int i = 0; i < 6; ++i)
        if (kStemDistanceFields[i] == field)
            return i;
    return -1;
}

}  // namespace

std::span<const StemSettingsBox> StemSettingsBoxes()
{
    return kStemBoxes;
}

SCStemSettingsDlg::SCStemSettingsDlg(CWnd* parent)
    : SCStavioDialog(kStemSettingsTemplate, parent, true), m_unit(GetMeasurementUnit())
{
}

// Must run before DoModal, since OnInitDialog shows what is copied here. Of flag word C it takes
// just the bits listed in kStemBoxes.
void SCStemSettingsDlg::Init(const StaffSpec& spec)
{
    m_stemMode = spec.GetStemMode();
    m_flags = 0;
    for (const StemSettingsBox& box : kStemBoxes)
        m_flags = uint16_t(m_flags | (spec.record.flagsC & box.flag));
    // The first six entries of tabMetrics serve as the stem distances.
    for (int i = 0; i < 6; ++i)
        m_distances[i] = spec.record.tabMetrics[i];
}

void SCStemSettingsDlg::StoreInto(StaffSpec& spec) const
{
    spec.SetStemMode(int16_t(m_stemMode));
    // Bits are set one at a time through their masks, so the rest of flag word C keeps its value.
    for (const StemSettingsBox& box : kStemBoxes)
        spec.SetFlagsC(Has(box.flag), box.flag);
    for (int i = 0; i < 6; ++i)
        spec.record.tabMetrics[i] = m_distances[i];
}

BOOL SCStemSettingsDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    m_unit = GetMeasurementUnit();
    FillComboFromResource(m_hWnd, kStemUnitCombo, kStemSettingsUnitList);
    SetComboSel(m_hWnd, kStemUnitCombo, m_unit);
    // A mode other than 2 or 3 shows the first radio button, and OnOK then stores it as 1.
    const int modeRadio =
        m_stemMode == 2 ? kStemSecondModeRadio : m_stemMode == 3 ? kStemThirdModeRadio : kStemFirstModeRadio;
    ::CheckRadioButton(m_hWnd, kStemFirstModeRadio, kStemSecondModeRadio, modeRadio);
    for (const StemSettingsBox& box : kStemBoxes)
        SetCheck(m_hWnd, box.item, Has(box.flag));
    // This radio button has no bit of its own: it shows that the from-note bit is clear.
    SetCheck(m_hWnd, kStemFromStaffRadio, !Has(kStaffCStemLengthFromNote));
    ApplyFromNoteItems();
    ShowDistances();
    ApplyEnabling();
    return TRUE;
}

// The distances are kept independently of the display unit, so a change of unit formats them anew
// without altering them.
void SCStemSettingsDlg::ShowDistances()
{
    for (int i = 0; i < 6; ++i)
        SetItemMeasurementFixed(kStemDistanceFields[i], m_distances[i], m_unit);
}

// Reads the field in the unit it is shown in, then writes the stored value back so that the user
// sees what was kept. An item that is not a distance field is ignored.
void SCStemSettingsDlg::ReadDistance(int field)
{
    const int index = StemDistanceIndex(field);
    if (index < 0)
        return;
    m_distances[index] = GetItemMeasurementFixed(field, m_unit);
    SetItemMeasurementFixed(field, m_distances[index], m_unit);
}

// Two fields follow the fixed-lengths bit and two the offsets bit; the fields for distances 48 and
// 52 are not touched here.
void SCStemSettingsDlg::ApplyEnabling()
{
    for (int item : {kStemFromStaffRadio, kStemFromNoteRadio, kStemDistance56Field, kStemDistance60Field,
                     kStemFixedUpLabel, kStemFixedDownLabel})
        EnableItem(item, Has(kStaffCFixedStemLengths));
    for (int item : {kStemDistance64Field, kStemDistance68Field, kStemOffsetUpLabel, kStemOffsetDownLabel})
        EnableItem(item, Has(kStaffCStemOffsets));
}

void SCStemSettingsDlg::ApplyFromNoteItems()
{
    const bool fromNote = Has(kStaffCStemLengthFromNote);
    ShowItemIf(kStemFromNoteLabel, fromNote);
    ShowItemIf(kStemBelowLabel, fromNote);
    ShowItemIf(kStemFromStaffLabel, !fromNote);
    ShowItemIf(kStemAboveLabel, !fromNote);
}

// Copies one box into its bit of m_flags; an item without an entry in kStemBoxes changes nothing.
void SCStemSettingsDlg::ReadBox(int item)
{
    for (const StemSettingsBox& box : kStemBoxes)
        if (box.item == item)
            m_flags = uint16_t(IsItemChecked(item) ? (m_flags | box.flag) : (m_flags & ~box.flag));
}

BOOL SCStemSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (StemDistanceIndex(item) >= 0) {
        // Typed text is stored when the field loses the focus. Moving to the unit combo therefore
        // saves it in the old unit before ShowDistances rewrites the fields in the new one.
        if (code == EN_KILLFOCUS)
            ReadDistance(item);
        return TRUE;
    }
    switch (item) {
    case kStemUnitCombo:
        if (code == CBN_SELCHANGE) {
            const int unit = GetComboSel(m_hWnd, kStemUnitCombo);
            // Units count from 1, so a lower value means no selection and the current unit stays.
            if (unit >= 1) {
                m_unit = unit;
                ShowDistances();
            }
        }
        return TRUE;
    case kStemOffsetsCheck:
    case kStemFixedLengthsCheck:
        if (code == BN_CLICKED) {
            ReadBox(item);
            ApplyEnabling();
        }
        return TRUE;
    case kStemFromStaffRadio:
    case kStemFromNoteRadio:
        if (code == BN_CLICKED) {
            // Whichever of the two was clicked, the from-note button is read, because it is the
            // one that has a bit.
            ReadBox(kStemFromNoteRadio);
            ApplyFromNoteItems();
        }
        return TRUE;
    default:
        return SCStavioDialog::OnCommand(wParam, lParam);
    }
}

void SCStemSettingsDlg::OnOK()
{
    // With neither the second nor the third button set, the mode is 1.
    m_stemMode = IsItemChecked(kStemSecondModeRadio) ? 2 : IsItemChecked(kStemThirdModeRadio) ? 3 : 1;
    // This updates the dialog's own flags; the staff receives them when EditStemSettings calls
    // StoreInto after OK.
    for (const StemSettingsBox& box : kStemBoxes)
        ReadBox(box.item);
    SCStavioDialog::OnOK();
}
