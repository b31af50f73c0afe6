// The page-size dialog of the page-layout tool: the height and width of one
// page, of a range of pages or of every page, with the named paper sizes of
// the configuration folder and portrait and landscape kept in step.
#pragma once

#include <cstdint>
#include <vector>

#include "stv/options/paper_sizes.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "resources/resource_ids.h"

constexpr UINT kPageSizeDialogId = IDD_PAGE_SIZE;
constexpr int32_t kUndoPageSize = 5344;

enum : int {
    kPageSizePaperCombo = 1029,
    kPageSizeWidthField = 1034,
    kPageSizeRangeFirstField = 1036,
    kPageSizeRangeLastField = 1037,
    kPageSizePortraitRadio = 1058,
    kPageSizeLandscapeRadio = 1059,
    kPageSizeHeightField = 1060,
    kPageSizeOnePageRadio = 1061,
    kPageSizeAllPagesRadio = 1062,
    kPageSizeRangeRadio = 1065,
    kPageSizePageField = 1066,
};

class SCPgLayoutEditPageSize : public SCStavioDialog {
public:
    explicit SCPgLayoutEditPageSize(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    const std::vector<PaperSize>& GetPaperSizes() const { return m_paperSizes; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void MatchSize();
    void PaperChosen();
    void Orient(bool landscape);
    void CheckChoice(int radio);

    std::vector<PaperSize> m_paperSizes;
    int m_openingChoice = kPageSizeAllPagesRadio;
};

// The pages OK resizes for a choice: one page, all pages, or the range as
// typed; numbers below 1 become 1 (first) and 0x7FFF (last), a first page
// after the last becomes the last.
void PageSizeDialogPages(int choice, int16_t page, int16_t first, int16_t last, int16_t* outFirst,
                         int16_t* outLast);
// The page specs of first .. last take the size, up to the first missing
// page; how many were saved.
int32_t ResizePageSpecs(int16_t first, int16_t last, int32_t height, int32_t width);
// Sets every page spec of first .. last to the size (stopping at the first
// missing page) inside an edit of its own, lays the pages out again and,
// when the score's page format follows the layout, gives it the size too.
void SetPageSizes(int16_t first, int16_t last, int32_t height, int32_t width);
// Runs the dialog modally over the music window; false when cancelled.
bool RunPageSizeDialog();
