// Chord symbols drawn on the page, read back from the recorded display list:
// alignment, the bass under a line, capo fonts, hidden and no-chord chords,
// and the markers and reports of a chord drawn at its staff measure.
#include <gtest/gtest.h>

#include "velmar/chords/chord_on_page.h"

namespace chord_symbol_drawing_test {

TEST_F(ChordSymbolDrawing, UncentredSymbolsStartTwelveLeftAndCentredOnesHalfTheirWidth)
{
    for (int16_t alignment : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(alignment);
        defChordAlignment = alignment;
        const ChordAssign chord = SymbolChord(0);
        // The font is selected by hand because DrawChordPieces is called directly here, outside
        // DrawChordSymbol.
        SetDrawFontOfKind(4);
        int32_t out = 0;
        // Passing false measures without drawing. The pieces start at 1000, so end - 1000 is the
        // width that the centred case needs.
        const int32_t end = DrawChordPieces(chord, kChordLinkStateEqual, cMajor, 244, 1000, &out, false, nullptr);
        // Opened after the measuring, so the list holds the output of DrawChordSymbol alone.
        RecordedDrawing recorded;
        DrawChordSymbol(chord, kChordLinkStateEqual, cMajor, 100, 1000, nullptr);
        const std::vector<DrawnText> texts = TextsOf(recorded);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "C");
        EXPECT_FLOAT_EQ(texts[0].y, 244.0f);  // baseline + lineadd 144
        // Uncentred, the text starts at 1000 - 12 = 988. Centred, half the measured width is taken
        // off, in whole units: a width of 45 moves it by 22.
        EXPECT_FLOAT_EQ(texts[0].x, alignment == 0 ? 988.0f : float(1000 - (end - 1000) / 2));
    }
}

TEST_F(ChordSymbolDrawing, TheWrittenPlacementHoldsTheScalesAndTheOriginBeforeAlignment)
{
    ChordPlacement placement;
    DrawChordSymbol(SymbolChord(0), kChordLinkStateEqual, cMajor, 100, 1000, &placement);
    // The placement is in 64ths of a unit, and x is still 1000 and not the 988 at which the text
    // starts. Code reading it has to apply the alignment itself.
    EXPECT_EQ(placement.x, 1000 * 64);
    EXPECT_EQ(placement.y, 244 * 64);
    EXPECT_FLOAT_EQ(placement.scales.uniform, GlobalGState.GetScale());
}

TEST_F(ChordSymbolDrawing, ABassUnderALineRaisesRootAndSuffixAndHangsBelowTheLine)
{
    const int32_t s = SymbolFontSize();
    const int32_t y = 244;
    RecordedDrawing recorded;
    // The third argument of 2 puts the bass under a line. The slash test passes 1 there.
    DrawChordSymbol(SymbolChord(0, 4, 2), kChordLinkStateEqual, cMajor, 100, 1000, nullptr);
    const std::vector<DrawnText> texts = TextsOf(recorded);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "C");
    EXPECT_EQ(texts[1].text, "G");
    // Larger y is higher up. With a font size of 24 the root goes to 244 + 4 + 12 = 260, the line
    // to 256 and the bass to 260 - 32 = 228.
    const int32_t raised = y + 4 + s / 2;
    EXPECT_FLOAT_EQ(texts[0].y, float(raised));
    EXPECT_FLOAT_EQ(texts[1].y, float(raised - (s + 8)));
    const auto lines = recorded.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0]->y1, float(raised - 4));
    // The line starts at the left edge of the uncentred root, and it has to reach at least past
    // the point where the bass begins.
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
    // Unlike the form with a line, nothing is raised here: root, slash and bass share the baseline
    // of 100 + 144 and differ only in x, which must grow from piece to piece.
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
    // The capo needs both the general setting and the chord's own switch and fret. Without this
    // check a setup mistake would show up only as a wrong root further down.
    ASSERT_TRUE(chord.IsCapoApplied());
    // The default fonts 4 and 5 are read before the drawing, to be compared with the same defaults
    // afterwards.
    FONTSPEC symbolBefore{}, accidentalBefore{};
    symbolBefore.SetFromDefault(4);
    accidentalBefore.SetFromDefault(5);
    RecordedDrawing recorded;
    DrawChordSymbol(chord, kChordLinkStateEqual, cMajor, 100, 1000, nullptr);
    const std::vector<DrawnText> texts = TextsOf(recorded);
    ASSERT_FALSE(texts.empty());
    // Only the letter is in this text; the flat is not part of it.
    EXPECT_EQ(texts[0].text, "B");  // fingered two semitones lower: B flat
    EXPECT_EQ(texts[0].effects & 0x0002, 0x0002);
    FONTSPEC symbolAfter{}, accidentalAfter{};
    symbolAfter.SetFromDefault(4);
    accidentalAfter.SetFromDefault(5);
    // The slant must be gone from the defaults after the call, otherwise each later chord without
    // a capo would be drawn in italics as well.
    EXPECT_EQ(symbolAfter.effects, symbolBefore.effects);
    EXPECT_EQ(accidentalAfter.effects, accidentalBefore.effects);
}

TEST_F(ChordSymbolDrawing, HiddenChordsAreDrawnOnlyWhileHiddenItemsShow)
{
    ChordAssign chord = SymbolChord(0, 4, 1);
    chord.capoData |= kChordHidden;
    {
        // The block ends the first recording before the second one starts, so the two counts
        // cannot mix.
        RecordedDrawing recorded;
        DrawChordSymbol(chord, kChordLinkStateEqual, cMajor, 100, 1000, nullptr);
        EXPECT_TRUE(TextsOf(recorded).empty());
    }
    GlobalGState.flagWord = kGStateShowHidden;
    RecordedDrawing recorded;
    DrawChordSymbol(chord, kChordLinkStateEqual, cMajor, 100, 1000, nullptr);
    // Root, slash and bass all come back, so the hidden bit covers the whole symbol and not only
    // its root.
    EXPECT_EQ(TextsOf(recorded).size(), 3u);
}


TEST_F(ChordOnPage, AChordIsDrawnInsideItsMarkersAndFilesAReportForEachPiece)
{
    StoreChord(GlyphChord());
    RecordedDrawing recorded;
    // The arguments are staff 1, measure 1 and incidence 0. The chord is read from the document,
    // which is why it is stored first.
    DrawChordAssignment(1, 1, 0);
    EXPECT_EQ(recorded.CountOf(kObjectMarkerChord), 1);
    EXPECT_EQ(recorded.CountOf(kObjectMarkerFretboard), 1);
    const std::vector<Chord_Object> chords = trackers.GetChordReports(0);
    // Stops the test before chords[0] is read from an empty list.
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_EQ(chords[0].assignmentInci, 0);
    EXPECT_EQ(chords[0].staff, 1);
    EXPECT_FALSE(chords[0].HasEmptyBounds());
    EXPECT_NE(chords[0].displayObjectId, 0u);
    EXPECT_EQ(chords[0].beatWords[1], 144);
    const std::vector<Fretboard_Object> fretboards = trackers.GetFretboardReports(0);
    ASSERT_EQ(fretboards.size(), 1u);
    EXPECT_FALSE(fretboards[0].HasEmptyBounds());
    // The symbol's origin: the position's page x with the chord's offset.
    const IMTRACKER* tracker = trackers.GetTracker(0);
    // The position is in page units and the placement in 64ths, so the factor is applied after the
    // offset of 12 is added.
    EXPECT_EQ(chords[0].placement.x, (GetChordPositionX(0, *tracker) + 12) * 64);
}

TEST_F(ChordOnPage, WithoutATrackerNothingIsDrawn)
{
    StoreChord(GlyphChord());
    // The chord is stored as usual, so the empty list below is due to the lack of trackers and not
    // to a lack of chords.
    SetCurrentTrackerList(nullptr);
    RecordedDrawing recorded;
    DrawChordAssignment(1, 1, 0);
    EXPECT_EQ(recorded.Count(), 0);
}

TEST_F(ChordOnPage, AStaffHidingSymbolsStillShowsTheFretboard)
{
    StaffSpec staff(int16_t(1));
    staff.record.flagsB |= 0x0002;
    // The drawing looks the staff up by its number, so the changed flag has no effect until the
    // record is saved.
    ASSERT_TRUE(staff.record.Save(1));
    StoreChord(GlyphChord());
    RecordedDrawing recorded;
    DrawChordAssignment(1, 1, 0);
    EXPECT_EQ(recorded.CountOf(kObjectMarkerChord), 0);
    EXPECT_EQ(recorded.CountOf(kObjectMarkerFretboard), 1);
    // A symbol that is not drawn files no report either, so nothing on the page refers to a chord
    // that cannot be seen.
    EXPECT_TRUE(trackers.GetChordReports(0).empty());
}

TEST_F(ChordOnPage, FretboardsNeedTheOptionAndTheirShowBitOrHiddenItemsShown)
{
    // The option is required in any case. Beyond that either the chord's show bit or the showing
    // of hidden items is enough, as the last row shows with the bit clear.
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
        // The three settings become digits in the failure message: 101 means option on, show bit
        // off, hidden items shown.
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
    // The text for a chord marked as no-chord is a string resource, so the library must be loaded
    // before ResText and before the drawing.
    ResourceLibraryHandle = LoadLibraryA("VISTELRES.DLL");
    ASSERT_NE(ResourceLibraryHandle, nullptr);
    const std::string noChord = ResText(kNoChordStringId);
    ASSERT_FALSE(noChord.empty());
    // The chord is given a bass and a fretboard on purpose: the single text and the missing
    // fretboard below show that the no-chord bit overrides both.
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
    // Drawing for spacing follows the same rule. If it drew root and bass instead, the chord would
    // be spaced for text that never appears.
    DrawChordForSpacing(chord, 1, 1, 1000);
    EXPECT_EQ(TextsOf(spaced).size(), 1u);
    FreeLibrary(ResourceLibraryHandle);
    // Cleared along with the release, so that nothing later reads strings through a handle that is
    // no longer valid.
    ResourceLibraryHandle = nullptr;
}

}  // namespace chord_symbol_drawing_test

namespace chord_symbol_drawing_test {

TEST_F(ChordSymbolDrawing, PiecesTakeTheChordColourOrThePartColourWhenAPartChangedThem)
{
    SetPostScriptColorMode(true, true);
    // The two entries get clearly different colours, so picking the wrong one cannot go unnoticed.
    SetElementColorTableEntry(kElementColorChord, RGB(0, 0, 200));
    SetElementColorTableEntry(kElementColorPartDiffers, RGB(200, 0, 0));
    struct Case {
        int32_t linkState;
        int32_t kind;
    } const cases[] = {{kChordLinkStateEqual, kElementColorChord}, {1, kElementColorPartDiffers},
                       {3, kElementColorPartDiffers}};
    // Link states 1 and 3 both lead to the part colour; only the equal state keeps the colour of
    // chords.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linkState);
        RecordedDrawing recorded;
        DrawChordSymbol(SymbolChord(0), c.linkState, cMajor, 100, 1000, nullptr);
        const int32_t at = recorded.IndexOf(kDLColor);
        // The index is negative when no colour record exists, and it must not reach GetRecord in
        // that case.
        ASSERT_GE(at, 0);
        COLORREF expected = 0;
        // The expected value comes from GetElementColor and not from the RGB numbers above, so
        // whatever that call does to a table entry applies to both sides.
        GetElementColor(&expected, c.kind, false, 0);
        EXPECT_EQ(static_cast<const DLDATA_COLOR*>(recorded.list.GetRecord(at))->color, expected);
    }
    SetPostScriptColorMode(false, true);
    ResetElementColors();
}

}  // namespace chord_symbol_drawing_test



namespace chord_symbol_drawing_test {

// A system of two staves in which only staff 2 has a tracker.
class ChordsOfAMeasure : public ChordOnPage {
protected:
    // The base SetUp has to come first, because tracker 0 is copied below. The appended record
    // makes measure 1 the only one this fixture gives a spec.
    void SetUp() override
    {
        ChordOnPage::SetUp();
        MeasSpecData record;
        record.beats = 4;
        record.divBeat = 1024;
        record.measpace = 600;
        GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        // A copy of tracker 0 with only the staff changed. It is added at index 1, which is where
        // the reports for staff 2 are looked up later.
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
        // The draw flags are global and one test clears a bit in them, so they are reset after
        // each test here.
        SetDrawFlags(kDefaultDrawFlags);
        ChordOnPage::TearDown();
    }
    StaffSystemInfo system;
};

TEST_F(ChordsOfAMeasure, EveryChordOfEveryStaffIsDrawnWhileTheChordDrawFlagIsSet)
{
    // Create returns the incidence, counted separately for each staff and measure: the second
    // chord on staff 1 gets 1, while the first on staff 2 starts at 0 again.
    ASSERT_EQ(GlyphChord().Create(1, 1), 0);
    ASSERT_EQ(GlyphChord().Create(1, 1), 1);
    ASSERT_EQ(GlyphChord().Create(2, 1), 0);
    {
        RecordedDrawing recorded;
        DrawMeasureChords(system, 1);
        EXPECT_EQ(recorded.CountOf(kObjectMarkerChord), 3);
        EXPECT_EQ(recorded.CountOf(kObjectMarkerFretboard), 3);
    }
    // The reports go to the tracker of the chord's own staff, so the three chords split into two
    // and one.
    EXPECT_EQ(trackers.GetChordReports(0).size(), 2u);
    EXPECT_EQ(trackers.GetChordReports(1).size(), 1u);
    // Only the lowest bit is cleared. The chords and trackers are unchanged, so the empty list
    // that follows is due to the flag.
    SetDrawFlags(uint16_t(kDefaultDrawFlags & ~0x0001));
    RecordedDrawing recorded;
    DrawMeasureChords(system, 1);
    EXPECT_EQ(recorded.Count(), 0);
}

TEST_F(ChordsOfAMeasure, AMeasureWithoutItsSpecDrawsNothing)
{
    // The chord does exist in measure 5, so drawing nothing is due to the missing measure spec and
    // not to an empty measure.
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
    // The chord's hidden bit has no influence on the fretboard's colour: the first row has it set
    // and still expects the ordinary one. Only the fretboard's own show bit decides.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chordHidden * 10 + c.showBit);
        ChordAssign chord = GlyphChord();
        if (c.chordHidden)
            chord.capoData |= kChordHidden;
        if (!c.showBit)
            chord.showPlay &= uint16_t(~kChordShowFretboard);
        // Each case starts from the same draw colour, whatever the case before it left behind.
        SetDrawColor(RGB(1, 2, 3));
        RecordedDrawing recorded;
        DrawChordFretboard(chord, 100, 1000, true, cMajor, nullptr, false);
        // The glyph is drawn even with the show bit clear. This call does not decide on
        // visibility; that happens in DrawChordFretboardWithReport, which skips such a fretboard
        // unless hidden items are shown.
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
