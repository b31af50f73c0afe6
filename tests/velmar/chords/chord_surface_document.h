// A layout document drawing in the music font of the given number on a
// memory surface: chord symbols and suffixes are drawn and measured with the
// chord options at their defaults and the accidental font entry (5) set to
// that font; both are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "../layout/layout_document.h"
#include "velmar/options/chord_options.h"
#include "support/recorded_drawing.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/gstate.h"
#include "velmar/options/default_fonts.h"

class ChordSurfaceDocument : public LayoutDocument {
protected:
    explicit ChordSurfaceDocument(int16_t font) : musicFont(font) {}

    void SetUp() override
    {
        LayoutDocument::SetUp();
        ResetChordOptions();
        surface = std::make_unique<MusicSurface>(600, 400, musicFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(surface->BeginOutput(0, 390));
        SetDrawFont(FONTSPEC{musicFont, 24, 0});
        GlobalGState.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
        GetDefaultFontSpec(5, &savedAccidental.fontId, &savedAccidental.size, &savedAccidental.effects);
        SetDefaultFontSpec(5, musicFont, 24, 0);
    }
    void TearDown() override
    {
        SetDefaultFontSpec(5, savedAccidental.fontId, savedAccidental.size, savedAccidental.effects);
        surface->EndOutput();
        surface.reset();
        ResetChordOptions();
        LayoutDocument::TearDown();
    }

    int16_t musicFont;
    std::unique_ptr<MusicSurface> surface;
    FONTSPEC savedAccidental{0, 0, 0};
};
