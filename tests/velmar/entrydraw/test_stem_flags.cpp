// Stem flags read back from the recorded display list: how many flags a
// duration gets, which characters, where they stack, the stem end returned,
// and measuring without output.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/music_char_options.h"
#include "velmar/options/stem_beam_options.h"
#include "support/recorded_drawing.h"
#include "velmar/entrydraw/stem_flags.h"

namespace stem_flags_test {

namespace {

// Draws the flags of one stem through DrawStemFlags and DrawStemFlagsDown while a RecordedDrawing
// is open, then compares the recorded characters, their heights and the returned stem end with
// expected values. The fixture resets the music character and stem options and puts a known font
// into DefaultFonts[18] before each test, so a test changes only the options it is about. Expected
// distances are read from those options rather than written as numbers, and so follow the
// defaults.
constexpr int16_t kMusicFont = 40;
constexpr float kX = 100.0f;
constexpr float kEnd = 50.0f;
constexpr float kSize = 3.0f;

struct Glyph {
    uint16_t character;
    float y;
    bool operator==(const Glyph&) const = default;
};

class StemFlags : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ResetMusicCharOptions();
        ResetStemBeamOptions();
        surface = std::make_unique<MusicSurface>(400, 300, kMusicFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(surface->BeginOutput(0, 200));
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.secondScale = 100.0f;
        keptFlagFont = DefaultFonts[18];
        DefaultFonts[18] = FONTSPEC{kMusicFont, 24, 0};
    }
    void TearDown() override
    {
        DefaultFonts[18] = keptFlagFont;
        surface->EndOutput();
        surface.reset();
        ResetMusicCharOptions();
        ResetStemBeamOptions();
        RecordAccessDocument::TearDown();
    }
    // The flags drawn (or measured) for one stem, with the returned end.
    static std::vector<Glyph> Flags(int32_t duration, bool up, float* end, bool draw = true)
    {
        // The recording has to exist before the drawing call, and a new one for each call keeps
        // the glyphs of earlier calls out of the result.
        RecordedDrawing recorded;
        *end = up ? DrawStemFlags(duration, draw, kX, kEnd, kSize) : DrawStemFlagsDown(duration, draw, kX, kEnd, kSize);
        std::vector<Glyph> glyphs;
        for (const DLDATA_DRAWCHAR* c : recorded.Chars()) {
            // x is checked here for all glyphs, which is why Glyph holds only character and y. It
            // fits only while the horizontal adjustments are zero, so the test that sets them
            // makes its own recording.
            EXPECT_FLOAT_EQ(c->x, kX + kSize);
            glyphs.push_back(Glyph{c->character, c->y});
        }
        return glyphs;
    }

    std::unique_ptr<MusicSurface> surface;
    FONTSPEC keptFlagFont{};
};

}  // namespace

TEST_F(StemFlags, OneFlagPerHalvingBelowAQuarter)
{
    MusicCharsPrefs& p = GetMusicCharsPrefs();
    // With no sixteenth glyph set, a second flag has to be built from single characters.
    p.symFlg16Up = 0;
    p.symFlg16Dn = 0;
    const float f = float(p.uFlagSepar);
    struct Case {
        int32_t duration;
        bool up;
        float end;
        std::vector<Glyph> glyphs;
    };
    // The count follows from the duration: 512 gives one flag, 256 two, 128 three. 768 lies
    // between 512 and 1024 and still gets one. Up flags stack towards greater y and down flags
    // towards smaller y, and the end returned is the height of the last flag.
    const std::vector<Case> cases = {
        {1024, true, kEnd, {}},
        {4096, true, kEnd, {}},
        {0, true, kEnd, {}},
        {512, true, kEnd, {{106, kEnd}}},
        {768, true, kEnd, {{106, kEnd}}},  // a dotted eighth
        {256, true, kEnd + f, {{106, kEnd}, {75, kEnd + f}}},
        {128, true, kEnd + 2 * f, {{106, kEnd}, {75, kEnd + f}, {75, kEnd + 2 * f}}},
        {512, false, kEnd, {{74, kEnd}}},
        {256, false, kEnd - f, {{74, kEnd}, {239, kEnd - f}}},
    };
    for (const Case& c : cases) {
        float end = 0.0f;
        EXPECT_EQ(Flags(c.duration, c.up, &end), c.glyphs) << c.duration << " " << c.up;
        EXPECT_FLOAT_EQ(end, c.end) << c.duration << " " << c.up;
    }
}

TEST_F(StemFlags, ADoubleFlagGlyphShowsTwoFlagsAndTheExtraGapFollowsIt)
{
    MusicCharsPrefs& p = GetMusicCharsPrefs();
    // The extra gap moves the flag after the double glyph but not the returned end: for 128 the
    // single flag lies at 50 + 3 + f, while the end is 50 + f.
    p.uFlagExtra = 3;
    const float f = float(p.uFlagSepar);
    float end = 0.0f;
    EXPECT_EQ(Flags(256, true, &end), (std::vector<Glyph>{{114, kEnd}}));
    EXPECT_FLOAT_EQ(end, kEnd);
    EXPECT_EQ(Flags(128, true, &end), (std::vector<Glyph>{{114, kEnd}, {75, kEnd + 3 + f}}));
    EXPECT_FLOAT_EQ(end, kEnd + f);
    EXPECT_EQ(Flags(128, false, &end), (std::vector<Glyph>{{82, kEnd}, {239, kEnd - 3 - f}}));
    EXPECT_FLOAT_EQ(end, kEnd - f);
}

TEST_F(StemFlags, StraightFlagsSpreadToBothSidesOfTheFirst)
{
    MusicCharsPrefs& p = GetMusicCharsPrefs();
    p.straightFlags = 1;
    p.symFlgStUp = 45;
    p.symFlgStDn = 95;
    // Straight flags are spaced by the beam spacing, not by uFlagSepar. Only flags beyond the
    // stem's end move it: of the four down flags of a 64, the one at 50 + t leaves it alone and
    // the last gives 50 - 2t.
    const float t = float(DocStemBeamOptions.beamSpacing);
    float end = 0.0f;
    EXPECT_EQ(Flags(128, true, &end), (std::vector<Glyph>{{45, kEnd}, {45, kEnd - t}, {45, kEnd + t}}));
    EXPECT_FLOAT_EQ(end, kEnd + t);
    EXPECT_EQ(Flags(64, false, &end),
              (std::vector<Glyph>{{95, kEnd}, {95, kEnd + t}, {95, kEnd - t}, {95, kEnd - 2 * t}}));
    EXPECT_FLOAT_EQ(end, kEnd - 2 * t);
}

TEST_F(StemFlags, MeasuringReturnsTheSameEndWithoutOutputAndKeepsTheFont)
{
    const FONTSPEC before = GlobalGState.GetCurrentContext()->fontState.font;
    for (int32_t duration : {512, 256, 128, 64}) {
        for (bool up : {true, false}) {
            float drawn = 0.0f;
            float measured = 0.0f;
            // The drawn run must produce glyphs, or the comparison with the measured run would
            // prove nothing.
            EXPECT_FALSE(Flags(duration, up, &drawn, true).empty());
            EXPECT_TRUE(Flags(duration, up, &measured, false).empty());
            EXPECT_FLOAT_EQ(measured, drawn) << duration << " " << up;
        }
    }
    EXPECT_TRUE(GlobalGState.GetCurrentContext()->fontState.font == before);
}

TEST_F(StemFlags, AdjustmentsMoveEachCharacterAndSpacingFollowsTheScale)
{
    MusicCharsPrefs& p = GetMusicCharsPrefs();
    // Adjustments count in 1/64 VVPU and are subtracted: x is 100 + 3 - 1 = 102 and y is 50 - 2 =
    // 48.
    p.flgUpHadj = 64;   // 1 VVPU
    p.flgUpVadj = 128;  // 2 VVPU
    RecordedDrawing recorded;
    DrawStemFlags(512, true, kX, kEnd, kSize);
    ASSERT_EQ(recorded.Chars().size(), 1u);
    EXPECT_FLOAT_EQ(recorded.Chars()[0]->x, kX + kSize - 1.0f);
    EXPECT_FLOAT_EQ(recorded.Chars()[0]->y, kEnd - 2.0f);

    // At twice the reference scale the stacked flags lie twice as far apart.
    p.symFlg16Up = 0;
    // The fixture set 100, so 50 doubles the flag distance. The vertical adjustment still in force
    // does not enter the returned end.
    GlobalGState.secondScale = 50.0f;
    const float f = float(p.uFlagSepar);
    EXPECT_FLOAT_EQ(DrawStemFlags(256, false, kX, kEnd, kSize), kEnd + 2 * f);
}

}  // namespace stem_flags_test
