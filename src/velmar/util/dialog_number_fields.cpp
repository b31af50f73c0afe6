/*
 * Keeps the allowed range of number items per dialog window and checks the typed texts against it.
 * The Note functions and SetDialogWholeNumberRange fill one shared map, and
 * CheckDialogNumberFields walks a dialog's part of it, stopping at the first item it refuses. The
 * map is keyed by window handle, which the system can reuse, so ForgetDialogNumberFields has to
 * run when a dialog ends, or a later window could inherit its ranges.
 */
#include "velmar/util/dialog_number_fields.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "velmar/util/format_measurement.h"
#include "velmar/util/locale_helpers.h"
#include "velmar/util/platform_services.h"

namespace {

// "Enter a whole number from %d to %d."
constexpr int kWholeNumberRangeMessage = 7124;
// "Enter a length from %s to %s."
constexpr int kLengthRangeMessage = 7125;
// "Enter a number from %s to %s."
constexpr int kDecimalRangeMessage = 7126;
// Both kinds share Field::unit with the measurement units, so a length's unit must be neither -1
// nor -2.
constexpr int32_t kWholeNumber = -1;
constexpr int32_t kDecimal = -2;

// A decimal's low and high are the shown number times scale: at scale 100, a high of 250 allows
// 2.5.
struct Field {
    int32_t low = 0;
    int32_t high = 0;
    int32_t unit = kWholeNumber;
    int32_t scale = 1;  // a decimal's
    bool checked = true;
    bool named = false;  // the range the dialog named
};

std::map<HWND, std::map<int, Field>>& Fields()
{
    static std::map<HWND, std::map<int, Field>> fields;
    return fields;
}

void Note(HWND dialog, int item, const Field& field)
{
    if (!dialog)
        return;
    // A missing entry is created here with the defaults, checked and not named, so a first note is
    // always stored. Later notes replace it until the range is named or the item left to OK.
    Field& held = Fields()[dialog][item];
    if (held.named || !held.checked)
        return;
    held = field;
}

// Whether the text starts with a number, and that number beyond the range.
bool IsBeyond(const Field& field, const char* text)
{
    if (field.unit == kWholeNumber) {
        char* end = nullptr;
        errno = 0;
        const long long typed = std::strtoll(text, &end, 10);
        // A text without a leading number is not beyond the range, so an empty item passes. ERANGE
        // catches numbers too long for 64 bits.
        return end != text && (errno == ERANGE || typed < field.low || typed > field.high);
    }
    if (field.unit == kDecimal) {
        std::string typed = text;
        UnlocalizeDecimalPoint(typed.data());
        std::replace(typed.begin(), typed.end(), ',', '.');
        char* end = nullptr;
        const double number = std::strtod(typed.c_str(), &end);
        if (end == typed.c_str())
            return false;
        // Rounded before comparing: at scale 100 with a high of 250, 2.504 becomes 250 and passes,
        // 2.506 becomes 251 and is refused.
        const double scaled = std::round(number * field.scale);
        return !std::isfinite(scaled) || scaled < field.low || scaled > field.high;
    }
    const double length = std::round(ParseMeasurement(text, field.unit));
    return length < field.low || length > field.high;
}

// value / scale with the decimals the scale has, trailing zeros dropped.
std::string DecimalText(int32_t value, int32_t scale)
{
    int decimals = 0;
    for (int32_t s = scale; s > 1; s /= 10)
        ++decimals;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, double(value) / double(scale));
    std::string out = text;
    // Only a text with a point loses zeros: 250 at scale 100 goes from "2.50" to "2.5", while 100
    // at scale 1 stays "100".
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0')
            out.pop_back();
        if (out.back() == '.')
            out.pop_back();
    }
    LocalizeDecimalPoint(out.data());
    return out;
}

void Refuse(HWND dialog, const Field& field)
{
    if (field.unit == kWholeNumber) {
        StvMessageBox(dialog, MB_ICONINFORMATION, kWholeNumberRangeMessage, int(field.low), int(field.high));
        return;
    }
    if (field.unit == kDecimal) {
        const std::string low = DecimalText(field.low, field.scale);
        const std::string high = DecimalText(field.high, field.scale);
        StvMessageBox(dialog, MB_ICONINFORMATION, kDecimalRangeMessage, low.c_str(), high.c_str());
        return;
    }
    std::string low, high;
    FormatMeasurement(field.unit, &low, field.low, 3, false);
    FormatMeasurement(field.unit, &high, field.high, 3, false);
    StvMessageBox(dialog, MB_ICONINFORMATION, kLengthRangeMessage, low.c_str(), high.c_str());
}

}  // namespace

void NoteDialogWholeNumberField(HWND dialog, int item, int32_t low, int32_t high)
{
    Note(dialog, item, Field{low, high, kWholeNumber, 1, true, false});
}

void NoteDialogLengthField(HWND dialog, int item, int32_t low, int32_t high, int32_t unit)
{
    Note(dialog, item, Field{low, high, unit, 1, true, false});
}

void NoteDialogDecimalField(HWND dialog, int item, int32_t low, int32_t high, int32_t scale)
{
    // A scale below 1 is raised to 1, as the scale is later a divisor.
    Note(dialog, item, Field{low, high, kDecimal, scale < 1 ? 1 : scale, true, false});
}

void SetDialogWholeNumberRange(HWND dialog, int item, int32_t low, int32_t high)
{
    // Replaces whatever is held, even an item left to OK, and Note then leaves it alone.
    if (dialog)
        Fields()[dialog][item] = Field{low, high, kWholeNumber, 1, true, true};
}

void LeaveDialogNumberFieldToOK(HWND dialog, int item)
{
    if (dialog)
        Fields()[dialog][item].checked = false;
}

bool DialogNumberBeyondField(HWND dialog, int item, std::string* text)
{
    const auto found = Fields().find(dialog);
    if (found == Fields().end())
        return false;
    const auto field = found->second.find(item);
    if (field == found->second.end() || !field->second.checked ||
        (field->second.unit != kWholeNumber && field->second.unit != kDecimal))
        return false;
    // Widened first, since high may be the largest 32-bit value.
    const int64_t beyond = int64_t(field->second.high) + 1;
    if (field->second.unit == kWholeNumber) {
        *text = std::to_string(beyond);
        return true;
    }
    int decimals = 0;
    for (int32_t s = field->second.scale; s > 1; s /= 10)
        ++decimals;
    char out[64];
    // A high of 250 at scale 100 gives 251 / 100, written "2.51".
    std::snprintf(out, sizeof out, "%.*f", decimals, double(beyond) / double(field->second.scale));
    *text = out;
    return true;
}

void ForgetDialogNumberFields(HWND dialog)
{
    Fields().erase(dialog);
}

bool CheckDialogNumberFields(HWND dialog)
{
    const auto found = Fields().find(dialog);
    if (found == Fields().end())
        return true;
    // A copy: the message box's own messages may note fields of other windows.
    const std::map<int, Field> fields = found->second;
    // The map runs in item id order, so the lowest id beyond its range is the one reported.
    for (const auto& [item, field] : fields) {
        const HWND window = ::GetDlgItem(dialog, item);
        // Hidden, disabled or missing items are passed over, as the user could not correct them.
        if (!field.checked || !window || !::IsWindowVisible(window) || !::IsWindowEnabled(window))
            continue;
        char text[64] = "";
        ::GetWindowTextA(window, text, int(sizeof text));
        if (!IsBeyond(field, text))
            continue;
        // The message box is modal and takes the focus, so the item is focused and its text
        // selected only afterwards.
        Refuse(dialog, field);
        ::SetFocus(window);
        ::SendMessageA(window, EM_SETSEL, 0, -1);
        return false;
    }
    return true;
}
