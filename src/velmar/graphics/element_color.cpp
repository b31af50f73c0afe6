/*
 * Keeps one colour table and its switches for the whole process and turns an element kind into a
 * colour, which is either handed back or set as the drawing colour. The query functions share one
 * lookup that falls back to the window-text colour, while the drawing path picks its index itself
 * and falls back to black. Both apply the hidden-text shade last, so a fallback colour is
 * lightened as well. Changing the table or a switch repaints nothing here; it shows the next time
 * a colour is asked for or set.
 */
#include "velmar/graphics/element_color.h"

#include <algorithm>

#include "velmar/settings/hidden_text_shade.h"
#include "velmar/graphics/blend_colors.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/records/layers.h"
#include "win32/winuser.h"

namespace {

// The position in the list is the kind, so reordering entries recolours elements. Entries 0 to 3
// also serve as the layer colours that flags select under layer colouring.
constexpr COLORREF kDefaultElementColors[kElementColorCount] = {
    0x000000, 0x371FAB, 0x5C7034, 0x8B552E, 0x000000, 0x0000FF, 0x5C7034, 0x000000, 0x371FAB,
    0x000000, 0x8B552E, 0x000000, 0x371FAB, 0x000000, 0x5C7034, 0x5C7034, 0x000000, 0x8B552E,
    0xC000C0, 0x00FF00, 0xD6D6D6, 0xC000C0, 0x8B552E, 0x8B552E, 0x27A2D6, 0xFF0000,
};
constexpr COLORREF kDefaultElementColor = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kLightGrey = 0xC0C0C0;

struct ElementColourState {
    bool colourDisplay = false;
    bool layerColoring = false;
    // Items a caller marks are drawn in a colour of their own.
    bool markedItemColoring = false;
    COLORREF table[kElementColorCount];

    ElementColourState() { std::copy(kDefaultElementColors, kDefaultElementColors + kElementColorCount, table); }
};

ElementColourState& State()
{
    static ElementColourState state;
    return state;
}

bool InTable(int32_t index)
{
    return index >= 0 && index < kElementColorCount;
}

// The shade is fetched on each shaded call, so a changed setting needs no update of the stored
// table.
COLORREF Shaded(COLORREF colour, bool applyShade)
{
    return applyShade ? LightenColor(colour, GetHiddenTextShade()) : colour;
}

// The display switch is a parameter so that one caller can pass the real setting and the other can
// force it on without touching the shared state.
void LookUp(COLORREF* out, int32_t kind, bool applyShade, int16_t flags, bool colourDisplay)
{
    if (!out)
        return;
    int32_t index = kind;
    // With layer colouring on, kind 6 with flags 2 reads entry 2, while flags 7 or a negative
    // value leave it at entry 6.
    if (State().layerColoring && kind == kElementColorByFlags && flags >= 0 && flags <= 3)
        index = flags;
    // Kinds and flags come from records: anything outside the table reads
    // as no kind rather than beyond it.
    const COLORREF colour = (!colourDisplay || !InTable(index)) ? COLORREF(GetSysColor(COLOR_WINDOWTEXT))
                                                                : State().table[index];
    *out = Shaded(colour, applyShade);
}

}  // namespace

void SetElementColorTableEntry(int32_t kind, COLORREF colour)
{
    if (InTable(kind))
        State().table[kind] = colour;
}

int32_t SetElementColorTable(const COLORREF* colours, int32_t count)
{
    if (!colours || count <= 0)
        return 0;
    // A shorter list replaces only the front of the table: with a count of 4, kinds 4 to 25 keep
    // their colours.
    const int32_t n = std::min(count, kElementColorCount);
    std::copy(colours, colours + n, State().table);
    return n;
}

int32_t GetElementColorTable(COLORREF* colours, int32_t count)
{
    if (!colours || count <= 0)
        return 0;
    const int32_t n = std::min(count, kElementColorCount);
    std::copy(State().table, State().table + n, colours);
    return n;
}

void ResetElementColors()
{
    // Assigning a fresh object resets a field added later too, as long as it has an initialiser.
    State() = ElementColourState();
}

void GetElementColor(COLORREF* out, int32_t kind, bool applyShade, int16_t flags)
{
    LookUp(out, kind, applyShade, flags, State().colourDisplay);
}

void GetElementTableColor(COLORREF* out, int32_t kind, bool applyShade, int16_t flags)
{
    LookUp(out, kind, applyShade, flags, true);
}

void SetElementColor(int32_t kind, bool applyShade, uint16_t flags)
{
    if (State().colourDisplay) {
        SetElementColorEx(kind, applyShade, flags);
        return;
    }
    if (!applyShade)
        return;
    // The shade builds on whatever colour is set now, not on the kind: black at 50 percent becomes
    // 127 in each channel.
    COLORREF current = 0;
    GetDrawColor(&current);
    SetDrawColor(Shaded(current, true));
}

void SetElementColorEx(int32_t kind, bool applyShade, uint16_t flags)
{
    int32_t index = kind;
    if (State().layerColoring) {
        if (kind == kElementColorLayerFrame || kind == kElementColorLayerEntry || kind == kElementColorLayerItem)
            index = GetCurrentLayer();
        else if (kind == kElementColorByFlags && (flags & 0x8000) == 0 && flags <= 3)
            index = flags;
    }
    // The check comes after the layer substitution, so it also covers a layer number outside the
    // table, not just an unknown kind.
    const COLORREF colour = InTable(index) ? State().table[index] : kDefaultElementColor;
    SetDrawColor(Shaded(colour, applyShade));
}

void GetSelectionColor(COLORREF* out, int32_t type)
{
    if (!out)
        return;
    switch (type) {
    case 0:
    case 1:
        *out = GetSysColor(COLOR_HIGHLIGHT);
        break;
    case 2:
        *out = kLightGrey;
        break;
    case 4:
        *out = kWhite;
        break;
    default:
        *out = 0;
        break;
    }
}

bool SetPostScriptColorMode(bool on, bool apply)
{
    if (apply) {
        State().colourDisplay = on;
        PostScriptGraphicsContext.SetColorOutput(on);
    }
    return apply;
}

bool GetColorDisplay()
{
    return State().colourDisplay;
}

bool GetMarkedItemColoring()
{
    return State().markedItemColoring;
}

void SetMarkedItemColoring(bool on)
{
    State().markedItemColoring = on;
}

bool GetLayerColoring()
{
    return State().layerColoring;
}

void SetLayerColoring(bool on)
{
    State().layerColoring = on;
}

// The two early returns leave 1 to 99 percent for the loop, which keeps each channel within 0 to
// 255 so that none spills into its neighbour. A channel of 64 at 50 percent gives 64 + 191 * 50 /
// 100 = 159.
COLORREF LightenColor(COLORREF colour, int32_t percent)
{
    if (percent <= 0)
        return colour;
    if (percent >= 100)
        return kWhite;
    COLORREF result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t c = int32_t((colour >> shift) & 0xFF);
        result |= COLORREF(c + (255 - c) * percent / 100) << shift;
    }
    return result;
}

void BlendWithScreenColor(COLORREF* out, int32_t percent)
{
    if (!out)
        return;
    COLORREF current = 0;
    ScreenGraphicsContext.GetColor(&current);
    BlendColors(out, percent, current, kWhite);
}
