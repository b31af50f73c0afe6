#include "velmar/parts/part_definitions.h"

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/iulist.h"
#include "velmar/util/char_string_compare.h"

int16_t GetHighestPartDefinitionID()
{
    uint16_t cmper = 0;
    return GetLastOtherCmper(kPartDefinitionTag, &cmper) ? int16_t(cmper) : int16_t(0);
}

bool CharStringsMatch(const Tutorix::CharString& a, const Tutorix::CharString& b)
{
    return CharStringsEqual(a, b);
}

PartDefinition::PartDefinition() : partId(GetCurrentRecordPartID()) {}

bool PartDefinition::ContainsStaff(int16_t staff) const
{
    // The staff list the current part reads is the part's own.
    return staff > 0 && GetSlotFromInst(kScoreIUList, staff) > 0;
}
