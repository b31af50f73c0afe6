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
#include "velmar/util/velmarfile.h"

constexpr int16_t kMusicFontDocumentFont = 41;

class MusicFontDocument : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        SetCurrentTrackerList(nullptr);
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        for (FONTSPEC& font : DefaultFonts)
            font = FONTSPEC{kMusicFontDocumentFont, 24, 0};
        keptAnnotations = GetFontAnnotations();
        FontAnnotation shipped;
        shipped.SetFile(VELMARFILE("Font Annotations/Cambrel.fan"));
        ASSERT_EQ(shipped.Read(), 0);
        GetFontAnnotations().AddOrReplace(shipped);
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
