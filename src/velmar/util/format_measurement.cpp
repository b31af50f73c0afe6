/*
 * Turns lengths in VVPU into text and typed text back into VVPU, at 288 VVPU to the inch. Both
 * directions first replace the code for the current unit by the one held in currentUnit, then
 * scale by the constants below. Picas take a path of their own both ways, because their text is
 * made of two numbers, whole picas and points.
 */
#include "velmar/util/format_measurement.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "velmar/util/locale_helpers.h"
#include "velmar/util/platform_services.h"

namespace {

constexpr double kVvpuPerInch = 288.0;
constexpr double kVvpuPerCentimetre = 113.38582677165354;  // 288 / 2.54
constexpr double kCentimetresPerVvpu = 0.008819444444444444;  // 2.54 / 288
constexpr double kVvpuPerPoint = 4.0;
constexpr double kVvpuPerPica = 48.0;
constexpr double kVvpuPerSpace = 24.0;
constexpr double kVvpuPerUnit7 = 36.0;
constexpr double kFormatStep = 0.00001;
constexpr double kPicaPointStep = 0.0001;

// Unit names of the resource library, appended by FormatMeasurement.
constexpr int kVvpuNameString = 7190;
constexpr int kInchNameString = 62556;
constexpr int kCentimetreNameString = 62555;
constexpr int kPointNameString = 7193;
constexpr int kSpaceNameString = 7195;

MeasurementUnit currentUnit = kUnitInches;

// Resolves the "current unit" code once at the start of a call, so the switches that follow see a
// concrete unit.
int32_t Resolve(int32_t unit)
{
    return unit == kUnitCurrent ? int32_t(currentUnit) : unit;
}

// Drops trailing zeros and a trailing point of a number with a point.
void TrimZeros(char* text)
{
    // Without a point the zeros are significant: "100" must not become "1".
    if (!std::strchr(text, '.'))
        return;
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == '0')
        text[--n] = 0;
    if (n > 0 && text[n - 1] == '.')
        text[--n] = 0;
}

std::string UnitName(int stringId, bool blank)
{
    char name[128] = "";
    LoadResString(stringId, name, sizeof name);
    return blank ? std::string(" ") + name : std::string(name);
}

}  // namespace

double MeasurementUnitSize(int32_t unit)
{
    switch (Resolve(unit)) {
    case kUnitInches: return kVvpuPerInch;
    case kUnitCentimetres: return kVvpuPerCentimetre;
    case kUnitPoints: return kVvpuPerPoint;
    case kUnitPicas: return kVvpuPerPica;
    case kUnitSpaces: return kVvpuPerSpace;
    case kUnitThirtySixVvpu: return kVvpuPerUnit7;
    // VVPU itself and unknown codes have size 1, so a caller can divide by the result without a
    // zero check.
    default: return 1.0;
    }
}

MeasurementUnit GetMeasurementUnit()
{
    return currentUnit;
}

void SetMeasurementUnit(MeasurementUnit unit)
{
    currentUnit = unit;
}

double RoundToStep(double x, double step)
{
    // Halves go up for negative numbers too: with step 1, 2.5 gives 3 and -2.5 gives -2.
    return step * std::floor(x / step + 0.5);
}

double ParseMeasurement(const char* text, int32_t unit)
{
    unit = Resolve(unit);
    std::string copy = text ? text : "";
    const char separator = GetDecimalSeparator(false);
    // Works on a copy, so the caller's text keeps its own separator while strtod gets a point.
    if (separator != '.')
        for (char& c : copy)
            if (c == separator)
                c = '.';
    bool millimetres = false;
    size_t letterAt = std::string::npos;
    for (size_t i = 0; i < copy.size(); ++i) {
        const char c = copy[i];
        if (!std::strchr("\"icmpesICMPES", c))
            continue;
        letterAt = i;
        // Setting bit 0x20 folds capitals to small letters; the inch mark already has that bit and
        // stays itself.
        switch (c | 0x20) {
        case '"' | 0x20:  // the inch mark
        case 'i': unit = kUnitInches; break;
        case 'c': unit = kUnitCentimetres; break;
        case 'm': unit = kUnitCentimetres; millimetres = true; break;
        case 'e': unit = kUnitVvpu; break;
        case 's': unit = kUnitSpaces; break;
        default:
            // A p alone is ambiguous, so a later t decides: "12pt" is 12 points or 48 VVPU, while
            // "6p3" is picas and points.
            unit = copy.find_first_of("tT", i + 1) != std::string::npos ? kUnitPoints : kUnitPicas;
            break;
        }
        // Leaves the loop at the first unit letter; later letters cannot change the unit.
        break;
    }
    // strtod stops at the unit letter, so this is the number in front of it.
    const double number = std::strtod(copy.c_str(), nullptr);
    switch (unit) {
    case kUnitInches: return number * kVvpuPerInch;
    case kUnitCentimetres: return millimetres ? number * kVvpuPerCentimetre / 10.0 : number * kVvpuPerCentimetre;
    case kUnitPoints: return number * kVvpuPerPoint;
    case kUnitSpaces: return number * kVvpuPerSpace;
    case kUnitThirtySixVvpu: return number * kVvpuPerUnit7;
    case kUnitPicas: {
        // Magnitudes are added and the sign is put on last, so the points count in the same
        // direction as the picas: "-6p3" is 6 x 48 + 3 x 4 = 300, returned as -300.
        double sum = std::fabs(number * kVvpuPerPica);
        // Without a letter the number is whole picas and there are no points to read.
        if (letterAt != std::string::npos)
            sum += std::fabs(std::strtod(copy.c_str() + letterAt + 1, nullptr) * kVvpuPerPoint);
        return copy.find('-') != std::string::npos ? -sum : sum;
    }
    default: return number;
    }
}

int ParseMeasurementRounded(const char* text, int32_t unit)
{
    return int(RoundToStep(ParseMeasurement(text, unit), 1.0));
}

void FormatMeasurement(int32_t unit, std::string* text, double value, int32_t decimals, bool withUnitName)
{
    if (!text)
        return;
    unit = Resolve(unit);
    char buffer[128] = {};
    if (unit == kUnitPicas) {
        double picas = value / kVvpuPerPica;
        size_t at = 0;
        // The sign is written separately because the whole part can be 0 and would lose it: -24
        // VVPU is half a pica and reads "-0p6".
        if (picas < 0) {
            buffer[at++] = '-';
            picas = -picas;
        }
        const double whole = std::trunc(picas);
        at += size_t(std::snprintf(buffer + at, sizeof buffer - at, "%ldp", long(whole)));
        char points[64];
        // The fraction of a pica becomes points, 12 to the pica: 300 VVPU is 6.25 picas, and 0.25
        // x 12 gives the 3 of "6p3".
        std::snprintf(points, sizeof points, "%.4f", RoundToStep((picas - whole) * 12.0, kPicaPointStep));
        TrimZeros(points);
        std::snprintf(buffer + at, sizeof buffer - at, "%s", points);
        LocalizeDecimalPoint(buffer);
        *text = buffer;
        return;
    }
    double x = value;
    switch (unit) {
    case kUnitInches: x = value / kVvpuPerInch; break;
    case kUnitCentimetres: x = value * kCentimetresPerVvpu; break;
    case kUnitPoints: x = value / kVvpuPerPoint; break;
    case kUnitSpaces: x = value / kVvpuPerSpace; break;
    case kUnitThirtySixVvpu: x = value / kVvpuPerUnit7; break;
    default: break;
    }
    // Limits the decimals to 0 to 30, whatever the caller passes.
    const int places = decimals < 0 ? 0 : decimals > 30 ? 30 : int(decimals);
    std::snprintf(buffer, sizeof buffer, "%.*f", places, RoundToStep(x, kFormatStep));
    TrimZeros(buffer);
    // A small negative length can round to nothing and keep its sign: -0.3 with no decimals prints
    // as "-0".
    if (std::strcmp(buffer, "-0") == 0)
        std::strcpy(buffer, "0");
    *text = buffer;
    if (!withUnitName)
        return;
    // Picas have already returned above, so their text never gets a name, and the 36-VVPU unit
    // falls to the default.
    switch (unit) {
    case kUnitVvpu: *text += UnitName(kVvpuNameString, true); break;
    case kUnitInches: *text += UnitName(kInchNameString, false); break;
    case kUnitCentimetres: *text += UnitName(kCentimetreNameString, true); break;
    case kUnitPoints: *text += UnitName(kPointNameString, true); break;
    case kUnitSpaces: *text += UnitName(kSpaceNameString, true); break;
    default: break;
    }
}
