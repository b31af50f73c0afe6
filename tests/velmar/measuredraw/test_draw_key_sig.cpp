// Key signatures drawn and measured: which naturals cancel the outgoing key,
// the accidentals that follow, the spaces around them, and the system pass
// that gives them room.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "../layout/layout_document.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/key_signature_options.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "support/recorded_drawing.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/draw_key_sig.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/key_glyphs.h"

namespace draw_key_sig_test {

namespace {

// Key signatures are drawn into a glyph sink that stands in for the graphics context and makes
// each glyph 10 wide, so that positions can be worked out by hand. The fixture installs the sink,
// and its Draw helper calls DrawKeySig with a new and an outgoing key and leaves the glyphs in the
// catcher. Markers still go to the display list, which is recorded separately where a test needs
// it. The last test goes through PageDrawer instead, with keys stored in the document's measures.
constexpr int16_t kMusicFont = 40;
constexpr int32_t kGlyphWidth = 10;

struct Glyph {
    uint8_t character;
    int32_t x;
    int32_t y;
};

// Takes the glyphs instead of the context: each is kGlyphWidth wide.
class GlyphCatcher final : public KeyGlyphSink {
public:
    FONTSPEC GetFont() override { return font; }
    void SetFont(const FONTSPEC& f) override { font = f; }
    int32_t DrawChar(uint8_t character, int32_t x, int32_t y, bool measureOnly) override
    {
        // Measuring keeps no glyph but still advances x by the same width, as the two passes must
        // end at the same place.
        if (!measureOnly)
            glyphs.push_back(Glyph{character, x, y});
        return x + kGlyphWidth;
    }
    FONTSPEC font{0, 0, 0};
    std::vector<Glyph> glyphs;
};

// A key of n flats is the negative count kept in the low byte, with the high byte zero: Flats(5)
// is -5, or 0xFB, so 251. Sharps are passed as the plain count.
uint16_t Flats(int n)
{
    return uint16_t(uint8_t(int8_t(-n)));
}

class KeySigDrawing : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        ResetKeySignatureOptions();
        surface = std::make_unique<MusicSurface>(600, 400, kMusicFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(surface->BeginOutput(0, 390));
        GlobalGState.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
        savedMusicFont = DefaultFonts[1];
        DefaultFonts[1] = FONTSPEC{kMusicFont, 24, 0};
        // The previous sink is kept and put back first thing in TearDown. The catcher is a member
        // of the fixture, so a sink still pointing at it would dangle once the test is over.
        previousSink = SetKeyGlyphSink(&catcher);
    }
    void TearDown() override
    {
        SetKeyGlyphSink(previousSink);
        DefaultFonts[1] = savedMusicFont;
        surface->EndOutput();
        surface.reset();
        ResetKeySignatureOptions();
        LayoutDocument::TearDown();
    }
    // The key drawn at x 100 on a treble staff whose top line is at 200.
    int32_t Draw(uint16_t newKey, uint16_t oldKey, bool systemStart = false, bool measureOnly = false,
                 bool* drawn = nullptr)
    {
        // Each call starts with an empty list, so a test that compares two drawings has to copy
        // the first one's glyphs.
        catcher.glyphs.clear();
        const KeySpec key{newKey};
        return DrawKeySig(key, 0, oldKey, 1, 2, false, 100, 200, measureOnly, systemStart, 100, drawn, 24, -1,
                          nullptr);
    }
    // Each accidental's glyph and the spacing after it.
    static int32_t Advance() { return kGlyphWidth + AccidentalGlyphSpacing; }
    std::vector<Glyph> Naturals() const
    {
        std::vector<Glyph> found;
        for (const Glyph& g : catcher.glyphs)
            if (g.character == uint8_t(symKeysigNatural))
                found.push_back(g);
        return found;
    }
    int32_t Count(uint16_t character) const
    {
        int32_t n = 0;
        // The symbol is narrowed to a byte to match the characters as the sink receives them.
        for (const Glyph& g : catcher.glyphs)
            n += g.character == uint8_t(character) ? 1 : 0;
        return n;
    }

    std::unique_ptr<MusicSurface> surface;
    GlyphCatcher catcher;
    KeyGlyphSink* previousSink = nullptr;
    FONTSPEC savedMusicFont{};
};

}  // namespace

TEST_F(KeySigDrawing, FromFiveFlatsToTwoTheNaturalsCancelTheThirdToFifthFlats)
{
    Draw(Flats(5), 0);
    ASSERT_EQ(catcher.glyphs.size(), 5u);
    // A copy, since the next Draw clears the catcher. The old key is C major, so these five glyphs
    // are all flats, in the order they are drawn.
    const std::vector<Glyph> fiveFlats = catcher.glyphs;

    const int32_t x = Draw(Flats(2), Flats(5));
    const std::vector<Glyph> naturals = Naturals();
    ASSERT_EQ(naturals.size(), 3u);
    // The two flats that remain are the first two, so the naturals must stand at the heights of
    // the flats with index 2, 3 and 4.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(naturals[i].y, fiveFlats[i + 2].y) << i;  // A, D, G
    EXPECT_EQ(Count(symKeysigFlat), 2);
    // 24 before, three naturals, two flats, 12 after.
    EXPECT_EQ(naturals[0].x, 124);
    // Five glyphs in all, three naturals and two flats, each with the spacing after it, between
    // the space before and the space after.
    EXPECT_EQ(x, 100 + 24 + 5 * Advance() + 12);
}

TEST_F(KeySigDrawing, TheNaturalsThatShowDependOnTheChangeAndTheOptions)
{
    struct Case {
        uint16_t newKey;
        uint16_t oldKey;
        bool systemStart;
        bool cancelOutgoing;
        int32_t naturals;
        int32_t accidentals;
    };
    // The second and fifth rows both have cancelling switched off. Going to C major still draws
    // three naturals, as nothing else would show the change, while going from three sharps to one
    // draws only the sharp.
    const Case cases[] = {
        {Flats(2), 2, false, true, 2, 2},         // signs differ: both sharps cancelled
        {0, 3, false, false, 3, 0},               // to C major mid-system: naturals regardless
        {0, Flats(4), false, true, 4, 0},
        {1, 3, false, true, 2, 1},                // three sharps to one: C and G cancelled
        {1, 3, false, false, 0, 1},
        {2, Flats(3), true, true, 0, 2},          // no cancelling at a system start
        {0, 0, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        GetKeySigDrawOptions().keyCancelOutgoing = c.cancelOutgoing;
        Draw(c.newKey, c.oldKey, c.systemStart);
        EXPECT_EQ(int32_t(Naturals().size()), c.naturals) << c.newKey << " from " << c.oldKey;
        // Whatever is not a natural counts as an accidental of the new key, whether flat or sharp.
        EXPECT_EQ(int32_t(catcher.glyphs.size()) - c.naturals, c.accidentals) << c.newKey << " from " << c.oldKey;
    }
}

TEST_F(KeySigDrawing, CMajorAfterCMajorAtASystemStartDrawsNothingAndKeepsX)
{
    // Starts out true, so that the call itself has to clear it.
    bool drawn = true;
    RecordedDrawing recorded;
    EXPECT_EQ(Draw(0, 0, true, false, &drawn), 100);
    EXPECT_FALSE(drawn);
    // The glyphs go to the catcher, so this checks that not even a marker was recorded.
    EXPECT_EQ(recorded.Count(), 0);
}

TEST_F(KeySigDrawing, MeasuringGivesTheSameXAndRecordsNothing)
{
    RecordedDrawing recorded;
    bool drawn = false;
    const int32_t measured = Draw(Flats(2), 3, false, true, &drawn);
    // The flag tells that the signature takes room, and is set even though nothing is drawn while
    // measuring.
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(catcher.glyphs.empty());
    EXPECT_EQ(recorded.Count(), 0);
    const int32_t x = Draw(Flats(2), 3, false, false);
    EXPECT_EQ(measured, x);
    EXPECT_EQ(recorded.CountOf(kObjectMarkerKeySig), 1);
}

TEST_F(KeySigDrawing, TheSystemPassGivesRoomToTheWidestKeySignature)
{
    ASSERT_TRUE(StaffSpec().record.Save(1));
    StoreSlot(0, 1, 0);
    for (int16_t m = 0; m < 3; ++m) {
        MeasSpecData record;
        record.beats = 4;
        record.divBeat = 1024;
        // The key changes once, from C major to three sharps at measure 2, and measure 3 repeats
        // it.
        record.key = m == 0 ? 0 : 3;
        ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
    }
    StaffSystemInfo element;
    element.Load(-1, 0, 1, 100.0f);
    IMTREPORTLIST list;
    PageDrawer drawer(list);
    bool shown = false;
    // At measure 2 there is no outgoing accidental to cancel, so the room is 24, three sharps and
    // 12.
    EXPECT_EQ(drawer.DrawSystemKeySigs(element, 2, 300, 50, false, false, &shown, false),
              50 + 24 + 3 * Advance() + 12);
    EXPECT_TRUE(shown);
    // Measure 3 has the key of the measure before it, so within the system x stays at 50 and
    // nothing is reported as shown.
    EXPECT_EQ(drawer.DrawSystemKeySigs(element, 3, 300, 50, false, false, &shown, false), 50);
    EXPECT_FALSE(shown);
    // The same measure with the flags switched on: the key is now given in full although it has
    // not changed.
    EXPECT_EQ(drawer.DrawSystemKeySigs(element, 3, 300, 50, true, true, &shown, true),
              50 + 24 + 3 * Advance() + 12);
    // This test does not use Draw, so the catcher was never cleared; three glyphs also prove that
    // the two measuring calls added none.
    EXPECT_EQ(catcher.glyphs.size(), 3u);
}

}  // namespace draw_key_sig_test
