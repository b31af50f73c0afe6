// The document-option page of the grid and the guides: their switches,
// spacings and snap distance, line styles and colours, and the kinds of
// items that snap to each. Applying it is one undoable edit of the grid
// settings block.
#pragma once

#include <cstdint>

#include "stv/markingtools/color_swatch.h"
#include "stv/options/sc_stv_option_property_page.h"
#include "velmar/view/grid_and_guides.h"
#include "resources/resource_ids.h"

constexpr UINT kGridsGuidesPageTemplate = IDD_GRIDS_GUIDES_PAGE;
constexpr int32_t kGridsGuidesPageName = IDS_GRIDS_GUIDES_PAGE_NAME;
constexpr int32_t kGridsGuidesPageUndo = IDS_GRIDS_GUIDES_PAGE_UNDO;
constexpr int kGridStyleStrings = IDS_GRID_STYLE_FIRST;
constexpr int kGuideStyleStrings = IDS_GUIDE_STYLE_FIRST;

// Items of template 63153.
enum : int {
    kGridShowCheck = 63154,
    kGridRulersCheck = 63155,
    kGridSnapCheck = 63156,
    kGuideSnapCheck = 63157,
    kGridColorButton = 63158,
    kGridCountField = 63159,
    kGridColorSwatch = 63160,
    kGridStyleCombo = 63161,
    kGridSpacingField = 63162,
    kGridKindsButton = 63163,
    kGuideColorButton = 63164,
    kGuideColorSwatch = 63165,
    kGuideStyleCombo = 63166,
    kGuideKindsButton = 63167,
    kGridDistanceField = 63168,
};

// Edits reach the grid settings only in OnOK; until then they stay in m_record or in the controls.
// The page owns its two swatches through raw pointers, which is why it has a destructor.
class SCGridsAndGuidesPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCGridsAndGuidesPage)
public:
    SCGridsAndGuidesPage();
    ~SCGridsAndGuidesPage() override;

    BOOL OnInitDialog() override;
    // Takes the place of a ReadControls override: the controls are read into m_record here.
    BOOL OnKillActive() override;
    void OnOK() override;
    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kGridsGuidesPageName; }

    // The settings block in a form easier to edit: word pairs are joined into 32-bit values, and
    // switches are reduced to 0 or 1.
    struct Record {
        int32_t spacing1 = 0;  // 1/64 VVPU
        // The vertical spacing, where spacing1 is the horizontal one, in the same unit.
        int32_t spacing2 = 0;
        int32_t countA = 0;
        int32_t countB = 0;
        uint8_t gridShow = 0;
        uint8_t gridSnap = 0;
        int32_t distance = 0;  // 1/64 VVPU
        // Holds the showGuides setting. When it is on, OnOK also shows the rulers in the current
        // window.
        uint8_t rulers = 0;
        uint8_t guideSnap = 0;
        COLORREF gridColor = 0;
        COLORREF guideColor = 0;
        int32_t gridStyle = 0;
        int32_t guideStyle = 0;
        int16_t gridKinds[kSnapKindCount] = {};
        int16_t guideKinds[kSnapKindCount] = {};
    };
    Record m_record;

protected:
    void FillControls() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // In these three methods, true means the guides and false the grid.
    void RunKinds(bool guides);
    void RunColor(bool guides);
    void StyleChanged(bool guides);

    // Null whenever the page's controls are not filled.
    ColorSwatch* m_gridSwatch = nullptr;
    ColorSwatch* m_guideSwatch = nullptr;
};
