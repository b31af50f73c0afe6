// Chord symbols drawn on the page, read back from the recorded display list:
// alignment, the bass under a line, capo fonts, hidden and no-chord chords,
// and the markers and reports of a chord drawn at its staff measure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chord_surface_document.h"
#include "stv/options/chord_options.h"
#include "stv/reports/chord_reports.h"
#include "stv/reports/staff_system_info.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "stv/reports/staff_tracker.h"
#include "stv/shell/app_globals.h"
#include "support/recorded_drawing.h"
#include "support/resource_text.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_fretboard_draw.h"
#include "velmar/chords/chord_naming.h"
#include "velmar/chords/chord_position.h"
#include "velmar/chords/fret_glyph_library.h"
#include "velmar/chords/measure_chord_drawing.h"
#include "velmar/entrydraw/key_spec.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/util/default_fonts.h"
#include "win32/winbase.h"

namespace chord_symbol_drawing_test {

namespace {

constexpr int16_t kSymbolTestFont = 40;

struct DrawnText {
    std::string text;
    float x, y;
    uint16_t effects;
};

std::vector<DrawnText> TextsOf(const RecordedDrawing& recorded)
{
    std::vector<DrawnText> found;
    for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i) {
        const DLDATA* record = recorded.list.GetRecord(i);
        if (record->type == kDLDrawString) {
            const auto* s = static_cast<const DLDATA_DRAWSTRING*>(record);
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
    ChordAssign chord;
    chord.showPlay = uint16_t((chord.showPlay & ~kChordDegreeMask) | uint16_t(degree));
    if (bassDegree >= 0) {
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
        GetDefaultFontSpec(4, &savedSymbol.fontId, &savedSymbol.size, &savedSymbol.effects);
        SetDefaultFontSpec(4, kSymbolTestFont, 24, 0);
        GlobalGState.flagWord = 0;
    }
    void TearDown() override
    {
        GlobalGState.flagWord = 0;
        SetCurrentTrackerList(nullptr);
        SetDefaultFontSpec(4, savedSymbol.fontId, savedSymbol.size, savedSymbol.effects);
        ChordSurfaceDocument::TearDown();
    }
    // The realised size of the chord symbol font.
    static int32_t SymbolFontSize()
    {
        SetDrawFontOfKind(4);
        return GlobalGState.GetCurrentContext()->GetRealizedFont()->ascent;
    }
    FONTSPEC savedSymbol{0, 0, 0};
    const KeySpec cMajor{0};
};

}  // namespace

TEST_F(ChordSymbolDrawing, UncentredSymbolsStartTwelveLeftAndCentredOnesHalfTheirWidth)
{
    for (int16_t alignment : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(alignment);
        defChordAlignment = alignment;
        const ChordAssign chord = SymbolChord(0);
        SetDrawFontOfKind(4);
        int32_t out = 0;
        const int32_t end = DrawChordPieces(chord, kChordLinkStateEqual, cMajor, 244, 1000, &out, false, nullptr);
        RecordedDrawing recorded;
        DrawChordSymbol(chord, kChordLinkStateEqual, cMajor, 100, 1000, nullptr);
        const std::vector<DrawnText> texts = TextsOf(recorded);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "C");
        EXPECT_FLOAT_EQ(texts[0].y, 244.0f);  // baseline + lineadd 144
        EXPECT_FLOAT_EQ(texts[0].x, alignment == 0 ? 988.0f : float(1000 - (end - 1000) / 2));
    }
}

TEST_F(ChordSymbolDrawing, TheWrittenPlacementHoldsTheScalesAndTheOriginBeforeAlignment)
{
    ChordPlacement placement;
    DrawChordSymbol(SymbolChord(0), kChordLinkStateEqual, cMajor, 100, 1000, &placement);
    EXPECT_EQ(placement.x, 1000 * 64);
    EXPECT_EQ(placement.y, 244 * 64);
    EXPECT_FLOAT_EQ(placement.scales.uniform, GlobalGState.GetScale());
}

TEST_F(ChordSymbolDrawing, ABassUnderALineRaisesRootAndSuffixAndHangsBelowTheLine)
{
    const int32_t s = SymbolFontSize();
    const int32_t y = 244;
    RecordedDrawing recorded;
    DrawChordSymbol(SymbolChord(0, 4, 2), kChordLinkStateEqual, cMajor, 100, 1000, nullptr);
    const std::vector<DrawnText> texts = TextsOf(recorded);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "C");
    EXPECT_EQ(texts[1].text, "G");
    const int32_t raised = y + 4 + s / 2;
    EXPECT_FLOAT_EQ(texts[0].y, float(raised));
    EXPECT_FLOAT_EQ(texts[1].y, float(raised - (s + 8)));
    const auto lines = recorded.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0]->y1, float(raised - 4));
    EXPECT_FLOAT_EQ(lines[0]->x1, 988.0f);
    EXPECT_GT(lines[0]->x2, texts[1].x);
}

TEST_F(ChordSymbolDrawing, ABassAfterASlashFollowsOnTheBaseline)
{
    RecordedDrawing recorded;
    DrawChordSymbol(SymbolChord(0, 4, 1), kChordLinkStateEqual, cMajor, 100, 1000, nullptr);
    const std::vector<DrawnText> texts = TextsOf(recorded);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].text, "/");
    EXPECT_EQ(texts[2].text, "G");
    for (const DrawnText& t : texts)
        EXPECT_FLOAT_EQ(t.y, 244.0f);
    EXPECT_LT(texts[0].x, texts[1].x);
    EXPECT_LT(texts[1].x, texts[2].x);
}

TEST_F(ChordSymbolDrawing, ACapoItalicisesTheChordFontsOnlyWhileTheChordIsDrawn)
{
    SetUseCapo(true, false);
    ChordAssign chord = SymbolChord(0);
    chord.SetCapoOn(true);
    chord.SetCapoFret(2);
    ASSERT_TRUE(chord.IsCapoApplied());
    FONTSPEC symbolBefore{}, accidentalBefore{};
    symbolBefore.SetFromDefault(4);
    accidentalBefore.SetFromDefault(5);
    RecordedDrawing recorded;
    DrawChordSymbol(chord, kChordLinkStateEqual, cMajor, 100, 1000, nullptr);
    const std::vector<DrawnText> texts = TextsOf(recorded);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, "B");  // fingered two semitones lower: B flat
    EXPECT_EQ(texts[0].effects & 0x0002, 0x0002);
    FONTSPEC symbolAfter{}, accidentalAfter{};
    symbolAfter.SetFromDefault(4);
    accidentalAfter.SetFromDefault(5);
    EXPECT_EQ(symbolAfter.effects, symbolBefore.effects);
    EXPECT_EQ(accidentalAfter.effects, accidentalBefore.effects);
}

TEST_F(ChordSymbolDrawing, HiddenChordsAreDrawnOnlyWhileHiddenItemsShow)
{
    ChordAssign chord = SymbolChord(0, 4, 1);
    chord.capoData |= kChordHidden;
    {
        RecordedDrawing recorded;
        DrawChordSymbol(chord, kChordLinkStateEqual, cMajor, 100, 1000, nullptr);
        EXPECT_TRUE(TextsOf(recorded).empty());
    }
    GlobalGState.flagWord = kGStateShowHidden;
    RecordedDrawing recorded;
    DrawChordSymbol(chord, kChordLinkStateEqual, cMajor, 100, 1000, nullptr);
    EXPECT_EQ(TextsOf(recorded).size(), 3u);
}

class ChordOnPage : public ChordSymbolDrawing {
protected:
    void SetUp() override
    {
        ChordSymbolDrawing::SetUp();
        IMTRACKER tracker;
        tracker.staff = 1;
        tracker.measure = 1;
        tracker.system = 1;
        tracker.page = 1;
        tracker.topY = 300 * 64;
        tracker.measureX = 500;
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
    static void StoreChord(const ChordAssign& chord) { ASSERT_EQ(chord.Create(1, 1), 0); }
    static ChordAssign GlyphChord()
    {
        ChordAssign chord = SymbolChord(0);
        chord.fbData = kChordGlyphFretboard;
        return chord;
    }
    IMTREPORTLIST trackers;
};

TEST_F(ChordOnPage, AChordIsDrawnInsideItsMarkersAndFilesAReportForEachPiece)
{
    StoreChord(GlyphChord());
    RecordedDrawing recorded;
    DrawChordAssignment(1, 1, 0);
    EXPECT_EQ(recorded.CountOf(kObjectMarkerChord), 1);
    EXPECT_EQ(recorded.CountOf(kObjectMarkerFretboard), 1);
    const std::vector<Chord_Object> chords = trackers.GetChordReports(0);
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_EQ(chords[0].chordIndex, 0);
    EXPECT_EQ(chords[0].staff, 1);
    EXPECT_FALSE(chords[0].HasEmptyBounds());
    EXPECT_GE(chords[0].displayListRef, 0);
    EXPECT_EQ(chords[0].lineadd, 144);
    const std::vector<Fretboard_Object> fretboards = trackers.GetFretboardReports(0);
    ASSERT_EQ(fretboards.size(), 1u);
    EXPECT_FALSE(fretboards[0].HasEmptyBounds());
    // The symbol's origin: the position's page x with the chord's offset.
    const IMTRACKER* tracker = trackers.GetTracker(0);
    EXPECT_EQ(chords[0].placement.x, (GetChordPositionX(0, *tracker) + 12) * 64);
}

TEST_F(ChordOnPage, WithoutATrackerNothingIsDrawn)
{
    StoreChord(GlyphChord());
    SetCurrentTrackerList(nullptr);
    RecordedDrawing recorded;
    DrawChordAssignment(1, 1, 0);
    EXPECT_EQ(recorded.Count(), 0);
}

TEST_F(ChordOnPage, AStaffHidingSymbolsStillShowsTheFretboard)
{
    StaffSpec staff(int16_t(1));
    staff.record.flagsB |= 0x0002;
    ASSERT_TRUE(staff.record.Save(1));
    StoreChord(GlyphChord());
    RecordedDrawing recorded;
    DrawChordAssignment(1, 1, 0);
    EXPECT_EQ(recorded.CountOf(kObjectMarkerChord), 0);
    EXPECT_EQ(recorded.CountOf(kObjectMarkerFretboard), 1);
    EXPECT_TRUE(trackers.GetChordReports(0).empty());
}

TEST_F(ChordOnPage, FretboardsNeedTheOptionAndTheirShowBitOrHiddenItemsShown)
{
    struct Case {
        bool option;
        bool showBit;
        bool showHidden;
        int32_t drawn;
    } const cases[] = {
        {true, true, false, 1},
        {false, true, false, 0},
        {true, false, false, 0},
        {true, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option * 100 + c.showBit * 10 + c.showHidden);
        SetShowFretboards(c.option);
        GlobalGState.flagWord = c.showHidden ? kGStateShowHidden : 0;
        ChordAssign chord = GlyphChord();
        if (!c.showBit)
            chord.showPlay &= uint16_t(~kChordShowFretboard);
        RecordedDrawing recorded;
        DrawChordFretboardWithReport(chord, 1000, 0, 0, *trackers.GetTracker(0), nullptr, cMajor, nullptr);
        EXPECT_EQ(recorded.CountOf(kObjectMarkerFretboard), c.drawn);
    }
}

TEST_F(ChordOnPage, ANoChordChordDrawsItsTextAndNeverAFretboard)
{
    ResourceLibraryHandle = LoadLibraryA("VISTELRES.DLL");
    ASSERT_NE(ResourceLibraryHandle, nullptr);
    const std::string noChord = ResText(kNoChordStringId);
    ASSERT_FALSE(noChord.empty());
    ChordAssign chord = SymbolChord(0, 4, 1);
    chord.fbData = kChordGlyphFretboard;
    chord.capoData |= kChordNoChord;
    StoreChord(chord);
    {
        RecordedDrawing recorded;
        DrawChordAssignment(1, 1, 0);
        const std::vector<DrawnText> texts = TextsOf(recorded);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, noChord);
        EXPECT_EQ(recorded.CountOf(kObjectMarkerFretboard), 0);
        EXPECT_TRUE(trackers.GetFretboardReports(0).empty());
    }
    RecordedDrawing spaced;
    DrawChordForSpacing(chord, 1, 1, 1000);
    EXPECT_EQ(TextsOf(spaced).size(), 1u);
    FreeLibrary(ResourceLibraryHandle);
    ResourceLibraryHandle = nullptr;
}

}  // namespace chord_symbol_drawing_test

namespace chord_symbol_drawing_test {

TEST_F(ChordSymbolDrawing, PiecesTakeTheChordColourOrThePartColourWhenAPartChangedThem)
{
    SetPostScriptColorMode(true, true);
    SetElementColorTableEntry(kElementColorChord, RGB(0, 0, 200));
    SetElementColorTableEntry(kElementColorPartDiffers, RGB(200, 0, 0));
    struct Case {
        int32_t linkState;
        int32_t kind;
    } const cases[] = {{kChordLinkStateEqual, kElementColorChord}, {1, kElementColorPartDiffers},
                       {3, kElementColorPartDiffers}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linkState);
        RecordedDrawing recorded;
        DrawChordSymbol(SymbolChord(0), c.linkState, cMajor, 100, 1000, nullptr);
        const int32_t at = recorded.IndexOf(kDLColor);
        ASSERT_GE(at, 0);
        COLORREF expected = 0;
        GetElementColor(&expected, c.kind, false, 0);
        EXPECT_EQ(static_cast<const DLDATA_COLOR*>(recorded.list.GetRecord(at))->color, expected);
    }
    SetPostScriptColorMode(false, true);
    ResetElementColors();
}

}  // namespace chord_symbol_drawing_test

namespace chord_symbol_drawing_test {

TEST_F(ChordOnPage, TheAttachmentLineRunsFromADrawnChordToItsBeatOffTheDisplayList)
{
    StoreChord(GlyphChord());
    DrawChordAssignment(1, 1, 0);
    const std::vector<Chord_Object> chords = trackers.GetChordReports(0);
    ASSERT_EQ(chords.size(), 1u);
    STVLIST<ERECT> rects;
    RecordedDrawing recorded;
    DrawChordAttachmentLineAt(1, 1, 0, &rects, true);
    // Drawn straight onto the screen: nothing reaches a recording list.
    EXPECT_EQ(recorded.Count(), 0);
    ASSERT_EQ(rects.GetCount(), 1);
    // A chord without a report has no line.
    DrawChordAttachmentLineAt(1, 1, 5, &rects, true);
    EXPECT_EQ(rects.GetCount(), 1);
    DrawChordAttachmentLineAt(2, 1, 0, &rects, true);
    EXPECT_EQ(rects.GetCount(), 1);
}

}  // namespace chord_symbol_drawing_test


namespace chord_symbol_drawing_test {

// A system of two staves in which only staff 2 has a tracker.
class ChordsOfAMeasure : public ChordOnPage {
protected:
    void SetUp() override
    {
        ChordOnPage::SetUp();
        MeasSpecData record;
        record.beats = 4;
        record.divBeat = 1024;
        record.measpace = 600;
        GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        IMTRACKER second = *trackers.GetTracker(0);
        second.staff = 2;
        trackers.AddTracker(second);
        INSTUSED slot;
        slot.inst = 1;
        system.staffList.Add(slot);
        slot.inst = 2;
        system.staffList.Add(slot);
        system.system = 1;
        ASSERT_EQ(system.staffList.CountSlots(), 2);
    }
    void TearDown() override
    {
        SetDrawFlags(kDefaultDrawFlags);
        ChordOnPage::TearDown();
    }
    StaffSystemInfo system;
};

TEST_F(ChordsOfAMeasure, EveryChordOfEveryStaffIsDrawnWhileTheChordDrawFlagIsSet)
{
    ASSERT_EQ(GlyphChord().Create(1, 1), 0);
    ASSERT_EQ(GlyphChord().Create(1, 1), 1);
    ASSERT_EQ(GlyphChord().Create(2, 1), 0);
    {
        RecordedDrawing recorded;
        DrawMeasureChords(system, 1);
        EXPECT_EQ(recorded.CountOf(kObjectMarkerChord), 3);
        EXPECT_EQ(recorded.CountOf(kObjectMarkerFretboard), 3);
    }
    EXPECT_EQ(trackers.GetChordReports(0).size(), 2u);
    EXPECT_EQ(trackers.GetChordReports(1).size(), 1u);
    SetDrawFlags(uint16_t(kDefaultDrawFlags & ~0x0001));
    RecordedDrawing recorded;
    DrawMeasureChords(system, 1);
    EXPECT_EQ(recorded.Count(), 0);
}

TEST_F(ChordsOfAMeasure, AMeasureWithoutItsSpecDrawsNothing)
{
    ASSERT_EQ(GlyphChord().Create(1, 5), 0);
    RecordedDrawing recorded;
    DrawMeasureChords(system, 5);
    EXPECT_EQ(recorded.Count(), 0);
}

}  // namespace chord_symbol_drawing_test

namespace chord_symbol_drawing_test {

TEST_F(ChordOnPage, AFretboardTakesTheHiddenColourOnlyWhenItsShowBitIsClear)
{
    SetPostScriptColorMode(true, true);
    SetElementColorTableEntry(kElementColorChord, RGB(0, 0, 200));
    struct Case {
        bool chordHidden;
        bool showBit;
        bool hiddenColour;
    } const cases[] = {{true, true, false}, {false, false, true}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chordHidden * 10 + c.showBit);
        ChordAssign chord = GlyphChord();
        if (c.chordHidden)
            chord.capoData |= kChordHidden;
        if (!c.showBit)
            chord.showPlay &= uint16_t(~kChordShowFretboard);
        SetDrawColor(RGB(1, 2, 3));
        RecordedDrawing recorded;
        DrawChordFretboard(chord, 100, 1000, true, cMajor, nullptr, false);
        EXPECT_EQ(recorded.Chars().size(), 1u);
        const int32_t at = recorded.IndexOf(kDLColor);
        ASSERT_GE(at, 0);
        COLORREF expected = 0;
        GetElementColor(&expected, kElementColorChord, c.hiddenColour, 0);
        EXPECT_EQ(static_cast<const DLDATA_COLOR*>(recorded.list.GetRecord(at))->color, expected);
    }
    SetPostScriptColorMode(false, true);
    ResetElementColors();
}

}  // namespace chord_symbol_drawing_test
