// The document-option page of chord symbols: the lifts of the chord
// accidentals, the sizes of chord symbols and fretboards (percent) and the
// five chord accidental characters, one at a time through a combo and a
// symbol button. Applying the page is one undoable edit of the document
// options.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "resources/resource_ids.h"

constexpr UINT kChordOptionsPageTemplate = IDD_CHORD_OPTIONS_PAGE;
constexpr int32_t kChordOptionsPageName = IDS_CHORD_OPTIONS_PAGE_NAME;
constexpr int32_t kChordOptionsPageUndo = IDS_CHORD_OPTIONS_PAGE_UNDO;
// The names of the five characters, consecutive strings from this id.
constexpr int kChordCharacterNames = IDS_CHORD_CHARACTER_NAMES_FIRST;
// The entry of the default-font table the characters are chosen in.
constexpr int32_t kChordCharacterFont = 5;

// Items of template 63036.
enum : int {
    kChordFlatLiftField = 63037,
    kChordCharacterCombo = 63038,
    kChordNaturalLiftField = 63039,
    kChordCharacterButton = 63040,
    kChordSharpLiftField = 63041,
    kChordPercentField = 50458,
    kChordFretboardPercentField = 50459,
};

class SCChordOptionsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCChordOptionsPage)
public:
    SCChordOptionsPage();

    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kChordOptionsPageName; }

    // Which character the button edits while the program runs: 1-based,
    // 0 while none is chosen.
    static int GetRememberedCharacter();
    static void SetRememberedCharacter(int entry);

    struct Block {
        int16_t sharpLift = 0;
        int16_t flatLift = 0;
        int16_t naturalLift = 0;
        float chordPercent = 0.0f;
        float fretboardPercent = 0.0f;
        // Natural, flat, sharp, double flat, double sharp.
        uint16_t characters[5] = {};
    };
    Block m_block;

protected:
    void FillControls() override;
    void ReadControls() override;
    void StoreToOptions() override;
    int32_t GetUndoStringID() const override { return kChordOptionsPageUndo; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ChooseCharacter();
};
