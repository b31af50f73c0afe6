// The typed item fields of dialog_items.h: hexadecimal, MIDI numbers, clock
// times, Windows-1252 characters and the throttled progress field.
#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "velmar/layout/page_spec.h"
#include "velmar/options/document_option_switches.h"
#include "velmar/options/time_code.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/format_time_text.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/resource_text.h"
#include "win32/winbase.h"

namespace {

constexpr int32_t kThrottleMilliseconds = 100;

// Bytes 0x80..0x9F of Windows-1252; the five it leaves undefined map to
// themselves.
constexpr uint16_t kCp1252Table[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

void ClearDlgItemText(HWND dialog, int item)
{
    SetDlgItemTextA(dialog, item, "");
}

bool IsDlgItemTextEmpty(HWND dialog, int item)
{
    return GetWindowTextLengthA(GetDlgItem(dialog, item)) == 0;
}

void CheckDlgItem(HWND dialog, int item)
{
    CheckDlgButton(dialog, item, BST_CHECKED);
}

void UncheckDlgItem(HWND dialog, int item)
{
    CheckDlgButton(dialog, item, BST_UNCHECKED);
}

int SelectRadioOfPair(HWND dialog, int checked, int other)
{
    UncheckDlgItem(dialog, other);
    CheckDlgItem(dialog, checked);
    return checked;
}

void SetDlgItemTriState(HWND dialog, int item, int state)
{
    CheckDlgButton(dialog, item, state == 1 ? BST_CHECKED : state == 2 ? BST_INDETERMINATE : BST_UNCHECKED);
}

int GetDlgItemTriState(HWND dialog, int item)
{
    const UINT state = IsDlgButtonChecked(dialog, item);
    return state == BST_CHECKED ? 1 : state == BST_INDETERMINATE ? 2 : 0;
}

void SetDlgItemHex(HWND dialog, int item, uint32_t value, int minDigits)
{
    if (!dialog)
        return;
    char text[40];
    std::snprintf(text, sizeof text, "$%0*lX", std::clamp(minDigits, 0, 31), static_cast<unsigned long>(value));
    SetDlgItemTextA(dialog, item, text);
}

int32_t GetDlgItemHexOrDecimal(HWND dialog, int item)
{
    char text[32] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    text[sizeof text - 1] = 0;
    const char* p = text;
    while (*p == ' ')
        ++p;
    uint32_t base = 10;
    bool negative = false;
    if (*p == '$') {
        base = 16;
        ++p;
    } else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    } else if (*p == '-') {
        negative = true;
        ++p;
    }
    // Unsigned, so that a long text wraps instead of overflowing; a
    // hexadecimal value with the top bit set reads as a negative number.
    uint32_t result = 0;
    for (; *p && *p != ' '; ++p) {
        const int digit = base == 16 ? HexDigit(*p) : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
        if (digit < 0)
            return 0;
        result = result * base + uint32_t(digit);
    }
    if (negative)
        result = 0u - result;
    return static_cast<int32_t>(result);
}

int32_t ParseSignedDecimal(const char* text, bool* valid, bool allowMinus)
{
    const char* p = text ? text : "";
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '-') {
        if (!allowMinus) {
            if (valid)
                *valid = false;
            return 0;
        }
        negative = true;
        ++p;
    }
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min<int64_t>(value * 10 + (*p - '0'), int64_t(INT32_MAX) + 1);
    if (valid)
        *valid = *p == 0 || *p == ' ' || *p == '\t';
    if (negative)
        value = -value;
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

void SetDlgItemOneBased(HWND dialog, int item, uint8_t value)
{
    SetDlgItemUShort(dialog, item, uint16_t(value + 1));
}

uint8_t GetDlgItemOneBased(HWND dialog, int item)
{
    const uint8_t value = uint8_t((GetDlgItemUShort(dialog, item) & 0xFF) - 1);
    return value > 127 ? 127 : value;
}

void SetDlgItemByte(HWND dialog, int item, uint8_t value)
{
    SetDlgItemUShort(dialog, item, value);
}

// The whole number is limited: cutting it to its low byte first would turn
// 300 into 44.
uint8_t GetDlgItemMidiByte(HWND dialog, int item)
{
    const uint16_t value = GetDlgItemUShort(dialog, item);
    return uint8_t(value > 127 ? 127 : value);
}

void SetDlgItemOneBasedShort(HWND dialog, int item, int16_t value)
{
    SetDlgItemUShort(dialog, item, uint16_t(value + 1));
}

int16_t GetDlgItemOneBasedOrNone(HWND dialog, int item, bool allowNone)
{
    const int16_t v = int16_t(GetDlgItemUShort(dialog, item) - 1);
    if (allowNone)
        return v < -1 ? int16_t(-1) : v >= 128 ? int16_t(127) : v;
    return v < 0 ? int16_t(0) : v >= 128 ? int16_t(127) : v;
}

void SetDlgItemPitchWheel(HWND dialog, int item, uint16_t value)
{
    SetDlgItemShort(dialog, item, int16_t(int32_t(value) - 8192));
}

uint16_t GetDlgItemPitchWheel(HWND dialog, int item)
{
    return uint16_t(std::clamp<int32_t>(GetDlgItemShort(dialog, item), -8192, 8191) + 8192);
}

void SetDlgItemHundredths(HWND dialog, int item, int32_t value)
{
    SetDlgItemDouble(dialog, item, double(value) / 100.0, 2);
}

int32_t GetDlgItemHundredths(HWND dialog, int item)
{
    const double value = std::round(GetDlgItemDouble(dialog, item) * 100.0);
    return int32_t(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
}

int32_t ParseClockTime(const char* text)
{
    long long hours = 0;
    long long minutes = 0;
    double seconds = 0;
    if (text)
        std::sscanf(text, "%lld:%lld:%lf", &hours, &minutes, &seconds);
    if (!std::isfinite(seconds))
        seconds = 0;
    // In 64 bits and clamped: large hours must not overflow the 32-bit
    // milliseconds.
    const double whole = std::trunc(seconds);
    const double total = (double(hours) * 3600.0 + double(minutes) * 60.0 + whole) * 1000.0 +
                         std::round((seconds - whole) * 1000.0);
    return int32_t(std::clamp(total, double(INT32_MIN), double(INT32_MAX)));
}

int32_t GetDlgItemClockTime(HWND dialog, int item)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return ParseClockTime(text);
}

uint16_t Cp1252ToUnicode(uint8_t byte)
{
    return byte >= 0x80 && byte <= 0x9F ? kCp1252Table[byte - 0x80] : 0;
}

bool UnicodeToCp1252(uint16_t codePoint, uint8_t* byte)
{
    for (int i = 0; i < 32; ++i) {
        if (kCp1252Table[i] == codePoint) {
            if (byte)
                *byte = uint8_t(0x80 + i);
            return true;
        }
    }
    return false;
}

uint8_t GetDlgItemChar(HWND dialog, int item, uint8_t out[2])
{
    WCHAR text[4] = {};
    GetDlgItemTextW(dialog, item, text, 4);
    uint8_t byte = 0;
    if (!UnicodeToCp1252(uint16_t(text[0]), &byte))
        byte = uint8_t(text[0] & 0xFF);
    if (out) {
        out[0] = byte;
        out[1] = 0;
    }
    return byte;
}

void SetDlgItemChar(HWND dialog, int item, const uint8_t* byte)
{
    if (!byte)
        return;
    const uint16_t mapped = Cp1252ToUnicode(*byte);
    const WCHAR text[2] = {WCHAR(mapped ? mapped : *byte), 0};
    SetDlgItemTextW(dialog, item, text);
}

uint16_t GetDlgItemCharWord(HWND dialog, int item)
{
    return GetDlgItemChar(dialog, item, nullptr);
}

void SetDlgItemCharWord(HWND dialog, int item, uint16_t word)
{
    const uint8_t byte = uint8_t(word & 0xFF);
    SetDlgItemChar(dialog, item, &byte);
}

uint8_t GetDlgItemCharByte(HWND dialog, int item)
{
    return GetDlgItemChar(dialog, item, nullptr);
}

void SetDlgItemCharByte(HWND dialog, int item, uint8_t byte)
{
    SetDlgItemChar(dialog, item, &byte);
}

bool RequireDlgItemValid(HWND dialog, int item, bool valid)
{
    if (!valid) {
        HWND control = GetDlgItem(dialog, item);
        if (control) {
            SetFocus(control);
            SendMessageA(control, EM_SETSEL, 0, 32767);
        }
        WarningBeep();
    }
    return valid;
}

bool ThrottledDlgItem::AllowUpdate()
{
    if (!shown_) {
        shown_ = true;
        return true;
    }
    const int32_t now = int32_t(GetTickCount());
    if (int32_t(uint32_t(nextTick_) - uint32_t(now)) > kThrottleMilliseconds)
        nextTick_ = 0;  // the tick count went back
    if (int32_t(uint32_t(now) - uint32_t(nextTick_)) < 0)
        return false;
    nextTick_ = int32_t(uint32_t(now) + kThrottleMilliseconds);
    return true;
}

void ThrottledDlgItem::Reset()
{
    ClearDlgItemText(dialog_, itemId_);
    shown_ = false;
}

void ThrottledDlgItem::SetNumber(uint16_t value)
{
    // Until the first update nothing is shown, so even a first 0 is shown.
    if (shown_ && value == lastNumber_)
        return;
    if (!AllowUpdate())
        return;
    SetDlgItemUShort(dialog_, itemId_, value);
    lastNumber_ = value;
}

void ThrottledDlgItem::SetText(const char* text)
{
    if (!text || !AllowUpdate() || std::strncmp(text, lastText_, sizeof lastText_) == 0)
        return;
    SetDlgItemTextA(dialog_, itemId_, text);
    std::strncpy(lastText_, text, sizeof lastText_ - 1);
    lastText_[sizeof lastText_ - 1] = 0;
}

void ThrottledDlgItem::SetStringID(int32_t stringId)
{
    if (shown_ && stringId == lastStringId_)
        return;
    if (!AllowUpdate())
        return;
    SetDlgItemStringID(dialog_, itemId_, stringId);
    lastStringId_ = stringId;
}

void OffsetDlgItems(HWND dialog, int dx, int dy, bool repaint, int firstItem, ...)
{
    // The offsets are 16-bit in the template's units.
    dx = int16_t(dx);
    dy = int16_t(dy);
    va_list items;
    va_start(items, firstItem);
    for (int item = firstItem; item != 0; item = va_arg(items, int)) {
        HWND control = dialog ? GetDlgItem(dialog, item) : nullptr;
        if (!control)
            continue;
        RECT rect{};
        GetWindowRect(control, &rect);
        POINT corner{rect.left, rect.top};
        ScreenToClient(dialog, &corner);
        MoveWindow(control, corner.x + dx, corner.y + dy, rect.right - rect.left, rect.bottom - rect.top,
                   repaint ? TRUE : FALSE);
    }
    va_end(items);
}

bool ValidatePageRangeItems(HWND dialog, int fromItem, int toItem)
{
    const int16_t from = GetDlgItemShort(dialog, fromItem);
    const int16_t to = GetDlgItemShort(dialog, toItem);
    const bool fromValid = from == 1 || (from >= 1 && from <= GetPageCount());
    const bool toValid = to == 0 || to >= from;
    RequireDlgItemValid(dialog, fromItem, fromValid);
    if (fromValid)
        RequireDlgItemValid(dialog, toItem, toValid);
    return fromValid && toValid;
}

void GetDlgItemTimecode(HWND dialog, int item, TimeCodeValue* out)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int frames = 0;
    std::sscanf(text, "%d:%d:%d:%d", &hours, &minutes, &seconds, &frames);
    if (out)
        out->InitFromParts(uint8_t(hours), uint8_t(minutes), uint8_t(seconds), uint8_t(frames),
                           GetDocumentTimeCodeRate());
}

void SetDlgItemTimecode(HWND dialog, int item, const TimeCodeValue& value)
{
    char text[256] = "";
    value.Format(text, sizeof text, true);
    SetDlgItemTextA(dialog, item, text);
}

void SetDlgItemClockTime(HWND dialog, int item, int32_t time, int32_t formatKind)
{
    char text[30] = "";
    FormatTimeText(time, text, int(sizeof text), formatKind);
    SetDlgItemTextA(dialog, item, text);
}

void SetDlgItemCounterTime(HWND dialog, int item, int32_t milliseconds, int precision)
{
    // The time-text kinds with hours: 7 tenths, 6 hundredths, 2 thousandths.
    const int32_t kind = precision == 1 ? 7 : precision == 2 ? 6 : 2;
    SetDlgItemClockTime(dialog, item, milliseconds, kind);
}

int32_t GetDlgItemCounterTime(HWND dialog, int item)
{
    return GetDlgItemClockTime(dialog, item);
}

void SetDlgItemTimingValue(HWND dialog, int item, int16_t vdu)
{
    SetDlgItemDisplayUnits(dialog, item, vdu);
}

int16_t GetDlgItemTimingValue(HWND dialog, int item)
{
    return GetDlgItemDisplayUnits(dialog, item);
}

void SetDlgItemFontDescription(HWND dialog, int item, const FONTSPEC& font, bool withSize, bool withStyle)
{
    char text[128] = "";
    font.Describe(text, int32_t(sizeof text), withSize, withStyle);
    SetDlgItemTextA(dialog, item, text);
}

void SetDlgItemFontValues(HWND dialog, int item, int16_t fontId, int16_t size, uint16_t effects, bool withSize,
                          bool withStyle)
{
    const FONTSPEC font{fontId, size, effects};
    SetDlgItemFontDescription(dialog, item, font, withSize, withStyle);
}

void SetDlgItemFontDescriptionMixed(HWND dialog, int item, const FONTSPEC& font, const BitVector& mask)
{
    char text[128] = "";
    font.DescribeMixed(text, int32_t(sizeof text), mask);
    SetDlgItemTextA(dialog, item, text);
}
