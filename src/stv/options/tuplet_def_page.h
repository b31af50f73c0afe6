// The document-option page of tuplets: the default tuplet definition new
// tuplets start from (its number and shape styles, placement switches, the
// bracket mode, offsets and hooks) and four further tuplet settings. The
// value in tenths is refused when the page is left outside 0.0 to 90.0.
// Applying the page is one undoable edit of the document options.
#pragma once

#include <cstdint>
#include <span>

#include "stv/options/sc_stv_option_property_page.h"
#include "velmar/layout/tuplet_def.h"
#include "resources/resource_ids.h"

constexpr UINT kTupletDefPageTemplate = IDD_TUPLET_DEF_PAGE;
constexpr int32_t kTupletDefPageName = IDS_TUPLET_DEF_PAGE_NAME;
constexpr int32_t kTupletDefPageUndo = IDS_TUPLET_DEF_PAGE_UNDO;
// Shown when the value in tenths is out of its range.
constexpr int kTupletTenthsRangeMessage = IDS_TUPLET_TENTHS_RANGE_MESSAGE;

// Items of template 63412.
enum : int {
    kTupletHorizontalMovesCheck = 63368,
    kTupletAvoidStaffCheck = 63369,
    kTupletBracketAutoRadio = 63370,
    kTupletBreakBracketCheck = 63371,
    kTupletNumberCombo = 63372,
    kTupletShapeCombo = 63373,
    kTupletReachSpanEndCheck = 63374,
    kTupletLevelCheck = 63375,
    kTupletNoNudgeCheck = 63376,
    kTupletRightHookAsLeftCheck = 63377,
    kTupletTenthsField = 63378,
    kTupletMetricCentreCheck = 63379,
    kTupletFrameLevelCheck = 63380,
    kTupletBracketAutoRule2Radio = 63381,
    kTupletPlacementCombo = 63382,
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
    kTupletBracketAlwaysRadio = 63395,
    kTupletReferenceBelowCheck = 63396,
};

// A check box of the page and the bit of the definition it sets: a bit of
// tuplFlag (wordB) or of flag.
struct TupletFlagCheck {
    int check;
    bool wordB;
    uint16_t bit;
};
std::span<const TupletFlagCheck> TupletFlagChecks();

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
