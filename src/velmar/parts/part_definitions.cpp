/*
 * Changes the set of part definitions as a whole and answers whether a staff belongs to the
 * current part. Records are read and written through SCPartDefinition, while deletion goes
 * straight to the record database. Taking out one part rewrites the definitions placed after it,
 * so that its position is not left as a gap.
 */
#include "velmar/parts/part_definitions.h"

#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/iulist.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/util/char_string_compare.h"

void RemovePartDefinition(int16_t part)
{
    // A missing part would read as position 0 and move every part down.
    if (part == SCORE_PART_ID || !PartDefinitionExists(part))
        return;
    const SCPartDefinition removed(part);
    const uint16_t position = removed.position;
    DeleteOtherRecords(kPartDefinitionTag, uint16_t(part), 0, CountOtherIncidents(kPartDefinitionTag, uint16_t(part)));
    // Starting from 0 leaves the score out. With parts at positions 1, 2 and 3, removing the
    // second turns 3 into 2 and leaves 1 alone.
    for (int16_t other = 0; GetNextPartID(other);) {
        SCPartDefinition definition(other);
        if (definition.position > position) {
            --definition.position;
            definition.Save();
        }
    }
}

void ResetPartDefinitions()
{
    // Read before the tag is wiped, since the score's record goes with the rest and SaveAs has to
    // create it again.
    SCPartDefinition score;
    if (!score.LoadPartDefinition(SCORE_PART_ID)) {
        score = SCPartDefinition();
        score.copies = 0;
        score.flags = 0;
        score.practiceInstrument = 0;
    }
    DeleteAllOtherRecordsOfTag(kPartDefinitionTag);
    score.SaveAs(SCORE_PART_ID);
}

bool SetPartNameTextID(int16_t part, uint16_t textBlock)
{
    SCPartDefinition definition;
    if (!definition.LoadPartDefinition(part)) {
        if (part != SCORE_PART_ID || !definition.CreateScoreDefinition("", true))
            return false;
    }
    if (definition.nameTextID == textBlock)
        return true;
    definition.nameTextID = textBlock;
    return definition.Save();
}

void NotifyPartStaffListChanged(int16_t) {}

void CreateDefaultParts(int16_t, int16_t) {}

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
