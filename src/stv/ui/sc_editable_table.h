// SCEditableTable: a dialog table whose cells of one column are typed into
// in place. A second click on a cell of the focused row asks the owner
// dialog (LVN_BEGINLABELEDIT) to begin; the owner answers with BeginEdit
// (create), which lays an SCSubEdit over the cell. The editor grows with its
// text and, when it loses the focus, tells the owner (LVN_ENDLABELEDIT), who
// answers with EndEdit. The table can take only whole numbers of a range.
// UI thread only.
#pragma once

#include <cstdint>

#include "mfc/afxwin.h"
#include "stv/ui/udlg_table.h"
#include "win32/commctrl.h"
#include "resources/resource_ids.h"

class SCEditableTable;

// The editor's control id, the message shown for a number out of range
// (its two arguments the range's ends) and the column SetupColumns makes.
constexpr UINT kSubEditControlId = 103;
constexpr int kNumberOutOfRangeMessageId = IDS_WHOLE_NUMBER_RANGE_MESSAGE;
constexpr int kEditableColumnWidth = 195;

class SCSubEdit : public CEdit {
public:
    SCSubEdit(int32_t row, int32_t column, const Tutorix::CharString& initialText, SCEditableTable* table);
    ~SCSubEdit() override;

    // Enter, Delete and Escape, and every key while Control is down, go
    // straight to the editor (Escape only as its character), so that the
    // dialog's default button, Cancel and accelerators never see them.
    BOOL PreTranslateMessage(MSG* msg) override;
    Tutorix::CharString GetEditText() const;
    // Grows the editor to its text, never beyond 2 pixels short of the
    // table's right and bottom edges (then with a vertical scroll bar);
    // never shrinks it.
    void FitToText();

    int32_t GetRow() const { return row; }
    int32_t GetColumn() const { return column; }
    bool IsCancelled() const { return cancelled != 0; }

    // The table lets go of an editor that may be inside one of its own
    // handlers (the owner ends the edit while the editor reports losing the
    // focus, or while Up or Down moves the edit): it is deleted once its
    // outermost handler has returned, and reports nothing more.
    bool IsHandlingMessage() const { return handlerDepth > 0; }
    void DeleteWhenDone() { deleteWhenDone = true; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
    void OnChar(WPARAM wParam, LPARAM lParam);
    void OnKeyDown(WPARAM wParam, LPARAM lParam);
    void OnKillFocus(WPARAM wParam, LPARAM lParam);

    int32_t row = 0;
    int32_t column = 0;
    Tutorix::CharString initialText;
    SCEditableTable* table = nullptr;
    uint8_t cancelled = 1;

    int handlerDepth = 0;
    bool deleteWhenDone = false;
};

class SCEditableTable : public UDlgTable {
public:
    SCEditableTable() = default;
    ~SCEditableTable() override;
    SCEditableTable(const SCEditableTable&) = delete;
    SCEditableTable& operator=(const SCEditableTable&) = delete;

    // The base set-up, then the table hears the list control's clicks and
    // vertical scrolling first.
    void Attach(void* dialogObject, HWND dialog, int controlId, int reserved) override;
    // One column 0 titled " ", left-aligned, 195 pixels wide.
    void SetupColumns() override;
    // Asks the owner to begin editing a valid cell.
    void EditCell(int row, int column) override;
    // Ends an edit of the cell with the text (its current text when empty).
    void EditCellWithText(int row, int column, const Tutorix::CharString& text) override;
    // Setting the text of the cell being edited ends the edit with that
    // text, stores it and starts editing the cell again.
    void SetCell(UDlgCell cell, const Tutorix::CharString& text, bool insert, bool hasImage, int image,
                 bool wide) override;
    // Stores an edit in progress first.
    virtual bool DeleteAllRows();

    bool IsEditing() const { return editor != nullptr; }
    SCSubEdit* GetEditor() const { return editor; }
    void CommitEdit();
    // Without create only the owner is asked; with create the editor is
    // made over the cell.
    void BeginEdit(int row, int column, const Tutorix::CharString& text, bool create);
    void EndEdit(int row, int column, const Tutorix::CharString& text, bool fromOwner);
    // The names the tables' owner dialogs know these two by: opening the
    // editor on a cell, and ending the edit in answer to the end notice.
    void StartCellEdit(int row, int column, const Tutorix::CharString& text, bool open)
    {
        BeginEdit(row, column, text, open);
    }
    void FinishCellEdit(int row, int column, const Tutorix::CharString& text, bool commit)
    {
        EndEdit(row, column, text, commit);
    }
    void NotifyBeginEdit(int row, int column);
    void NotifyEndEdit(int row, int column, const Tutorix::CharString& text);

    // What an owner dialog does with the table's two notices: a begin
    // notice makes the editor, an end notice ends the edit with its text
    // (empty when it has none). False for any other notice.
    bool AnswerLabelEditNotice(const NMHDR* notice);

    void SetEditColumn(int16_t column) { editColumn = column; }
    int16_t GetEditColumn() const { return editColumn; }
    void SetNumericOnly(bool on) { numericOnly = on ? 1 : 0; }
    void SetRange(int16_t low, int16_t high)
    {
        minimum = low;
        maximum = high;
    }
    int32_t GetLastClickedColumn() const { return lastClickedColumn; }

    // The list control's left button: a first click selects a row, a second
    // on a cell of the focused row asks to edit it. Answers the result.
    // Tables that treat clicks their own way take it over.
    virtual LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    // The validated text: the text itself, or for a numeric table the
    // decimal form of its leading number within the range; empty (after
    // message 7124) when out of range.
    Tutorix::CharString ValidateText(const Tutorix::CharString& text, int row, int column);

protected:
    // The list control's own handling of a left-button press.
    LRESULT DefaultLButtonDown(WPARAM wParam, LPARAM lParam);
    void SetLastClickedColumn(int32_t column) { lastClickedColumn = column; }
    // The table hears the list control's clicks and vertical scrolling
    // first (Attach does it; a table bound its own way asks for it).
    void HookControlClicks();

private:
    class ControlWindow;

    bool PlaceEditor(int row, int column);
    void StoreEditedText(int row, int column, const Tutorix::CharString& text, bool fromOwner);
    void SendLabelEditNotice(UINT code, UINT sourceId, int row, int column, const char* text);
    static void DeleteEditor(SCSubEdit* gone);

    SCSubEdit* editor = nullptr;
    int16_t editColumn = -1;
    int32_t lastClickedColumn = 0;
    uint8_t numericOnly = 0;
    int16_t minimum = 1;
    int16_t maximum = 32767;
    ControlWindow* controlWindow = nullptr;
};
