#include "velmar/util/dialog_number_fields.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "velmar/util/format_measurement.h"
#include "velmar/util/platform_services.h"

namespace {

// "Enter a whole number from %d to %d."
constexpr int kWholeNumberRangeMessage = 7124;
// "Enter a length from %s to %s."
constexpr int kLengthRangeMessage = 7125;
constexpr int32_t kWholeNumber = -1;

struct Field {
    int32_t low = 0;
    int32_t high = 0;
    int32_t unit = kWholeNumber;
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
        return end != text && (errno == ERANGE || typed < field.low || typed > field.high);
    }
    const double length = std::round(ParseMeasurement(text, field.unit));
    return length < field.low || length > field.high;
}

void Refuse(HWND dialog, const Field& field)
{
    if (field.unit == kWholeNumber) {
        StvMessageBox(dialog, MB_ICONINFORMATION, kWholeNumberRangeMessage, int(field.low), int(field.high));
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
    Note(dialog, item, Field{low, high, kWholeNumber, true, false});
}

void NoteDialogLengthField(HWND dialog, int item, int32_t low, int32_t high, int32_t unit)
{
    Note(dialog, item, Field{low, high, unit, true, false});
}

void SetDialogWholeNumberRange(HWND dialog, int item, int32_t low, int32_t high)
{
    if (dialog)
        Fields()[dialog][item] = Field{low, high, kWholeNumber, true, true};
}

void LeaveDialogNumberFieldToOK(HWND dialog, int item)
{
    if (dialog)
        Fields()[dialog][item].checked = false;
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
    for (const auto& [item, field] : fields) {
        const HWND window = ::GetDlgItem(dialog, item);
        if (!field.checked || !window || !::IsWindowVisible(window) || !::IsWindowEnabled(window))
            continue;
        char text[64] = "";
        ::GetWindowTextA(window, text, int(sizeof text));
        if (!IsBeyond(field, text))
            continue;
        Refuse(dialog, field);
        ::SetFocus(window);
        ::SendMessageA(window, EM_SETSEL, 0, -1);
        return false;
    }
    return true;
}
