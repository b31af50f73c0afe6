// The music font's shipped annotation says where each character's ink lies;
// the drawing code measures notes, rests and signatures by it. It must stay
// in step with the shipped font's outlines (scripts/make_cambrel_annotation
// writes it anew when the font changes).
#include <gtest/gtest.h>

#include <string>

#include "support/music_font_ink.h"
#include "velmar/util/velmarfile.h"

namespace shipped_annotation_test {

const std::string kFontsDir = STV_FONTS_DIR;

}  // namespace shipped_annotation_test

TEST(ShippedMusicFontAnnotation, HoldsTheInkBoxOfEveryCharacterOfTheShippedFont)
{
    using shipped_annotation_test::kFontsDir;
    FontCharAnnotation expected[kFontAnnotationEntryCount];
    ASSERT_TRUE(music_font_ink::ComputeAnnotationEntries(kFontsDir + "/Cambrel.ttf", expected));

    FontAnnotation shipped("Cambrel");
    shipped.SetFile(VELMARFILE((kFontsDir + "/annotations/Cambrel.fan").c_str()));
    ASSERT_EQ(shipped.Read(), 0);
    EXPECT_STREQ(shipped.GetName(), "Cambrel");
    int inked = 0;
    for (int32_t code = 0; code < kFontAnnotationEntryCount; ++code) {
        EXPECT_EQ(shipped.entries[code], expected[code]) << "character " << code;
        inked += expected[code].IsEmpty() ? 0 : 1;
    }
    // The font's music characters all have ink.
    EXPECT_GT(inked, 60);
}

TEST(ShippedMusicFontAnnotation, ANoteheadsInkIsOneStaffSpaceHighAroundItsBaseline)
{
    using shipped_annotation_test::kFontsDir;
    FontCharAnnotation entries[kFontAnnotationEntryCount];
    ASSERT_TRUE(music_font_ink::ComputeAnnotationEntries(kFontsDir + "/Cambrel.ttf", entries));
    // Character 207 is the black notehead: its ink, measured from the
    // cell's edges, is about a staff space (96 VVPU at 96 points) high.
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, (kFontsDir + "/Cambrel.ttf").c_str(), 0, &face), 0);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    ASSERT_NE(os2, nullptr);
    const double cell = double(os2->usWinAscent + os2->usWinDescent) * 384.0 * 64.0 / face->units_per_EM;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    const double ink = cell + entries[207].topAdjust + entries[207].bottomAdjust * -1.0;
    EXPECT_NEAR(ink / 64.0, 96.0, 12.0);
}
