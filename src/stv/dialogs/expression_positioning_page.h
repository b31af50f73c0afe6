// The positioning page of the expression designer: the default placement of
// the definition being designed (text alignment, horizontal and vertical mode
// and offsets), whether it follows its category's placement, and its
// multimeasure-rest break. What the page stores goes into both the text and
// the shape definition, so that switching the kind keeps it.
//
// Leaving the page after changing the placement of a definition already used
// in the score asks first (SCExpressionAlignmentWarning); declining keeps the
// page. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/settings/settings_access.h"
#include "stv/ui/dlg_combo.h"
#include "stv/ui/dlg_value_combo.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "stv/ui/sc_stv_property_page.h"
#include "velmar/records/expression_defs.h"
#include "resources/resource_ids.h"

class TextExpression;
class ShapeExpression;

constexpr UINT kExpressionPositioningTemplate = IDD_EXPRESSION_POSITIONING;
constexpr UINT kExpressionAlignmentWarningTemplate = IDD_EXPRESSION_ALIGNMENT_WARNING;
// Whether the warning is shown (default on).
constexpr SettingID kSettingShowExpressionWarning = MakeSettingID(kSettingsSectionSettings, 0x133);
constexpr int kUseCategoryPlacementText = IDS_USE_CATEGORY_PLACEMENT_TEXT;

enum : int {
    kPositionJustifyCombo = 1030,
    kPositionHorzCombo = 1033,
    kPositionHorzOffsetField = 1034,
    kPositionVertCombo = 1035,
    kPositionBaselineOffsetField = 1036,
    kPositionEntryOffsetField = 1037,
    kPositionBaselineLabel = 57094,
    kPositionEntryOffsetLabel = 57095,
    kPositionLabelA = 57096,
    kPositionLabelB = 57097,
    kPositionLabelC = 57098,
    kPositionLabelD = 57099,
    kPositionStaffOffsetLabel = 57100,
    kPositionUseCategoryCheck = 57102,
    kPositionBreakRestCheck = 63457,
    kAlignmentWarningDontShowCheck = 1374,
};

// Asked before a used definition's placement changes; both buttons write
// whether it is to be shown again.
class SCExpressionAlignmentWarning : public SCStavioDialog {
public:
    SCExpressionAlignmentWarning();
    void OnOK() override;
    void OnCancel() override;

private:
    void StoreShowSetting();
};

class SCMeasureExpressionPositioningPage : public SCStvPropertyPage {
public:
    SCMeasureExpressionPositioningPage();

    // The designer's two definitions and its kind byte (not 0: text shown).
    void SetExpression(TextExpression* text, ShapeExpression* shape, uint8_t* kind);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The placement the controls show.
    ExprPlacement ReadPlacement() const;
    bool WarningAccepted() const { return warned != 0; }

private:
    ExprDefWords* ShownDefinition() const;
    void ShowPlacement();
    void UpdatePlacementControls();
    void EnablePlacementControls();
    void OnUseCategoryPositionClicked();
    bool StorePlacement();
    bool IsDefinitionUsed() const;
    void MarkModified();
    void SetBreakBits(bool on);

    uint8_t warned = 0;
    uint8_t loaded = 0;
    uint8_t modified = 0;
    TextExpression* textDefinition = nullptr;
    ShapeExpression* shapeDefinition = nullptr;
    uint8_t* kind = nullptr;
    DlgCombo justifyCombo;
    DlgValueCombo horzCombo;
    DlgValueCombo vertCombo;
    int32_t reserved = 0;
};
