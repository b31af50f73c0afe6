// Code page conversions. Windows-1252 (the platform's CP_ACP) and UTF-8 are
// converted here, since every text of the program passes through them; every
// other code page goes through ICU's converters.
#include <atomic>
#include "win32/text_convert.h"
#include "win32/winbase.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// These three stand behind the symbolic numbers in ResolveCodePage, and GetACP and GetOEMCP report
// the first two, so a change here alters both the conversions and what callers are told.
constexpr UINT kAnsiCodePage = 1252;
constexpr UINT kOemCodePage = 437;
constexpr UINT kMacCodePage = 10000;
constexpr char16_t kReplacement = 0xFFFD;

// Bytes 0x80-0x9F of Windows-1252. The five bytes the code page leaves
// undefined stand for the C1 control of the same number, as on Windows, so
// that every byte survives a round trip.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Turns the symbolic numbers into real ones and passes the rest through unchanged. Its own results
// map to themselves, so resolving twice, as WideCharToMultiByte and Encode do between them, does
// no harm.
UINT ResolveCodePage(UINT codePage)
{
    switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP:
        return kAnsiCodePage;
    case CP_OEMCP:
        return kOemCodePage;
    case CP_MACCP:
        return kMacCodePage;
    default:
        return codePage;
    }
}

// ---- Windows-1252 ----

char16_t Cp1252ToUnicode(unsigned char byte)
{
    // Outside 0x80-0x9F the byte and the code point have the same number: 0xE9 gives U+00E9, while
    // 0x80 goes through the table and gives U+20AC.
    return (byte >= 0x80 && byte < 0xA0) ? kCp1252High[byte - 0x80] : char16_t(byte);
}

// -1 when the code point has no byte in Windows-1252.
int UnicodeToCp1252(char32_t cp)
{
    // These ranges equal their byte. U+0080-U+009F are left out on purpose: U+0081 is found in the
    // table below and gives 0x81, but U+0080 is not there and gives -1, since byte 0x80 belongs to
    // U+20AC.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return int(cp);
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == cp)
            return 0x80 + i;
    }
    return -1;
}

// ---- UTF-8 and UTF-16 ----

void AppendCodePoint(std::u16string& out, char32_t cp)
{
    // A code point above U+FFFF needs a surrogate pair. U+1F600 less 0x10000 is 0xF600; its top
    // bits 0x3D give 0xD83D and its low ten bits 0x200 give 0xDE00.
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(char16_t(0xD800 + (cp >> 10)));
        out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(char16_t(cp));
    }
}

// Writes one to four bytes by the size of the code point: U+00E9 gives 0xC3 0xA9. It does not
// check for surrogates; its callers pass code points from ForEachCodePoint or Cp1252ToUnicode,
// neither of which yields one.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// Calls `emit` for each code point of the UTF-16 text, U+FFFD for a lone
// surrogate; answers whether there was one.
template <typename Emit>
bool ForEachCodePoint(std::u16string_view text, Emit emit)
{
    bool lone = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // The bound is tested before the next unit is read, so a high surrogate at the very end
        // falls to the lone case.
        if (StvIsHighSurrogate(unit) && i + 1 < text.size() && StvIsLowSurrogate(text[i + 1])) {
            emit(StvJoinSurrogates(unit, text[i + 1]));
            // The low half has been used; without this step it would be seen again as a lone
            // surrogate.
            ++i;
        } else if (StvIsHighSurrogate(unit) || StvIsLowSurrogate(unit)) {
            // Just this one unit is replaced. A high surrogate followed by 'A' gives U+FFFD and
            // then 'A'.
            lone = true;
            emit(char32_t(kReplacement));
        } else {
            emit(char32_t(unit));
        }
    }
    return lone;
}

// ---- ICU ----

// Windows code page numbers that ICU knows by another name.
std::vector<std::string> IcuNames(UINT codePage)
{
    // Names are candidates in order of preference for ConverterFor. An empty list means no
    // converter is tried, so the code page ends up as unknown.
    switch (codePage) {
    case 10000: return {"macintosh"};
    case 20127: return {"US-ASCII"};
    case 20866: return {"KOI8-R"};
    case 21866: return {"KOI8-U"};
    case 20932:
    case 51932: return {"EUC-JP"};
    case 51949: return {"EUC-KR"};
    case 50220:
    case 50221:
    case 50222: return {"ISO-2022-JP"};
    case 52936: return {"HZ"};
    case 54936: return {"GB18030"};
    case CP_UTF7: return {"UTF-7"};
    // UTF-16 and UTF-32 have code page numbers but are not byte encodings.
    case 1200:
    case 1201:
    case 12000:
    case 12001: return {};
    default: break;
    }
    // The part of ISO 8859 is the distance from 28590, so 28605 gives ISO-8859-15.
    if (codePage >= 28591 && codePage <= 28606)
        return {"ISO-8859-" + std::to_string(codePage - 28590)};
    const std::string n = std::to_string(codePage);
    return {"windows-" + n, "ibm-" + n, "cp" + n};
}

// ICU converters keep state, so each thread keeps its own, opened once per
// code page (an unknown code page is remembered as null).
struct ConverterCache {
    std::unordered_map<UINT, UConverter*> converters;
    // Runs when the owning thread ends and closes what ConverterFor opened. Null entries mark code
    // pages that did not open and have nothing to close.
    ~ConverterCache()
    {
        for (auto& entry : converters) {
            if (entry.second)
                ucnv_close(entry.second);
        }
    }
};

// Answers this thread's converter for a resolved code page, or null when ICU opens none of its
// names. The cache owns the pointer: a caller must not close it or hand it to another thread.
UConverter* ConverterFor(UINT codePage)
{
    thread_local ConverterCache cache;
    auto found = cache.converters.find(codePage);
    if (found != cache.converters.end())
        return found->second;
    UConverter* converter = nullptr;
    for (const std::string& name : IcuNames(codePage)) {
        UErrorCode status = U_ZERO_ERROR;
        converter = ucnv_open(name.c_str(), &status);
        if (U_SUCCESS(status) && converter)
            break;
        if (converter)
            ucnv_close(converter);
        // Without this reset, a failure on the last name would leave a closed converter to be
        // stored and returned.
        converter = nullptr;
    }
    // Null is stored too, so later calls with an unknown code page skip the attempts to open it.
    cache.converters.emplace(codePage, converter);
    return converter;
}

// Converts a whole text in one call. False leaves the last error alone, for Decode to set, and the
// content of `out` is then not a result.
bool IcuToUnicode(UConverter* converter, bool strict, std::string_view in, std::u16string& out)
{
    UErrorCode status = U_ZERO_ERROR;
    // The converter is shared by strict and lenient calls on this thread and keeps its callback,
    // so the callback is chosen anew each time. Strict stops at the first bad sequence with a
    // failure status; lenient puts a substitute character in its place.
    ucnv_setToUCallBack(converter, strict ? UCNV_TO_U_CALLBACK_STOP : UCNV_TO_U_CALLBACK_SUBSTITUTE,
                        nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status) || in.size() > size_t(INT_MAX / 2))
        return false;
    // A first guess at the room, two units per byte and a few spare, which spares most texts a
    // second pass.
    out.assign(in.size() * 2 + 4, u'\0');
    status = U_ZERO_ERROR;
    int32_t length = ucnv_toUChars(converter, out.data(), int32_t(out.size()), in.data(),
                                   int32_t(in.size()), &status);
    // On overflow ICU still answers the full length needed, so the second pass has exact room,
    // with one unit more for the terminator. The status must be cleared first, because ICU
    // functions do nothing when handed a failure.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(size_t(length) + 1, u'\0');
        status = U_ZERO_ERROR;
        length = ucnv_toUChars(converter, out.data(), int32_t(out.size()), in.data(),
                               int32_t(in.size()), &status);
    }
    if (U_FAILURE(status))
        return false;
    // Cuts off the unused room, so that the size of `out` is the number of converted units.
    out.resize(size_t(length));
    return true;
}

// Notes that a character had no byte form, then lets ICU write the default
// character in its place.
void SubstituteAndNote(const void* context, UConverterFromUnicodeArgs* args, const UChar* units,
                       int32_t length, UChar32 cp, UConverterCallbackReason reason,
                       UErrorCode* status)
{
    // ICU also calls back when a converter is reset or closed. Nothing was replaced then, and the
    // context may point to a bool of a call that has long returned, so it is touched for these
    // three reasons alone.
    if (reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR)
        *static_cast<bool*>(const_cast<void*>(context)) = true;
    // A null context makes ICU substitute for every kind of unconvertible character.
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, cp, reason, status);
}

// The counterpart of IcuToUnicode. `usedDefault` must not be null, since SubstituteAndNote writes
// through it; it is set to true on a substitution but not cleared here, so the caller starts it at
// false.
bool IcuFromUnicode(UConverter* converter, std::u16string_view in, const char* defaultChar,
                    bool* usedDefault, std::string& out)
{
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter, SubstituteAndNote, usedDefault, nullptr, nullptr, &status);
    if (U_FAILURE(status) || in.size() > size_t(INT_MAX / 8))
        return false;
    // Only the first character of the default text counts, as on Windows.
    char substitute[2] = {'?', 0};
    int32_t substituteLength = 1;
    if (defaultChar && defaultChar[0]) {
        substitute[0] = defaultChar[0];
        // A second byte is taken when the code page has multi-byte characters, so a default
        // character may itself be a double-byte one. In a single-byte code page it is ignored.
        if (defaultChar[1] && ucnv_getMaxCharSize(converter) > 1) {
            substitute[1] = defaultChar[1];
            substituteLength = 2;
        }
    }
    // The substitute stays with the cached converter, so it is set on each call, even for the
    // plain '?'; otherwise one caller's default character would show up in the next caller's text.
    ucnv_setSubstChars(converter, substitute, substituteLength, &status);
    // ICU refuses a substitute that does not suit the code page. The conversion then goes on with
    // '?' and does not fail.
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        ucnv_setSubstChars(converter, "?", 1, &status);
    }
    status = U_ZERO_ERROR;
    // The macro gives the worst case for this many units, so one pass is enough and there is no
    // retry as in IcuToUnicode.
    out.assign(size_t(UCNV_GET_MAX_BYTES_FOR_STRING(in.size(), ucnv_getMaxCharSize(converter))),
               '\0');
    const int32_t length = ucnv_fromUChars(converter, out.data(), int32_t(out.size()), in.data(),
                                           int32_t(in.size()), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return false;
    out.resize(size_t(length));
    return true;
}

// ---- The two directions, for any code page ----

bool Fail(DWORD error)
{
    // Answers false so that a caller can set the error and return in one statement.
    SetLastError(error);
    return false;
}

// On failure the last error is set.
bool Decode(UINT codePage, DWORD flags, std::string_view in, std::u16string& out)
{
    codePage = ResolveCodePage(codePage);
    const bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
    // Every byte has a character in Windows-1252, so this branch cannot fail and the strict flag
    // makes no difference to it.
    if (codePage == kAnsiCodePage) {
        out = StvAnsiToUtf16(in);
        return true;
    }
    if (codePage == CP_UTF8) {
        bool invalid = false;
        out = StvUtf8ToUtf16(in, &invalid);
        // Bad UTF-8 fails the call under the strict flag alone; otherwise the text stands with
        // U+FFFD in the bad places.
        return invalid && strict ? Fail(ERROR_NO_UNICODE_TRANSLATION) : true;
    }
    UConverter* converter = ConverterFor(codePage);
    if (!converter)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!IcuToUnicode(converter, strict, in, out))
        return Fail(strict ? ERROR_NO_UNICODE_TRANSLATION : ERROR_INVALID_PARAMETER);
    return true;
}

// The reverse of Decode, with the same order of cases and the last error set on failure.
// `defaultChar` may be null, which means '?'. The UTF-8 branch leaves `usedDefault` as the caller
// set it.
bool Encode(UINT codePage, DWORD flags, std::u16string_view in, const char* defaultChar,
            bool* usedDefault, std::string& out)
{
    codePage = ResolveCodePage(codePage);
    if (codePage == kAnsiCodePage) {
        out = StvUtf16ToAnsi(in, usedDefault, defaultChar ? defaultChar[0] : '?');
        return true;
    }
    if (codePage == CP_UTF8) {
        bool invalid = false;
        out = StvUtf16ToUtf8(in, &invalid);
        return invalid && (flags & WC_ERR_INVALID_CHARS) ? Fail(ERROR_NO_UNICODE_TRANSLATION) : true;
    }
    UConverter* converter = ConverterFor(codePage);
    if (!converter)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!IcuFromUnicode(converter, in, defaultChar, usedDefault, out))
        return Fail(ERROR_INVALID_PARAMETER);
    return true;
}

// Windows' answer for a converted text: the size needed, or the text copied
// into an output that is large enough.
template <typename Char>
int Deliver(const std::basic_string<Char>& result, Char* output, int outputSize)
{
    if (result.size() > size_t(INT_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A size of zero asks for the length, so a caller can convert twice: once to learn the size,
    // once to fill the buffer. The whole conversion has been done by then in both calls.
    if (outputSize == 0)
        return int(result.size());
    // Nothing is copied when the room is short: five characters for a buffer of four leave the
    // buffer untouched and answer 0.
    if (result.size() > size_t(outputSize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // No terminator is added here. The output has one just when the converted input included it,
    // as with a length of -1.
    std::memcpy(output, result.data(), result.size() * sizeof(Char));
    return int(result.size());
}

// Both ends are inclusive.
struct LeadByteRange {
    BYTE first;
    BYTE last;
};

// The lead-byte ranges of the double-byte code pages; an empty answer for any other.
std::vector<LeadByteRange> LeadByteRanges(UINT codePage)
{
    // Symbolic numbers are resolved here, so IsDBCSLeadByteEx can pass its argument on as it is.
    switch (ResolveCodePage(codePage)) {
    case 932:
        return {{0x81, 0x9F}, {0xE0, 0xFC}};
    case 936:
    case 949:
    case 950:
        return {{0x81, 0xFE}};
    default:
        return {};
    }
}

// The code pages EnumSystemCodePagesA offers, when they convert here.
constexpr UINT kKnownCodePages[] = {
    437,   737,   775,   850,   852,   855,   857,   858,   860,   861,   862,   863,   864,
    865,   866,   869,   874,   932,   936,   949,   950,   1250,  1251,  1252,  1253,  1254,
    1255,  1256,  1257,  1258,  10000, 20127, 20866, 20932, 21866, 28591, 28592, 28593, 28594,
    28595, 28596, 28597, 28598, 28599, 28603, 28605, 50220, 51949, 54936, 65000, 65001};

}  // namespace

// ---- Shared helpers ----

size_t StvWideLength(const WCHAR* text)
{
    size_t n = 0;
    if (text) {
        while (text[n])
            ++n;
    }
    return n;
}

// Decodes by lead byte, then checks each continuation byte. No input makes it fail: bad bytes
// become U+FFFD and are reported through `invalid`, which may be null and is otherwise written on
// success as well.
std::u16string StvUtf8ToUtf16(std::string_view utf8, bool* invalid)
{
    std::u16string out;
    // Enough for any input: no sequence gives more units than it has bytes, the closest being four
    // bytes for a surrogate pair.
    out.reserve(utf8.size());
    bool bad = false;
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // The bounds of the first continuation byte rule out overlong forms,
        // surrogates and code points above U+10FFFF.
        int follow = 0;
        unsigned char low = 0x80, high = 0xBF;
        char32_t cp = 0;
        // 0xC0 and 0xC1 could only begin overlong forms, so they fall to the last branch along
        // with stray continuation bytes and 0xF5-0xFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            cp = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            cp = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            out.push_back(kReplacement);
            bad = true;
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool complete = true;
        for (int k = 0; k < follow; ++k, ++j) {
            if (j >= n) {
                complete = false;
                break;
            }
            const unsigned char next = static_cast<unsigned char>(utf8[j]);
            if (next < low || next > high) {
                complete = false;
                break;
            }
            // Each continuation byte adds six bits. For E2 82 AC the value goes from 2 to 0x82 and
            // then to 0x20AC.
            cp = (cp << 6) | (next & 0x3F);
            // The narrowed bounds hold for the first continuation byte alone; the later ones may
            // be anything from 0x80 to 0xBF.
            low = 0x80;
            high = 0xBF;
        }
        if (!complete) {
            // The valid start of a sequence that breaks off counts as one character.
            out.push_back(kReplacement);
            bad = true;
            // Goes on at the byte that did not fit, which may start a character of its own: E2 82
            // 41 gives U+FFFD and then 'A'. The lead has been passed, so the loop moves forward.
            i = j;
            continue;
        }
        AppendCodePoint(out, cp);
        i = j;
    }
    if (invalid)
        *invalid = bad;
    return out;
}

std::string StvUtf16ToUtf8(std::u16string_view utf16, bool* invalid)
{
    std::string out;
    // A starting size for mostly ASCII text; the string grows when characters need more bytes.
    out.reserve(utf16.size());
    const bool bad = ForEachCodePoint(utf16, [&](char32_t cp) { AppendUtf8(out, cp); });
    if (invalid)
        *invalid = bad;
    return out;
}

std::u16string StvAnsiToUtf16(std::string_view ansi)
{
    std::u16string out;
    out.reserve(ansi.size());
    for (char c : ansi)
        out.push_back(Cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

// Writes one byte per code point, so a surrogate pair becomes a single default character, not two.
std::string StvUtf16ToAnsi(std::u16string_view utf16, bool* usedDefault, char defaultChar)
{
    std::string out;
    out.reserve(utf16.size());
    bool used = false;
    // A lone surrogate comes as U+FFFD, which has no byte either.
    ForEachCodePoint(utf16, [&](char32_t cp) {
        const int byte = UnicodeToCp1252(cp);
        if (byte < 0) {
            used = true;
            out.push_back(defaultChar);
        } else {
            out.push_back(char(byte));
        }
    });
    if (usedDefault)
        *usedDefault = used;
    return out;
}

std::string StvAnsiToUtf8(std::string_view ansi)
{
    // Each Windows-1252 byte is one character of the basic plane and never a
    // surrogate, so it converts by itself, with no UTF-16 text between; the
    // ASCII bytes (every byte of most paths) stand for themselves.
    size_t ascii = 0;
    // Finds the leading ASCII run, which is copied as a block; a text that is all ASCII returns
    // without any conversion.
    while (ascii < ansi.size() && static_cast<unsigned char>(ansi[ascii]) < 0x80)
        ++ascii;
    std::string out(ansi.substr(0, ascii));
    if (ascii == ansi.size())
        return out;
    // One byte for each character of the ASCII run and at most three for each byte after it: "a"
    // followed by 0x80 reserves 2 + 1 * 2 = 4, just what 61 E2 82 AC takes.
    out.reserve(ansi.size() + (ansi.size() - ascii) * 2);
    for (const char c : ansi.substr(ascii))
        AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

// ---- The Win32 functions ----

namespace {

// Calls still answered before the injected failure; -1 when none is pending.
std::atomic<int> g_conversionsBeforeFailure{-1};

// Counts down one step per call and answers true on the step from 0 to -1. After a setting of 2,
// two calls go through, the third fails, and later ones go through again.
bool TakeInjectedFailure()
{
    int left = g_conversionsBeforeFailure.load();
    while (left >= 0) {
        // When another thread changed the counter first, the exchange reloads `left` and the loop
        // tests it again, so a single call takes the failure.
        if (g_conversionsBeforeFailure.compare_exchange_weak(left, left - 1))
            return left == 0;
    }
    return false;
}

}  // namespace

extern "C" {

// Zero makes the next MultiByteToWideChar call with valid arguments fail; a negative number drops
// a pending failure. A new setting replaces the old one.
void StvCodePageFailConversionAfter(int successes)
{
    g_conversionsBeforeFailure.store(successes < 0 ? -1 : successes);
}

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR wide,
                               int wideSize)
{
    // A null output is accepted when its size is zero, since that asks for the length. Being
    // tested first, bad arguments do not use up a step of the injected countdown.
    if (!text || length == 0 || length < -1 || wideSize < 0 || (wideSize > 0 && !wide)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (TakeInjectedFailure()) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    // With -1 the terminator is converted and counted too: "abc" answers 4. With a length given,
    // exactly that many bytes are read, embedded zeros included.
    const size_t count = length == -1 ? std::strlen(text) + 1 : size_t(length);
    std::u16string result;
    if (!Decode(codePage, flags, std::string_view(text, count), result))
        return 0;
    return Deliver(result, reinterpret_cast<char16_t*>(wide), wideSize);
}

int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int length, LPSTR text,
                               int size, LPCSTR defaultChar, BOOL* usedDefault)
{
    if (!wide || length == 0 || length < -1 || size < 0 || (size > 0 && !text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const UINT resolved = ResolveCodePage(codePage);
    // UTF-8 and UTF-7 can encode every character, so a default character has no meaning there and
    // passing either argument is an error, as on Windows.
    if ((resolved == CP_UTF8 || resolved == CP_UTF7) && (defaultChar || usedDefault)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Cleared before converting, so the caller finds FALSE, not an old value, if Encode fails.
    if (usedDefault)
        *usedDefault = FALSE;
    const size_t count = length == -1 ? StvWideLength(wide) + 1 : size_t(length);
    std::string result;
    bool used = false;
    if (!Encode(resolved, flags, std::u16string_view(wide, count), defaultChar, &used, result))
        return 0;
    // Set before Deliver, so a call that asks for the size or has too small a buffer also learns
    // whether a character was replaced.
    if (usedDefault)
        *usedDefault = used ? TRUE : FALSE;
    return Deliver(result, text, size);
}

UINT WINAPI GetACP()
{
    return kAnsiCodePage;
}

UINT WINAPI GetOEMCP()
{
    return kOemCodePage;
}

BOOL WINAPI IsDBCSLeadByteEx(UINT codePage, BYTE value)
{
    for (const LeadByteRange& range : LeadByteRanges(codePage)) {
        if (value >= range.first && value <= range.last)
            return TRUE;
    }
    return FALSE;
}

// CP_ACP resolves to the single-byte 1252, which has no lead bytes, so the answer is FALSE for
// every value.
BOOL WINAPI IsDBCSLeadByte(BYTE value)
{
    return IsDBCSLeadByteEx(CP_ACP, value);
}

BOOL WINAPI IsValidCodePage(UINT codePage)
{
    // The symbolic numbers (CP_ACP ...) name no code page of their own.
    if (codePage <= CP_THREAD_ACP)
        return FALSE;
    if (codePage == kAnsiCodePage || codePage == CP_UTF8)
        return TRUE;
    // The test is whether ICU opens a converter. The first question about a code page does so and
    // keeps it for later conversions on this thread.
    return ConverterFor(codePage) ? TRUE : FALSE;
}

BOOL WINAPI GetCPInfo(UINT codePage, LPCPINFO info)
{
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const UINT resolved = ResolveCodePage(codePage);
    // Checked on the resolved number, because IsValidCodePage refuses the symbolic ones while
    // CP_ACP is a proper argument here.
    if (!IsValidCodePage(resolved)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The zeros also end the list of lead-byte pairs: for 932 it reads 81 9F E0 FC and then 00 00.
    std::memset(info, 0, sizeof(*info));
    info->DefaultChar[0] = '?';
    const std::vector<LeadByteRange> ranges = LeadByteRanges(resolved);
    for (size_t i = 0; i < ranges.size(); ++i) {
        info->LeadByte[2 * i] = ranges[i].first;
        info->LeadByte[2 * i + 1] = ranges[i].last;
    }
    // The fixed answers come first, and ICU is asked last. The converter cannot be null there,
    // since IsValidCodePage has just found it on this same thread.
    if (resolved == kAnsiCodePage)
        info->MaxCharSize = 1;
    else if (resolved == CP_UTF8)
        info->MaxCharSize = 4;
    else if (resolved == CP_UTF7)
        info->MaxCharSize = 5;
    else if (!ranges.empty())
        info->MaxCharSize = 2;
    else
        info->MaxCharSize = UINT(ucnv_getMaxCharSize(ConverterFor(resolved)));
    return TRUE;
}

// Passes each convertible code page of the list to the callback as decimal text. The flags are
// ignored, and a callback that answers FALSE ends the walk early, which still counts as success.
BOOL WINAPI EnumSystemCodePagesA(CODEPAGE_ENUMPROCA proc, DWORD)
{
    if (!proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (UINT codePage : kKnownCodePages) {
        if (!IsValidCodePage(codePage))
            continue;
        // The text lives for one call of the callback, which must copy it to keep it.
        std::string number = std::to_string(codePage);
        if (!proc(number.data()))
            break;
    }
    return TRUE;
}

}  // extern "C"
