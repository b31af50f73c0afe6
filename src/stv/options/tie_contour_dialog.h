// The tie contour dialog: the curve of short, medium and long ties (and of
// the contour that tie end pieces may take) as insets and heights at both
// ends, and the further tie settings that go with them. It edits its own
// copy of the settings; Options > Tie Contours opens it over the current
// document's tie options and OK stores them back as one undoable edit.
#pragma once

#include <cstdint>
#include <string>

#include "stv/ui/sc_stavio_dialog.h"
#include "stv/ui/dlg_value_combo.h"
#include "velmar/options/tie_options.h"
#include "resources/resource_ids.h"

constexpr UINT kTieContourDialogTemplate = IDD_TIE_CONTOUR;
// The contour kinds offered in the combo.
constexpr int kTieContourKindList = 1107;
constexpr int kTieContourLengthsOutOfOrder = 7793;
constexpr int32_t kTieContourUndo = IDS_TIE_CONTOUR_UNDO;

// Items of template 63340.
enum : int {
    kTieValue1Field = 63341,
    kTieSwitch1Check = 63342,
    kTieSwitch4Check = 63343,
    kTieSwitch2ClearRadio = 63344,
    kTieSwitch2SetRadio = 63345,
    kTieLeftHeightField = 63346,
    kTieLeftFixedField = 63347,
    kTieLeftRelativeField = 63348,
    kTieLeftHeightPicture = 63349,
    kTieLeftInsetPicture = 63350,
    kTieNeutralPicture = 63351,
    kTieRightHeightPicture = 63352,
    kTieRightInsetPicture = 63353,
    kTieResetButton = 63354,
    kTieRightHeightField = 63355,
    kTieRightFixedField = 63356,
    kTieRightRelativeField = 63357,
    kTieLongLengthField = 63358,
    kTieMediumLengthField = 63359,
    kTieShortLengthField = 63360,
    kTieContourCombo = 63361,
    kTieValue2Field = 63362,
    kTieValue3Field = 63363,
    kTieValue4Field = 63364,
    kTieFixedInsetRadio = 63365,
    kTieRelativeInsetRadio = 63366,
    kTieSwitch3Check = 63367,
};

#pragma pack(push, 1)
struct TieContourSettings {
    // 0 short, 1 medium, 2 long ties, 3 the end-piece contour.
    TieContour entries[kTieContourCount];
    int32_t avoidStaffLines;    // 2 on, 0 off
    int16_t staffLineClearance;
    int32_t insetKind;          // 1 relative, 0 fixed
    uint8_t interpolate;
    int16_t secondThickness;
    int16_t firstThickness;
    uint8_t fixedEndPieceContour;
    uint8_t avoidOnlyInStaff;
    float value4;

    // From the document's tie option globals, and back.
    void LoadFromOptions();
    void StoreToOptions() const;
};
#pragma pack(pop)
static_assert(sizeof(TieContourSettings) == 77);

// The contour table the reset button restores.
extern const TieContour DefaultTieContours[kTieContourCount];

// A percentage of the tie length as a relative inset in 1/2048, rounded half
// away from zero and kept within 16 bits.
int16_t RelativeInsetFromPercent(double percent);

class SCTieContourDlg : public SCStavioDialog {
public:
    explicit SCTieContourDlg(CWnd* parent = nullptr);
    SCTieContourDlg(const TieContourSettings& settings, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    const TieContourSettings& GetSettings() const { return m_settings; }
    int GetShownEntry() const { return m_shown; }
    int GetShownPicture() const { return m_picture; }

    // The entry shown when the dialog opens next.
    static int GetSelection();
    static void SetSelection(int entry);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::string ItemText(int item) const;
    void FillControls();
    void ShowEnd(bool right);
    void ReadEnd(bool right);
    void MatchSwitch1();
    void ApplyInsetKind();
    void SwitchInsetKind();
    void SwitchEntry();
    void Reset();
    void ShowPicture(int picture, bool forced);

    TieContourSettings m_settings{};
    DlgValueCombo m_combo;
    int m_shown = 0;
    bool m_insetKindRelative = false;
    int m_picture = 0;
    // The text the last value field showed when it was filled.
    std::string m_value4Shown;
};

// Opens the dialog over the current document's tie options; OK stores them
// as one undoable edit. True when it closed with OK.
bool RunTieContourDialog(HWND owner);
