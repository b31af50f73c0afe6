#include "velmar/util/locale_helpers.h"

#include <cstdlib>

#include "win32/winbase.h"

namespace {

constexpr uint8_t kRegionNotAsked = 255;
constexpr char kSeparatorNotAsked = 0;
constexpr int kCountryBufferSize = 40;
constexpr int kSeparatorBufferSize = 2;

// Dialling codes of the countries the file stamps name.
constexpr int kFranceCountry = 33;
constexpr int kGermanyCountry = 49;
constexpr int kJapanCountry = 81;

uint8_t g_regionCode = kRegionNotAsked;
char g_decimalSeparator = kSeparatorNotAsked;

uint8_t RegionOfCountry(int country)
{
    switch (country) {
    case kFranceCountry: return kRegionFrance;
    case kGermanyCountry: return kRegionGermany;
    case kJapanCountry: return kRegionJapan;
    default: return kRegionOther;
    }
}

char* ReplaceAll(char* text, char from, char to)
{
    if (!text)
        return text;
    for (char* p = text; *p; ++p) {
        if (*p == from)
            *p = to;
    }
    return text;
}

}  // namespace

uint8_t GetLocaleRegionCode(bool refresh)
{
    if (!refresh && g_regionCode != kRegionNotAsked)
        return g_regionCode;
    char country[kCountryBufferSize] = "";
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, country, sizeof country) <= 0)
        country[0] = 0;
    g_regionCode = RegionOfCountry(std::atoi(country));
    return g_regionCode;
}

uint8_t RefreshLocaleRegionCode(bool refresh, bool* changed)
{
    const uint8_t before = g_regionCode;
    const uint8_t code = GetLocaleRegionCode(refresh);
    if (changed)
        *changed = code != before;
    return code;
}

char GetDecimalSeparator(bool refresh)
{
    if (!refresh && g_decimalSeparator != kSeparatorNotAsked)
        return g_decimalSeparator;
    char separator[kSeparatorBufferSize] = "";
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) <= 0 || !separator[0])
        separator[0] = '.';
    g_decimalSeparator = separator[0];
    return g_decimalSeparator;
}

char RefreshDecimalSeparator(bool refresh, bool* changed)
{
    const char before = g_decimalSeparator;
    const char separator = GetDecimalSeparator(refresh);
    if (changed)
        *changed = separator != before;
    return separator;
}

char* LocalizeDecimalPoint(char* text)
{
    return ReplaceAll(text, '.', GetDecimalSeparator(false));
}

char* UnlocalizeDecimalPoint(char* text)
{
    return ReplaceAll(text, GetDecimalSeparator(false), '.');
}
