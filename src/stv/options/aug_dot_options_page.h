// The document-option page of augmentation dots: the space before the first
// dot, between dots and after the flag of short notes, the lift of a rest's
// dots, a switch, and the dot character. Applying the page is one undoable
// edit of the document options.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "resources/resource_ids.h"

constexpr UINT kAugDotOptionsPageTemplate = IDD_AUG_DOT_OPTIONS_PAGE;
constexpr int32_t kAugDotOptionsPageName = IDS_AUG_DOT_OPTIONS_PAGE_NAME;
constexpr int32_t kAugDotOptionsPageUndo = IDS_AUG_DOT_OPTIONS_PAGE_UNDO;
// The entry of the default-font table the dot character is chosen in.
constexpr int32_t kAugDotCharacterFont = 25;

// Items of template 63014.
enum : int {
    kAugDotSwitchCheck = 63015,
    kAugDotAfterFlagField = 63016,
    kAugDotCharacterButton = 63017,
    kAugDotFirstSpaceField = 63018,
    kAugDotBetweenField = 63019,
    kAugDotRestLiftField = 63020,
};

class SCAugDotOptionsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCAugDotOptionsPage)
public:
    SCAugDotOptionsPage();

    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kAugDotOptionsPageName; }

    int16_t m_firstSpace = 0;
    int16_t m_between = 0;
    int16_t m_restLift = 0;
    int16_t m_afterFlag = 0;
    uint8_t m_switch = 0;
    uint16_t m_character = 0;

protected:
    void FillControls() override;
    void ReadControls() override;
    void StoreToOptions() override;
    int32_t GetUndoStringID() const override { return kAugDotOptionsPageUndo; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
