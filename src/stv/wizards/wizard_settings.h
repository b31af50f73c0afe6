// The small value objects that the set-up pages hold for the musical choices
// of a new score: the time signature, the key, the pickup and the tempo
// marking. The pages bind them to their controls; finishing a wizard applies
// them to the document.
#pragma once

#include <cstdint>

#include "velmar/records/timesig.h"
#include "velmar/records/composite_time_sig.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/windows.h"

// Presets beyond those of TIMESIG::SetPreset.
constexpr int32_t kTimeSigChoiceOther = 17;
constexpr int32_t kTimeSigChoiceNone = 18;

// The picture buttons of the presets and the box for another meter.
enum : int {
    kTimeSigButtonTwoTwo = 63583,
    kTimeSigButtonTwoFour = 63584,
    kTimeSigButtonCut = 63591,
    kTimeSigButtonThreeFour = 63585,
    kTimeSigButtonFourFour = 63587,
    kTimeSigButtonCommon = 63590,
    kTimeSigButtonThreeEight = 63586,
    kTimeSigButtonSixEight = 63588,
    kTimeSigButtonNineEight = 63589,
    kTimeSigButtonTwelveEight = 63582,
    kTimeSigOtherBox = 1162,
};

class TimeSignatureChoice {
public:
    TimeSignatureChoice();

    int GetButtonId() const;
    int32_t PresetFromButton(int buttonId) const;
    void SetPresetFromButton(int buttonId) { preset = PresetFromButton(buttonId); }
    // No choice yet becomes 4/4.
    void ResolveDefault();
    // Another meter is not edited here: always false.
    bool EditOtherTimeSignature() { return false; }
    int32_t GetMeasureDuration() const;
    // The own values follow the preset; composite flags become stored lists.
    void PrepareForApply();
    // The meter over every measure and staff of the score.
    void ApplyToDocument();

    TIMESIG timeSig;
    TIMESIG displayed;
    CompositeTimeSig composite;
    CompositeTimeSig displayedComposite;
    uint8_t otherAllowed = 1;
    int32_t preset = kTimeSigChoiceNone;

private:
    void StoreComposites(TIMESIG& value, const CompositeTimeSig& lists);
};

// The key word: the low byte the signed number of sharps (negative for
// flats), bit 8 minor; 0x8000 no key chosen.
constexpr uint16_t kNoKeyChosen = 0x8000;
constexpr uint16_t kKeyMinorBit = 0x0100;
// The items the pages show the key in.
constexpr int kKeyDisplayItem = 63568;
constexpr int kKeyScrollItem = 63570;

class KeySignatureChooser {
public:
    KeySignatureChooser();
    ~KeySignatureChooser();
    KeySignatureChooser(const KeySignatureChooser&) = delete;
    KeySignatureChooser& operator=(const KeySignatureChooser&) = delete;

    uint16_t GetKey() const { return state->key; }
    void SetKey(uint16_t key) { state->key = key; }
    int16_t GetMode() const { return state->mode; }
    void SetMode(int16_t mode) { state->mode = mode; }
    // The mode the page shows (1 major, 2 minor).
    int16_t Attach(HWND dialog, int displayItem, HWND scrollBar);
    void OnScroll(int code, int thumb);
    void OnModeChanged(HWND dialog, int comboItem);
    void Redraw();
    // The chosen key over all measures of the score.
    void ApplyToRegion();

    // The position the scroll bar shows (minus the sharps).
    int GetPosition() const;

private:
    struct State {
        uint16_t key;
        int16_t mode;
        HWND display;
        HWND scrollBar;
    };
    static INT_PTR DrawKey(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data);
    State* state;
};

struct PickupChoice {
    uint8_t on = 0;
    int32_t duration = 1024;
};

class TempoChoice {
public:
    bool IsValid() const { return !on || (beatsPerMinute >= 20 && beatsPerMinute <= 1000); }
    int32_t GetBeatUnitIndex() const;
    int32_t GetBeatUnitControlId() const;
    void SetBeatUnitFromIndex(int32_t index);
    bool IsWholeNoteBeat() const { return beatUnit == 4096 || beatUnit == 6144; }
    // The music character of the beat unit; 0 for a unit without one.
    char GetBeatUnitCharacter(bool* dotted) const;
    // A tempo mark of the text (caret text) at the start of measure 1 on the
    // score's top staff, in the tempo marks' category and playing this
    // tempo, and the document's base tempo made this tempo. The caller holds
    // the edit. The new expression's id; 0, with nothing stored, when no
    // expression id is free or the score has no staff.
    uint16_t CreateTempoMarking(const char* text) const;

    uint8_t on = 0;
    Tutorix::CharString text;
    int32_t beatUnit = 1024;
    int32_t beatsPerMinute = 120;
};
