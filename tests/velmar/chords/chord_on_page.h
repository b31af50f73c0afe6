// The document, surfaces and trackers that chord symbols are drawn into in
// the tests: a chord symbol drawn on its own, and one drawn on a page at its
// staff measure with the trackers that report it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "velmar/chords/chord_surface_document.h"
#include "velmar/options/chord_options.h"
#include "velmar/reports/chord_reports.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/app_globals.h"
#include "support/recorded_drawing.h"
#include "support/resource_text.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_fretboard_draw.h"
#include "velmar/chords/chord_naming.h"
#include "velmar/chords/chord_position.h"
#include "velmar/chords/fret_glyph_library.h"
#include "velmar/chords/measure_chord_drawing.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/options/default_fonts.h"
#include "win32/winbase.h"

namespace chord_symbol_drawing_test {

namespace {

// One font number serves the surface, default font entry 4 and the fretboard font entry, so
// symbols and diagrams are set in the font the surface defines.
constexpr int16_t kSymbolTestFont = 40;

struct DrawnText {
    std::string text;
    float x, y;
    uint16_t effects;
};

// Records are taken in drawing order and kinds other than strings and single characters are
// skipped, so a caller can index the result by what was drawn first.
inline std::vector<DrawnText> TextsOf(const RecordedDrawing& recorded)
{
    std::vector<DrawnText> found;
    for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i) {
        const DLDATA* record = recorded.list.GetRecord(i);
        if (record->type == kDLDrawString) {
            const auto* s = static_cast<const DLDATA_DRAWSTRING*>(record);
            // The string is cut by its stored length, so the result does not depend on a
            // terminating zero.
            found.push_back({std::string(s->text.GetItems(), size_t(s->length)), s->x, s->y, s->fontKey.effects});
        } else if (record->type == kDLDrawChar) {
            const auto* c = static_cast<const DLDATA_DRAWCHAR*>(record);
            found.push_back({std::string(1, char(c->character)), c->x, c->y, c->fontKey.effects});
        }
    }
    return found;
}

// A chord on scale degree `degree` of C major; a bass on `bassDegree` when
// it is not negative, shown at `bassPosition`.
ChordAssign SymbolChord(int32_t degree, int32_t bassDegree = -1, int32_t bassPosition = 1)
{
    // Only the degree bits are replaced and the word's other default bits stay. The degree is not
    // masked, so a value wider than the mask would spill into them.
    ChordAssign chord;
    chord.showPlay = uint16_t((chord.showPlay & ~kChordDegreeMask) | uint16_t(degree));
    if (bassDegree >= 0) {
        // The whole word is assigned before the position is set, so the assignment cannot wipe out
        // what the setter stores.
        chord.altBass = uint16_t(bassDegree | kChordShowRoot);
        chord.SetBassPosition(int16_t(bassPosition));
    }
    return chord;
}

class ChordSymbolDrawing : public ChordSurfaceDocument {
protected:
    ChordSymbolDrawing() : ChordSurfaceDocument(kSymbolTestFont) {}
    void SetUp() override
    {
        ChordSurfaceDocument::SetUp();
        // The old values are read before the overwrite; in the other order the test font itself
        // would be saved and stay behind.
        GetDefaultFontSpec(4, &savedSymbol.fontId, &savedSymbol.size, &savedSymbol.effects);
        SetDefaultFontSpec(4, kSymbolTestFont, 24, 0);
        GlobalGState.flagWord = 0;
    }
    void TearDown() override
    {
        GlobalGState.flagWord = 0;
        // A derived fixture may have made its own member the current list, so the pointer is
        // dropped before that member is destroyed with the fixture.
        SetCurrentTrackerList(nullptr);
        SetDefaultFontSpec(4, savedSymbol.fontId, savedSymbol.size, savedSymbol.effects);
        ChordSurfaceDocument::TearDown();
    }
    // The realised size of the chord symbol font.
    static int32_t SymbolFontSize()
    {
        // Call this only after SetUp has begun output. It leaves kind 4 selected as the draw font.
        SetDrawFontOfKind(4);
        return GlobalGState.GetCurrentContext()->GetRealizedFont()->ascent;
    }
    FONTSPEC savedSymbol{0, 0, 0};
    const KeySpec cMajor{0};
};

}  // namespace

class ChordOnPage : public ChordSymbolDrawing {
protected:
    void SetUp() override
    {
        ChordSymbolDrawing::SetUp();
        IMTRACKER tracker;
        // Staff and measure match the 1, 1 that StoreChord passes to Create, so the stored chord
        // falls on the tracked measure.
        tracker.staff = 1;
        tracker.measure = 1;
        tracker.system = 1;
        tracker.page = 1;
        tracker.topLineY = 300;
        tracker.left = 500;
        trackers.AddTracker(tracker);
        SetCurrentTrackerList(&trackers);
        SetShowFretboards(true);
        SetDefaultFontSpec(kFretboardFontEntry, kSymbolTestFont, 24, 0);
        ASSERT_TRUE(BuildDefaultFretGlyphs());
    }
    void TearDown() override
    {
        SetShowFretboards(false);
        ChordSymbolDrawing::TearDown();
    }
    // A failed ASSERT returns from this helper only; the calling test goes on.
    static void StoreChord(const ChordAssign& chord) { ASSERT_EQ(chord.Create(1, 1), 0); }
    static ChordAssign GlyphChord()
    {
        ChordAssign chord = SymbolChord(0);
        chord.fbData = kChordGlyphFretboard;
        return chord;
    }
    IMTREPORTLIST trackers;
};

}  // namespace chord_symbol_drawing_test
