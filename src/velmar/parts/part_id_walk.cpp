#include "velmar/parts/part_id_walk.h"

#include "velmar/parts/part_definitions.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"

bool GetNextPartID(int16_t& partId)
{
    // Part definitions are read as the score sees them: every part has one.
    // A negative id asks for the first definition of all, the score's.
    if (partId < 0) {
        if (OtherRecordExists(kPartDefinitionTag, 0, 0)) {
            partId = 0;
            return true;
        }
    }
    const uint16_t after = partId < 0 ? 0 : uint16_t(partId);
    OtherRecKey key(kPartDefinitionTag, after, 0, kIncidentAfterLast);
    if (!key.Next(kPartDefinitionTag) || key.tag != kPartDefinitionTag || key.cmp1 > 0x7FFF)
        return false;
    partId = int16_t(key.cmp1);
    return true;
}

bool StepToNextPartIncludingScore(int16_t& partId)
{
    if (partId < 0) {
        partId = 0;
        return true;
    }
    return GetNextPartID(partId);
}

int32_t CountPartDefinitions()
{
    int32_t count = 0;
    for (int16_t part = 0; GetNextPartID(part);)
        ++count;
    return count;
}
