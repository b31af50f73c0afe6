/*
 * Runs a few small modal dialogs and answers one check on a string resource. The dialogs built on
 * SCStavioDialog load their controls when they open and store the result in OnOK before handing on
 * to the base class, which ends the dialog. The lyric choice instead goes through a plain dialog
 * procedure that edits a LyricChoice passed as user data, and its runner copies the result back
 * only after OK. Two lookup functions tie combo positions to lyric kinds for that procedure.
 */
#include "stv/dialogs/small_command_dialogs.h"

#include <strings.h>

#include <cstdlib>

#include "stv/options/edit_options_page.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"
#include "zalib/ini_store.h"
#include "velmar/util/zalib/ptr_array.h"

namespace {

bool SameName(const zaLib::CharString& a, const zaLib::CharString& b)
{
    // Section names of a store compare without regard to case.
    return strcasecmp(a.GetText(), b.GetText()) == 0;
}

}  // namespace

// ---- SaveConfigFileSectionAs ------------------------------------------------

SaveConfigFileSectionAs::SaveConfigFileSectionAs(const zaLib::CharString& proposedName,
                                                 const zaLib::CharString& namePrefix, int32_t questionId,
                                                 const zaLib::CharString& reservedName, int32_t refusalId,
                                                 UINT templateId, const char* configFile, CWnd* parent)
    : SCStavioDialog(templateId, parent, true),
      name(proposedName),
      prefix(namePrefix),
      question(questionId),
      reserved(reservedName),
      refusal(refusalId),
      store(std::make_unique<zaLib::IniStore>(configFile ? configFile : ""))
{
    // Filled here as well as on opening, so NameExists has names to search before the dialog is
    // shown.
    CollectSections();
}

SaveConfigFileSectionAs::~SaveConfigFileSectionAs() = default;

// A name counts as taken whether the store holds it bare or with the prefix. With prefix "My" and
// candidate "Page", either "PAGE" or "mypage" is a match.
bool SaveConfigFileSectionAs::NameExists(const zaLib::CharString& candidate) const
{
    const zaLib::CharString prefixed = prefix + candidate;
    for (const zaLib::CharString& section : sections)
        if (SameName(section, candidate) || SameName(section, prefixed))
            return true;
    return false;
}

void SaveConfigFileSectionAs::CollectSections()
{
    // Cleared first because this runs more than once per object; without it every name would be
    // listed twice.
    sections.clear();
    PtrArray names(true);
    store->GetSectionNames(names);
    for (int32_t i = 0; i < names.GetCount(); ++i)
        sections.push_back(*names.At(i));
}

BOOL SaveConfigFileSectionAs::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    // Read again, since the store's sections may have changed between construction and opening.
    CollectSections();
    // The reserved name would be refused on OK, so it is not proposed and the field opens empty.
    if (SameName(name, reserved))
        name = "";
    LimitItemText(kSectionNameField, kSectionNameMaxLength);
    SetItemText(kSectionNameField, name.GetText());
    return TRUE;
}

void SaveConfigFileSectionAs::OnOK()
{
    // One byte longer than the field's limit, which leaves room for the terminator.
    char typed[kSectionNameMaxLength + 1] = {};
    GetItemText(kSectionNameField, typed, int16_t(sizeof typed));
    name = typed;
    // An empty or reserved name is refused outright, without the overwrite question, and the
    // dialog stays open with the focus back in the field.
    if (name.IsEmpty() || SameName(name, reserved)) {
        StvMessageBox(GetSafeHwnd(), MB_OK | MB_ICONEXCLAMATION, refusal, reserved.GetText());
        FocusItem(kSectionNameField);
        return;
    }
    // An existing name needs a Yes; any other answer returns to the dialog with the typed text
    // still there.
    if (NameExists(name) &&
        StvMessageBox(GetSafeHwnd(), MB_YESNO | MB_ICONQUESTION, question, name.GetText()) != IDYES)
        return;
    SCStavioDialog::OnOK();
}

// ---- ShowWorksheetsMenuDlg --------------------------------------------------

ShowWorksheetsMenuDlg::ShowWorksheetsMenuDlg(CWnd* parent) : SCStavioDialog(kWorksheetsMenuTemplate, parent, true) {}

// Either setting alone suppresses the dialog: the one OK turns on, or the message switch that the
// tick box turns off.
bool ShowWorksheetsMenuDlg::IsWanted()
{
    return !GetSettingBool(kSettingWorksheetsMenu, false) && GetShowLoadLibMessage();
}

void ShowWorksheetsMenuDlg::StoreDontShow()
{
    SetShowLoadLibMessage(!IsItemChecked(kWorksheetsMenuDontShow));
}

void ShowWorksheetsMenuDlg::OnOK()
{
    StoreDontShow();
    SetSettingBool(kSettingWorksheetsMenu, true);
    SCStavioDialog::OnOK();
}

// Cancel keeps the tick box's state but leaves the worksheets setting alone, so with the box clear
// the dialog is wanted again next time.
void ShowWorksheetsMenuDlg::OnCancel()
{
    StoreDontShow();
    SCStavioDialog::OnCancel();
}

INT_PTR RunShowWorksheetsMenuDlg(CWnd* parent)
{
    // 0 means the dialog was not shown; it differs from both IDOK and IDCANCEL.
    if (!ShowWorksheetsMenuDlg::IsWanted())
        return 0;
    ShowWorksheetsMenuDlg dialog(parent);
    return dialog.DoModal();
}

// ---- TutorixExportDocs ------------------------------------------------------

TutorixExportDocs::TutorixExportDocs(CWnd* parent) : SCStavioDialog(kTxsExportTemplate, parent, true) {}

void TutorixExportDocs::OnOK()
{
    SetSettingBool(kSettingTxsExportMessage, !IsItemChecked(kTxsExportDontShow));
    SCStavioDialog::OnOK();
}

// ---- The lyric-choice dialog ------------------------------------------------

namespace {

constexpr int16_t kLyricChorus = 1106;
constexpr int16_t kLyricSection = 1107;
constexpr int16_t kLyricVerse = 1108;

// Keeps the two halves exclusive. CheckDlgButton does not clear the other radio button, so both
// are set here, and only the chosen half's controls are enabled.
void EnableLyricChoice(HWND dialog, bool numbered)
{
    CheckDlgButton(dialog, kLyricChoiceNumbered, numbered ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kLyricChoiceNone, numbered ? BST_UNCHECKED : BST_CHECKED);
    EnableDlgItemIf(dialog, kLyricChoiceKinds, !numbered);
    EnableDlgItemIf(dialog, kLyricChoiceNumberedKinds, numbered);
    EnableDlgItemIf(dialog, kLyricChoiceNumber, numbered);
}

}  // namespace

// The two combos list the kinds differently: item 2 is the verse (1108) in the plain one but the
// chorus (1106) in the numbered one. The plain combo gives 0 for item 1 or no selection, where the
// numbered one falls back to the verse.
int16_t LyricKindOfItem(int combo, int item)
{
    if (combo == kLyricChoiceKinds)
        return item == 2 ? kLyricVerse : item == 3 ? kLyricChorus : item == 4 ? kLyricSection : int16_t(0);
    return item == 2 ? kLyricChorus : item == 3 ? kLyricSection : kLyricVerse;
}

// Inverts LyricKindOfItem by trying items 1 to 4, so the order is kept in one place. For 1107 in
// the numbered combo, items 1 and 2 give 1108 and 1106, and item 3 matches. A kind the combo lacks
// gives item 1.
int LyricItemOfKind(int combo, int16_t kind)
{
    for (int item = 1; item <= 4; ++item)
        if (LyricKindOfItem(combo, item) == kind)
            return item;
    return 1;
}

INT_PTR LyricChoiceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* choice = static_cast<LyricChoice*>(userData);
    if (!choice)
        return FALSE;
    if (message == WM_INITDIALOG) {
        FillComboFromResource(dialog, kLyricChoiceKinds, kLyricChoiceKindList);
        FillComboFromResource(dialog, kLyricChoiceNumberedKinds, kLyricChoiceNumberedKindList);
        // A kind opens the numbered choice; its combo opens on the kind, so
        // OK alone keeps it.
        const bool numbered = choice->kind != 0;
        SetComboSel(dialog, kLyricChoiceKinds, 1);
        SetComboSel(dialog, kLyricChoiceNumberedKinds,
                    numbered ? LyricItemOfKind(kLyricChoiceNumberedKinds, choice->kind) : 1);
        EnableLyricChoice(dialog, numbered);
        SetDlgItemShort(dialog, kLyricChoiceNumber, choice->number);
        CheckDlgButton(dialog, kLyricChoiceFlag, choice->flag ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (item) {
    case kLyricChoiceKinds:
    case kLyricChoiceNumberedKinds:
        // Only provisional: OK reads the combo of the chosen half again and overwrites this.
        if (code == CBN_SELCHANGE)
            choice->kind = LyricKindOfItem(item, GetComboSel(dialog, item));
        return TRUE;
    case kLyricChoiceNone:
    case kLyricChoiceNumbered:
        EnableLyricChoice(dialog, item == kLyricChoiceNumbered);
        return TRUE;
    case kLyricChoiceFlag:
        // The flag is flipped on each command and not read from the box on OK, so it depends on
        // the starting state set at WM_INITDIALOG.
        choice->flag = choice->flag ? 0 : 1;
        return TRUE;
    case IDOK:
        if (IsDlgItemChecked(dialog, kLyricChoiceNumbered)) {
            choice->number = GetDlgItemShort(dialog, kLyricChoiceNumber);
            choice->kind = LyricKindOfItem(kLyricChoiceNumberedKinds, GetComboSel(dialog, kLyricChoiceNumberedKinds));
        } else {
            // A plain choice carries no number, so one left from before is cleared.
            choice->number = 0;
            choice->kind = LyricKindOfItem(kLyricChoiceKinds, GetComboSel(dialog, kLyricChoiceKinds));
        }
        EndDialogBool(dialog, true);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    default:
        return FALSE;
    }
}

bool RunLyricChoiceDialog(HWND parent, LyricChoice* choice)
{
    if (!choice)
        return false;
    // The procedure writes to its record while the dialog is open, so it gets a copy; after Cancel
    // the caller's choice is unchanged.
    LyricChoice working = *choice;
    if (!RunDialogBoxBool(kLyricChoiceTemplate, LyricChoiceDialogProc, parent, &working, nullptr))
        return false;
    *choice = working;
    return true;
}

// ---- The resource library's tag --------------------------------------------

bool IsResourceTag102()
{
    // Zeroed so that a load that writes nothing reads as 0 and the answer is false. atoi stops at
    // the first non-digit, so text after a leading 102 does not matter.
    char text[32] = {};
    LoadResString(kResourceTagString, text, int(sizeof text));
    return std::atoi(text) == 102;
}
