// The preference pages of the program's windows and display: the tool and
// worksheets menus, window positions, how measure numbers are shown,
// whether lyric shapes follow edits, the shade of hidden text, a redraw
// hold of the score views, the three defined zooms, the size of selection
// handles and a box that turns every switched-off warning back on. And the
// web page, which holds its template only. Both write program settings and
// options, never a document.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "stv/ui/dlg_value_combo.h"
#include "resources/resource_ids.h"

constexpr UINT kViewOptionsPageTemplate = IDD_VIEW_OPTIONS_PAGE;
constexpr int32_t kViewOptionsPageName = IDS_VIEW_OPTIONS_PAGE_NAME;
constexpr UINT kWebOptionsPageTemplate = IDD_WEB_OPTIONS_PAGE;
constexpr int32_t kWebOptionsPageName = IDS_WEB_OPTIONS_PAGE_NAME;
constexpr int16_t kDefinedZoomLeast = 5;
constexpr int16_t kDefinedZoomMost = 1000;
constexpr UINT kToolMenuId = 58569;
constexpr UINT kWorksheetsMenuId = 53156;

// Items of template 63003.
enum : int {
    kViewHoldRedrawCheck = 5,
    kViewToolMenuCheck = 63477,
    kViewWorksheetsMenuCheck = 50252,  // hidden
    kViewAllWarningsCheck = 63476,
    kViewSaveWinPosCheck = 63474,
    kViewLoadWinPosCheck = 63470,
    kViewMeasureNumbersPlainRadio = 63468,
    kViewMeasureNumbersDisplayedRadio = 63469,
    kViewLyricShapesOnRadio = 57191,
    kViewLyricShapesOffRadio = 57192,
    kViewShadeField = 57190,  // shows 100 - shade
    kViewZoom1Field = 57087,
    kViewZoom2Field = 57088,
    kViewZoom3Field = 57089,
    kViewHandleSizeField = 50471,
    kViewHandlesShownCheck = 50472,
    kViewInputAsPlayedRadio = 63472,
    kViewInputShiftedRadio = 63473,
    kViewOctaveShiftCombo = 63471,
};
// The octave shifts of combo 63471, items 1 to 3.
constexpr int32_t kViewOctaveShiftList = 1074;
constexpr int16_t kViewOctaveShifts[] = {-12, 0, 12};
// Captions of radio 63473 for an octave down, none and an octave up.
constexpr int32_t kViewShiftedCaptionDown = 10710;
constexpr int32_t kViewShiftedCaptionNone = 10711;
constexpr int32_t kViewShiftedCaptionUp = 10712;

// Every warning a person can switch off is on.
bool AreAllWarningsShown();
// Turns every one of them on again.
void ShowAllWarningsAgain();

class SCViewOptionsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCViewOptionsPage)
public:
    SCViewOptionsPage();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kViewOptionsPageName; }

    struct Record {
        uint8_t toolMenuApplied = 1;
        uint8_t toolMenu = 1;
        uint8_t worksheetsMenuApplied = 0;
        uint8_t worksheetsMenu = 0;
        uint8_t allWarnings = 1;
        uint8_t saveWinPos = 1;
        uint8_t loadWinPos = 1;
        int16_t inputChannelMode = 0;
        int16_t octaveShift = 0;
        uint8_t displayedMeasureNumbers = 1;
        uint8_t lyricShapes = 1;
        int16_t shade = 0;
        uint8_t holdRedraw = 0;
        int16_t zooms[3] = {100, 200, 75};
        int32_t handleSize = 0;
        uint8_t handlesShown = 1;
    };
    Record m_record;

protected:
    void FillControls() override;
    void ReadControls() override;
    bool EditsDocumentOptions() const override { return false; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RadioClicked(int item);
    void ShowShiftedCaption();

    DlgValueCombo m_octaveShift;
};

class SCWebOptionsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCWebOptionsPage)
public:
    SCWebOptionsPage();
    int32_t GetListNameStringID() const override { return kWebOptionsPageName; }

protected:
    bool EditsDocumentOptions() const override { return false; }
};
