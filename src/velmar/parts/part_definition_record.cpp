#include "velmar/parts/part_definition_record.h"

#include "velmar/parts/part_definitions.h"
#include "velmar/db/record_access_other.h"

namespace {

struct PartDefinitionPayload {
    uint16_t nameTextID;
    uint16_t position;
    int16_t copies;
    uint16_t flags;
    int16_t practiceInstrument;
    int16_t reserved;
};
static_assert(sizeof(PartDefinitionPayload) == 12);

}  // namespace

bool SCPartDefinition::LoadPartDefinition(int16_t part)
{
    *this = SCPartDefinition();
    partID = part;
    PartDefinitionPayload payload{};
    if (part < 0 || !LoadOtherRecord(kPartDefinitionTag, uint16_t(part), 0, &payload, nullptr))
        return false;
    nameTextID = payload.nameTextID;
    position = payload.position;
    copies = payload.copies;
    flags = payload.flags;
    practiceInstrument = payload.practiceInstrument;
    reserved = payload.reserved;
    return true;
}

bool SCPartDefinition::Save() const
{
    if (partID < 0)
        return false;
    const PartDefinitionPayload payload{nameTextID, position, copies, flags, practiceInstrument, 0};
    if (OtherRecordExists(kPartDefinitionTag, uint16_t(partID), 0))
        return SaveOtherRecord(kPartDefinitionTag, uint16_t(partID), 0, &payload);
    return CreateOtherRecord(kPartDefinitionTag, uint16_t(partID), &payload) >= 0;
}

bool SCPartDefinition::SetNeedsUpdateLayout(bool needed)
{
    flags = needed ? uint16_t(flags | kPartNeedsUpdateLayout) : uint16_t(flags & ~kPartNeedsUpdateLayout);
    return Save();
}
