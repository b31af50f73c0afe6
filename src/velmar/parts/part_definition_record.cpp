/*
 * Loads, changes and stores single part definitions and supplies the names shown for them.
 * LoadPartDefinition copies the stored payload into the object's fields and Save writes the whole
 * payload back, so an existing definition has to be loaded before it is changed. A name is held
 * indirectly: its text is created first, then a text block on that text, and the definition keeps
 * the block's id. UpdateLayoutForPart combines load, layout and save in one undo step.
 */
#include "velmar/parts/part_definition_record.h"

#include <cstdio>
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/layout_update.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/records/text_block.h"
#include "velmar/util/platform_services.h"

namespace {

constexpr char kFallbackScoreName[] = "Score";
constexpr char kFallbackPartNameFormat[] = "Part %d";
// The resource format is read into a buffer of this size.
constexpr int kPartNameFormatBuffer = 118;
// The highest part id a document can hold.
constexpr uint16_t kPartIdLimit = 0xFFFF;

struct PartDefinitionPayload {
    uint16_t nameTextID;
    uint16_t position;
    int16_t copies;
    uint16_t flags;
    int16_t practiceInstrument;
    int16_t reserved;
};
// The record calls here get a bare pointer and no size, so the struct must be exactly as long as
// the stored payload.
static_assert(sizeof(PartDefinitionPayload) == 12);

// A format the name may be printed with: exactly one integer conversion
// ("%d" or "%i", with flags, width and precision but no length change or
// '*'), every other '%' doubled. A translated text that asks for a string or
// two numbers would otherwise read past the one argument given.
bool IsOneIntegerFormat(const char* format)
{
    int conversions = 0;
    for (const char* c = format; *c; ++c) {
        if (*c != '%')
            continue;
        ++c;
        if (*c == '%')
            continue;
        // strchr also finds the terminating zero, so without the test of *c a format ending here
        // would be scanned past its end.
        while (*c && std::strchr("-+ #0", *c))
            ++c;
        while (*c >= '0' && *c <= '9')
            ++c;
        if (*c == '.') {
            ++c;
            while (*c >= '0' && *c <= '9')
                ++c;
        }
        // A lone '%' at the end, as in "100%", stops here on the terminating zero before the loop
        // can step over it. "%ld" fails on the 'l', while "%02d" has passed its flag and width and
        // is counted.
        if (*c != 'd' && *c != 'i')
            return false;
        ++conversions;
    }
    return conversions == 1;
}

}  // namespace

std::string DefaultScoreName()
{
    char name[64] = {};
    if (!LoadResString(kDefaultScoreNameId, name, int(sizeof name)) || name[0] == 0)
        std::snprintf(name, sizeof name, "%s", kFallbackScoreName);
    return name;
}

std::string FormatDefaultPartName(const char* format, int16_t part)
{
    if (!format || !IsOneIntegerFormat(format))
        format = kFallbackPartNameFormat;
    char name[kPartNameLimit + 1] = {};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(name, sizeof name, format, int(part));
#pragma GCC diagnostic pop
    return name;
}

std::string DefaultPartName(int16_t part)
{
    char format[kPartNameFormatBuffer] = {};
    // An emptied format has no conversion, so FormatDefaultPartName falls back to its own and part
    // 3 becomes "Part 3".
    if (!LoadResString(kDefaultPartNameFormatId, format, int(sizeof format)))
        format[0] = 0;
    return FormatDefaultPartName(format, part);
}

SCPartDefinition::SCPartDefinition(int16_t part)
{
    LoadPartDefinition(part);
}

void SCPartDefinition::Reset()
{
    *this = SCPartDefinition();
}

bool SCPartDefinition::LoadPartDefinition(int16_t part)
{
    Reset();
    partID = part;
    PartDefinitionPayload payload{};
    // A negative id is refused before the cast, which would turn -1 into the key 65535.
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

bool SCPartDefinition::SaveAs(int16_t part)
{
    partID = part;
    return Save();
}

bool SCPartDefinition::CreateNew()
{
    // The search covers the full 16-bit range, but partID is signed: 0x8000 would turn negative.
    // Such an id is refused below, before flags is touched.
    const uint16_t id = FindFreeOtherCmper(kPartDefinitionTag, 1, kPartIdLimit, true);
    // No free id answers 0, the score's own cmper: saving there would
    // overwrite the score's definition.
    if (id == 0 || id > 0x7FFF)
        return false;
    flags = uint16_t(flags | kPartIsNew);
    return SaveAs(int16_t(id));
}

bool SCPartDefinition::CreateScoreDefinition(const char* name, bool applyFont)
{
    if (LoadPartDefinition(SCORE_PART_ID))
        return true;
    partID = SCORE_PART_ID;
    // The failed load left the general defaults (flags 0x0102, practiceInstrument -1); the score's
    // definition starts from these values instead.
    nameTextID = 0;
    position = 0;
    copies = 1;
    flags = kPartSelectedForPrinting;
    practiceInstrument = 0;
    reserved = 0;
    const std::string fallback = DefaultScoreName();
    if (!name || !*name)
        name = fallback.c_str();
    const uint16_t text = CreateText(name, kPartNameTextKind);
    // Failing to make the text or its block does not stop the definition, which is then saved with
    // nameTextID 0. SetPartName gives up in that case.
    if (text != 0) {
        const TEXTBLOCK block(text, kPartNameTextKind);
        nameTextID = block.Save(0);
        if (nameTextID != 0 && applyFont)
            ApplyPartNameFont(nameTextID);
    }
    return Save();
}

void SCPartDefinition::CopyFrom(const SCPartDefinition& other)
{
    if (this == &other)
        return;
    partID = other.partID;
    nameTextID = other.nameTextID;
    position = other.position;
    copies = other.copies;
    flags = other.flags;
    practiceInstrument = other.practiceInstrument;
    reserved = 0;
}

bool SCPartDefinition::SetNeedsUpdateLayout(bool needed)
{
    // Only this bit changes: 0x0102 becomes 0x010A when set and 0x0102 again when cleared. The
    // save also writes the other fields as this object holds them, so a stale copy would overwrite
    // newer values.
    flags = needed ? uint16_t(flags | kPartNeedsUpdateLayout) : uint16_t(flags & ~kPartNeedsUpdateLayout);
    return Save();
}

std::string SCPartDefinition::GetPartName() const
{
    std::string name = PartNamePlainText(partID);
    return name.empty() ? DefaultScoreName() : name;
}

bool SCPartDefinition::SetPartName(const char* name)
{
    const std::string fallback = DefaultScoreName();
    if (!name || !*name)
        name = fallback.c_str();
    const uint16_t text = CreateText(name, kPartNameTextKind);
    if (text == 0)
        return false;
    const TEXTBLOCK block(text, kPartNameTextKind);
    const uint16_t blockId = block.Save(0);
    if (blockId == 0)
        return false;
    // Assigned only once the block exists, so an earlier failure keeps the former name id.
    nameTextID = blockId;
    return Save();
}

bool SCPartDefinition::UpdateLayoutForPart(int16_t part)
{
    SCPartDefinition definition;
    if (!definition.LoadPartDefinition(part) || !definition.GetNeedsUpdateLayout())
        return false;
    const int16_t current = GetCurrentRecordPartID();
    SetCurrentPartID(part, false);
    StartUndoEdit(kUndoUpdatePartLayout, 0, 0, nullptr, 0, 0);
    UpdateLayout(0, 1, false, -1, false, true, true);
    // The layout pass clears the current part's mark itself; reloaded so the
    // save keeps what it stored.
    definition.LoadPartDefinition(part);
    // Done before EndUndoEdit so that the cleared mark belongs to the same undo step as the
    // layout.
    definition.SetNeedsUpdateLayout(false);
    EndUndoEdit(1, 0);
    SetCurrentPartID(current, false);
    return true;
}
