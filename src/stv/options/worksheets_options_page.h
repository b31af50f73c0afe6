// The document-option page that makes the document a worksheet and sets its
// worksheet settings: the question and the comment, the kind of answer
// expected (notes entered in the score, true or false, or one of a list of
// multiple-choice answers), the right answer, how often the music may be
// played and whether the student may set the tempo. The settings are kept
// in the document's worksheet record, the multiple-choice answers are the
// document's current answers, edited through the multiple-choice dialog.
// Applying the page is one undoable edit; on OK a notation worksheet is
// checked for music that keeps it from being graded.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "stv/ui/dlg_combo.h"
#include "stv/wizards/worksheet_data.h"
#include "resources/resource_ids.h"

constexpr UINT kWorksheetsPageTemplate = IDD_WORKSHEETS_PAGE;
constexpr int32_t kWorksheetsPageName = IDS_WORKSHEETS_PAGE_NAME;
constexpr int32_t kWorksheetsPageUndo = IDS_WORKSHEETS_PAGE_UNDO;

// Items of template 50268.
enum : int {
    kWorksheetTempoCheck = 50303,
    kWorksheetAnswerKindCombo = 50304,
    kWorksheetAnswerKindLabel = 50305,
    kWorksheetSpareLabel = 50306,
    kWorksheetCommentField = 50307,
    kWorksheetAnswerCombo = 50308,
    kWorksheetAnswerLabel = 50309,
    kWorksheetModeCheck = 50310,
    kWorksheetAnswersButton = 50311,
    kWorksheetPlayCountCombo = 50312,
    kWorksheetPlayCountLabel = 50313,
    kWorksheetCommentLabel = 50314,
    kWorksheetQuestionLabel = 50315,
    kWorksheetQuestionField = 50316,
};

// Lists and strings.
enum : int32_t {
    kWorksheetAnswerKindList = 53003,
    kWorksheetPlayCountList = 53004,
    kWorksheetFalseText = 55037,
    kWorksheetTrueText = 55043,
};

// The 1-based play-count item of a count: 1 for unlimited (-1) and for any
// count not listed; the count of an item (-1 for item 1).
int WorksheetPlayCountItem(int32_t playCount);
int32_t WorksheetPlayCountOfItem(int item);

class SCWorksheetsOptionsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCWorksheetsOptionsPage)
public:
    SCWorksheetsOptionsPage();

    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kWorksheetsPageName; }
    BOOL OnInitDialog() override;
    void OnOK() override;

    WorksheetSettings m_settings;
    uint8_t m_worksheetMode = 0;

protected:
    void FillControls() override;
    void ReadControls() override;
    void StoreToOptions() override;
    int32_t GetUndoStringID() const override { return kWorksheetsPageUndo; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnWorksheetMode();
    void OnAnswerKind();
    void OnAnswer();
    // True when the multiple-choice dialog closed with OK.
    bool RunAnswersDialog();
    // False when the kind went back to the stored one.
    bool FillAnswerList(int32_t kind);
    bool FillMultipleChoice();
    int32_t SelectedKind();

    DlgCombo m_answers;
};
