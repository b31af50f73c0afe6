// The document-option page of alternate notation (slash and rhythmic
// noteheads): the vertical shifts of the noteheads by duration class, the
// shifts of their stems, a further spacing value, and the seven notehead
// characters, one at a time through a combo and a symbol button. Applying
// the page is one undoable edit of the document options.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "resources/resource_ids.h"

constexpr UINT kAltNotationPageTemplate = IDD_ALT_NOTATION_PAGE;
constexpr int32_t kAltNotationPageName = IDS_ALT_NOTATION_PAGE_NAME;
constexpr int32_t kAltNotationPageUndo = IDS_ALT_NOTATION_PAGE_UNDO;
// The names of the seven characters, consecutive strings from this id.
constexpr int kAltNotationCharacterNames = IDS_ALT_NOTATION_CHARACTER_NAMES_FIRST;
// The entry of the default-font table the characters are chosen in.
constexpr int32_t kAltNotationCharacterFont = 20;
constexpr int kAltNotationCharacterCount = 7;
constexpr int kAltNotationValueCount = 7;

// Items of template 63004.
enum : int {
    kAltNotationLiftWholeField = 63005,
    kAltNotationLiftQuarterField = 63006,
    kAltNotationHalfStemField = 63007,
    kAltNotationCharacterCombo = 63008,
    kAltNotationLiftShortField = 63009,
    kAltNotationShortStemField = 63010,
    kAltNotationCharacterButton = 63011,
    kAltNotationSpacingField = 63012,
    kAltNotationLiftHalfField = 63013,
};

class SCAltNotOptionsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCAltNotOptionsPage)
public:
    SCAltNotOptionsPage();

    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kAltNotationPageName; }

    // Which character the button edits while the program runs: 1-based,
    // 0 while none is chosen.
    static int GetRememberedCharacter();
    static void SetRememberedCharacter(int entry);

    // In the order of the page's value table (VVPU).
    int16_t m_values[kAltNotationValueCount] = {};
    uint16_t m_characters[kAltNotationCharacterCount] = {};

protected:
    void FillControls() override;
    void ReadControls() override;
    void StoreToOptions() override;
    int32_t GetUndoStringID() const override { return kAltNotationPageUndo; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ChooseCharacter();
};
