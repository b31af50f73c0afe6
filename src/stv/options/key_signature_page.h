// The document-option page of key signatures: the cancellation and
// courtesy switches, the octave rule of transposed keys, the spaces around
// key signatures and between their accidentals, and the five key-signature
// accidental characters, one at a time through a combo and a symbol button.
// Applying the page is one undoable edit of the document options.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "resources/resource_ids.h"

constexpr UINT kKeySignaturePageTemplate = IDD_KEY_SIGNATURE_PAGE;
constexpr int32_t kKeySignaturePageName = IDS_KEY_SIGNATURE_PAGE_NAME;
constexpr int32_t kKeySignaturePageUndo = IDS_KEY_SIGNATURE_PAGE_UNDO;
// The names of the five characters, consecutive strings from this id.
constexpr int kKeySignatureCharacterNames = IDS_KEY_SIGNATURE_CHARACTER_NAMES_FIRST;
constexpr int kKeySignatureCharacterCount = 5;
// The entry of the default-font table the characters are chosen in.
constexpr int32_t kKeySignatureCharacterFont = 1;

// Items of template 63169.
enum : int {
    kKeySigCancelOutgoingCheck = 63170,
    kKeySigPageStartOnlyCheck = 63171,
    kKeySigCourtesyCheck = 63172,
    kKeySigCancelAtSystemStartCheck = 63173,
    kKeySigSpaceBetweenKeyAndTimeField = 63174,
    kKeySigAccidentalSpaceField = 63175,
    kKeySigSpaceAfterField = 63176,
    kKeySigSpaceAfterCancelField = 63177,
    kKeySigSpaceBeforeField = 63178,
    kKeySigOctaveCheck = 63179,
    kKeySigRedisplayOnModeCheck = 63180,
    kKeySigCharacterButton = 63181,
    kKeySigCharacterCombo = 63182,
};

class SCKeySignatureOptions : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCKeySignatureOptions)
public:
    SCKeySignatureOptions();

    BOOL OnInitDialog() override;
    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kKeySignaturePageName; }

    struct Block {
        uint8_t pageStartOnly = 0;
        uint8_t cancelAtSystemStart = 0;
        uint8_t redisplayOnMode = 0;
        uint8_t cancelOutgoing = 0;
        uint8_t courtesy = 0;
        uint8_t octave = 0;
        int16_t spaceBefore = 0;  // VVPU
        int16_t spaceAfter = 0;
        int16_t spaceAfterCancel = 0;
        int16_t accidentalSpace = 0;
        int16_t spaceBeforeTime = 0;
        int32_t chosen = 1;  // the combo's item, 1-based
        // Natural, flat, sharp, double flat, double sharp.
        uint16_t characters[kKeySignatureCharacterCount] = {};
    };
    Block m_block;

protected:
    void FillControls() override;
    void ReadControls() override;
    void StoreToOptions() override;
    int32_t GetUndoStringID() const override { return kKeySignaturePageUndo; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
