// The document's tie options: what shapes and places a tie that has no
// alteration of its own. They live in document option records 98 (24 words),
// 99 (twelve end-point offset pairs) and 100 (four contours) and, while the
// document is current, in the globals below that tie drawing reads.
// DocOptions98To100 carries them between the two; ConvertOldTieOptions sets
// them from the tie settings of a document written before they existed.
//
// The document-option load and save take the block over when they read and
// write these records.
#pragma once

#include <cstdint>

constexpr uint16_t kTieOptionsTag = 98;
constexpr uint16_t kTieEndPointOffsetsTag = 99;
constexpr uint16_t kTieContoursTag = 100;
constexpr int32_t kTieOptionsSize = 48;
constexpr int32_t kTieEndPointOffsetsSize = 48;
constexpr int32_t kTieContoursSize = 56;
constexpr int32_t kTiePlacementTypes = 12;
constexpr int32_t kTieContourCount = 4;
// The number of old tie-setting words an older document kept.
constexpr int32_t kOldTieSettingWords = 17;

// The words of record 98, by name; flags are on when non-zero.
struct TieOptions {
    int16_t secondThickness;
    int16_t firstThickness;
    bool breakAtTimeSig;
    bool breakAtKeySig;
    int16_t timeSigGapLeft;
    int16_t timeSigGapRight;
    int16_t keySigGapLeft;
    int16_t keySigGapRight;
    int16_t endPieceStartOffsetX;
    int16_t startPieceEndOffsetX;
    bool outerPlacement;
    int16_t stemSidePlacement;
    int16_t chordDirectionRule;
    bool secondsRule;
    int16_t mixedStemsRule;
    bool afterSingleDot;
    bool afterMultipleDots;
    bool beforeAccidental;
    int16_t avoidStaffLines;
    int16_t staffLineClearance;
    int16_t insetMode;
    bool interpolateContours;
    bool fixedEndPieceContour;
    bool avoidOnlyInStaff;
};

#pragma pack(push, 2)
struct TieOffsetPair {
    int16_t x;
    int16_t y;
};
// One side of a contour: relative inset (1/2048 of the span), height, fixed
// inset.
struct TieContourSide {
    int16_t relativeInset;
    int16_t height;
    int16_t fixedInset;
};
struct TieContour {
    int16_t span;
    TieContourSide left;
    TieContourSide right;
};
#pragma pack(pop)
static_assert(sizeof(TieOffsetPair) == 4);
static_assert(sizeof(TieContour) == 14);

// The globals tie drawing reads; they hold the defaults until a document's
// options are applied.
extern TieOptions DocTieOptions;
extern TieOffsetPair TieEndPointOffsets[kTiePlacementTypes];
extern TieContour TieContours[kTieContourCount];

// A float the tie contour dialog edits beside the tie options: words 2 and 3
// of option record 111, incidence 0, loaded and saved with the document
// options (1.0 in a new document).
constexpr uint16_t kTieFloatOptionTag = 111;
constexpr int16_t kTieFloatOptionIncidence = 0;
constexpr int32_t kTieFloatOptionWord = 2;
constexpr float kDefaultFloat111b = 1.0f;
extern float Float111b;

// The program preference that chooses how old tie settings convert: 1 keeps
// relative insets, any other value fixed ones.
extern int32_t OldTieConversionForm;

// The in-memory image of records 98, 99 and 100, in that order.
#pragma pack(push, 2)
struct DocOptions98To100 {
    int16_t options[kTieOptionsSize / 2];
    TieOffsetPair endPointOffsets[kTiePlacementTypes];
    TieContour contours[kTieContourCount];

    // Tag 98, 99 or 100 resets that record's part, 0 all three.
    void SetDefaults(uint16_t tag);
    // From the globals (flags as 0 and 1).
    void CaptureFromGlobals();
    void ApplyToGlobals() const;
};
#pragma pack(pop)
static_assert(sizeof(DocOptions98To100) == kTieOptionsSize + kTieEndPointOffsetsSize + kTieContoursSize);

// The tie settings of an older document, words w0 to w16 as its option
// records held them.
struct OldTieSettings {
    int16_t w[kOldTieSettingWords] = {};
};

// Sets the tie option globals from the settings of an older document.
void ConvertOldTieOptions(const OldTieSettings& settings);
// Converts every tie alteration of the current document (after the options,
// whose new end-point offsets it adds to the alterations' own).
void ConvertOldTieAlterations(const OldTieSettings& settings);
