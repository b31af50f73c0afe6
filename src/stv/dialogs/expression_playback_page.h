// The playback page of the expression designer: the playback of the
// definition being designed (on or off, its value and beat unit, a playback
// pass, or an executable shape run instead of the value) and, for an
// expression of a category with a staff list, text playback. What the page
// stores goes into both the text and the shape definition.
//
// The page stores only when the user changed something on it: it can show
// every playback type but store only types 0 and 1, so leaving it untouched
// keeps a definition of another type as it was. UI thread only.
#pragma once

#include <cstdint>

#include "stv/mixer/midi_patch_group.h"
#include "stv/ui/dlg_combo.h"
#include "stv/ui/dlg_value_combo.h"
#include "stv/ui/sc_stv_property_page.h"
#include "velmar/records/expression_defs.h"
#include "resources/resource_ids.h"

class TextExpression;
class ShapeExpression;

constexpr UINT kExpressionPlaybackTemplate = IDD_EXPRESSION_PLAYBACK;
constexpr int kPlaybackTypeList = 1014;
constexpr int kPlaybackBeatUnitList = 1015;
constexpr int kPlaybackControllerList = 1083;
constexpr int kPlaybackSecondValueList = 1117;
constexpr UINT kPlaybackPresetMenu = 1538;
// The executable shapes the shape button chooses from.
constexpr uint16_t kPlaybackExecShapeKind = 136;

enum : int {
    kPlaybackTypeCombo = 15,
    kPlaybackBeatUnitCombo = 16,
    kPlaybackControllerCombo = 17,
    kPlaybackControllerField = 18,
    kPlaybackOnCheck = 24,
    kPlaybackValueRadio = 25,
    kPlaybackExecShapeRadio = 26,
    kPlaybackValueField = 30,
    kPlaybackChooseShapeButton = 31,
    kPlaybackPassCheck = 32,
    kPlaybackExecShapeField = 33,
    kPlaybackPassField = 34,
    kPlaybackPercussionMapButton = 37,
    kPlaybackPresetButton = 48,
    kPlaybackPatchEnableItem = 50,
    kPlaybackSecondValueCombo = 63463,
    kPlaybackTextPlaybackCheck = 61170,
};

// The preset menu's commands and the durations (VDU) they write.
enum : UINT {
    kPlaybackPresetEighth = ID_SWING_LIGHT_768,
    kPlaybackPresetQuarter = ID_SWING_STANDARD_1024,
    kPlaybackPresetFiveEighths = ID_SWING_HEAVY_1280,
    kPlaybackPresetDottedQuarter = ID_SWING_DOTTED_1536,
};

// Playback type <-> item of the type combo (1-based; unknown types item 1).
int PlaybackTypeToItem(int32_t type);
int32_t ItemToPlaybackType(int item);
// The value of item 1..36 of the second-value combo.
int32_t PlaybackSecondValueOfItem(int item);

class SCExpressionPlaybackPage : public SCStvPropertyPage {
public:
    SCExpressionPlaybackPage();

    void SetExpression(TextExpression* text, ShapeExpression* shape, uint8_t* kind, int16_t reference);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    virtual void OnTextPlaybackClicked();

    bool IsPageModified() const { return modified != 0; }

private:
    ExprDefWords* ShownDefinition() const;
    void LoadSettings();
    void ShowSettings(const ExprPlaybackSettings& settings);
    void UpdateEnabling();
    void StoreSettings();
    void OnChooseExecShape();
    void OnPresetMenu();
    void MarkModified();
    void EnableIf(int item, bool enable);

    uint8_t loaded = 0;
    uint8_t modified = 0;
    TextExpression* textDefinition = nullptr;
    ShapeExpression* shapeDefinition = nullptr;
    uint8_t* kind = nullptr;
    uint8_t textPlayback = 0;
    int16_t referenceValue = -1;
    DlgCombo typeCombo;
    DlgCombo beatUnitCombo;
    DlgValueCombo valueCombo;
    UMidiPatchGroup patchGroup;
    int32_t rememberedInstrument = 0;
};
