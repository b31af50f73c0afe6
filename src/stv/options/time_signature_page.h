// The document-option page of time signatures: whether 4/4 and 2/2 are
// drawn as their symbols, and two sets of time-signature settings side by
// side, the score's (first column) and the parts' (second): the symbol
// characters, five distances and the plus sign between composite groups,
// with the courtesy switch and a number beside them. Applying the page is
// one undoable edit of the document options.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "velmar/graphics/font_helpers.h"
#include "resources/resource_ids.h"

constexpr UINT kTimeSignaturePageTemplate = IDD_TIME_SIGNATURE_PAGE;
constexpr int32_t kTimeSignaturePageName = IDS_TIME_SIGNATURE_PAGE_NAME;
constexpr int32_t kTimeSignaturePageUndo = IDS_TIME_SIGNATURE_PAGE_UNDO;

// Items of template 63397.
enum : int {
    kTimeSigAbbreviateCommon = 63398,
    kTimeSigCommonChar = 63399,
    kTimeSigCommonButton = 63400,
    kTimeSigAbbreviateCut = 63401,
    kTimeSigCutChar = 63402,
    kTimeSigCutButton = 63403,
    kTimeSigNumber = 63404,
    kTimeSigCourtesy = 63405,
    kTimeSigPlusButton = 63406,
    kTimeSigDistance1 = 63407,  // to 63411 for distances 1 to 5
    kTimeSigPartCommonChar = 50026,
    kTimeSigPartCommonButton = 50027,
    kTimeSigPartCutChar = 50028,
    kTimeSigPartCutButton = 50029,
    kTimeSigPartDistance2 = 50030,
    kTimeSigPartDistance1 = 50031,
    kTimeSigPartDistance3 = 50032,  // to 50034 for distances 3 to 5
    kTimeSigPartPlusButton = 50035,
};

class SCTimeSignature : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCTimeSignature)
public:
    SCTimeSignature();

    BOOL OnInitDialog() override;
    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kTimeSignaturePageName; }

    // One column of the page.
    struct Set {
        uint16_t commonChar = 99;
        uint16_t cutChar = 67;
        int16_t distances[5] = {};
        uint8_t plusChar = 43;
    };
    uint8_t m_abbreviateCommon = 1;
    uint8_t m_abbreviateCut = 1;
    uint8_t m_courtesy = 1;
    int16_t m_number = 0;
    Set m_sets[2];

protected:
    void FillControls() override;
    void ReadControls() override;
    void StoreToOptions() override;
    int32_t GetUndoStringID() const override { return kTimeSignaturePageUndo; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ChooseFieldCharacter(int field, int fontEntry);
    void ChoosePlusCharacter(int set, int fontEntry);

    DialogItemFont m_fieldFonts[4];
};
