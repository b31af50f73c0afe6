// The region code and decimal separator of the user's locale, with the
// locale answers fixed by the platform's test hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "velmar/util/locale_helpers.h"
#include "win32/winbase.h"

namespace locale_helpers_test {

namespace {

// The helpers keep their last answers between calls, and so between tests. The fixture therefore
// forces a fresh read at both ends of each test, which starts from country 1 and a point whatever
// ran before it.
class LocaleHelpers : public ::testing::Test {
protected:
    void SetUp() override { Use("1", "."); }
    void TearDown() override
    {
        // The overrides and the locale name go first and the forced reads last. In the other order
        // the helpers would keep this test's answers after the overrides are gone.
        StvClearLocaleInfoOverrides();
        StvSetUserLocaleName(nullptr);
        GetLocaleRegionCode(true);
        GetDecimalSeparator(true);
    }
    // Fixes the system's answers and lets the helpers read them afresh.
    static void Use(const char* country, const char* separator)
    {
        // Setting an override does not reach a value the helpers already hold, so the two reads
        // with true have to follow it.
        StvSetLocaleInfoOverride(LOCALE_ICOUNTRY, country);
        StvSetLocaleInfoOverride(LOCALE_SDECIMAL, separator);
        GetLocaleRegionCode(true);
        GetDecimalSeparator(true);
    }
};

TEST_F(LocaleHelpers, CountriesMapToRegionCodes)
{
    struct Case {
        const char* country;
        uint8_t region;
    };
    // 44 is a valid country number without a region of its own. The empty text and "abc" give no
    // number at all and end in the same fallback.
    const Case cases[] = {
        {"33", kRegionFrance}, {"49", kRegionGermany}, {"81", kRegionJapan},
        {"1", kRegionOther},   {"44", kRegionOther},   {"", kRegionOther},
        {"abc", kRegionOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        StvSetLocaleInfoOverride(LOCALE_ICOUNTRY, c.country);
        EXPECT_EQ(GetLocaleRegionCode(true), c.region);
    }
}

TEST_F(LocaleHelpers, TheRegionIsAskedOnceUnlessRefreshed)
{
    Use("1", ".");
    EXPECT_EQ(GetLocaleRegionCode(false), kRegionOther);
    StvSetLocaleInfoOverride(LOCALE_ICOUNTRY, "49");
    EXPECT_EQ(GetLocaleRegionCode(false), kRegionOther);  // kept
    bool changed = false;
    EXPECT_EQ(RefreshLocaleRegionCode(true, &changed), kRegionGermany);
    EXPECT_TRUE(changed);
    EXPECT_EQ(RefreshLocaleRegionCode(true, &changed), kRegionGermany);
    EXPECT_FALSE(changed);
    StvSetLocaleInfoOverride(LOCALE_ICOUNTRY, "33");
    // With false the pending "33" is not asked for, so the kept 49 still answers. The flag is
    // written as false here, not left as it was.
    EXPECT_EQ(RefreshLocaleRegionCode(false, &changed), kRegionGermany);
    EXPECT_FALSE(changed);
    EXPECT_EQ(RefreshLocaleRegionCode(true, nullptr), kRegionFrance);
}

TEST_F(LocaleHelpers, TheSeparatorIsAskedOnceUnlessRefreshed)
{
    Use("49", ",");
    EXPECT_EQ(GetDecimalSeparator(false), ',');
    StvSetLocaleInfoOverride(LOCALE_SDECIMAL, ".");
    EXPECT_EQ(GetDecimalSeparator(false), ',');
    bool changed = false;
    EXPECT_EQ(RefreshDecimalSeparator(true, &changed), '.');
    EXPECT_TRUE(changed);
    EXPECT_EQ(RefreshDecimalSeparator(true, &changed), '.');
    EXPECT_FALSE(changed);
}

TEST_F(LocaleHelpers, ASeparatorTheSystemCannotGiveReadsAsAPoint)
{
    // Too long for the two-byte answer, and empty.
    for (const char* separator : {"::", ""}) {
        SCOPED_TRACE(separator);
        // "::" needs three bytes with its terminator, one more than the answer has room for.
        StvSetLocaleInfoOverride(LOCALE_SDECIMAL, separator);
        EXPECT_EQ(GetDecimalSeparator(true), '.');
    }
}

TEST_F(LocaleHelpers, DecimalPointsAreLocalizedAndBack)
{
    struct Case {
        const char* separator;
        const char* plain;
        const char* localized;
    };
    // Each point in the text is replaced, not just the first: "0.25 .5 7" holds two. The way back
    // restores the text exactly because none of the plain texts contains a comma.
    const Case cases[] = {
        {",", "1.5", "1,5"},
        {",", "0.25 .5 7", "0,25 ,5 7"},
        {".", "1.5", "1.5"},
        {",", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.separator) + " " + c.plain);
        Use("1", c.separator);
        char text[32];
        // Both conversions work in place and return the pointer they were given, so the literal is
        // copied into a writable buffer first.
        std::strcpy(text, c.plain);
        EXPECT_EQ(LocalizeDecimalPoint(text), text);
        EXPECT_STREQ(text, c.localized);
        EXPECT_EQ(UnlocalizeDecimalPoint(text), text);
        EXPECT_STREQ(text, c.plain);
    }
    EXPECT_EQ(LocalizeDecimalPoint(nullptr), nullptr);
    EXPECT_EQ(UnlocalizeDecimalPoint(nullptr), nullptr);
}

TEST_F(LocaleHelpers, TheLocaleNameDecidesWithoutFixedAnswers)
{
    // SetUp has fixed both answers, and they have to be gone before the locale name can decide.
    StvClearLocaleInfoOverrides();
    StvSetUserLocaleName("de_DE.UTF-8");
    EXPECT_EQ(GetLocaleRegionCode(true), kRegionGermany);
    EXPECT_EQ(GetDecimalSeparator(true), ',');
    StvSetUserLocaleName("ja_JP.UTF-8");
    EXPECT_EQ(GetLocaleRegionCode(true), kRegionJapan);
    EXPECT_EQ(GetDecimalSeparator(true), '.');
    StvSetUserLocaleName("C");
    EXPECT_EQ(GetLocaleRegionCode(true), kRegionOther);
    EXPECT_EQ(GetDecimalSeparator(true), '.');
}

}  // namespace

}  // namespace locale_helpers_test
