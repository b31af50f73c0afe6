// The multiple-choice answers of a worksheet: the answer texts of one answer
// list (edited in place, one per row), which of them is the right answer,
// their order, and which list is used. The first list is the document's own;
// the others are the lists kept in "answers.txt", which can be saved, saved
// under a new name and deleted. OK makes the list the document's current
// answers; Cancel leaves those as they were.
//
// The presenter holds the lists and the rules and can be driven without the
// window. UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/list_combo.h"
#include "stv/ui/sc_editable_table.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "stv/wizards/config_files.h"
#include "stv/wizards/worksheets_answers.h"
#include "resources/resource_ids.h"

constexpr UINT kMultChoiceTemplate = IDD_MULT_CHOICE;

// Items of template 50287.
enum : int {
    kMultChoiceNewAnswerButton = 50288,
    kMultChoiceTable = 50289,
    kMultChoiceDeleteAnswerButton = 50290,
    kMultChoiceDeleteListButton = 50291,
    kMultChoiceMoveDownButton = 50292,
    kMultChoiceMoveUpButton = 50293,
    kMultChoiceListCombo = 50294,
    kMultChoiceSaveListButton = 50295,
    kMultChoiceSaveListAsButton = 50296,
};

// Strings.
enum : int32_t {
    kMultChoiceLeaveListQuestion = 7015,
    kMultChoiceNewListName = 55039,
    kMultChoiceNeedsNameMessage = 55040,
    kMultChoiceTooFewAnswersMessage = 55042,
};

class MultChoiceDialog;

// One column of answer texts, typed into in place.
class MultChoiceAnswerTable : public SCEditableTable {
public:
    void GetInitialSize(int& rows, int& columns) override
    {
        rows = 0;
        columns = 0;
    }
};

class MultChoicePresenter {
public:
    // Opens "answers.txt" of the configuration folder (never creating it).
    explicit MultChoicePresenter(MultChoiceDialog* dialog);
    MultChoicePresenter(const MultChoicePresenter&) = delete;
    MultChoicePresenter& operator=(const MultChoicePresenter&) = delete;

    // Entry 0 is the document's list (a new one named by string 55039 unless
    // the document's answers are one of `lists`, which then is current),
    // entries 1 and up a copy of `lists`.
    void Init(const STVLIST<WorksheetsAnswers>& lists);
    // Init with the lists kept in the answers file.
    void InitFromAnswersFile();
    // Every section of the answers file as a list, in file order.
    STVLIST<WorksheetsAnswers> ReadAnswersFile() const;

    bool CanDeleteList() const { return listIndex != 0; }
    bool CanSaveList() const;
    void SelectList(int32_t index, bool resetAnswer);
    // The current list takes the texts (changed when they differ).
    void SetAnswerTexts(const STVLIST<Tutorix::CharString>& texts);
    STVLIST<Tutorix::CharString> GetAnswerTexts() const;
    // The text of the current answer; empty when there is none.
    Tutorix::CharString GetCurrentAnswerText() const;
    void MarkListChanged();
    // The row becomes the current answer; a text that is not empty
    // replaces the answer there.
    void SetAnswerText(int32_t row, const Tutorix::CharString& text);
    // Deletes the current answer; the one after it (or the new last one)
    // becomes current.
    void DeleteAnswer();
    // Swaps the current answer with its neighbour above or below; at either
    // end nothing moves.
    void MoveAnswer(bool up);
    // Whether the caller may leave the current list: an unchanged list, or
    // one the user chose to save or to drop (asked with string 7015). The
    // document's list is saved through Save As, under a name typed first.
    bool ConfirmLeavingList(const STVLIST<Tutorix::CharString>& texts, bool ask);
    // Whether the dialog may close with OK: at least two answers (else
    // string 55042 when `showMessage`); the list then becomes the document's
    // current answers, its right answer the current one.
    bool Accept(bool showMessage);

    // Writes the current list back under its own name in the answers file.
    bool SaveList(const STVLIST<Tutorix::CharString>& texts);
    // Writes the current list under `name` as a list of its own (replacing
    // a list of that name) and makes it the current entry; false for an
    // empty name or a file that could not be written.
    bool SaveListAs(const STVLIST<Tutorix::CharString>& texts, const Tutorix::CharString& name);
    // Removes the current saved list from the answers file and the entries;
    // the document's list becomes current.
    bool DeleteList();

    // The key answer number `index` is written under: "answer" + index + 1.
    static Tutorix::CharString GetAnswerKey(int32_t index) { return ::GetAnswerKey(index); }

    const STVLIST<WorksheetsAnswers>& GetLists() const { return lists; }
    int32_t GetListIndex() const { return listIndex; }
    int32_t GetAnswerIndex() const { return answerIndex; }
    // A copy of the entry being edited; an empty list when there is none.
    WorksheetsAnswers CurrentList() const;

private:
    void StoreList(const WorksheetsAnswers& list);
    void Refresh();

    MultChoiceDialog* dialog = nullptr;
    ConfigFile answersFile;
    Tutorix::CharString spare;
    STVLIST<WorksheetsAnswers> lists;
    int32_t listIndex = 0;
    int32_t answerIndex = 0;
};

class MultChoiceDialog : public SCStavioDialog {
public:
    explicit MultChoiceDialog(CWnd* parent = nullptr);
    ~MultChoiceDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Called by the presenter: the buttons, the list names and the table.
    void Refresh();
    void UpdateButtons();

    MultChoicePresenter& Presenter() { return *m_presenter; }
    MultChoiceAnswerTable& Table() { return table; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The texts of the rows in order, an open edit committed first; the
    // selected row becomes the current answer.
    STVLIST<Tutorix::CharString> TableTexts();
    void FillListCombo();
    void FillTable();
    void SwitchList();
    void StartCellEdit(const NMLVDISPINFOA& info);
    void FinishCellEdit(const NMLVDISPINFOA& info);
    int32_t SelectedRow();

    MultChoicePresenter* m_presenter = nullptr;
    MultChoiceAnswerTable table;
    ListBinding* names = nullptr;
    bool filling = false;
};

// Runs the dialog over the parent; true when it closed with OK.
bool RunMultChoiceDialog(CWnd* parent);
