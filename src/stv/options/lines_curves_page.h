// The document-option page of lines and curves: the resolution curves are
// drawn with (three presets or a value of 1 to 128) and the widths and
// extensions of staff lines, enclosures, ledger lines and other lines.
// Applying it is one undoable edit, opened only when a value really
// changed.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "resources/resource_ids.h"

constexpr UINT kLinesCurvesPageTemplate = IDD_LINES_CURVES_PAGE;
constexpr int32_t kLinesCurvesPageName = IDS_LINES_CURVES_PAGE_NAME;
constexpr int32_t kLinesCurvesPageUndo = IDS_LINES_CURVES_PAGE_UNDO;

// Items of template 63186.
enum : int {
    kCurveResolutionField = 63187,
    kEnclosureWidthField = 63188,
    kLineValue4Field = 63189,
    kLedgerLeftField = 63190,
    kLineValue5Field = 63191,
    kLedgerRightField = 63192,
    kLineValue3Field = 63193,
    kCurvePreset64Radio = 63194,
    kCurvePreset16Radio = 63195,
    kCurvePreset32Radio = 63196,
    kLineValue6Field = 63197,
    kStaffLineWidthField = 63198,
};

class SCLinesAndCurves : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCLinesAndCurves)
public:
    SCLinesAndCurves();

    void OnOK() override;
    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kLinesCurvesPageName; }

    struct Record {
        int16_t resolution = 16;
        int16_t enclosureWidth = 0;  // 1/64 VVPU
        int16_t staffLineWidth = 0;  // 1/64 VVPU
        int16_t value3 = 0;          // 1/64 VVPU
        int16_t value4 = 0;          // VVPU
        int16_t value5 = 0;          // VVPU
        int16_t ledgerLeft = 0;      // VVPU
        int16_t ledgerRight = 0;     // VVPU
        float value6 = 1.0f;         // VVPU

        // The document's values.
        static Record FromDocument();
        // Only the values that differ from `was` (the document's), so that
        // an option record the document lacks is not added for a value
        // left as it was.
        void StoreChangesFrom(const Record& was) const;
        // Equal but for a float difference below 2^-23.
        bool SameAs(const Record& other) const;
    };
    Record m_record;

    // The radio button a resolution shows as.
    static int PresetButtonFor(int32_t resolution);

protected:
    void FillControls() override;
    void ReadControls() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The values as the controls read them, each as typed.
    Record ReadTyped();

    // What the controls were filled with, and what they read as untouched:
    // a field that still reads so keeps the value it was filled with, so
    // that a length shown rounded is not stored rounded.
    Record m_filled;
    Record m_untouched;

    void ResolutionTyped();
    void PresetClicked(int button);

    const int32_t m_presets[3] = {16, 32, 64};
    const int32_t m_lowest = 1;
    const int32_t m_highest = 128;
    uint8_t m_suppress = 0;
};
