// The page format dialogs: the template from which the page layout builds
// new pages and systems, for the score (57158) or for the linked parts
// (57159, their leading format only). The size follows the named paper
// sizes of the configuration folder, the portrait and landscape buttons
// follow the typed size, and every length field can be shown in another
// unit without touching the document.
#pragma once

#include <cstdint>
#include <vector>

#include "stv/options/paper_sizes.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/options/page_format.h"
#include "resources/resource_ids.h"

constexpr UINT kPageFormatForScoreDialog = IDD_PAGE_FORMAT_FOR_SCORE;
constexpr UINT kPageFormatForPartsDialog = IDD_PAGE_FORMAT_FOR_PARTS;
constexpr int32_t kUndoPageFormatForScore = 5517;
constexpr int32_t kUndoPageFormatForParts = 5539;
constexpr UINT kPageFormatForScoreCommand = ID_DOCUMENT_PAGE_FORMAT_FOR_SCORE;
constexpr UINT kPageFormatForPartsCommand = ID_DOCUMENT_PAGE_FORMAT_FOR_PARTS;
// Below this a page or system percentage is raised to it.
constexpr int16_t kSmallestFormatPercent = 10;

enum : int {
    kFormatUseFacingCheck = 28,
    kFormatFacingTopField = 40,
    kFormatFacingBottomField = 42,
    kFormatFacingLeftField = 44,
    kFormatFacingRightField = 46,
    kFormatFirstPageOwnTopCheck = 57253,
    kFormatFirstSystemOwnCheck = 57254,
    kFormatLandscapeRadio = 57255,
    kFormatFirstPageTopField = 57256,
    kFormatBottomField = 57257,
    kFormatHeightField = 57258,
    kFormatLeftField = 57259,
    kFormatPagePercentField = 57260,
    kFormatRightField = 57261,
    kFormatTopField = 57262,
    kFormatWidthField = 57263,
    kFormatPortraitRadio = 57264,
    kFormatTotalScalingText = 57265,
    kFormatPaperCombo = 57266,
    kFormatStaffHeightField = 57267,
    kFormatFirstSystemEField = 57268,
    kFormatFirstSystemBField = 57269,
    kFormatFirstSystemAField = 57270,
    kFormatSystemCField = 57271,
    kFormatSystemEField = 57272,
    kFormatSystemBField = 57273,
    kFormatSystemPercentField = 57274,
    kFormatSystemDField = 57275,
    kFormatSystemAField = 57276,
    kFormatUnitCombo = 57277,
};

class SCPageFormat : public SCStavioDialog {
public:
    SCPageFormat(UINT templateId, PAGEFORMAT* record, int32_t undoNameId);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The record's lengths into the fields in the dialog's unit (negated
    // fields shown negated), portrait or landscape checked from the size.
    void WriteControls(const PAGEFORMAT& record);
    // The inverse; percentages and the three flags are not read.
    void ReadControls(PAGEFORMAT* record);
    // The 1-based item of the paper combo listing the size, or the item for
    // any other size.
    int FindPaperSize(int32_t larger, int32_t smaller) const;
    int32_t GetUnit() const { return m_unit; }
    const std::vector<PaperSize>& GetPaperSizes() const { return m_paperSizes; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void SizeChanged();
    void PaperChosen();
    void Orient(bool landscape);
    void SwitchUnit();
    void UpdateTotalScaling();
    void EnableWithCheck(int check, std::initializer_list<int> items);

    std::vector<PaperSize> m_paperSizes;
    PAGEFORMAT* m_record;
    int32_t m_unit;
    int32_t m_undoNameId;
};

class SCPageFormatForScore : public SCPageFormat {
public:
    SCPageFormatForScore();
};

class SCPageFormatForParts : public SCPageFormat {
public:
    SCPageFormatForParts();
};

// The document commands: the dialog, modal and without parent; OK has
// written the record already.
void RunPageFormatForScoreCommand();
void RunPageFormatForPartsCommand();

// The total scaling shown under the staff height: a staff of `height64`
// (1/64 VVPU) at `systemPercent`, in whole percent.
int32_t PageFormatTotalScaling(int32_t height64, int32_t systemPercent);

// Whether the paper-size warning is shown (on until a person turns it off);
// a program preference kept with the program options.
bool GetShowPaperSizeWarning();
void SetShowPaperSizeWarning(bool show);
// Asked by the view before it prints; nothing is printed on false. The
// printer's paper is not compared with the pages yet, so always true.
// Before a job prints on `printer`: when its paper differs from the
// score's pages the print settings fit the pages to the sheet, and, unless
// the user turned it off, a warning says so; false when the user cancels
// there.
bool CheckPaperSizeBeforePrinting(HDC printer);
// The program printer's whole sheet in VVPU and its dots per inch over 32;
// false, nothing set, without a printer.
bool GetPrinterPaperSize(int32_t* width, int32_t* height, float* scale);
