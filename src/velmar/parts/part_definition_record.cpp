#include "velmar/parts/part_definition_record.h"

#include <cstdio>

#include "velmar/parts/part_definitions.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/text/text_block.h"
#include "velmar/util/platform_services.h"

namespace {

constexpr uint16_t kPartNameTextKind = 2004;
constexpr int kDefaultScoreNameId = 33636;
constexpr char kFallbackScoreName[] = "Score";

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

namespace {

std::string DefaultPartName()
{
    char fallback[64] = {};
    if (!LoadResString(kDefaultScoreNameId, fallback, int(sizeof fallback)) || fallback[0] == 0)
        std::snprintf(fallback, sizeof fallback, "%s", kFallbackScoreName);
    return fallback;
}

}  // namespace

std::string SCPartDefinition::GetPartName() const
{
    std::string name = PartNamePlainText(partID);
    return name.empty() ? DefaultPartName() : name;
}

bool SCPartDefinition::SetPartName(const char* name)
{
    const std::string fallback = DefaultPartName();
    if (!name || !*name)
        name = fallback.c_str();
    const uint16_t text = CreateText(name, kPartNameTextKind);
    if (text == 0)
        return false;
    const TEXTBLOCK block(text, kPartNameTextKind);
    const uint16_t blockId = block.Save(0);
    if (blockId == 0)
        return false;
    nameTextID = blockId;
    return Save();
}
