// The document-option page of staves: the default distance between staves
// (shown downwards as a positive distance), a further staff spacing and a
// staff switch. Applying the page is one undoable edit of the document
// options.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "resources/resource_ids.h"

constexpr UINT kStaffOptionsPageTemplate = IDD_STAFF_OPTIONS_PAGE;
constexpr int32_t kStaffOptionsPageName = IDS_STAFF_OPTIONS_PAGE_NAME;
constexpr int32_t kStaffOptionsPageUndo = IDS_STAFF_OPTIONS_PAGE_UNDO;

// Items of template 50267.
enum : int {
    kStaffSwitchOnRadio = 50317,
    kStaffSecondValueField = 50318,
    kStaffDistanceField = 50321,
    kStaffSwitchOffRadio = 50322,
};

class SCStaffOptionsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCStaffOptionsPage)
public:
    SCStaffOptionsPage();

    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kStaffOptionsPageName; }

    struct Block {
        int16_t distance = 0;  // VVPU, downwards
        int16_t secondValue = 0;
        uint8_t switchOn = 1;
    };
    Block m_block;

protected:
    void FillControls() override;
    void ReadControls() override;
    void StoreToOptions() override;
    int32_t GetUndoStringID() const override { return kStaffOptionsPageUndo; }
};
