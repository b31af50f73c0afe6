// The preference page of editing: undo, the automatic layout update and how
// it reflows, the drag and chime switches, automatic spacing, the
// measurement unit and how pasted notes change between pitched and
// percussion staves. It writes program options and settings, never a
// document, so its OK opens no undo step.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "resources/resource_ids.h"

constexpr UINT kEditOptionsPageTemplate = IDD_EDIT_OPTIONS_PAGE;
constexpr int32_t kEditOptionsPageName = IDS_EDIT_OPTIONS_PAGE_NAME;
constexpr int kReflowChoiceList = 1102;
constexpr int kMeasurementUnitList = 1004;

// Items of template 61148.
enum : int {
    kEditUndoCheck = 50243,
    kEditUndoPastSaveCheck = 50244,
    kEditUndoLevelsLabel = 50248,
    kEditUndoLevelsField = 50249,
    kEditDistanceField = 50247,      // shown in page units
    kEditShiftConstraintCheck = 50245,
    kEditNoReattachCheck = 50460,    // checked: dragged items keep their attachment
    kEditChimeCheck = 50246,
    kEditLayoutSwitchCheck = 50037,
    kEditAutoLayoutCheck = 61149,
    kEditReflowCombo = 50039,
    kEditLayoutScreenRadio = 50040,
    kEditLayoutPrinterRadio = 50041,
    kEditAutoSpacingCheck = 61150,
    kEditUnitCombo = 50250,
    kEditPasteKeepRadio = 50461,
    kEditPasteConvertRadio = 50462,
    kEditPreviewButton = 50338,
};

class SCEditOptionsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCEditOptionsPage)
public:
    SCEditOptionsPage();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kEditOptionsPageName; }

    struct Record {
        int32_t undoOn = 1;
        uint8_t undoPastSave = 0;
        int16_t undoLevels = 0;
        int32_t distance = 0;  // 1/64 page unit
        uint8_t shiftConstraint = 0;
        uint8_t noReattach = 0;
        uint8_t chime = 1;
        uint8_t layoutSwitch = 0;
        uint8_t autoLayout = 0;
        uint8_t reflowA = 0;  // option 218
        uint8_t reflowB = 0;  // option 220
        uint8_t reflowC = 0;  // option 219
        uint8_t layoutWithPrinter = 0;
        uint8_t autoSpacing = 0;
        int32_t unit = 1;
        int32_t pasteModeA = 0;
        int32_t pasteModeB = 0;
    };
    Record m_record;

protected:
    void FillControls() override;
    void ReadControls() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void UndoClicked();
};

// The reflow combo's 1-based item for the three layout switches, and back.
int ReflowChoiceOf(uint8_t a, uint8_t b, uint8_t c);
void ApplyReflowChoice(int item, uint8_t& a, uint8_t& b, uint8_t& c);

// Whether the library load and save dialogs show their notes (settings
// "DOShowLoadLibMessage" and "DOShowSaveLibMessage", on by default).
bool GetShowLoadLibMessage();
void SetShowLoadLibMessage(bool on);
bool GetShowSaveLibMessage();
void SetShowSaveLibMessage(bool on);
