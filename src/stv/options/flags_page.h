// The document-option page of note flags: two flag spacings, the flag
// switch, and for each of the eight flag kinds its character and its two
// offsets, one kind at a time through two combos (the kinds last chosen are
// kept while the program runs). Applying the page is one undoable edit of
// the document options.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "resources/resource_ids.h"

constexpr UINT kFlagsPageTemplate = IDD_FLAGS_PAGE;
constexpr int32_t kFlagsPageName = IDS_FLAGS_PAGE_NAME;
constexpr int32_t kFlagsPageUndo = IDS_FLAGS_PAGE_UNDO;
// The names of the eight flag kinds, consecutive strings from this id.
constexpr int kFlagKindNames = IDS_FLAG_KIND_NAMES_FIRST;
constexpr int kFlagKindCount = 8;
// The entry of the default-font table the flag characters are chosen in.
constexpr int32_t kFlagCharacterFont = 18;

// Items of template 63100.
enum : int {
    kFlagCharacterButton = 63101,
    kFlagCharacterCombo = 63102,
    kFlagFirstOffsetField = 63103,
    kFlagOffsetCombo = 63104,
    kFlagSecondSpacingField = 63105,
    kFlagFirstSpacingField = 63106,
    kFlagSecondOffsetField = 63107,
    kFlagSwitchOffRadio = 63108,
    kFlagSwitchOnRadio = 63109,
};

class SCFlagsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCFlagsPage)
public:
    SCFlagsPage();

    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kFlagsPageName; }

    // The kinds the two combos show while the program runs, 1-based.
    static int GetRememberedCharacterKind();
    static int GetRememberedOffsetKind();
    static void SetRememberedKinds(int character, int offsets);

    struct Block {
        int16_t firstSpacing = 0;   // VVPU
        int16_t secondSpacing = 0;  // VVPU
        uint8_t flagSwitch = 0;
        int16_t firstOffsets[kFlagKindCount] = {};   // 1/64 VVPU
        int16_t secondOffsets[kFlagKindCount] = {};  // 1/64 VVPU
        uint16_t characters[kFlagKindCount] = {};
    };
    Block m_block;

protected:
    void FillControls() override;
    void ReadControls() override;
    void StoreToOptions() override;
    int32_t GetUndoStringID() const override { return kFlagsPageUndo; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowOffsets();
    void ReadOffsets();
    void SwitchOffsetKind();
};
