// The font dialog of the platform layer answers from its script: a family
// fontconfig has installed, a cancel, or nothing (a cancel).
#include <gtest/gtest.h>

#include <cstring>

#include "win32/choosefont.h"

namespace choose_font_test {

class ChooseFont : public ::testing::Test {
protected:
    void SetUp() override { StvClearChooseFontScript(); }
    void TearDown() override { StvClearChooseFontScript(); }
    static CHOOSEFONTA Request(LOGFONTA& font, const char* face)
    {
        std::memset(&font, 0, sizeof font);
        std::strncpy(font.lfFaceName, face, sizeof font.lfFaceName - 1);
        CHOOSEFONTA info{};
        info.lStructSize = sizeof info;
        info.lpLogFont = &font;
        info.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
        return info;
    }
};

TEST_F(ChooseFont, AScriptedInstalledFamilyIsChosenWithItsSize)
{
    ASSERT_TRUE(StvIsFontFamilyInstalled("Cambrel"));
    ASSERT_TRUE(StvIsFontFamilyInstalled("CAMBREL"));
    StvPushChooseFontAnswer("Cambrel", 14);
    LOGFONTA font;
    CHOOSEFONTA info = Request(font, "Start Face");
    EXPECT_TRUE(ChooseFontA(&info));
    EXPECT_STREQ(font.lfFaceName, "Cambrel");
    EXPECT_EQ(font.lfHeight, -14);
    EXPECT_EQ(info.iPointSize, 140);
    ASSERT_EQ(StvChooseFontRequestCount(), 1);
    EXPECT_STREQ(StvChooseFontRequestFace(0), "Start Face");
}

TEST_F(ChooseFont, ACancelAnAbsentFamilyAndAnEmptyScriptAnswerFalse)
{
    StvPushChooseFontAnswer(nullptr, 0);
    StvPushChooseFontAnswer("Qwertzuiop Nowhere Sans", 12);
    LOGFONTA font;
    for (int i = 0; i < 3; ++i) {
        CHOOSEFONTA info = Request(font, "Keep");
        EXPECT_FALSE(ChooseFontA(&info)) << i;
        EXPECT_STREQ(font.lfFaceName, "Keep");
    }
    EXPECT_EQ(StvChooseFontRequestCount(), 3);
    EXPECT_FALSE(StvIsFontFamilyInstalled("Qwertzuiop Nowhere Sans"));
    EXPECT_FALSE(StvIsFontFamilyInstalled(""));
}

TEST_F(ChooseFont, ABadStructureIsRefused)
{
    LOGFONTA font;
    CHOOSEFONTA info = Request(font, "x");
    info.lStructSize = 3;
    EXPECT_FALSE(ChooseFontA(&info));
    EXPECT_FALSE(ChooseFontA(nullptr));
    EXPECT_EQ(StvChooseFontRequestCount(), 0);
}

}  // namespace choose_font_test
