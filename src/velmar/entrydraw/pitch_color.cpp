/*
 * Keeps one colour per pitch class, with a built-in set to return to, and answers a percentage for
 * noteheads by layer. Colours go in and out as COLORREF but are held as 16-bit channels; SetColor
 * and GetColor do that conversion for the other methods.
 */
#include "velmar/options/pitch_color.h"

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"

namespace {

struct PitchColorDefault {
    uint8_t r, g, b;
};
constexpr PitchColorDefault kBuiltInPitchColors[kPitchClassCount] = {
    {226, 28, 72}, {243, 112, 33}, {249, 157, 28}, {255, 204, 50}, {255, 243, 43},  {213, 225, 91},
    {98, 187, 70}, {0, 156, 149},  {0, 119, 192},  {91, 87, 166},  {150, 101, 171}, {238, 77, 155},
};

COLORREF BuiltInPitchColor(int32_t index)
{
    const PitchColorDefault& c = kBuiltInPitchColors[index];
    // Red takes the low byte: {226, 28, 72} becomes 0x481CE2.
    return COLORREF(c.r) | (COLORREF(c.g) << 8) | (COLORREF(c.b) << 16);
}

// The colour drawing is using now; black when no context is current.
COLORREF CurrentPitchDrawingColor()
{
    COLORREF colour = 0;
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        context->GetColor(&colour);
    return colour;
}

}  // namespace

PitchColorTable DocPitchColors;

void PitchColorTable::ResetToDefaults()
{
    isDefault = 1;
    for (int32_t i = 0; i < kPitchClassCount; ++i)
        SetColor(i, BuiltInPitchColor(i));
}

void PitchColorTable::SetColor(int32_t index, COLORREF colour)
{
    if (index < 0 || index >= kPitchClassCount)
        return;
    // A channel of 226 is held as 57856 and 255 as 65280, so the product fits 16 bits and
    // GetColor's division gives the byte back.
    red[index] = uint16_t((colour & 0xFF) * 256);
    green[index] = uint16_t(((colour >> 8) & 0xFF) * 256);
    blue[index] = uint16_t(((colour >> 16) & 0xFF) * 256);
}

COLORREF PitchColorTable::GetColor(int32_t index) const
{
    if (index < 0 || index >= kPitchClassCount)
        return CurrentPitchDrawingColor();
    return COLORREF(red[index] / 256) | (COLORREF(green[index] / 256) << 8) | (COLORREF(blue[index] / 256) << 16);
}

COLORREF PitchColorTable::GetColorForKey(int16_t key) const
{
    return GetColor(key % kPitchClassCount);
}

void PitchColorTable::CopyFrom(const PitchColorTable& other)
{
    isDefault = other.isDefault;
    pad = 0;
    // Copying through COLORREF leaves each channel a multiple of 256, whatever low byte the source
    // held.
    for (int32_t i = 0; i < kPitchClassCount; ++i)
        SetColor(i, other.GetColor(i));
}

bool ResetColorArray(COLORREF colours[kPitchClassCount])
{
    bool changed = false;
    for (int32_t i = 0; i < kPitchClassCount; ++i) {
        const COLORREF builtIn = BuiltInPitchColor(i);
        changed = changed || colours[i] != builtIn;
        colours[i] = builtIn;
    }
    return changed;
}

int32_t NoteheadLayerPercent(int32_t layer, int32_t character)
{
    constexpr int32_t kLayerPercent[5] = {100, 94, 86, 80, 90};
    if (layer < 1 || layer > 5)
        return 100;
    // The choice changes a result only for character 207 in layer 2, which gets 90 instead of 94;
    // layer 5 has 90 in the table as well.
    const int32_t reducedLayer = character == 207 ? 2 : 5;
    if (layer == reducedLayer)
        return 90;
    return kLayerPercent[layer - 1];
}
