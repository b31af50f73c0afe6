/*
 * Lets the user edit the answer lists of a worksheet and choose one of them, with its right
 * answer, for the document. The presenter owns the lists and two indices, the current list and the
 * current answer; the dialog turns table rows and button clicks into presenter calls. Table edits
 * reach the presenter through TableTexts, which also carries the selected row over as the current
 * answer, so handlers collect the texts before an action that uses them. Presenter actions that
 * change what is shown call back into Refresh, which rebuilds the buttons, the combo and the table
 * from the presenter's state. Entry 0 is the document's list and has no place in the answers file;
 * Accept makes the chosen list current.
 */
#include "stv/dialogs/mult_choice_dialog.h"

#include <cstring>
#include <string>

#include "velmar/util/platform_services.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace {

constexpr const char* kAnswersFileName = "answers.txt";
constexpr int32_t kConfigurationFolder = 17;
constexpr int kMultChoiceNameSize = 256;
// A row whose text is this shows the current answer's own text when it is
// edited.
constexpr const char* kCurrentAnswerMark = "(";

// An exact, case-sensitive comparison: "Test" and "test" count as two lists.
bool SameListText(const Tutorix::CharString& a, const Tutorix::CharString& b)
{
    return std::strcmp(a.GetText(), b.GetText()) == 0;
}

// The row alone selected.
void SelectOnlyAnswerRow(UDlgTable& table, int row)
{
    // Item -1 addresses every row at once, and a zero state under the LVIS_SELECTED mask clears
    // the selection, so that a row selected earlier does not stay selected beside the new one.
    LVITEMA none{};
    none.stateMask = LVIS_SELECTED;
    ::SendMessageA(table.GetControl(), LVM_SETITEMSTATE, WPARAM(-1), LPARAM(&none));
    table.SelectRow(row);
}

Tutorix::CharString MultChoiceString(int id)
{
    // Zeroed first, so the result is an empty string if nothing is written into it.
    char text[kMultChoiceNameSize] = {};
    LoadResString(id, text, int(sizeof text));
    return text;
}

}  // namespace

// ---- MultChoicePresenter ---------------------------------------------------

MultChoicePresenter::MultChoicePresenter(MultChoiceDialog* owner)
    : dialog(owner), answersFile(kAnswersFileName, kConfigurationFolder, false)
{
}

// Rebuilds the entries and chooses the starting one, without refreshing the window; the dialog
// does that itself afterwards. Document answers that match a saved list in name and texts select
// that list, and entry 0 then stays an empty new list. Otherwise the document's answers are copied
// into entry 0.
void MultChoicePresenter::Init(const STVLIST<WorksheetsAnswers>& saved)
{
    WorksheetsAnswers fresh;
    fresh.name = MultChoiceString(kMultChoiceNewListName);
    WorksheetsAnswers current;
    current.LoadCurrent();
    listIndex = 0;
    answerIndex = 0;
    // Answers without a key are still the document's: they are kept too.
    if (!current.correct.IsEmpty() || current.GetCount() > 0) {
        int32_t found = -1;
        // The search does not stop at a match, so among equal lists the last one wins. The right
        // answer is not part of the comparison.
        for (int32_t i = 0; i < saved.GetCount(); ++i) {
            const WorksheetsAnswers& list = saved.GetItems()[i];
            if (SameListText(list.name, current.name) && ListsEqual(list.GetAnswers(), current.GetAnswers()))
                found = i;
        }
        if (found >= 0) {
            // Saved lists sit one place further on in `lists`, behind the document's entry: a
            // match at saved index 1 becomes listIndex 2.
            listIndex = found + 1;
        } else {
            fresh.SetAnswers(current.GetAnswers());
            fresh.correct = current.correct;
            // Taking over the document's texts is no edit by the user, so the list must not start
            // as changed; otherwise leaving it untouched would raise the save question.
            fresh.modified = false;
        }
        answerIndex = current.GetCorrectIndex();
    }
    // The entries are emptied before `saved` is copied, so `saved` must not be a reference to this
    // presenter's own `lists`.
    lists = STVLIST<WorksheetsAnswers>();
    lists.Add(fresh);
    for (const WorksheetsAnswers& list : saved)
        lists.Add(list);
}

STVLIST<WorksheetsAnswers> MultChoicePresenter::ReadAnswersFile() const
{
    STVLIST<WorksheetsAnswers> saved;
    // A file that does not verify gives an empty result, not an error: the dialog then offers just
    // the document's list.
    if (!answersFile.VerifyConfigFile(false, 0, 0))
        return saved;
    const Tutorix::INIFile ini(Tutorix::CharString(answersFile.GetPath().GetText()));
    for (int32_t i = 0; i < ini.GetSectionCount(); ++i) {
        const Tutorix::INISection* section = ini.GetSection(i);
        if (!section || section->name.IsEmpty())
            continue;
        WorksheetsAnswers list;
        // The name has to be set before ReadFromConfig, which is handed the whole file and no
        // section name.
        list.name = section->name;
        list.ReadFromConfig(ini);
        saved.Add(list);
    }
    return saved;
}

void MultChoicePresenter::InitFromAnswersFile()
{
    Init(ReadAnswersFile());
}

// Changes to the result do not reach the entry. The editing methods take this copy, change it and
// hand it to StoreList; leaving out the last step loses the edit.
WorksheetsAnswers MultChoicePresenter::CurrentList() const
{
    WorksheetsAnswers list;
    lists.GetAt(listIndex, &list);
    return list;
}

void MultChoicePresenter::StoreList(const WorksheetsAnswers& list)
{
    // Without a valid entry, as before Init has run, the list is dropped silently.
    if (listIndex >= 0 && listIndex < lists.GetCount())
        lists.ElementAt(listIndex) = list;
}

void MultChoicePresenter::Refresh()
{
    // The presenter also works without a dialog or before its window exists; then there is nothing
    // to redraw.
    if (dialog && dialog->GetSafeHwnd())
        dialog->Refresh();
}

bool MultChoicePresenter::CanSaveList() const
{
    // Entry 0 has no section of its own in the file to write back to, so it is saved through
    // SaveListAs.
    return listIndex != 0 && CurrentList().modified;
}

// An index out of range leaves the current list as it is, but the answer reset and the refresh
// still happen.
void MultChoicePresenter::SelectList(int32_t index, bool resetAnswer)
{
    if (index >= 0 && index < lists.GetCount())
        listIndex = index;
    if (resetAnswer)
        answerIndex = 0;
    Refresh();
}

// Does not refresh the window, so it can be called while the table is being edited.
void MultChoicePresenter::SetAnswerTexts(const STVLIST<Tutorix::CharString>& texts)
{
    WorksheetsAnswers list = CurrentList();
    list.SetAnswers(texts);
    StoreList(list);
}

STVLIST<Tutorix::CharString> MultChoicePresenter::GetAnswerTexts() const
{
    return CurrentList().GetAnswers();
}

Tutorix::CharString MultChoicePresenter::GetCurrentAnswerText() const
{
    return CurrentList().GetAnswer(answerIndex);
}

void MultChoicePresenter::MarkListChanged()
{
    WorksheetsAnswers list = CurrentList();
    list.modified = true;
    StoreList(list);
}

// With an empty text this just moves the current answer, which is how TableTexts and StartCellEdit
// pass on the selected row. The row is stored without a range check.
void MultChoicePresenter::SetAnswerText(int32_t row, const Tutorix::CharString& text)
{
    answerIndex = row;
    if (text.IsEmpty())
        return;
    WorksheetsAnswers list = CurrentList();
    list.SetAnswer(row, text);
    StoreList(list);
}

void MultChoicePresenter::DeleteAnswer()
{
    WorksheetsAnswers list = CurrentList();
    const int32_t next = list.RemoveAnswer(answerIndex);
    // RemoveAnswer returns the index to go on with; a negative one becomes 0, so the index stays
    // usable for an answer added later.
    answerIndex = next < 0 ? 0 : next;
    StoreList(list);
    Refresh();
}

void MultChoicePresenter::MoveAnswer(bool up)
{
    WorksheetsAnswers list = CurrentList();
    const int32_t target = up ? answerIndex - 1 : answerIndex + 1;
    // Both indices are tested. With three answers, moving row 2 down gives target 3, which is
    // refused; a current index of -1 moving down gives target 0, which passes the target test and
    // is caught by the test of answerIndex.
    if (target < 0 || target >= list.GetCount() || answerIndex < 0 || answerIndex >= list.GetCount()) {
        Refresh();
        return;
    }
    // Both texts are copied out before either is written back, as the first SetAnswer overwrites
    // one of them.
    const Tutorix::CharString moving = list.GetAnswer(answerIndex);
    const Tutorix::CharString other = list.GetAnswer(target);
    list.SetAnswer(answerIndex, other);
    list.SetAnswer(target, moving);
    list.modified = true;
    // The current answer follows the moved text, so repeated clicks carry the same answer further.
    answerIndex = target;
    StoreList(list);
    Refresh();
}

// Stores the texts first, so the changed flag tested below covers the latest edits. With `ask`
// false the document's list passes without a question, while a changed saved list still raises it.
bool MultChoicePresenter::ConfirmLeavingList(const STVLIST<Tutorix::CharString>& texts, bool ask)
{
    SetAnswerTexts(texts);
    const WorksheetsAnswers list = CurrentList();
    if (!list.modified)
        return true;
    if (!ask && listIndex == 0)
        return true;
    const HWND owner = dialog ? dialog->GetSafeHwnd() : nullptr;
    const int answer = StvMessageBox(owner, MB_YESNOCANCEL | MB_ICONQUESTION, kMultChoiceLeaveListQuestion,
                                     list.name.GetText());
    if (answer == IDCANCEL)
        return false;
    // No skips writing the file. The texts stored above stay in the entry, so Accept can still use
    // them for the document.
    if (answer == IDNO)
        return true;
    if (listIndex != 0)
        return SaveList(texts);
    // The list box shows the name of the list being switched to by now, not
    // a name for this one: saving under it would overwrite that list. The
    // user is asked to type a name and save first.
    return SaveListAs(texts, Tutorix::CharString());
}

// Works on the presenter's stored texts, not on the table, so the caller must have stored the rows
// before.
bool MultChoicePresenter::Accept(bool showMessage)
{
    if (CurrentList().GetCount() < 2) {
        if (showMessage)
            StvMessageBox(dialog ? dialog->GetSafeHwnd() : nullptr, MB_ICONEXCLAMATION, kMultChoiceTooFewAnswersMessage);
        return false;
    }
    if (!ConfirmLeavingList(GetAnswerTexts(), false))
        return false;
    // Read again after ConfirmLeavingList, which may have saved and stored the entry; an earlier
    // copy would put the old state back.
    WorksheetsAnswers list = CurrentList();
    // The right answer is kept as text, not as an index, and has to be set before MakeCurrent
    // hands the list to the document.
    list.correct = GetCurrentAnswerText();
    StoreList(list);
    list.MakeCurrent();
    return true;
}

bool MultChoicePresenter::SaveList(const STVLIST<Tutorix::CharString>& texts)
{
    if (listIndex == 0)
        return false;
    WorksheetsAnswers list = CurrentList();
    const bool written = list.WriteToConfig(answersFile, texts, Tutorix::CharString());
    // WriteToConfig works on a copy; storing it takes over whatever the call changed in the list,
    // also when writing failed.
    StoreList(list);
    return written;
}

bool MultChoicePresenter::SaveListAs(const STVLIST<Tutorix::CharString>& texts, const Tutorix::CharString& name)
{
    // The document's own list keeps its name; a saved list needs one of its own.
    if (name.IsEmpty() || SameListText(name, lists.GetCount() > 0 ? lists.GetItems()[0].name : Tutorix::CharString())) {
        StvMessageBox(dialog ? dialog->GetSafeHwnd() : nullptr, MB_ICONEXCLAMATION, kMultChoiceNeedsNameMessage);
        return false;
    }
    WorksheetsAnswers list = CurrentList();
    list.correct = CurrentList().GetAnswer(answerIndex);
    // On failure the copy is discarded: entries and current index stay as they were.
    if (!list.WriteToConfig(answersFile, texts, name))
        return false;
    int32_t at = -1;
    // Starts at 1 because entry 0 is the document's list, whose name was refused above. A list
    // already using the name is replaced in place, so no name is added twice.
    for (int32_t i = 1; i < lists.GetCount(); ++i) {
        if (SameListText(lists.GetItems()[i].name, name))
            at = i;
    }
    if (at < 0) {
        lists.Add(list);
        at = lists.GetCount() - 1;
    } else {
        lists.ElementAt(at) = list;
    }
    listIndex = at;
    Refresh();
    return true;
}

bool MultChoicePresenter::DeleteList()
{
    if (listIndex == 0 || listIndex >= lists.GetCount())
        return false;
    const Tutorix::CharString name = CurrentList().name;
    // The file is read afresh, so removing one section and saving keeps the other sections it
    // holds now.
    Tutorix::INIFile ini(Tutorix::CharString(answersFile.GetPath().GetText()));
    ini.RemoveSection(name);
    // A list the file still holds stays listed.
    if (!ini.Save())
        return false;
    lists.RemoveAt(listIndex);
    listIndex = 0;
    // The old answer index belonged to the deleted list.
    answerIndex = 0;
    Refresh();
    return true;
}

// ---- MultChoiceDialog ------------------------------------------------------

MultChoiceDialog::MultChoiceDialog(CWnd* parent)
    : SCStavioDialog(kMultChoiceTemplate, parent, true), m_presenter(new MultChoicePresenter(this))
{
}

// The dialog owns both objects; the presenter's pointer back to the dialog is not an owning one.
// `names` is still null if the window was never initialised, which delete accepts.
MultChoiceDialog::~MultChoiceDialog()
{
    delete names;
    delete m_presenter;
}

// The combo and the table must be bound before Refresh, which skips whichever is missing. FALSE
// tells Windows not to set the default focus.
BOOL MultChoiceDialog::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    names = new ListBinding;
    names->Bind(m_hWnd, kMultChoiceListCombo);
    table.Attach(this, m_hWnd, kMultChoiceTable, 1);
    table.SetEditColumn(0);
    table.SetFullRowSelect();
    m_presenter->InitFromAnswersFile();
    Refresh();
    return FALSE;
}

void MultChoiceDialog::Refresh()
{
    UpdateButtons();
    FillListCombo();
    FillTable();
}

// Kept apart from Refresh so that a finished cell edit can update the buttons without rebuilding
// the table.
void MultChoiceDialog::UpdateButtons()
{
    EnableItem(kMultChoiceSaveListButton, m_presenter->CanSaveList());
    EnableItem(kMultChoiceDeleteListButton, m_presenter->CanDeleteList());
}

void MultChoiceDialog::FillListCombo()
{
    if (!names)
        return;
    // While this is set SwitchList does nothing, so a selection change raised by filling the combo
    // is not taken for the user's choice.
    filling = true;
    names->Reset();
    // Names are added in entry order, because SwitchList uses the combo's position directly as the
    // list index.
    for (const WorksheetsAnswers& list : m_presenter->GetLists())
        names->AddString(list.name.GetText());
    names->SetSel(int16_t(m_presenter->GetListIndex()));
    filling = false;
}

void MultChoiceDialog::FillTable()
{
    if (!table.GetControl())
        return;
    filling = true;
    table.DeleteAllRows();
    const STVLIST<Tutorix::CharString> texts = m_presenter->GetAnswerTexts();
    for (int32_t row = 0; row < texts.GetCount(); ++row)
        table.SetCellText(UDlgCell{int16_t(row), 0}, texts.GetItems()[row].GetText(), true, false, 0);
    // An empty list has no row to select: with index 0 and count 0 the test fails.
    if (m_presenter->GetAnswerIndex() < texts.GetCount())
        SelectOnlyAnswerRow(table, m_presenter->GetAnswerIndex());
    filling = false;
}

int32_t MultChoiceDialog::SelectedRow()
{
    if (table.GetSelectedCount() == 0)
        return -1;
    UDlgCell cell;
    table.GetSelectedRow(cell);
    return cell.row;
}

// DeleteAnswer and MoveAnswer act on the presenter's answer index, not on the table's selection,
// so this must run before them; otherwise they would change the answer that was current earlier.
STVLIST<Tutorix::CharString> MultChoiceDialog::TableTexts()
{
    // An edit still open has its text in the editor and not yet in the cell, where the loop below
    // would miss it.
    table.CommitEdit();
    const int32_t selected = SelectedRow();
    if (selected >= 0)
        m_presenter->SetAnswerText(selected, Tutorix::CharString());
    STVLIST<Tutorix::CharString> texts;
    for (int row = 0; row < table.GetRowCount(); ++row) {
        Tutorix::CharString text;
        table.GetCellText(UDlgCell{int16_t(row), 0}, text);
        texts.Add(text);
    }
    return texts;
}

// The combo already shows the newly chosen name while the presenter still holds the old list. That
// list's rows are collected and its leaving confirmed before the index changes, so the texts
// cannot land in the new list.
void MultChoiceDialog::SwitchList()
{
    if (!names || filling)
        return;
    const int16_t chosen = names->GetSel();
    if (chosen < 0 || chosen == m_presenter->GetListIndex())
        return;
    const STVLIST<Tutorix::CharString> texts = TableTexts();
    if (m_presenter->ConfirmLeavingList(texts, true)) {
        m_presenter->SelectList(chosen, true);
        return;
    }
    names->SelectAll();
    // Leaving was refused or saving failed, so the combo returns to the list still being edited.
    names->SetSel(int16_t(m_presenter->GetListIndex()));
}

void MultChoiceDialog::StartCellEdit(const NMLVDISPINFOA& info)
{
    const int row = info.item.iItem;
    Tutorix::CharString text;
    table.GetCellText(UDlgCell{int16_t(row), 0}, text);
    if (std::strcmp(text.GetText(), kCurrentAnswerMark) == 0) {
        // The selection is passed on first, since GetCurrentAnswerText reads the presenter's
        // answer index and not the row being edited.
        const int32_t selected = SelectedRow();
        if (selected >= 0)
            m_presenter->SetAnswerText(selected, Tutorix::CharString());
        text = m_presenter->GetCurrentAnswerText();
    }
    table.StartCellEdit(row, info.item.iSubItem, text, true);
}

// Puts the edited text into the table and then into the presenter, handling three cases: a row
// left empty, a new row and a changed answer.
void MultChoiceDialog::FinishCellEdit(const NMLVDISPINFOA& info)
{
    const int row = info.item.iItem;
    // pszText is null when the edit was cancelled. Both that and a blank entry fall back to what
    // the cell holds, so a row with "C" keeps "C", while a new row stays empty and is deleted
    // below.
    Tutorix::CharString text(info.item.pszText ? info.item.pszText : "");
    if (text.IsEmpty())
        table.GetCellText(UDlgCell{int16_t(row), 0}, text);
    table.FinishCellEdit(row, info.item.iSubItem, text, true);
    if (row < 0 || row >= table.GetRowCount())
        return;
    if (text.IsEmpty()) {
        table.DeleteRow(row);
        m_presenter->SetAnswerTexts(TableTexts());
    } else if (row >= m_presenter->GetAnswerTexts().GetCount()) {
        // A row added by the new-answer button joins the list.
        m_presenter->SetAnswerTexts(TableTexts());
        // The whole table goes in first so that the row exists in the list. With three answers the
        // new row is 3; the list grows to four, then row 3 becomes the current answer.
        m_presenter->SetAnswerText(row, text);
    } else {
        m_presenter->SetAnswerText(row, text);
    }
    UpdateButtons();
}

BOOL MultChoiceDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // The second of two quick presses can arrive as BN_DOUBLECLICKED; the move buttons accept it
    // too, so that press also moves the answer.
    const bool clicked = code == BN_CLICKED || code == BN_DOUBLECLICKED;
    switch (item) {
    case kMultChoiceSaveListButton:
        if (code == BN_CLICKED) {
            // SaveList does not refresh the window, hence the button update after it. SaveListAs
            // and DeleteList refresh on success themselves.
            m_presenter->SaveList(TableTexts());
            UpdateButtons();
            return TRUE;
        }
        break;
    case kMultChoiceSaveListAsButton:
        if (code == BN_CLICKED) {
            // The name is what the combo shows, typed or selected, cut to 255 characters plus the
            // terminator. Left at a saved list's name, the command replaces that list.
            char typed[kMultChoiceNameSize] = {};
            ::GetDlgItemTextA(m_hWnd, kMultChoiceListCombo, typed, int(sizeof typed));
            m_presenter->SaveListAs(TableTexts(), Tutorix::CharString(typed));
            return TRUE;
        }
        break;
    case kMultChoiceDeleteListButton:
        if (code == BN_CLICKED) {
            m_presenter->DeleteList();
            return TRUE;
        }
        break;
    case kMultChoiceDeleteAnswerButton:
        if (code == BN_CLICKED) {
            m_presenter->SetAnswerTexts(TableTexts());
            m_presenter->DeleteAnswer();
            return TRUE;
        }
        break;
    case kMultChoiceNewAnswerButton:
        if (code == BN_CLICKED) {
            // An empty row, edited at once; left empty it goes again.
            table.CommitEdit();
            // The row count is the index just past the last row: with three rows the new one is
            // row 3. The presenter learns of it in FinishCellEdit.
            const int row = table.GetRowCount();
            table.SetCellText(UDlgCell{int16_t(row), 0}, "", true, false, 0);
            SelectOnlyAnswerRow(table, row);
            table.StartCellEdit(row, 0, Tutorix::CharString(), true);
            return TRUE;
        }
        break;
    case kMultChoiceMoveUpButton:
    case kMultChoiceMoveDownButton:
        if (clicked) {
            UncheckItem(item);
            // Stored first, because the Refresh inside MoveAnswer refills the table from the
            // presenter and would wipe out rows it does not know.
            m_presenter->SetAnswerTexts(TableTexts());
            m_presenter->MoveAnswer(item == kMultChoiceMoveUpButton);
            return TRUE;
        }
        break;
    case kMultChoiceListCombo:
        if (code == CBN_SELCHANGE) {
            SwitchList();
            return TRUE;
        }
        break;
    default:
        break;
    }
    return SCStavioDialog::OnCommand(wParam, lParam);
}

LRESULT MultChoiceDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && lParam) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->hwndFrom == table.GetControl() || header->idFrom == UINT_PTR(kMultChoiceTable)) {
            // The cast comes before the code is checked, but the structure is read just for the
            // two label-edit codes, which do carry it.
            const auto* info = reinterpret_cast<const NMLVDISPINFOA*>(lParam);
            if (header->code == LVN_BEGINLABELEDITA) {
                StartCellEdit(*info);
                // The table's own editor is used, not the list's.
                ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, TRUE);
                return TRUE;
            }
            // The result FALSE keeps the list view from applying the text itself; FinishCellEdit
            // has already set the cell.
            if (header->code == LVN_ENDLABELEDITA) {
                FinishCellEdit(*info);
                ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, FALSE);
                return TRUE;
            }
        }
    }
    return SCStavioDialog::WindowProc(message, wParam, lParam);
}

void MultChoiceDialog::OnOK()
{
    // Accept checks and uses the presenter's list, so the rows have to be stored before it. If it
    // refuses, the dialog stays open.
    m_presenter->SetAnswerTexts(TableTexts());
    if (m_presenter->Accept(true))
        SCStavioDialog::OnOK();
}

// Cancel does not undo the answers file: lists saved or deleted while the dialog was open stay
// that way.
void MultChoiceDialog::OnCancel()
{
    // Nothing was made current: the document's answers stay as they were.
    table.DeleteAllRows();
    SCStavioDialog::OnCancel();
}

// Every run builds a new dialog and presenter, so the answers file is read again and unsaved edits
// from an earlier run are gone.
bool RunMultChoiceDialog(CWnd* parent)
{
    MultChoiceDialog dialog(parent);
    return dialog.DoModal() == IDOK;
}
