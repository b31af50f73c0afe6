// EPEN: the pen carried by every graphics context and by the display-list
// records that stroke, and PenMetrics, its width, dash and gap in device
// pixels.
#pragma once

#include <cstdint>

// Width scaling modes of a pen.
enum : uint32_t {
    kPenScalesWithFont = 2,     // width and dashes follow the font scaling
    kPenScalesWithUniform = 3,  // they follow the uniform scale
};

// The width of a default pen and of a reset one, in VVPU.
constexpr float kDefaultPenWidth = 1.84375f;
// Dash gap values with a meaning of their own.
constexpr float kPenGapSolid = 0.0f;
constexpr float kPenGapDefaultDots = -1.0f;

// The ends a stroked shape line is drawn with: kinds (0 none) and the
// shapes of custom ends. All 0: plain ends.
struct PenLineEnds {
    int16_t startKind = 0;
    int16_t endKind = 0;
    int32_t startShape = 0;
    int32_t endShape = 0;

    bool operator==(const PenLineEnds& other) const = default;
    bool Any() const { return startKind != 0 || endKind != 0 || startShape != 0 || endShape != 0; }
};

struct EPEN {
    uint32_t mode = 0;               // width scaling mode; other values: fixed at 100 percent
    float width = kDefaultPenWidth;  // VVPU; negative: device pixels as they are; 0: no stroke
    float dashLength = 0.0f;         // VVPU
    float dashGap = 0.0f;            // VVPU; 0 solid, -1 the default dotted pattern
    int16_t shade = 0;               // percent toward the window colour
    uint16_t extraWords[6] = {};     // copied with the pen, never read by the contexts
    PenLineEnds lineEnds;            // set by shape paths; a new pen has none

    bool operator==(const EPEN& other) const = default;

    // This pen becomes a copy of the current graphics context's pen.
    void SaveCurrent();
    // Copies this (saved) pen, every field, back into the current context.
    void RestoreCurrent() const;
    void GetExtraWords(uint16_t out[6]) const;
};

// A pen's stroke in device pixels of the screen resolution. A width of 0
// strokes nothing; a gap of 0 is solid, -1 the device's default dashes.
struct PenMetrics {
    float width = 0.0f;
    float dashLength = 0.0f;
    float gap = 0.0f;

    // Scales the pen by its width scaling mode; screen and printer strokes
    // are at least one pixel wide, PostScript strokes may be thinner.
    void Compute(const EPEN& pen);
    // The unit conversion step of Compute at the given percent.
    void Update(const EPEN& pen, float percent);
};
