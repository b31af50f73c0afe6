// The document-option page of tuplets: the default tuplet definition new
// tuplets start from (its number and shape styles, placement switches, the
// bracket mode, offsets and hooks) and four further tuplet settings. The
// value in tenths is refused when the page is left outside 0.0 to 90.0.
// Applying the page is one undoable edit of the document options.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "velmar/layout/tuplet_def.h"

constexpr UINT kTupletDefPageTemplate = 63412;
constexpr int32_t kTupletDefPageName = 9720;
constexpr int32_t kTupletDefPageUndo = 5381;
// Shown when the value in tenths is out of its range.
constexpr int kTupletTenthsRangeMessage = 7108;

// Items of template 63412.
enum : int {
    kTupletPlacementCheck = 63368,
    kTupletFlagsB8Check = 63369,
    kTupletBracketOnNumberRadio = 63370,
    kTupletFlagsA200Check = 63371,
    kTupletNumberCombo = 63372,
    kTupletBracketStyleCombo = 63373,
    kTupletFlagsB2Check = 63374,
    kTupletFlagsB1Check = 63375,
    kTupletFlagsA100Check = 63376,
    kTupletFlagsA400Check = 63377,
    kTupletTenthsField = 63378,
    kTupletFlagsB4Check = 63379,
    kTupletFlagsA4000Check = 63380,
    kTupletBracketAlwaysRadio = 63381,
    kTupletShapeCombo = 63382,
    kTupletSetting2Field = 63383,
    kTupletSetting1Field = 63384,
    kTupletLeftHookExtField = 63385,
    kTupletLeftHookLenField = 63386,
    kTupletNumberXField = 63387,
    kTupletNumberYField = 63388,
    kTupletRightHookExtField = 63389,
    kTupletRightHookLenField = 63390,
    kTupletBracketXField = 63391,
    kTupletBracketYField = 63392,
    kTupletSlopeField = 63393,
    kTupletLineWidthField = 63394,
    kTupletBracketNeverRadio = 63395,
    kTupletFlagsA800Check = 63396,
};

class SCTupletDefPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCTupletDefPage)
public:
    SCTupletDefPage();

    // Reads the controls back when something changed; refuses to be left
    // (after message 7108) while the value in tenths is out of range.
    BOOL OnKillActive() override;
    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kTupletDefPageName; }

    TupletDef m_definition;
    int16_t m_setting1 = 0;
    int16_t m_setting2 = 0;
    int16_t m_lineWidth = 0;
    int16_t m_tenths = 0;

protected:
    void FillControls() override;
    void ReadControls() override;
    void StoreToOptions() override;
    int32_t GetUndoStringID() const override { return kTupletDefPageUndo; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
