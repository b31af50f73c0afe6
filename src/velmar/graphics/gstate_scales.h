// GSTATE_SCALES: a snapshot of the five scales of a graphics state
// (horizontal, vertical, uniform, font and view), captured before drawing or
// measuring at another scale and applied again afterwards. A snapshot whose
// five values are not all non-zero is empty and is never applied. Its layout
// is that of the first five values of a saved graphics state.
#pragma once

#include <cstdint>

class GState;

struct GSTATE_SCALES {
    float horizontal = 0.0f;
    float vertical = 0.0f;
    float uniform = 0.0f;
    float font = 0.0f;
    float view = 0.0f;

    // Zero, then the five values of the global graphics state.
    void CaptureCurrent();
    void CaptureGlobal();
    void CaptureFrom(const GState& state);
    // The uniform scale, the font scaling and the axis scales (recorded, not
    // forced), then the view scale; false, nothing changed, when empty.
    bool ApplyTo(GState& state) const;
    // ApplyTo the global graphics state.
    bool Restore() const;
    // Uniform scale and font scaling of the global state to the scale, its
    // view scale to this snapshot's; false for a scale of 0.
    bool SetUniformScale(float scale, bool compare) const;
    // CaptureCurrent, then SetUniformScale.
    void CaptureWithScale(float scale, bool compare);
};
static_assert(sizeof(GSTATE_SCALES) == 20);

// Captures the global scales on construction and restores them on
// destruction, also when the guarded code leaves by an exception.
class StGStateScales {
public:
    StGStateScales() { scales.CaptureCurrent(); }
    explicit StGStateScales(float scale, bool compare = true) { scales.CaptureWithScale(scale, compare); }
    ~StGStateScales() { scales.Restore(); }
    StGStateScales(const StGStateScales&) = delete;
    StGStateScales& operator=(const StGStateScales&) = delete;

    const GSTATE_SCALES& Get() const { return scales; }

private:
    GSTATE_SCALES scales;
};

// Keeps the hard displacement and device y base of the global graphics
// state and puts them back on every way out.
class StGStatePlacement {
public:
    StGStatePlacement();
    ~StGStatePlacement();
    StGStatePlacement(const StGStatePlacement&) = delete;
    StGStatePlacement& operator=(const StGStatePlacement&) = delete;

private:
    int32_t x;
    int32_t y;
    int32_t base;
};
