// Locale information from the POSIX locale the environment names: the
// country (as a dialling code, the form the program stores) and the decimal
// separator. Tests replace the locale name or single answers.
#include "win32/locale_internal.h"
#include "win32/text_convert.h"
#include "win32/winbase.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// What the tests' setters change and every lookup reads, under the one mutex. The mutex is not
// recursive, so a function holding it must not call another that takes it.
struct LocaleState {
    std::mutex mutex;
    // Kept apart from the name so that an empty name can be set as an override too.
    bool nameOverridden = false;
    std::string name;
    // Keyed by the type without LOCALE_NOUSEROVERRIDE; both the setter and GetLocaleInfoA strip
    // that flag first.
    std::map<LCTYPE, std::string> overrides;
};

LocaleState& State()
{
    static LocaleState state;
    return state;
}

struct Territory {
    const char* iso;
    int diallingCode;
    // Read only when the system's locale data gives no separator.
    bool decimalComma;
};

// The territories a user is likely to run the program in. A territory not
// listed answers the North American code, as a locale without one does.
constexpr Territory kTerritories[] = {
    {"AR", 54, true},   {"AT", 43, true},   {"AU", 61, false},  {"BE", 32, true},   {"BG", 359, true},
    {"BR", 55, true},   {"CA", 1, false},   {"CH", 41, false},  {"CL", 56, true},   {"CN", 86, false},
    {"CO", 57, true},   {"CZ", 420, true},  {"DE", 49, true},   {"DK", 45, true},   {"EE", 372, true},
    {"ES", 34, true},   {"FI", 358, true},  {"FR", 33, true},   {"GB", 44, false},  {"GR", 30, true},
    {"HK", 852, false}, {"HR", 385, true},  {"HU", 36, true},   {"ID", 62, true},   {"IE", 353, false},
    {"IL", 972, false}, {"IN", 91, false},  {"IS", 354, true},  {"IT", 39, true},   {"JP", 81, false},
    {"KR", 82, false},  {"LT", 370, true},  {"LU", 352, true},  {"LV", 371, true},  {"MX", 52, false},
    {"NL", 31, true},   {"NO", 47, true},   {"NZ", 64, false},  {"PL", 48, true},   {"PT", 351, true},
    {"RO", 40, true},   {"RU", 7, true},    {"SE", 46, true},   {"SG", 65, false},  {"SI", 386, true},
    {"SK", 421, true},  {"TR", 90, true},   {"TW", 886, false}, {"UA", 380, true},  {"US", 1, false},
    {"ZA", 27, true},
};
constexpr int kNoTerritoryDiallingCode = 1;

// Compares exactly, so the code must already be in upper case, as TerritoryOf returns it. An empty
// code matches nothing.
const Territory* FindTerritory(const std::string& iso)
{
    for (const Territory& territory : kTerritories) {
        if (iso == territory.iso)
            return &territory;
    }
    return nullptr;
}

std::string EnvironmentLocaleName(const char* category)
{
    for (const char* variable : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty value counts as unset, and the search goes on to the next
        // one.
        if (value && *value)
            return value;
    }
    return {};
}

}  // namespace

// Returns a copy made under the lock, so the caller can use it while another thread sets a new
// name.
std::string StvUserLocaleName(const char* category)
{
    LocaleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.nameOverridden ? state.name : EnvironmentLocaleName(category);
}

namespace {

// "de_DE.UTF-8@euro" -> "DE"; empty when the name has no territory.
std::string TerritoryOf(const std::string& name)
{
    const size_t underscore = name.find('_');
    if (underscore == std::string::npos)
        return {};
    // In "de_DE.UTF-8" the underscore is at 2 and the end at 5, so two characters from 3 are
    // taken. With neither '.' nor '@' the rest of the name is the territory.
    const size_t end = name.find_first_of(".@", underscore + 1);
    std::string territory = name.substr(underscore + 1, end == std::string::npos ? std::string::npos
                                                                                 : end - underscore - 1);
    for (char& c : territory)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return territory;
}

std::string CountryAnswer(const std::string& name)
{
    const Territory* territory = FindTerritory(TerritoryOf(name));
    return std::to_string(territory ? territory->diallingCode : kNoTerritoryDiallingCode);
}

// The separator the system's locale data gives, as CP_ACP text; empty when
// that locale is not installed.
std::string SystemDecimalSeparator(const std::string& name)
{
    // A locale object of its own leaves the process's current locale as it is.
    locale_t locale = newlocale(LC_NUMERIC_MASK, name.c_str(), locale_t(0));
    if (locale == locale_t(0))
        return {};
    // The text belongs to the locale object, so it is copied into a string before freelocale.
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    std::string utf8 = radix ? radix : "";
    freelocale(locale);
    // The locale's own text may be in its own character set; only UTF-8 and
    // plain ASCII are taken as they are.
    return StvUtf16ToAnsi(StvUtf8ToUtf16(utf8));
}

// Asks the system's locale data first and uses the territory table only when that gives nothing. A
// territory missing from the table too gets a point.
std::string DecimalAnswer(const std::string& name)
{
    // The rfind from position 0 is a prefix test: it takes in names such as "C.UTF-8".
    if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0)
        return ".";
    std::string separator = SystemDecimalSeparator(name);
    if (!separator.empty())
        return separator;
    const Territory* territory = FindTerritory(TerritoryOf(name));
    return territory && territory->decimalComma ? "," : ".";
}

// Copies the override out under the lock and leaves the value untouched when there is none.
bool OverrideFor(LCTYPE type, std::string* value)
{
    LocaleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto found = state.overrides.find(type);
    if (found == state.overrides.end())
        return false;
    *value = found->second;
    return true;
}

}  // namespace

extern "C" {

// Answers just two types, the country and the decimal separator. An override wins over the locale;
// a size of 0 asks for the room needed, and on failure the buffer is left as it was.
int WINAPI GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size)
{
    if (size < 0 || (size > 0 && !data) || (locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    type &= ~DWORD(LOCALE_NOUSEROVERRIDE);
    if (type != LOCALE_ICOUNTRY && type != LOCALE_SDECIMAL) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    std::string value;
    // The lock is free again when this returns, which StvUserLocaleName needs, as it takes the
    // same mutex.
    if (!OverrideFor(type, &value)) {
        // The country is read from the numeric category as well, so LC_NUMERIC decides both
        // answers when LC_ALL is not set.
        const std::string name = StvUserLocaleName("LC_NUMERIC");
        value = type == LOCALE_ICOUNTRY ? CountryAnswer(name) : DecimalAnswer(name);
    }
    // The terminator is counted: "49" needs 3 bytes.
    const int needed = int(value.size()) + 1;
    if (size == 0)
        return needed;
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(data, value.c_str(), size_t(needed));
    return needed;
}

// Null goes back to the environment's name; other text, even empty, replaces it.
void StvSetUserLocaleName(const char* name)
{
    LocaleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.nameOverridden = name != nullptr;
    state.name = name ? name : "";
}

// Null removes the override of this one type, and the locale answers again.
void StvSetLocaleInfoOverride(LCTYPE type, const char* value)
{
    LocaleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    type &= ~DWORD(LOCALE_NOUSEROVERRIDE);
    if (value)
        state.overrides[type] = value;
    else
        state.overrides.erase(type);
}

void StvClearLocaleInfoOverrides()
{
    LocaleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.overrides.clear();
}

}  // extern "C"

// ---- Language ids -------------------------------------------------------------

namespace {

// The codes are matched in lower case, as locale names write them.
struct Language {
    const char* iso;
    WORD primary;  // the primary language id; the sublanguage is the default one
};

constexpr Language kLanguages[] = {
    {"cs", 0x05}, {"da", 0x06}, {"de", 0x07}, {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B},
    {"fr", 0x0C}, {"hu", 0x0E}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12}, {"nl", 0x13}, {"nb", 0x14},
    {"no", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ru", 0x19}, {"sv", 0x1D}, {"tr", 0x1F}, {"zh", 0x04},
};
constexpr WORD kDefaultSublanguage = 0x01;
constexpr WORD kUnitedStatesEnglish = 0x0409;

// The language of the user's locale name ("de_DE.UTF-8" -> 0x0407); US
// English for the C locale and languages not listed.
WORD LanguageOfLocale()
{
    // With LC_ALL as the category, just LC_ALL and LANG are looked at.
    const std::string name = StvUserLocaleName("LC_ALL");
    // With none of these marks in the name, find_first_of gives npos and the whole name is
    // compared.
    const std::string iso = name.substr(0, name.find_first_of("_.@"));
    // The territory plays no part: "en_GB" gives 0x0409 and "pt_BR" 0x0416, since the sublanguage
    // is the default one for all of them.
    for (const Language& language : kLanguages)
        if (iso == language.iso)
            return WORD(language.primary | (kDefaultSublanguage << 10));
    return kUnitedStatesEnglish;
}

}  // namespace

extern "C" {

LANGID WINAPI GetUserDefaultLangID()
{
    return LanguageOfLocale();
}

LANGID WINAPI GetSystemDefaultLangID()
{
    return LanguageOfLocale();
}

LCID WINAPI GetUserDefaultLCID()
{
    // The language id fills the low word; the high word stays 0, the default sort order.
    return LanguageOfLocale();
}

LCID WINAPI GetSystemDefaultLCID()
{
    return LanguageOfLocale();
}

HKL WINAPI GetKeyboardLayout(DWORD)
{
    const WORD language = LanguageOfLocale();
    // The language goes into both words, the low one for the input language and the high one for
    // the layout: German gives 0x04070407.
    return reinterpret_cast<HKL>(static_cast<uintptr_t>(DWORD(language) | (DWORD(language) << 16)));
}

BOOL WINAPI GetKeyboardLayoutNameA(LPSTR name)
{
    if (!name)
        return FALSE;
    // Eight hex digits and the terminator, "00000407" for German; the caller's buffer must hold
    // KL_NAMELENGTH characters.
    std::snprintf(name, KL_NAMELENGTH, "%08X", unsigned(LanguageOfLocale()));
    return TRUE;
}

}  // extern "C"
