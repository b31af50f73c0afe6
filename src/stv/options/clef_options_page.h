// The document-option page of clefs: the default clef (one of clefs 0 to 7,
// typed or chosen, shown in a preview), the spaces around the clef at a system's start, the
// size and offset of clef changes, and the clef display switches. Applying
// the page is one undoable edit of the document options.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "resources/resource_ids.h"

constexpr UINT kClefOptionsPageTemplate = IDD_CLEF_OPTIONS_PAGE;
constexpr int32_t kClefOptionsPageName = IDS_CLEF_OPTIONS_PAGE_NAME;
constexpr int32_t kClefOptionsPageUndo = IDS_CLEF_OPTIONS_PAGE_UNDO;

// Items of template 63042.
enum : int {
    kClefSystemSpace3 = 63043,
    kClefSystemSpace4 = 63044,
    kClefDefaultIndex = 63045,
    kClefCourtesyCheck = 63046,
    kClefPreviewItem = 63047,
    kClefFirstSystemCheck = 63049,
    kClefChangeOffsetField = 63050,
    kClefChangePercentField = 63051,
    kClefChooseButton = 63052,
    kClefSpaceAfterField = 63053,
    kClefSpaceBeforeField = 63054,
};

// The clefs the page offers: entry i is clef i.
constexpr int16_t kPageClefCount = 8;
// The position of `clef` among them; -1 when it is not one of them.
int16_t PageClefIndex(int16_t clef);
// The clef the preview shows for an index: clef 0 for one outside the table.
int16_t PageClefAt(int16_t index);

class SCClefOptionsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCClefOptionsPage)
public:
    SCClefOptionsPage();

    BOOL OnInitDialog() override;
    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kClefOptionsPageName; }

    struct Block {
        uint8_t firstSystemOnly = 0;
        uint8_t courtesy = 0;
        int16_t spaceBefore = 0;
        int16_t spaceAfter = 0;
        int16_t changePercent = 0;
        int16_t changeOffset = 0;
        int16_t clefIndex = 0;
        int16_t space3 = 0;
        int16_t space4 = 0;
    };
    Block m_block;

protected:
    void FillControls() override;
    void ReadControls() override;
    void StoreToOptions() override;
    int32_t GetUndoStringID() const override { return kClefOptionsPageUndo; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The typed index, limited to the table.
    int16_t ReadClefIndex();
    // The index field changed: the block and the preview follow it.
    void OnClefIndexChanged();
    // The clef chooser, started on the clef shown.
    void ChooseDefaultClef();
};
