// Small guards that entry drawing puts around one item: the current font,
// the font scaling, the drawing colour with the PostScript colour mode, and
// the measuring switch of the graphics state. Each puts back on leaving
// scope what it found.
#pragma once

#include <cstdint>

#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/fontspec.h"

// Keeps the current context's font.
class EntryDrawFontScope {
public:
    EntryDrawFontScope() : context(GlobalGState.GetCurrentContext())
    {
        if (context)
            kept = context->fontState.font;
    }
    ~EntryDrawFontScope()
    {
        if (context)
            SetDrawFont(kept);
    }
    EntryDrawFontScope(const EntryDrawFontScope&) = delete;
    EntryDrawFontScope& operator=(const EntryDrawFontScope&) = delete;

    EGraphicsContext* context;

private:
    FONTSPEC kept{0, 0, 0};
};

// Keeps the font scaling.
class EntryDrawScalingScope {
public:
    EntryDrawScalingScope() : kept(GlobalGState.fontScaling) {}
    ~EntryDrawScalingScope() { GlobalGState.SetFontScaling(kept, false); }
    EntryDrawScalingScope(const EntryDrawScalingScope&) = delete;
    EntryDrawScalingScope& operator=(const EntryDrawScalingScope&) = delete;

    float Kept() const { return kept; }

private:
    float kept;
};

// Measuring runs the drawing calls with the output switched off, so that
// drawing and measuring grow the drawn bounds alike.
class EntryDrawMeasureScope {
public:
    explicit EntryDrawMeasureScope(bool draw) : kept(GlobalGState.measureOnly)
    {
        if (!draw)
            GlobalGState.measureOnly = 1;
    }
    ~EntryDrawMeasureScope() { GlobalGState.measureOnly = kept; }
    EntryDrawMeasureScope(const EntryDrawMeasureScope&) = delete;
    EntryDrawMeasureScope& operator=(const EntryDrawMeasureScope&) = delete;

private:
    uint8_t kept;
};

// Keeps the drawing colour and, once a highlight switched it on, puts the
// PostScript colour mode back as it was.
class EntryDrawColourScope {
public:
    EntryDrawColourScope() : keptDisplay(GetColorDisplay()) { GetDrawColor(&keptColour); }
    ~EntryDrawColourScope()
    {
        if (modeChanged)
            SetPostScriptColorMode(keptDisplay, true);
        SetDrawColor(keptColour);
    }
    EntryDrawColourScope(const EntryDrawColourScope&) = delete;
    EntryDrawColourScope& operator=(const EntryDrawColourScope&) = delete;

    // Switches the PostScript colour mode on; the colour display as it was
    // before any highlight.
    bool SwitchColourModeOn()
    {
        if (!modeChanged) {
            SetPostScriptColorMode(true, true);
            modeChanged = true;
        }
        return keptDisplay;
    }
    COLORREF KeptColour() const { return keptColour; }

private:
    bool keptDisplay;
    bool modeChanged = false;
    COLORREF keptColour = 0;
};

// Drawing to the screen: highlights apply only there.
inline bool EntryDrawOnScreen()
{
    return (GlobalGState.GetOutputKind() & kOutputScreen) != 0;
}

// Percent of lightening for an entry drawn as inactive.
constexpr int32_t kEntryDrawInactiveLighten = 75;
// TENTRY::layoutFlags (the display word): the entry is drawn inactive (greyed).
constexpr uint16_t kEntryDispInactive = 0x0020;
// The element-colour kind of a selected note or entry.
constexpr int32_t kEntryDrawSelectedColourKind = 18;
