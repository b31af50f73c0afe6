// The preference page of the screen colours: colour display, layer colours
// and the colour of each kind of score element, each chosen with a swatch
// and the colour picker. OK applies the choices to the drawing and writes
// them to the program's settings file; no document changes.
#pragma once

#include <array>
#include <cstdint>

#include "stv/markingtools/color_swatch.h"
#include "stv/options/sc_stv_option_property_page.h"
#include "resources/resource_ids.h"

constexpr UINT kDisplayColorsPageTemplate = IDD_DISPLAY_COLORS_PAGE;
constexpr int32_t kDisplayColorsPageName = IDS_DISPLAY_COLORS_PAGE_NAME;
constexpr int kDisplayColorRowCount = 23;
constexpr int kDisplayColorCount = 26;

// Items of template 63055.
enum : int {
    kColorsDisplayCheck = 63085,
    kColorsLayerCheck = 63056,
    kColorsSecondSwitchCheck = 50044,
};

// One row: the button that opens the picker, the swatch and the index in
// the element colour table.
struct DisplayColorRow {
    int button;
    int swatch;
    int index;
};
const DisplayColorRow& GetDisplayColorRow(int row);

class SCDisplayColorsOptionsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCDisplayColorsOptionsPage)
public:
    SCDisplayColorsOptionsPage();
    ~SCDisplayColorsOptionsPage() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    int32_t GetListNameStringID() const override { return kDisplayColorsPageName; }

    struct Record {
        uint8_t colorDisplay = 0;
        uint8_t layerColoring = 0;
        uint8_t secondSwitch = 0;
        COLORREF colors[kDisplayColorCount] = {};
    };
    Record m_record;

protected:
    void FillControls() override;
    void ReadControls() override;
    bool EditsDocumentOptions() const override { return false; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ColorDisplayClicked();
    void SecondSwitchClicked();
    void ChooseRowColor(int button);

    uint8_t m_savedLayerColoring = 0;
    std::array<ColorSwatch, kDisplayColorRowCount> m_swatches{};
};
