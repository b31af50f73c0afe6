// The document-option page of stems: the stem lengths, the length of a rest
// stemlet, the allowance for reversed stems, the stem line width and the
// stem lift, the stem switch of the beaming word (shown inverted) and
// whether stems follow the stem-connection table. Applying the page is one
// undoable edit of the document options. The page's button opens the
// stem-connection grid, whose changes are the document's own undoable
// edits of its table, kept whether the page is applied or cancelled.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "resources/resource_ids.h"

constexpr UINT kStemOptionsPageTemplate = IDD_STEM_OPTIONS_PAGE;
constexpr int32_t kStemOptionsPageName = IDS_STEM_OPTIONS_PAGE_NAME;
constexpr int32_t kStemOptionsPageUndo = IDS_STEM_OPTIONS_PAGE_UNDO;

// Items of template 63292.
enum : int {
    kStemConnectionsButton = 63293,
    kStemFlagCheck = 63294,
    kStemStemletField = 63295,
    kStemLengthField = 63296,
    kStemLiftField = 63297,
    kStemReversedAllowanceField = 63298,
    kStemShortLengthField = 63299,
    kStemLineWidthField = 63300,
    kStemConnectionsCheck = 63301,
};

class SCStemOptionsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCStemOptionsPage)
public:
    SCStemOptionsPage();

    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kStemOptionsPageName; }

    struct Block {
        int16_t length = 0;  // VVPU
        int16_t shortLength = 0;
        int16_t stemlet = 0;
        int16_t reversedAllowance = 0;
        int16_t lineWidth = 0;  // 1/64 VVPU
        int32_t lift = 0;       // 1/64 VVPU
        uint8_t flag = 0;       // set while the word's bit is clear
        uint8_t connections = 0;
    };
    Block m_block;

protected:
    void FillControls() override;
    void ReadControls() override;
    void StoreToOptions() override;
    int32_t GetUndoStringID() const override { return kStemOptionsPageUndo; }
    // The button opens the stem-connection grid over the page.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void EditStemConnections();
};
