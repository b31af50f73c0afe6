// The document-option page of accidentals: the spaces between the notes and
// the accidental columns and between the characters of one accidental, how
// far apart accidentals must lie to share a column, how far accidentals may
// reach into a measure's front space, the octave rule of the columns, and the
// ten accidental characters (plain and alternate), one at a time through a
// combo and a symbol button. Applying the page is one undoable edit; turning
// the octave rule on or off first offers to clear the accidental adjustments
// stored with notes.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "resources/resource_ids.h"

constexpr UINT kAccidentalsPageTemplate = IDD_ACCIDENTALS_PAGE;
constexpr int32_t kAccidentalsPageName = IDS_ACCIDENTALS_PAGE_NAME;
constexpr int32_t kAccidentalsPageUndo = IDS_ACCIDENTALS_PAGE_UNDO;
// The names of the ten characters, consecutive strings from this id.
constexpr int kAccidentalCharacterNames = IDS_ACCIDENTAL_CHARACTER_NAMES_FIRST;
// The entry of the default-font table the characters are chosen in.
constexpr int32_t kAccidentalCharacterFont = 19;
// Asks whether the accidental adjustments are to be cleared.
constexpr int kAccidentalAdjustmentsQuestion = IDS_ACCIDENTAL_ADJUSTMENTS_QUESTION;
constexpr int kAccidentalCharacterCount = 10;

// Items of template 63283.
enum : int {
    kAccidentalFurtherColumnField = 63284,
    kAccidentalCharacterButton = 63285,
    kAccidentalCharacterCombo = 63286,
    kAccidentalFrontReachField = 63287,
    kAccidentalGlyphSpaceField = 63288,
    kAccidentalOctaveRuleCheck = 63289,
    kAccidentalFirstColumnField = 63290,
    kAccidentalSharedColumnSteps = 63291,
};

class SCAccidentalsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCAccidentalsPage)
public:
    SCAccidentalsPage();

    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kAccidentalsPageName; }

    // Which character the button edits while the program runs: 1-based,
    // 0 while none is chosen.
    static int GetRememberedCharacter();
    static void SetRememberedCharacter(int entry);

    struct Block {
        int16_t firstColumnSpace = 0;   // VVPU
        int16_t furtherColumnSpace = 0; // VVPU
        int16_t glyphSpace = 0;         // VVPU
        int16_t sharedColumnSteps = 0;  // staff steps
        // Natural, flat, sharp, double flat, double sharp, then the same
        // five of the alternate set.
        uint16_t characters[kAccidentalCharacterCount] = {};
        int16_t frontReach = 0;  // VVPU, as the document holds it
        uint8_t octaveRule = 1;
    };
    Block m_block;
    // The block as the document held it when it was loaded: only the values
    // a person changed from these are stored, so OK after one change does not
    // write the others' records (a column space or character the document
    // leaves to its default stays left out).
    Block m_loaded;

protected:
    void FillControls() override;
    void ReadControls() override;
    void StoreToOptions() override;
    int32_t GetUndoStringID() const override { return kAccidentalsPageUndo; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ChooseCharacter();
    // The octave rule as the page holds it, once the stored adjustments
    // allow it: false when the user keeps them, and the rule with them.
    bool ClearAdjustmentsForNewRule();
};
