// The measure-number region panel: the list of a document's regions, the
// fields of the selected region and of the half being edited (the score's
// or the parts'), and the tab control above them, over a region-list
// editor. The panel works on the editor's copies; applying them to the
// document is the editor's. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/meas_num_region.h"
#include "win32/wintypes.h"

// Items of the panel.
enum : int {
    kRegionPanelNumber = 6,
    kRegionPanelStart = 8,
    kRegionPanelLast = 10,
    kRegionPanelCount = 12,
    kRegionPanelPrefix = 14,
    kRegionPanelSuffix = 16,
    kRegionPanelStyle = 17,
    kRegionPanelStartEnclosure = 18,
    kRegionPanelStartFont = 19,
    kRegionPanelMultipleFont = 23,
    kRegionPanelJustification = 24,
    kRegionPanelAtSystemStart = 25,
    kRegionPanelEveryN = 26,
    kRegionPanelLeftChar = 27,
    kRegionPanelRightChar = 29,
    kRegionPanelSkipFirst = 30,
    kRegionPanelRestriction = 31,
    kRegionPanelList = 37,
    kRegionPanelOnMmRests = 38,
    kRegionPanelMmRestRegular = 39,
    kRegionPanelMultipleEnclosure = 40,
    kRegionPanelSecondNumber = 44,
    kRegionPanelFirstNumber = 46,
    kRegionPanelPartsUseScore = 47,
    kRegionPanelMmRestEveryN = 51,
    kRegionPanelMmRestAtStart = 53,
    kRegionPanelTabs = 54,
    kRegionPanelOnEveryStaff = 55,
    kRegionPanelMmRestFont = 58,
    kRegionPanelTopStaff = 61,
    kRegionPanelBottomStaff = 62,
};

enum : int32_t {
    kRegionRowTimeText = 55031,
    kRegionRowText = 7803,
    kRegionTabScoreText = 55103,
    kRegionTabPartsText = 55104,
};

// The region's justification (MeasNumbRegion::SetJustification): kind 0, 1
// or 2; other kinds change nothing, and the style and passed-over bits of the
// flag word stay as they are.
void SetMeasNumbJustification(MeasNumbRegion& region, int32_t kind);
// The kind the region holds (3 when both of its bits are set).
int32_t GetMeasNumbJustification(const MeasNumbRegion& region);

class MeasNumbRegionPanel {
public:
    explicit MeasNumbRegionPanel(MeasNumbRegionListEditor& editor) : editor(editor) {}

    // The tabs: filled with their two texts keeping the selection, the
    // selected one (0 when none), one selected.
    void FillTabs(HWND panel);
    int32_t GetTab(HWND panel) const;
    void SetTab(HWND panel, int32_t tab);

    // "n: start - last ..." of a region in use; false for one not in use.
    bool RegionRowText(int32_t index, char* buffer, int32_t size) const;
    // Every used region's row; the current index lowered to the last row
    // when it lies beyond, then selected.
    void FillRegionList(HWND panel);
    // Row `index` rewritten once a region has been shown.
    void UpdateRow(HWND panel, int32_t index);
    // The panel read back into the current region (once one was shown),
    // then `index` (within the list) made current and shown.
    void SelectRegion(HWND panel, int32_t index);
    void ShowCurrentRegion(HWND panel);
    void ReadCurrentRegion(HWND panel);

    int16_t current = 0;
    uint8_t shown = 0;
    uint8_t editScore = 1;

private:
    MeasNumbRegion CurrentRegion() const;
    void EnableHalfControls(HWND panel, bool enable);

    MeasNumbRegionListEditor& editor;
};
