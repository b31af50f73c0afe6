// A layout document drawn in the music font "Cambrel": every default font
// entry is font kMusicFontDocumentFont, and the font's shipped annotation is
// read as the program reads it at start-up, so that notes, rests, clefs and
// signatures are measured by their ink. The fonts, the annotations and the
// tracker list are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "../layout/layout_document.h"
#include "velmar/options/default_font_table.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/graphics/font_annotation.h"
#include "support/score_building.h"

constexpr int16_t kMusicFontDocumentFont = 41;

class MusicFontDocument : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        SetCurrentTrackerList(nullptr);
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        UseMusicFontForEveryDefaultFont(kMusicFontDocumentFont);
        keptAnnotations = GetFontAnnotations();
        ASSERT_TRUE(AddFontAnnotationFile("Font Annotations/Cambrel.fan"));
    }
    void TearDown() override
    {
        GetFontAnnotations().Assign(keptAnnotations);
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
        SetCurrentTrackerList(nullptr);
        LayoutDocument::TearDown();
    }

private:
    FONTSPEC savedFonts[kDefaultFontCount]{};
    FontAnnotationList keptAnnotations;
};
