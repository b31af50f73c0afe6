// Locale information: the country code and decimal separator of the user's
// locale, from the locale name or from fixed test answers, and the buffer
// rules of GetLocaleInfoA.
#include "win32/windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kernel_locale_test {

namespace {

class KernelLocale : public ::testing::Test {
protected:
    // Overrides and the locale name outlast a single test, so both are reset here, even after a
    // failed assertion, to keep them from changing the answers in the next one.
    void TearDown() override
    {
        StvClearLocaleInfoOverrides();
        StvSetUserLocaleName(nullptr);
    }

    static std::string Info(LCTYPE type, LCID locale = LOCALE_USER_DEFAULT)
    {
        char buffer[40];
        std::memset(buffer, 'x', sizeof buffer);
        const int n = GetLocaleInfoA(locale, type, buffer, sizeof buffer);
        EXPECT_GT(n, 0);
        // The returned length counts the terminator: "49" gives 3.
        EXPECT_EQ(size_t(n), std::strlen(buffer) + 1);
        // A failed call yields an empty string, which equals none of the expected answers.
        return n > 0 ? buffer : "";
    }
};

TEST_F(KernelLocale, TheLocaleNameGivesCountryAndSeparator)
{
    struct Case {
        const char* name;
        const char* country;
        const char* decimal;
    };
    // The rows vary the shape of the name: with and without an encoding, in lower case, and with a
    // modifier after the @. Names without a known country fall back to "1" and ".".
    const Case cases[] = {
        {"de_DE.UTF-8", "49", ","},
        {"fr_FR.UTF-8", "33", ","},
        {"ja_JP.UTF-8", "81", "."},
        {"en_US.UTF-8", "1", "."},
        {"en_GB", "44", "."},
        {"de_at.utf8@euro", "43", ","},
        {"C", "1", "."},
        {"C.UTF-8", "1", "."},
        {"POSIX", "1", "."},
        {"", "1", "."},
        {"xx_QQ.UTF-8", "1", "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StvSetUserLocaleName(c.name);
        EXPECT_EQ(Info(LOCALE_ICOUNTRY), c.country);
        EXPECT_EQ(Info(LOCALE_SDECIMAL), c.decimal);
        // The flag is combined with the type in one value, so it must be separated from it before
        // the type is looked up.
        EXPECT_EQ(Info(LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE), c.decimal);
        EXPECT_EQ(Info(LOCALE_ICOUNTRY, LOCALE_SYSTEM_DEFAULT), c.country);
    }
}

TEST_F(KernelLocale, FixedAnswersReplaceTheLocalesOwn)
{
    StvSetUserLocaleName("de_DE.UTF-8");
    StvSetLocaleInfoOverride(LOCALE_SDECIMAL, ".");
    EXPECT_EQ(Info(LOCALE_SDECIMAL), ".");
    // An override covers one type only, so the country still comes from the locale name.
    EXPECT_EQ(Info(LOCALE_ICOUNTRY), "49");
    StvSetLocaleInfoOverride(LOCALE_ICOUNTRY, "81");
    EXPECT_EQ(Info(LOCALE_ICOUNTRY), "81");
    // Null removes this one override; the decimal separator keeps its fixed answer until all are
    // cleared.
    StvSetLocaleInfoOverride(LOCALE_ICOUNTRY, nullptr);
    EXPECT_EQ(Info(LOCALE_ICOUNTRY), "49");
    StvClearLocaleInfoOverrides();
    EXPECT_EQ(Info(LOCALE_SDECIMAL), ",");
}

TEST_F(KernelLocale, WithoutANameTheEnvironmentDecides)
{
    // Null hands the choice to the environment, unlike the empty name, which gives the fallback
    // answers.
    StvSetUserLocaleName(nullptr);
    // Whatever the environment names, the answers are well formed.
    const std::string country = Info(LOCALE_ICOUNTRY);
    // This check is needed because the digit search below also finds nothing wrong with an empty
    // string.
    EXPECT_FALSE(country.empty());
    EXPECT_EQ(country.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(Info(LOCALE_SDECIMAL).size(), 1u);
}

TEST_F(KernelLocale, BufferRules)
{
    StvSetLocaleInfoOverride(LOCALE_ICOUNTRY, "358");
    // A size of 0 asks only for the length needed: three digits plus the terminator make 4.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, nullptr, 0), 4);

    char exact[4];
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, exact, sizeof exact), 4);
    EXPECT_STREQ(exact, "358");

    // One byte too few for "358". The old contents must survive, so the size has to be checked
    // before anything is copied.
    char small[3] = {'a', 'b', 0};
    SetLastError(0);
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, small, sizeof small), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_STREQ(small, "ab");
}

TEST_F(KernelLocale, BadArgumentsFail)
{
    char buffer[8];
    struct Case {
        const char* name;
        LCID locale;
        LCTYPE type;
        LPSTR data;
        int size;
        DWORD error;
    };
    // Each row spoils one argument and keeps the others valid, so the error can be traced to it. A
    // null buffer is wrong only together with a size, since null with 0 is the length query.
    const Case cases[] = {
        {"an unknown locale", 0x0409, LOCALE_ICOUNTRY, buffer, 8, ERROR_INVALID_PARAMETER},
        {"an unknown type", LOCALE_USER_DEFAULT, 0x1234, buffer, 8, ERROR_INVALID_FLAGS},
        {"no buffer with a size", LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, nullptr, 8, ERROR_INVALID_PARAMETER},
        {"a negative size", LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, buffer, -1, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset, the last row could pass on the error left by the row before it,
        // which expects the same code.
        SetLastError(0);
        EXPECT_EQ(GetLocaleInfoA(c.locale, c.type, c.data, c.size), 0);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

}  // namespace

}  // namespace kernel_locale_test
