/*
 * Runs the wizard that prepares a practice file: a type page, then pages for parts, solo or
 * accompaniment as the type and score need, then the file information. The pages pass their
 * choices on through the stored practice settings, which each loads, changes in part and saves
 * again, so a page sees what an earlier one stored. The type page has the sheet rebuild the later
 * pages when Next is pressed. Several steps depend on the current part; code that switches it for
 * a moment puts the former one back, and the accompaniment page keeps the score current as long as
 * it is active.
 */
#include "stv/wizards/practice_wizard.h"

#include "stv/parts/manage_parts_dialog.h"

#include <string>

#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/playback/practice_settings.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/placeholder_names.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/records/caret_codes.h"
#include "velmar/text/file_info_strings.h"
#include "velmar/util/platform_services.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

// The part that was current before the accompaniment page became active. OnSetActive of that page
// writes it and OnKillActive restores it, so the two must run as a pair.
int16_t AccompSavedPartID = 0;

namespace {

constexpr int kPracticeNameRoom = 256;
// The default parts of the whole score.
constexpr int16_t kFirstDefaultPartStaff = 1;
// The largest 16-bit staff number, so the range has no upper end in practice.
constexpr int16_t kLastDefaultPartStaff = 32767;

void Warn(HWND page, int messageId)
{
    StvMessageBox(page, MB_OK | MB_ICONEXCLAMATION, messageId);
}

// The instrument's label in the settings: its name, a colon and its id.
zaLib::CharString InstrumentLabelOf(const char* name, int16_t id)
{
    // Instrument 58 named "Piano" gives "Piano:58". A null name leaves just the colon and the id.
    const std::string label = std::string(name ? name : "") + ":" + std::to_string(id);
    return zaLib::CharString(label.c_str());
}

// The notated staves of the current part's list, in slot order.
std::vector<int16_t> CurrentPartStaves()
{
    std::vector<int16_t> staves;
    const IULIST list(kScoreIUList);
    for (int32_t slot = 1;; ++slot) {
        INSTUSED record;
        const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &record);
        // The loop has no other end: staff 0 marks the slot after the last one.
        if (staff == 0)
            break;
        if (record.slotKind == kInstSlotStaff)
            staves.push_back(staff);
    }
    return staves;
}

// A file-information text up to its first line break.
zaLib::CharString FirstLineOf(uint16_t code)
{
    std::string text = GetFileInfoString(code);
    const size_t cut = text.find_first_of("\r\n");
    // Both break characters are looked for, so "Song\r\nPart two" and "Song\nPart two" each give
    // "Song". Without a break the whole text stays.
    if (cut != std::string::npos)
        text.resize(cut);
    return zaLib::CharString(text.c_str());
}

const NMHDR* NotificationOf(UINT message, LPARAM lParam, int control)
{
    // The message is checked before the cast, since lParam points to a notification header for
    // WM_NOTIFY alone.
    if (message != WM_NOTIFY || !lParam)
        return nullptr;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    return header->idFrom == UINT_PTR(control) ? header : nullptr;
}

}  // namespace

// ---- The parts popup --------------------------------------------------------

bool TXPLinkedPartsPopup::Fill(HWND dialog, int item, int16_t partId)
{
    if (!StaffMode)
        return LinkedPartsPopup::Fill(dialog, item, partId);
    staffCombo = ::GetDlgItem(dialog, item);
    ::SendMessageA(staffCombo, CB_RESETCONTENT, 0, 0);
    // The staves are those of the part that is current when the popup is filled, not of the part
    // id passed in, which staff mode ignores.
    const std::vector<int16_t> staves = CurrentPartStaves();
    char name[kPracticeNameRoom] = {};
    bool listed = false;
    if (staves.size() == 1) {
        GetStaffNameAt(staves[0], 1, name, kPracticeNameRoom, 0, true, true);
        listed = true;
    } else if (staves.size() == 2 && IncludeGrandStaff) {
        int16_t group = 0;
        // Without a group the name stays empty, and the item is added all the same.
        if (NextGroupId(&group))
            GetGroupNameText(group, name, kPracticeNameRoom, true, false);
        listed = true;
    }
    if (listed) {
        const LRESULT at = ::SendMessageA(staffCombo, CB_ADDSTRING, 0, LPARAM(name));
        // A failed add answers with a negative index, which must not be used as an item. The data
        // 0 agrees with the part id that GetSelectedPartID gives in staff mode.
        if (at >= 0)
            ::SendMessageA(staffCombo, CB_SETITEMDATA, WPARAM(at), 0);
    }
    ::SendMessageA(staffCombo, CB_SETCURSEL, 0, 0);
    return true;
}

void TXPLinkedPartsPopup::FilterParts(std::vector<SCPartDefinition>& list)
{
    // The popup's own setting decides whether grand staff parts stay, so it must be set before the
    // list is filled.
    FilterPracticeParts(IncludeGrandStaff, list);
}

int16_t TXPLinkedPartsPopup::GetSelectedPartID()
{
    // In staff mode the answer is 0 whatever the combo box holds; callers use it as a part id
    // without a test of their own.
    return StaffMode ? int16_t(0) : LinkedPartsPopup::GetSelectedPartID();
}

// ---- The type page ----------------------------------------------------------

TXPWizardType::TXPWizardType() : SCWizardPage(kPracticeTypeTemplate) {}

BOOL TXPWizardType::OnSetActive()
{
    TXPSettings settings;
    settings.Load();
    // Assess goes before solo when both words are set, and with neither set the type is
    // accompaniment.
    Type = settings.words.AssessMode ? kPracticeTypeAssess
                                     : (settings.words.SoloMode ? kPracticeTypeSolo : kPracticeTypeAccompaniment);
    const int radio = Type == kPracticeTypeAssess ? kPracticeTypeAssessRadio
                      : Type == kPracticeTypeSolo ? kPracticeTypeSoloRadio
                                                  : kPracticeTypeAccompRadio;
    CheckRadio(kPracticeTypeAssessRadio, kPracticeTypeSoloRadio, radio);
    SetItemCheck(kPracticeSoloOptionBox, settings.words.SoloOption != 0);
    // Runs after the radio buttons are set, because it reads the type back from them and enables
    // the solo option by it.
    UpdateTypeControls();
    return SCWizardPage::OnSetActive();
}

void TXPWizardType::UpdateTypeControls()
{
    // With no button checked the type keeps its former value.
    if (IsItemChecked(kPracticeTypeAssessRadio))
        Type = kPracticeTypeAssess;
    else if (IsItemChecked(kPracticeTypeSoloRadio))
        Type = kPracticeTypeSolo;
    else if (IsItemChecked(kPracticeTypeAccompRadio))
        Type = kPracticeTypeAccompaniment;
    EnableItem(kPracticeSoloOptionBox, Type == kPracticeTypeSolo);
}

LRESULT TXPWizardType::OnWizardNext()
{
    UpdateTypeControls();
    TXPWizardDialog* sheet = TXPWizardDialog::Of(this);
    TXPSettings settings;
    settings.Load();
    // At most one of the two modes becomes 1. Accompaniment has no word of its own and is stored
    // as both being 0.
    settings.words.AssessMode = Type == kPracticeTypeAssess ? 1 : 0;
    settings.words.SoloMode = Type == kPracticeTypeSolo ? 1 : 0;
    settings.words.SoloOption = IsItemChecked(kPracticeSoloOptionBox) ? 1 : 0;
    // The part count and the label belong to an earlier run through the later pages, so they start
    // afresh with a new type.
    settings.words.MultipleParts = 0;
    settings.InstrumentLabel = "";
    if (sheet && (sheet->SingleOrGrandStaffScore || sheet->SingleStaffScore))
        settings.SetCount(0);
    settings.Save();
    // Comes after the type has been read and before the return, because the 0 lets the sheet go on
    // to the page that follows, and that page is chosen here.
    if (sheet)
        sheet->BuildPages();
    return 0;
}

LRESULT TXPWizardType::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        const int id = LOWORD(wParam);
        // Other buttons fall through to the base page.
        if (id == kPracticeTypeAssessRadio || id == kPracticeTypeAccompRadio || id == kPracticeTypeSoloRadio) {
            UpdateTypeControls();
            return 0;
        }
    }
    return SCWizardPage::WindowProc(message, wParam, lParam);
}

// ---- The parts page ---------------------------------------------------------

TXPWizardParts::TXPWizardParts() : SCWizardPage(kPracticePartsTemplate) {}

BOOL TXPWizardParts::OnInitDialog()
{
    // The base page goes first; the table and the popup below need the page's controls.
    const BOOL result = SCWizardPage::OnInitDialog();
    table.Attach(this, m_hWnd, kPracticePartsTable, 0);
    table.AttachInstrumentList(&instruments);
    UpdatePartsControls();
    // Comes last because the item to select is taken from the table, which has to be attached by
    // then.
    instruments.Fill(m_hWnd, kPracticePartsInstrumentPopup, table.GetSelectedInstrument());
    return result;
}

BOOL TXPWizardParts::OnSetActive()
{
    table.AttachInstrumentList(&instruments);
    // The marks may have changed while another page was active, so the all-row is brought into
    // line with the rows again.
    table.UpdateCheckAllRow(table.CheckColumn);
    UpdatePartsControls();
    ShowSelectedInstrument();
    return SCWizardPage::OnSetActive();
}

BOOL TXPWizardParts::OnKillActive()
{
    // Clearing the table stores the practice marks.
    table.DeleteAllRows();
    return SCWizardPage::OnKillActive();
}

void TXPWizardParts::UpdatePartsControls()
{
    // Rows above the first ordinary one stand for no part, so a table with just the all-row counts
    // as empty and the explaining text is shown instead.
    const bool rows = table.GetRowCount() > table.GetFirstOrdinaryRow();
    ShowItemIf(kPracticePartsLabel, rows);
    ShowItemIf(kPracticePartsTable, rows);
    ShowItemIf(kPracticeNoPartsText, !rows);
}

void TXPWizardParts::ShowSelectedInstrument()
{
    UDlgCell selected;
    table.GetSelectedRow(selected);
    // The all-row stands for no part: its first part is shown instead.
    if (selected.row == 0 && table.GetCheckAllRow() == 0 && table.GetRowCount() > 1) {
        // The state stays zero while the mask names two bits, so the message clears selection and
        // focus on row 0 before row 1 is selected.
        LVITEMA state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageA(table.GetControl(), LVM_SETITEMSTATE, 0, LPARAM(&state));
        table.SelectRow(1);
    }
    instruments.SelectInstrument(table.GetSelectedInstrument());
}

LRESULT TXPWizardParts::OnWizardNext()
{
    // The checks below read the stored part definitions and not the table, so the rows must be
    // saved first.
    table.SaveRows();
    int counted = 0;
    int16_t lastPart = 0;
    int16_t lastInstrument = -1;
    bool withoutInstrument = false;
    // The walk starts from 0 and moves on in the loop condition, so a continue still reaches the
    // next part.
    for (int16_t part = 0; GetNextPartID(part);) {
        SCPartDefinition definition;
        if (!definition.LoadPartDefinition(part) || !(definition.flags & kPartInPracticeFile))
            continue;
        ++counted;
        lastPart = part;
        lastInstrument = definition.practiceInstrument;
        if (definition.practiceInstrument == -1)
            withoutInstrument = true;
    }
    if (counted == 0) {
        Warn(m_hWnd, kPracticeNoPartMessage);
        return -1;
    }
    // A single marked part needs an instrument other than 0 and 214. With two or more marked parts
    // these ids pass.
    if (counted == 1 && (lastInstrument == 0 || lastInstrument == kSpecialPracticeInstrument)) {
        Warn(m_hWnd, kPracticeSpecialInstrumentMessage);
        return -1;
    }
    // A lone part with instrument -1 gets past the test above and is stopped here.
    if (withoutInstrument) {
        Warn(m_hWnd, kPracticePartWithoutInstrumentMessage);
        return -1;
    }
    TXPSettings settings;
    settings.Load();
    settings.words.AssessMode = 1;
    // With one part, everything about it is known now and is stored: instrument 58 named "Piano"
    // gives the label "Piano:58". With several, the chosen part and the instrument keep what was
    // stored before, and MultipleParts tells the readers not to use them.
    if (counted == 1) {
        settings.words.MultipleParts = 0;
        settings.words.ChosenPart = lastPart;
        settings.words.SoloInstrument = lastInstrument;
        settings.InstrumentLabel =
            InstrumentLabelOf(instruments.GetInstrumentName(lastInstrument).GetText(), lastInstrument);
    } else {
        settings.words.MultipleParts = 1;
    }
    settings.Save();
    return 0;
}

LRESULT TXPWizardParts::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const NMHDR* header = NotificationOf(message, lParam, kPracticePartsTable)) {
        // A click carries a structure of another name that starts with the same fields, so the
        // item and the column can be read through this one.
        const auto* item = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if (header->code == LVN_ITEMCHANGED) {
            ShowSelectedInstrument();
            return 0;
        }
        // A click beside the rows has item -1 and is left to the base page.
        if (header->code == NM_CLICK && item->iSubItem == table.CheckColumn && item->iItem >= 0) {
            table.OnRowCheckChanged(item->iItem, table.CheckColumn);
            return 1;
        }
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kPracticeManagePartsButton && HIWORD(wParam) == BN_CLICKED) {
        // The marks made so far are stored first, so the dialog sees them
        // and the refilled table shows them again beside the new parts.
        table.SaveRows();
        if (RunManagePartsDialog()) {
            // A false answer from the dialog leaves the table as it is, with its marks and
            // selection.
            table.FillRows();
            UpdatePartsControls();
            ShowSelectedInstrument();
        }
        return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kPracticePartsInstrumentPopup && HIWORD(wParam) == CBN_SELCHANGE) {
        int16_t id = -1;
        const zaLib::CharString name = instruments.GetSelectedInstrument(id);
        // An empty choice stores -1 and an empty name, which OnWizardNext refuses for a marked
        // part.
        table.SetSelectedInstrument(id);
        table.SetSelectedValueText(name.GetText());
        ::InvalidateRect(table.GetControl(), nullptr, TRUE);
        return 0;
    }
    return SCWizardPage::WindowProc(message, wParam, lParam);
}

// ---- The solo page ----------------------------------------------------------

TXPWizardSolo::TXPWizardSolo() : SCWizardPage(kPracticeSoloTemplate) {}

BOOL TXPWizardSolo::OnSetActive()
{
    TXPWizardDialog* sheet = TXPWizardDialog::Of(this);
    // Without a sheet the page behaves as for assessing.
    const int32_t type = sheet ? sheet->type.Type : kPracticeTypeAssess;
    CanManageParts = true;
    if (type == kPracticeTypeAssess) {
        // Assessing reaches this page for a score with one staff or a grand staff, so there are no
        // parts to manage: the popup shows the staff, and special instruments are left out.
        CanManageParts = false;
        instruments.SetListKey(kAssessInstrumentKey);
        instruments.SkipSpecial = true;
        parts.IncludeGrandStaff = true;
        parts.StaffMode = true;
    } else {
        // A solo score with a single staff also has nothing to choose from, so it uses staff mode
        // without the button for managing parts.
        if (sheet && sheet->SingleStaffScore) {
            CanManageParts = false;
            parts.StaffMode = true;
        } else {
            parts.StaffMode = false;
        }
        instruments.SetListKey(kSoloInstrumentKey);
        parts.IncludeGrandStaff = false;
    }
    // The button and the label follow the same flag: parts can be chosen and managed, or one staff
    // is named.
    ShowItemIf(kPracticeSoloManageButton, CanManageParts);
    SetItemStringID(kPracticeSoloPartsLabel,
                    CanManageParts ? kPracticeSoloPartsLabelText : kPracticeSoloStaffLabelText);

    TXPSettings settings;
    settings.Load();
    // The mode and the grand staff setting above must be in place before this call, and the call
    // must come before the instrument is looked up, since that asks for the selected part.
    parts.Fill(m_hWnd, kPracticeSoloPartsPopup, settings.words.ChosenPart);
    int16_t instrument = -1;
    if (!parts.StaffMode) {
        // With parts the instrument belongs to the selected part's record; in staff mode it comes
        // from the settings.
        instrument = SCPartDefinition(parts.GetSelectedPartID()).practiceInstrument;
    } else {
        instrument = settings.words.SoloInstrument;
        // A stored -1 means that no instrument has been chosen yet, so one is guessed. When the
        // guess is -1 too, the fill below selects the first item.
        if (instrument == -1)
            instrument = IdentifyInstrument(type == kPracticeTypeAssess);
    }
    instruments.Fill(m_hWnd, kPracticeSoloInstrumentPopup, instrument);
    UpdateSoloControls();
    return SCWizardPage::OnSetActive();
}

void TXPWizardSolo::UpdateSoloControls()
{
    // The count is taken from the control itself, so this must run after each fill of the popup.
    const bool items = ::SendDlgItemMessageA(m_hWnd, kPracticeSoloPartsPopup, CB_GETCOUNT, 0, 0) > 0;
    ShowItemIf(kPracticeSoloPartsLabel, items);
    ShowItemIf(kPracticeSoloPartsPopup, items);
    ShowItemIf(kPracticeSoloNoPartsText, !items);
}

void TXPWizardSolo::ShowPartInstrument()
{
    // The staff has no part record to read, so the choice in the instrument popup stays.
    if (parts.StaffMode)
        return;
    instruments.SelectInstrument(SCPartDefinition(parts.GetSelectedPartID()).practiceInstrument);
}

LRESULT TXPWizardSolo::OnWizardNext()
{
    int16_t id = -1;
    instruments.GetSelectedInstrument(id);
    // The id is -1 with nothing selected or with a name that no section has. The warning speaks of
    // a part or of a staff, as the page does.
    if (id == -1) {
        Warn(m_hWnd, CanManageParts ? kPracticeNoSoloInstrumentMessage : kPracticeNoStaffInstrumentMessage);
        return -1;
    }
    return 0;
}

BOOL TXPWizardSolo::OnKillActive()
{
    TXPSettings settings;
    settings.Load();
    int16_t id = -1;
    const zaLib::CharString name = instruments.GetSelectedInstrument(id);
    // Written on leaving the page in either direction, so with no instrument found the label is
    // ":-1" and the stored instrument -1, which makes OnSetActive guess again in staff mode.
    settings.InstrumentLabel = InstrumentLabelOf(name.GetText(), id);
    settings.words.SoloInstrument = id;
    settings.words.MultipleParts = 0;
    const int16_t part = parts.GetSelectedPartID();
    settings.words.ChosenPart = part;
    const int16_t kept = int16_t(CurrentPartID);
    // The list of staves is read for the current part, so the chosen one is made current for the
    // moment; in staff mode that is part 0.
    SetCurrentPartID(part, false);
    const std::vector<int16_t> staves = CurrentPartStaves();
    // A part without notated staves leaves the stored staff unchanged. Otherwise the first staff
    // in slot order is the solo staff, which the accompaniment page then leaves out.
    if (!staves.empty())
        settings.words.SoloStaff = staves[0];
    SetCurrentPartID(kept, false);
    settings.Save();
    return SCWizardPage::OnKillActive();
}

LRESULT TXPWizardSolo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kPracticeSoloManageButton && HIWORD(wParam) == BN_CLICKED) {
        // Remembered before the dialog runs, because the refill empties the popup and would lose
        // the selection.
        const int16_t selected = parts.GetSelectedPartID();
        if (RunManagePartsDialog()) {
            parts.Fill(m_hWnd, kPracticeSoloPartsPopup, selected);
            ShowPartInstrument();
            UpdateSoloControls();
        }
        return 0;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
        if (LOWORD(wParam) == kPracticeSoloPartsPopup) {
            ShowPartInstrument();
            return 0;
        }
        if (LOWORD(wParam) == kPracticeSoloInstrumentPopup) {
            // With parts the new instrument is stored in the part at once. In staff mode it stays
            // in the popup until the page is left.
            if (!parts.StaffMode) {
                int16_t id = -1;
                instruments.GetSelectedInstrument(id);
                SCPartDefinition definition;
                if (definition.LoadPartDefinition(parts.GetSelectedPartID())) {
                    definition.practiceInstrument = id;
                    definition.Save();
                }
            }
            return 0;
        }
    }
    return SCWizardPage::WindowProc(message, wParam, lParam);
}

// ---- The accompaniment page -------------------------------------------------

TXPWizardAccomp::TXPWizardAccomp() : SCWizardPage(kPracticeAccompTemplate) {}

BOOL TXPWizardAccomp::OnInitDialog()
{
    const BOOL result = SCWizardPage::OnInitDialog();
    // Filled when the page becomes active, with the score current.
    const int16_t kept = int16_t(CurrentPartID);
    // The table is attached with the score current, and the former part comes back straight after;
    // the page is not active yet.
    SetCurrentPartID(SCORE_PART_ID, false);
    table.Attach(this, m_hWnd, kPracticeAccompTable, 0);
    SetCurrentPartID(kept, false);
    return result;
}

BOOL TXPWizardAccomp::OnSetActive()
{
    // Must come before the switch on the next line, or the score itself would be remembered as the
    // part to go back to.
    AccompSavedPartID = int16_t(CurrentPartID);
    SetCurrentPartID(SCORE_PART_ID, false);
    TXPSettings settings;
    settings.Load();
    // The page can be entered more than once, so staves left out for an earlier choice are dropped
    // first.
    table.ExcludedStaves.SetCount(0);
    if (settings.words.SoloMode) {
        // The solo staff cannot also be accompaniment.
        table.ExcludedStaves.Add(settings.words.SoloStaff);
    } else if (settings.words.AssessMode && !settings.words.MultipleParts) {
        // For a single assessed part all its staves are left out: with staves 3 and 4, both go.
        // The part is current just while they are collected, and the rows are filled with the
        // score current again.
        SetCurrentPartID(settings.words.ChosenPart, false);
        for (int16_t staff : CurrentPartStaves())
            table.ExcludedStaves.Add(staff);
        SetCurrentPartID(SCORE_PART_ID, false);
    }
    // Needs both the excluded staves and the current score, so it comes after the branches above.
    table.FillAccompRows();
    TXPWizardDialog* sheet = TXPWizardDialog::Of(this);
    ShowItemIf(kPracticeAccompAssessNote, sheet && sheet->type.Type == kPracticeTypeAssess);
    return SCWizardPage::OnSetActive();
}

LRESULT TXPWizardAccomp::OnWizardNext()
{
    // The checks go into the settings first, so that the load below sees the current choice.
    table.StoreAccompChecks();
    TXPSettings settings;
    settings.Load();
    // An empty choice is refused for plain accompaniment alone. In the solo and assess modes the
    // file still has the practised part.
    if (!settings.words.SoloMode && !settings.words.AssessMode && settings.IsEmpty()) {
        Warn(m_hWnd, kPracticeNoAccompanimentMessage);
        return -1;
    }
    return 0;
}

BOOL TXPWizardAccomp::OnKillActive()
{
    // Next has stored the checks already, but Back leaves the page without it. They are stored
    // before the part is switched back, while the score is still current.
    table.StoreAccompChecks();
    SetCurrentPartID(AccompSavedPartID, false);
    return SCWizardPage::OnKillActive();
}

LRESULT TXPWizardAccomp::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const NMHDR* header = NotificationOf(message, lParam, kPracticeAccompTable)) {
        const auto* item = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if (header->code == NM_CLICK && item->iSubItem == 0 && item->iItem >= 0) {
            // The click goes to the row it hit, and the answer 1 marks the notification as
            // handled.
            table.OnCheckColumnClick(item->iItem);
            return 1;
        }
        if (header->code == LVN_COLUMNCLICK) {
            // A click on the column header names no row, so one is supplied: the all-row when the
            // table says that it was clicked, otherwise the first ordinary row.
            table.OnRowCheckChanged(table.AllRowClicked ? table.GetCheckAllRow() : table.GetFirstOrdinaryRow(), 0);
            return 1;
        }
    }
    return SCWizardPage::WindowProc(message, wParam, lParam);
}

// ---- The file-information page ----------------------------------------------

TXPWizardFileInfo::TXPWizardFileInfo() : WizardFileInfoPage(kPracticeFileInfoTemplate, 0) {}

BOOL TXPWizardFileInfo::OnInitDialog()
{
    TXPSettings settings;
    settings.Load();
    const auto pick = [](const zaLib::CharString& stored, uint16_t code) {
        // A text stored earlier wins over the score's own, so an edit made in a former run comes
        // back. An empty stored text falls back to the first line of the file information.
        return Tutorix::CharString(stored.IsEmpty() ? FirstLineOf(code).GetText() : stored.GetText());
    };
    title = pick(settings.Title, uint16_t(tti_title));
    composer = pick(settings.Composer, uint16_t(tti_composer));
    copyright = pick(settings.Copyright, uint16_t(tti_copyright));
    // Called last, so that the three texts are in place when the base page sets itself up.
    return WizardFileInfoPage::OnInitDialog();
}

BOOL TXPWizardFileInfo::OnKillActive()
{
    // The base page runs before the three texts are read, so what it does on leaving is part of
    // what is saved.
    const BOOL result = WizardFileInfoPage::OnKillActive();
    TXPSettings settings;
    settings.Load();
    settings.Title = title.GetText();
    settings.Composer = composer.GetText();
    settings.Copyright = copyright.GetText();
    settings.Save();
    return result;
}

BOOL TXPWizardFileInfo::OnWizardFinish()
{
    // Finish saves through the same path as leaving the page. A refusal there stops the finish
    // before the base page takes part.
    return OnKillActive() && WizardFileInfoPage::OnWizardFinish();
}

// ---- The sheet --------------------------------------------------------------

TXPWizardDialog::TXPWizardDialog()
{
    AddPage(&type);
    // The wizard starts with its first and last page; BuildPages puts the ones between in place
    // when Next is pressed on the type page.
    AddPage(&fileInfo);
    const int16_t kept = int16_t(CurrentPartID);
    // The eligibility tests below look at the current part, and the question here is about the
    // whole score.
    SetCurrentPartID(SCORE_PART_ID, false);
    // Even a one-staff score counts as an ordinary one when it has two or more parts.
    const bool fewParts = CountPartDefinitions() <= 1;
    // True for a single staff as well as for a grand staff, so SingleStaffScore implies it.
    SingleOrGrandStaffScore = IsPracticeEligible(true) && fewParts;
    SingleStaffScore = IsPracticeEligible(false) && fewParts;
    SetCurrentPartID(kept, false);
    SetWizardMode();
}

TXPWizardDialog::~TXPWizardDialog() = default;

TXPWizardDialog* TXPWizardDialog::Of(CWnd* page)
{
    // Gives null for a null window, for one that is not a property page and for a page in another
    // kind of sheet, which is why callers test the result.
    auto* asPage = dynamic_cast<CPropertyPage*>(page);
    return asPage ? dynamic_cast<TXPWizardDialog*>(asPage->GetSheet()) : nullptr;
}

void TXPWizardDialog::BuildPages()
{
    // Pages are taken from the end until the type page is left. It is the active page when this
    // runs and must stay; going backwards keeps the remaining indices valid.
    while (GetPageCount() > 1)
        RemovePage(GetPageCount() - 1);
    bool partsNeeded = false;
    switch (type.Type) {
    case kPracticeTypeAssess:
        // A score with nothing to choose between gets the staff's instrument page; any other score
        // gets the table of parts and then the accompaniment.
        if (SingleOrGrandStaffScore) {
            AddPage(&solo);
        } else {
            AddPage(&partsPage);
            AddPage(&accompaniment);
            partsNeeded = true;
        }
        break;
    case kPracticeTypeSolo:
        AddPage(&solo);
        // With a single staff no others are left to accompany it, so that page is not added.
        if (!SingleStaffScore) {
            AddPage(&accompaniment);
            partsNeeded = true;
        }
        break;
    default:
        AddPage(&accompaniment);
        break;
    }
    // Parts are created when the coming pages list them and none exist yet, so parts already
    // defined are not touched.
    if (partsNeeded && CountPartDefinitions() == 0)
        CreateDefaultParts(kFirstDefaultPartStaff, kLastDefaultPartStaff);
    // Removed with the others above and added again, because it has to stay the last page.
    AddPage(&fileInfo);
}

void RunPracticeFileWizard()
{
    // The sheet and its pages live for this call alone; the choices outlast it in the stored
    // settings and part records.
    TXPWizardDialog wizard;
    wizard.DoModal();
}
