/*
 * Turns the typed groups of a composite time signature into stored lists and back, and runs the
 * dialog around them. Each edit rereads all fields of one side into data.groups, then the matching
 * rebuild updates data.working, which the preview draws. While a composite flag is set, beats or
 * beatDuration holds the id of a stored list; otherwise it holds the plain value. Lists are
 * therefore stored during typing, before OK, so the dialog works on a copy with composites of its
 * own, and the menu command opens an undo step first.
 */
#include "stv/pagetools/composite_timesig_dialog.h"

#include <cstdio>
#include <cstring>

#include "stv/dialogs/timesig_preview.h"
#include "stv/pagetools/timesig_tool.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/iulist.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace {

constexpr int kFieldBytes = 256;
constexpr int kMostNumberDigits = 7;
constexpr int kMostFractionDigits = 6;
constexpr int32_t kMostUpperBeats = 100;
constexpr int32_t kMostLowerUnit = 4096;

void SkipBlanks(const char*& p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads up to seven digits of a number (further digits are skipped).
bool ReadNumber(const char*& p, int32_t* value)
{
    int32_t n = 0;
    int digits = 0;
    while (IsDigit(*p)) {
        // Seven digits reach at most 9999999, which fits an int32_t. Later digits are still
        // counted and passed over, so the parser does not take them for a new number.
        if (digits < kMostNumberDigits)
            n = n * 10 + (*p - '0');
        ++digits;
        ++p;
    }
    SkipBlanks(p);
    *value = n;
    return digits > 0;
}

// The fraction digits after a "." as 120ths: only the first six digits
// count, so that any number of digits scales to millionths alike.
int32_t ReadFraction(const char*& p)
{
    int32_t millionths = 0;
    int kept = 0;
    while (IsDigit(*p)) {
        if (kept < kMostFractionDigits) {
            millionths = millionths * 10 + (*p - '0');
            ++kept;
        }
        ++p;
    }
    for (int i = kept; i < kMostFractionDigits; ++i)
        millionths *= 10;
    SkipBlanks(p);
    // Rounds to the nearest 120th: ".5" gives 60 and ".333" gives 40. ".999" would round to 120, a
    // whole beat, and is held at 119.
    int32_t v = int32_t((int64_t(millionths) * kCompositeFractionDenominator + 500000) / 1000000);
    return v > kCompositeFractionDenominator - 1 ? kCompositeFractionDenominator - 1 : v;
}

// A number n as the plain note value of 4096 / n (a power of two); 0 when
// there is none.
int32_t UnitOfNumber(int32_t n)
{
    if (n <= 0)
        return 0;
    // The highest set bit of the quotient is the result: 8 gives 512, while 6 gives 682 and so
    // also 512, the unit of an 8. Numbers above 4096 divide to 0 and have no unit.
    int32_t d = kMostLowerUnit / n;
    int32_t bit = 0;
    for (int32_t b = kMostLowerUnit; b > 0; b >>= 1)
        if (d & b) {
            bit = b;
            break;
        }
    return bit;
}

// Parses one side; `upper` chooses the rules.
void ParseSide(const char* const fields[kCompositeFieldCount], CompositeTimeSig* groups, bool upper)
{
    // The side is emptied first, so the fields alone decide what it holds afterwards. The first
    // empty field ends the reading, and fields behind it are ignored.
    if (upper)
        groups->ClearUpper();
    else
        groups->ClearLower();
    for (int g = 0; g < kCompositeFieldCount; ++g) {
        const char* text = fields[g];
        if (!text || !*text)
            return;
        char buffer[kFieldBytes + 1];
        std::strncpy(buffer, text, kFieldBytes);
        buffer[kFieldBytes] = '\0';
        const char* p = buffer;
        int32_t index = 0;
        for (;;) {
            // Plus signs are skipped together with blanks, so "3++2" reads like "3+2".
            while (*p == ' ' || *p == '\t' || *p == '+')
                ++p;
            int32_t number = 0;
            const bool digits = ReadNumber(p, &number);
            if (upper) {
                // A number may be left out before a point: ".5" is 0 beats and a fraction.
                // Anything else without digits ends the whole side, later fields included, but
                // keeps the elements already stored.
                if (!digits && *p != '.')
                    return;
                CompositeTimeUpperElement element{};
                element.main = int16_t(number > kMostUpperBeats ? kMostUpperBeats : number);
                if (*p == '.') {
                    ++p;
                    const int32_t numerator = ReadFraction(p);
                    // The numerator goes in the high byte and the denominator in the low byte:
                    // "2.5" gives main 2 and 60 over 120, or 15480. "3." gives numerator 0, which
                    // the formatter and the rebuild treat as no fraction.
                    element.fraction = uint16_t((numerator << 8) | kCompositeFractionDenominator);
                }
                if (!groups->SetUpperElement(g, index, element))
                    return;
                ++index;
            } else {
                if (!digits)
                    return;
                // A number without a unit, such as 0, is passed over without using up an index:
                // "0+8" stores 512 as element 0.
                const int32_t unit = UnitOfNumber(number);
                if (unit > 0) {
                    CompositeTimeLowerElement element{};
                    element.main = int16_t(unit);
                    if (!groups->SetLowerElement(g, index, element))
                        return;
                    ++index;
                }
            }
            // Any other character ends this field only; "3/4" typed in an upper field counts as 3,
            // and the next field is still read.
            if (*p != '+')
                break;
        }
    }
}

void Append(char* out, size_t size, const char* text)
{
    const size_t used = std::strlen(out);
    // Text is added only if at least one character fits before the terminator; snprintf cuts off
    // the rest and terminates the result.
    if (used + 1 < size)
        std::snprintf(out + used, size - used, "%s", text);
}

// Upper and lower items alternate in the dialog, hence the step of 2. Setting the text raises
// EN_CHANGE, so data.ready must still be 0 when this runs.
void FillFields(HWND dialog, const CompositeTimeSig& groups)
{
    char text[kFieldBytes];
    for (int g = 0; g < kCompositeFieldCount; ++g) {
        FormatCompositeUpperGroup(groups, g, text, sizeof(text));
        SetDlgItemTextA(dialog, kCompositeDlgFirstUpper + 2 * g, text);
        FormatCompositeLowerGroup(groups, g, text, sizeof(text));
        SetDlgItemTextA(dialog, kCompositeDlgFirstLower + 2 * g, text);
    }
}

// All fields of the side are read even if one changed, because parsing clears the side. The
// preview is redrawn last, once data.working holds the new value.
void ReadSide(HWND dialog, CompositeTimeSigDialogData& data, bool upper)
{
    char texts[kCompositeFieldCount][kFieldBytes + 1];
    const char* fields[kCompositeFieldCount];
    for (int g = 0; g < kCompositeFieldCount; ++g) {
        texts[g][0] = '\0';
        GetDlgItemTextA(dialog, (upper ? kCompositeDlgFirstUpper : kCompositeDlgFirstLower) + 2 * g, texts[g],
                        kFieldBytes);
        fields[g] = texts[g];
    }
    if (upper) {
        ParseCompositeUpperFields(fields, &data.groups);
        RebuildCompositeUpper(data);
    } else {
        ParseCompositeLowerFields(fields, &data.groups);
        RebuildCompositeLower(data);
    }
    if (HWND preview = GetDlgItem(dialog, kCompositeDlgPreview))
        RedrawWindowNow(preview, true);
}

}  // namespace

void ParseCompositeUpperFields(const char* const fields[kCompositeFieldCount], CompositeTimeSig* groups)
{
    ParseSide(fields, groups, true);
}

void ParseCompositeLowerFields(const char* const fields[kCompositeFieldCount], CompositeTimeSig* groups)
{
    ParseSide(fields, groups, false);
}

void FormatCompositeUpperGroup(const CompositeTimeSig& groups, int32_t group, char* out, size_t size)
{
    if (!out || size == 0)
        return;
    out[0] = '\0';
    const int32_t count = groups.CountUpperElements(group);
    for (int32_t i = 0; i < count; ++i) {
        CompositeTimeUpperElement element{};
        if (!groups.GetUpperElement(group, i, &element))
            break;
        char piece[48];
        std::snprintf(piece, sizeof(piece), i == 0 ? "%d" : "+%d", int(element.main));
        Append(out, size, piece);
        const int32_t numerator = element.fraction >> 8;
        const int32_t denominator = element.fraction & 0xFF;
        if (numerator != 0 && denominator != 0) {
            // Six digits of millionths, leading zeros kept, trailing ones dropped.
            char digits[16];
            // Example: 60 of 120 gives "500000" and prints as ".5", 6 of 120 gives "050000" and
            // prints as ".05". 40 of 120 is cut to ".333333", which ReadFraction rounds back to
            // 40.
            std::snprintf(digits, sizeof(digits), "%06ld", long(int64_t(numerator) * 1000000 / denominator));
            size_t length = std::strlen(digits);
            while (length > 0 && digits[length - 1] == '0')
                digits[--length] = '\0';
            if (length > 0) {
                Append(out, size, ".");
                Append(out, size, digits);
            }
        }
    }
}

void FormatCompositeLowerGroup(const CompositeTimeSig& groups, int32_t group, char* out, size_t size)
{
    if (!out || size == 0)
        return;
    out[0] = '\0';
    const int32_t count = groups.CountLowerElements(group);
    for (int32_t i = 0; i < count; ++i) {
        CompositeTimeLowerElement element{};
        if (!groups.GetLowerElement(group, i, &element))
            break;
        char piece[24];
        // The reverse of UnitOfNumber: a unit of 512 prints as 8. A typed 6, stored as 512,
        // therefore comes back as 8 too.
        std::snprintf(piece, sizeof(piece), i == 0 ? "%d" : "+%d", element.main ? int(4096 / element.main) : 0);
        Append(out, size, piece);
    }
}

// Brings data.working's beats in line with the upper groups. "3+2" needs a list for its two
// elements and "2.5" for its fraction; a lone "3" is stored in beats itself.
void RebuildCompositeUpper(CompositeTimeSigDialogData& data)
{
    CompositeTimeSig& groups = data.groups;
    TIMESIG& value = data.working;
    CompositeTimeUpperElement first{};
    const bool hasFirst = groups.GetUpperElement(0, 0, &first);
    const bool composite = groups.CountUpperGroups() > 1 || groups.CountUpperElements(0) > 1 ||
                           (hasFirst && (first.fraction >> 8) != 0);
    if (composite) {
        // A new id is taken only on the change from plain to composite. While the user goes on
        // typing, the same list is saved again under the id already in beats.
        if (!value.IsCompositeTop() || value.beats == 0) {
            value.flags = uint16_t(value.flags | kTimeSigCompositeTop);
            value.beats = int16_t(FindFreeCompositeTimeUpperId());
        }
        groups.SaveUpper(uint16_t(value.beats));
        return;
    }
    if (value.IsCompositeTop()) {
        value.flags = uint16_t(value.flags & ~kTimeSigCompositeTop);
        // The list must be deleted while beats still holds its id; the assignment below overwrites
        // it.
        DeleteCompositeTimeUpper(uint16_t(value.beats));
    }
    // With no upper group left, beats falls back to the default noted when the dialog opened.
    value.beats = (groups.CountUpperGroups() == 1 && hasFirst) ? first.main : data.defaultBeats;
}

// Works as for the upper side, but there are no fractions, so only a second element or group makes
// it composite. "8" puts 512 into beatDuration; "4+8" saves the units 1024 and 512 as a list and
// puts its id there.
void RebuildCompositeLower(CompositeTimeSigDialogData& data)
{
    CompositeTimeSig& groups = data.groups;
    TIMESIG& value = data.working;
    CompositeTimeLowerElement first{};
    const bool hasFirst = groups.GetLowerElement(0, 0, &first);
    const bool composite = groups.CountLowerGroups() > 1 || groups.CountLowerElements(0) > 1;
    if (composite) {
        if (!value.IsCompositeBottom() || value.beatDuration == 0) {
            value.flags = uint16_t(value.flags | kTimeSigCompositeBottom);
            value.beatDuration = int16_t(FindFreeCompositeTimeLowerId());
        }
        groups.SaveLower(uint16_t(value.beatDuration));
        return;
    }
    if (value.IsCompositeBottom()) {
        value.flags = uint16_t(value.flags & ~kTimeSigCompositeBottom);
        DeleteCompositeTimeLower(uint16_t(value.beatDuration));
    }
    value.beatDuration = (groups.CountLowerGroups() == 1 && hasFirst) ? first.main : data.defaultBeatDuration;
}

INT_PTR CompositeTimeSigDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<CompositeTimeSigDialogData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        CreateTimeSigPreview(dialog, kCompositeDlgPreview, &data->working);
        CheckDlgButton(dialog, kCompositeDlgIrregularBox, data->irregular ? BST_CHECKED : BST_UNCHECKED);
        FillFields(dialog, data->groups);
        // Raised only after both sides are shown. Earlier, the EN_CHANGE of the first field set
        // would parse half-filled fields and overwrite data.groups.
        data->ready = 1;
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    const int notice = HIWORD(wParam);
    if (item == IDOK || item == IDCANCEL) {
        // Nothing is read on OK, since each edit has already updated data->working.
        EndDialogBool(dialog, item == IDOK ? 1 : 0);
        return TRUE;
    }
    if (item == kCompositeDlgClearAll) {
        const uint8_t ready = data->ready;
        // Holds back the EN_CHANGE of each cleared field. The two reads below then handle each
        // side once and bring both back to their defaults.
        data->ready = 0;
        for (int g = 0; g < kCompositeFieldCount; ++g) {
            SetDlgItemTextA(dialog, kCompositeDlgFirstUpper + 2 * g, "");
            SetDlgItemTextA(dialog, kCompositeDlgFirstLower + 2 * g, "");
        }
        data->ready = ready;
        ReadSide(dialog, *data, true);
        ReadSide(dialog, *data, false);
        return TRUE;
    }
    if (notice == EN_CHANGE && data->ready && item >= kCompositeDlgFirstUpper &&
        item < kCompositeDlgFirstUpper + 2 * kCompositeFieldCount) {
        // An even distance from the first upper item is an upper field, an odd one a lower field;
        // only that side is parsed and saved again.
        ReadSide(dialog, *data, (item - kCompositeDlgFirstUpper) % 2 == 0);
        return TRUE;
    }
    return FALSE;
}

bool RunCompositeTimeSigDialog(HWND parent, TIMESIG* timeSig)
{
    if (!timeSig)
        return false;
    CompositeTimeSigDialogData data;
    // The working copy gets its own composite lists, so typing leaves those of timeSig alone and a
    // cancel can delete the copy's lists.
    data.working.CopyWithComposites(*timeSig);
    data.working.flags = uint16_t(data.working.flags & ~kTimeSigSymbol);
    data.groups.LoadFor(data.working);
    data.irregular = data.groups.HasIrregularLowerDuration() ? 1 : 0;
    // A composite side holds a list id here, which is no usable number of beats or unit, so the
    // constant serves as the default instead.
    data.defaultBeats = data.working.IsCompositeTop() ? kDefaultTimeSigBeats : data.working.beats;
    data.defaultBeatDuration =
        data.working.IsCompositeBottom() ? kDefaultTimeSigBeatDuration : data.working.beatDuration;
    const bool ok = RunDialogBoxBool(kCompositeTimeSigDialogId, CompositeTimeSigDialogProc, parent, &data, nullptr);
    if (ok) {
        // The caller's old lists go first, while its fields still name them. It then takes over
        // the ids of the working copy, whose lists must not be deleted on this path.
        timeSig->DeleteComposites();
        timeSig->beats = data.working.beats;
        timeSig->beatDuration = data.working.beatDuration;
        timeSig->flags = data.working.flags;
    } else {
        data.working.DeleteComposites();
    }
    return ok;
}

void RunCompositeTimeSigCommand()
{
    EREGION selected;
    GetCurERegion(&selected, false);
    if (selected.IsVelmarRegionEmpty())
        return;
    // Whole measures of every staff, as the time signature tool changes them.
    EREGION region;
    region.SetIUList(0);
    // Runs from staff slot 1 to the last one, and the largest time value takes in the whole of the
    // end measure.
    region.SetStart(1, selected.GetStartMeas(), 0);
    region.SetEnd(CountInstSlots(0), selected.GetEndMeas(), 0x7FFFFFFF);
    TIMESIG actual;
    TIMESIG displayed;
    // The first selected measure supplies the starting signature for the whole region. Loading it
    // before the undo step opens means this return has nothing to cancel.
    if (!LoadMeasureTimeSigs(selected.GetStartMeas(), &actual, &displayed))
        return;
    // The dialog stores the composite lists as the user types: they belong
    // to the step.
    StartUndoEdit(kUndoTimeSigTool, 1, 0, nullptr, 0, nullptr);
    if (!RunCompositeTimeSigDialog(MainWindowHandle, &actual)) {
        CancelUndoEdit();
        return;
    }
    // The displayed signature receives its own copy of the composites, so the two do not share one
    // list id.
    displayed.CopyWithComposites(actual);
    ApplyTimeSigAndFinishStep(actual, displayed, region);
}
