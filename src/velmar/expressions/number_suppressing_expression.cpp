#include "velmar/expressions/number_suppressing_expression.h"

#include "velmar/db/record_access_other.h"
#include "velmar/entry/record_array_storage.h"

namespace {

constexpr int16_t kAssignIncidents = 2;
constexpr int32_t kAssignWords = 12;
constexpr int32_t kDefWords = 17;
constexpr int32_t kWordDefId = 0;
constexpr int32_t kWordStaff = 4;
constexpr int32_t kWordFlag = 5;
constexpr uint16_t kAssignIsShape = 0x2000;
constexpr int32_t kDefWordCategory = 13;

bool DefinitionSuppressesNumbers(int16_t id)
{
    if (id <= 0)
        return false;
    int16_t def[kDefWords] = {};
    if (LoadOtherArrayData(kTextExprDefTag, uint16_t(id), 0, def, int32_t(sizeof def), nullptr) <= 0)
        return false;
    return def[kDefWordCategory] < 0;
}

}  // namespace

bool HasNumberSuppressingExpression(int16_t staff, int32_t measure)
{
    if (staff <= 0 || measure <= 0 || measure > 0xFFFF)
        return false;
    const int16_t count = CountOtherIncidents(kMeasExprAssignTag, uint16_t(measure));
    for (int16_t incident = 0; incident + kAssignIncidents <= count; incident = int16_t(incident + kAssignIncidents)) {
        int16_t words[kAssignWords] = {};
        if (LoadOtherRecords(kMeasExprAssignTag, uint16_t(measure), incident, kAssignIncidents, words, nullptr) !=
            kAssignIncidents)
            continue;
        if (words[kWordStaff] != staff || (uint16_t(words[kWordFlag]) & kAssignIsShape))
            continue;
        if (DefinitionSuppressesNumbers(words[kWordDefId]))
            return true;
    }
    return false;
}
