/*
 * Moves worksheet settings between the document's stored text, m_settings and the page's controls.
 * The mode check governs the other controls, and the answer kind then decides what the answer
 * combo holds and whether it is enabled. Two kinds of answer take different routes: a true/false
 * choice waits in m_settings until StoreToOptions, while multiple-choice answers live in the
 * document's current answers and change as soon as the user picks one. Combo items count from 1
 * here, with 0 for no selection, whereas answer kinds and answer indexes count from 0.
 */
#include "stv/options/worksheets_options_page.h"

#include <cstdlib>

#include "stv/dialogs/mult_choice_dialog.h"
#include "stv/dialogs/small_command_dialogs.h"
#include "stv/dialogs/worksheet_conflicts_dialog.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCWorksheetsOptionsPage, SCStvOptionPropertyPage)

namespace {

// The order is tied to the play-count combo: entry i here is item i + 2 there, because item 1
// stands for unlimited.
constexpr int32_t kListedPlayCounts[] = {1, 2, 3, 4, 5, 10};
constexpr int kWorksheetTextLimit = 512;

// Everything but the mode switch follows it.
constexpr int kModeControls[] = {kWorksheetQuestionLabel, kWorksheetQuestionField, kWorksheetCommentLabel,
                                 kWorksheetSpareLabel,    kWorksheetCommentField,  kWorksheetAnswerKindLabel,
                                 kWorksheetAnswerKindCombo, kWorksheetAnswerLabel, kWorksheetAnswerCombo,
                                 kWorksheetAnswersButton, kWorksheetPlayCountLabel, kWorksheetPlayCountCombo,
                                 kWorksheetTempoCheck};

// CB_GETCURSEL counts from 0 and gives a negative value when nothing is selected, so the third
// entry (index 2) becomes 3 and no selection becomes 0.
int WorksheetComboSel(HWND page, int combo)
{
    const LRESULT selected = ::SendDlgItemMessageA(page, combo, CB_GETCURSEL, 0, 0);
    return selected < 0 ? 0 : int(selected) + 1;
}

Tutorix::CharString WorksheetPageString(int id)
{
    char text[256] = {};
    LoadResString(id, text, int(sizeof text));
    return text;
}

}  // namespace

// A count of 10 sits at index 5 and gives item 7; a count of 7 is not listed and gives item 1.
int WorksheetPlayCountItem(int32_t playCount)
{
    for (size_t i = 0; i < sizeof kListedPlayCounts / sizeof kListedPlayCounts[0]; ++i) {
        if (kListedPlayCounts[i] == playCount)
            return int(i) + 2;
    }
    return 1;
}

// Item 7 gives 10. No selection (0) and items past the list give -1 just as item 1 does, so an
// unlisted stored count, shown as item 1, is read back as unlimited.
int32_t WorksheetPlayCountOfItem(int item)
{
    if (item < 2 || item > int(sizeof kListedPlayCounts / sizeof kListedPlayCounts[0]) + 1)
        return -1;
    return kListedPlayCounts[item - 2];
}

SCWorksheetsOptionsPage::SCWorksheetsOptionsPage() : SCStvOptionPropertyPage(kWorksheetsPageTemplate, 0)
{
    m_worksheetMode = IsWorksheetDocument() ? 1 : 0;
    LoadFromOptions();
}

// Without stored worksheet data m_settings keeps the values it has. The mode flag is not refreshed
// here; the constructor takes it from the document.
void SCWorksheetsOptionsPage::LoadFromOptions()
{
    if (DocumentHasWorksheetData())
        m_settings = ParseWorksheetText(ReadWorksheetText().GetText());
}

BOOL SCWorksheetsOptionsPage::OnInitDialog()
{
    // The combo is attached before the base class sets up the page, because FillControls reaches
    // m_answers through OnWorksheetMode and OnAnswerKind.
    m_answers.Attach(m_hWnd, kWorksheetAnswerCombo);
    m_answers.Clear();
    return SCStvOptionPropertyPage::OnInitDialog();
}

int32_t SCWorksheetsOptionsPage::SelectedKind()
{
    const int item = WorksheetComboSel(m_hWnd, kWorksheetAnswerKindCombo);
    return item > 0 ? item - 1 : 0;
}

// Order matters: both lists must be filled before an item can be selected, and the kind combo and
// the mode check must be set before OnWorksheetMode, which reads them back from the controls.
void SCWorksheetsOptionsPage::FillControls()
{
    FillComboFromResource(m_hWnd, kWorksheetAnswerKindCombo, kWorksheetAnswerKindList);
    FillComboFromResource(m_hWnd, kWorksheetPlayCountCombo, kWorksheetPlayCountList);
    SetComboSel(m_hWnd, kWorksheetAnswerKindCombo, m_settings.type + 1);
    SetComboSel(m_hWnd, kWorksheetPlayCountCombo, WorksheetPlayCountItem(m_settings.numPlaybacks));
    ::CheckDlgButton(m_hWnd, kWorksheetModeCheck, m_worksheetMode ? BST_CHECKED : BST_UNCHECKED);
    OnWorksheetMode();
    SetItemCharString(kWorksheetQuestionField, m_settings.question);
    SetItemCharString(kWorksheetCommentField, m_settings.comment);
    ::CheckDlgButton(m_hWnd, kWorksheetTempoCheck, m_settings.tempo ? BST_CHECKED : BST_UNCHECKED);
}

void SCWorksheetsOptionsPage::ReadControls()
{
    m_worksheetMode = IsItemChecked(kWorksheetModeCheck) ? 1 : 0;
    // With the mode off the fields are left unread, so m_settings keeps its earlier values and
    // StoreToOptions still writes those beside the cleared mode.
    if (!m_worksheetMode)
        return;
    char text[kWorksheetTextLimit + 1] = {};
    GetItemText(kWorksheetQuestionField, text, int16_t(sizeof text));
    m_settings.question = text;
    GetItemText(kWorksheetCommentField, text, int16_t(sizeof text));
    m_settings.comment = text;
    // The right answer is not read here: OnAnswer has already stored it when the user picked it.
    m_settings.type = SelectedKind();
    m_settings.numPlaybacks = WorksheetPlayCountOfItem(WorksheetComboSel(m_hWnd, kWorksheetPlayCountCombo));
    m_settings.tempo = IsItemChecked(kWorksheetTempoCheck);
}

void SCWorksheetsOptionsPage::StoreToOptions()
{
    WriteWorksheetText(BuildWorksheetText(m_settings).GetText());
    SetWorksheetDocument(m_worksheetMode != 0);
}

void SCWorksheetsOptionsPage::OnOK()
{
    SCStvOptionPropertyPage::OnOK();
    // Even an unchanged notation worksheet is checked: the music may have
    // changed since the page was last applied.
    if (IsWorksheetDocument() && m_settings.type == WorksheetData::NotationType) {
        WorksheetConflicts conflicts;
        if (FindWorksheetConflicts(conflicts))
            RunWorksheetsFixConflictsDialog(conflicts, true, true);
    }
}

// Enables or disables the whole group first and lets OnAnswerKind narrow it afterwards. The other
// way round, the answers button would come back on for kinds that have no answer list.
void SCWorksheetsOptionsPage::OnWorksheetMode()
{
    const bool on = IsItemChecked(kWorksheetModeCheck);
    for (const int item : kModeControls)
        EnableItem(item, on);
    if (on) {
        OnAnswerKind();
        // A teacher switching a document to a worksheet is offered the
        // worksheets menu once, unless the prompt was turned off.
        RunShowWorksheetsMenuDlg(this);
    }
    MarkChanged();
}

// Takes over the kind now selected. m_settings.type changes only after the answer list was filled,
// so until then it still holds the earlier kind, to which FillMultipleChoice returns when the user
// cancels.
void SCWorksheetsOptionsPage::OnAnswerKind()
{
    const int32_t kind = SelectedKind();
    EnableItem(kWorksheetAnswersButton, kind == WorksheetData::MultChoice);
    EnableItem(kWorksheetAnswerLabel, kind != WorksheetData::NotationType);
    EnableItem(kWorksheetAnswerCombo, kind != WorksheetData::NotationType);
    // Has to precede FillAnswerList, which reads the current answers and opens the dialog when
    // there are none.
    if (kind == WorksheetData::MultChoice && !IsWorksheetDocument())
        ResetCurrentAnswersIfNotWorksheet();
    if (FillAnswerList(kind))
        m_settings.type = kind;
    MarkChanged();
}

// True is item 1 and false item 2, the order OnAnswer relies on. For a notation worksheet the list
// stays empty, and that counts as success.
bool SCWorksheetsOptionsPage::FillAnswerList(int32_t kind)
{
    m_answers.Clear();
    if (kind == WorksheetData::MultChoice)
        return FillMultipleChoice();
    if (kind == WorksheetData::TrueFalse) {
        m_answers.AddItem(WorksheetPageString(kWorksheetTrueText).GetText());
        m_answers.AddItem(WorksheetPageString(kWorksheetFalseText).GetText());
        m_answers.SetSel(m_settings.tfAnswer ? 1 : 2);
    }
    return true;
}

bool SCWorksheetsOptionsPage::FillMultipleChoice()
{
    const WorksheetsAnswers& answers = CurrentWorksheetsAnswers();
    if (answers.GetCount() == 0) {
        // On OK RunAnswersDialog has already filled the combo by calling this method again, so
        // nothing is left to add.
        if (RunAnswersDialog())
            return true;
        // Back to the stored kind; a stored multiple choice without answers
        // would only ask again, so it becomes no answer kind.
        if (m_settings.type == WorksheetData::MultChoice)
            m_settings.type = WorksheetData::NotationType;
        // Selecting an item from code sends no CBN_SELCHANGE, hence the explicit OnAnswerKind.
        // Example: with true/false stored, the user picks multiple choice and cancels; the nested
        // call fills in true and false again, and the false returned here keeps the outer
        // OnAnswerKind from setting the type to multiple choice.
        SetComboSel(m_hWnd, kWorksheetAnswerKindCombo, m_settings.type + 1);
        OnAnswerKind();
        return false;
    }
    for (int32_t i = 0; i < answers.GetCount(); ++i)
        m_answers.AddItem(answers.GetAnswer(i).GetText());
    m_answers.SetSel(answers.GetCorrectIndex() + 1);
    return true;
}

bool SCWorksheetsOptionsPage::RunAnswersDialog()
{
    MultChoiceDialog dialog(this);
    if (dialog.DoModal() != IDOK)
        return false;
    MarkChanged();
    // The answers button also leads here while the old answers are still listed, so the combo is
    // emptied before it is refilled.
    m_answers.Clear();
    FillMultipleChoice();
    return true;
}

void SCWorksheetsOptionsPage::OnAnswer()
{
    const int item = m_answers.GetSel();
    if (SelectedKind() == WorksheetData::MultChoice) {
        // Works on a loaded copy, which MakeCurrent puts back as the document's current answers at
        // once, without waiting for the page to be applied.
        WorksheetsAnswers answers;
        answers.LoadCurrent();
        answers.SetCorrectFromIndex(item - 1);
        answers.MakeCurrent();
    } else {
        m_settings.tfAnswer = item == 1;
    }
    MarkChanged();
}

LRESULT SCWorksheetsOptionsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        const int item = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        if (item == kWorksheetModeCheck && code == BN_CLICKED) {
            OnWorksheetMode();
            return 0;
        }
        if (item == kWorksheetAnswersButton && code == BN_CLICKED) {
            RunAnswersDialog();
            return 0;
        }
        if (code == CBN_SELCHANGE) {
            if (item == kWorksheetAnswerKindCombo) {
                OnAnswerKind();
                return 0;
            }
            if (item == kWorksheetAnswerCombo) {
                OnAnswer();
                return 0;
            }
            if (item == kWorksheetPlayCountCombo) {
                // Only the change is reported; the count itself is fetched later by ReadControls.
                OnOptionControlChanged();
                return 0;
            }
        }
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}
