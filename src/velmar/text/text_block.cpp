/*
 * Implements loading, saving, copying, comparing and stepping through text block records, together
 * with the raw text a block points at by textID and textTag. Load and Save move a TEXTBLOCK
 * between memory and the record store, with id 0 standing for "no block" throughout. Copying and
 * deleting go through Load first, because the raw text can be reached only from the loaded record.
 * A copy therefore gets its own raw text before its record is saved under a new id. The Find
 * functions step from one id to its neighbour.
 */
#include "velmar/records/text_block.h"

#include <cstddef>
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/text/caret_commands.h"
#include "velmar/text/raw_text.h"
#include "velmar/options/text_options.h"

namespace {

// Top of the range NewTextBlockID searches, 1 to 32767; 0 lies outside it because it means no
// block.
constexpr uint16_t kLastTextBlockId = 0x7FFF;

}  // namespace

// Starts from zeroed fields, then takes spacing, flags and alignment from the document's defaults.
// The justify default is stored inverted: the flag bit is set when characters are not to be
// justified.
TEXTBLOCK::TEXTBLOCK()
    : textID(0), width(0), height(0), shapeID(0), lineSpacing(0), xadd(0), yadd(0), flag(0), insetHi(0),
      insetLo(0), stdLineHi(0), stdLineLo(0), textTag(kTextBlockTextTag)
{
    const TextBlockDefaults& defaults = DocumentTextBlockDefaults;
    lineSpacing = defaults.lineSpacing;
    flag = kTextBlockFrameDrawn | kTextBlockTextPlacement;
    if (defaults.wordWrap)
        flag |= kTextBlockWordWrap;
    if (defaults.spacingIsPercent)
        flag |= kTextBlockSpacingPercent;
    if (!defaults.characterJustify)
        flag |= kTextBlockNoCharJustify;
    SetAlignment(defaults.alignment);
}

TEXTBLOCK::TEXTBLOCK(uint16_t id) : TEXTBLOCK()
{
    Load(id);
}

TEXTBLOCK::TEXTBLOCK(uint16_t textNumber, uint16_t tag) : TEXTBLOCK()
{
    textID = textNumber;
    textTag = tag;
}

bool TEXTBLOCK::Load(uint16_t id)
{
    *this = TEXTBLOCK();
    if (!TextBlockExists(id))
        return false;
    TEXTBLOCK loaded;
    // The read goes into a separate object, so a failed or empty read leaves this one at the
    // defaults set above.
    if (LoadOtherArrayData(kTextBlockTag, id, 0, &loaded, int32_t(sizeof loaded), nullptr) <= 0)
        return false;
    *this = loaded;
    return true;
}

uint16_t TEXTBLOCK::Save(uint16_t id) const
{
    if (id == 0)
        id = NewTextBlockID();
    if (id == 0)
        return 0;
    SaveOtherArrayData(kTextBlockTag, id, 0, this, int32_t(sizeof *this), true);
    // The outcome is judged by looking the record up again, so a write that left no record gives
    // 0.
    return TextBlockExists(id) ? id : uint16_t(0);
}

uint16_t TEXTBLOCK::Duplicate(uint16_t id)
{
    if (id != 0 && TextBlockExists(id))
        return DuplicateTextBlock(id);
    return TEXTBLOCK().Save(0);
}

std::string TEXTBLOCK::GetRawText() const
{
    if (textID == 0)
        return std::string();
    const char* data = GetTextData(GetRawTextKind(), textID);
    return data ? std::string(data) : std::string();
}

bool TEXTBLOCK::HasText() const
{
    return textID != 0 && TextExists(GetRawTextKind(), textID);
}

uint16_t TEXTBLOCK::GetRawTextKind() const
{
    // A tag that is already a text kind is used as it is; other tags are converted.
    return IsTextTag(textTag) ? textTag : RawTextTagToKind(textTag);
}

void TEXTBLOCK::SetTextTag(uint16_t tag)
{
    textTag = IsTextTag(tag) ? tag : RawTextTagToKind(tag);
}

bool TEXTBLOCK::Differs(const TEXTBLOCK& other) const
{
    // The first twelve words; the tag is not compared.
    return std::memcmp(this, &other, offsetof(TEXTBLOCK, textTag)) != 0;
}

// Compares texts by their characters, so two blocks with different textIDs but identical strings
// count as equal. A text that can't be read counts as different.
bool TEXTBLOCK::ContentDiffers(const TEXTBLOCK& other) const
{
    if (width != other.width || height != other.height || shapeID != other.shapeID ||
        lineSpacing != other.lineSpacing || xadd != other.xadd || yadd != other.yadd || flag != other.flag ||
        insetHi != other.insetHi || insetLo != other.insetLo || stdLineHi != other.stdLineHi ||
        stdLineLo != other.stdLineLo)
        return true;
    if (textID == other.textID)
        return false;
    if (textID == 0 || other.textID == 0)
        return true;
    const char* mine = GetTextData(GetRawTextKind(), textID);
    const char* theirs = GetTextData(other.GetRawTextKind(), other.textID);
    if (!mine || !theirs)
        return true;
    return std::strcmp(mine, theirs) != 0;
}

bool TEXTBLOCK::FrameDiffers(const TEXTBLOCK& other) const
{
    if (shapeID != other.shapeID || xadd != other.xadd || yadd != other.yadd || insetHi != other.insetHi ||
        insetLo != other.insetLo)
        return true;
    // With a shape set, width, height and standard line are ignored; they matter just for blocks
    // without one.
    return shapeID == 0 && (width != other.width || height != other.height || stdLineHi != other.stdLineHi ||
                            stdLineLo != other.stdLineLo);
}

uint16_t NewTextBlockID()
{
    if (!GetOtherClassicMgr(kTextBlockTag))
        return 0;
    return FindFreeOtherCmper(kTextBlockTag, 1, kLastTextBlockId, false);
}

bool TextBlockExists(uint16_t id)
{
    return OtherRecordExists(kTextBlockTag, id, 0);
}

bool DeleteTextBlock(uint16_t id)
{
    TEXTBLOCK block;
    if (!block.Load(id))
        return false;
    // The raw text goes first, while the loaded record still tells which one it is.
    if (block.textID != 0)
        DeleteText(block.GetRawTextKind(), block.textID);
    return DeleteOtherRecords(kTextBlockTag, id, 0, CountOtherIncidents(kTextBlockTag, id));
}

uint16_t SaveTextBlockCopy(const TEXTBLOCK& block)
{
    TEXTBLOCK copy = block;
    if (copy.textID != 0) {
        copy.textID = DuplicateText(copy.GetRawTextKind(), copy.textID);
        if (copy.textID == 0)
            return 0;  // no room for the copy of the text: no block that shares it
    }
    return copy.Save(0);
}

uint16_t DuplicateTextBlock(uint16_t id)
{
    TEXTBLOCK block;
    if (id == 0 || !block.Load(id))
        return 0;
    return SaveTextBlockCopy(block);
}

uint16_t FindTextBlock(uint16_t id)
{
    // Starting after the last incidence of id makes Next step over the rest of that block's own
    // record. A result that isn't a greater id of the same tag means there is no next block.
    OtherRecKey key(kTextBlockTag, id, GetCurrentRecordPartID(), kIncidentAfterLast);
    if (!key.Next(kTextBlockTag) || key.tag != kTextBlockTag || key.cmp1 <= id)
        return 0;
    return key.cmp1;
}

uint16_t FindPreviousTextBlock(uint16_t id)
{
    // Starting at incidence 0 makes Previous leave the block at once, towards lower ids.
    OtherRecKey key(kTextBlockTag, id, GetCurrentRecordPartID(), 0);
    if (!key.Previous(kTextBlockTag) || key.tag != kTextBlockTag || key.cmp1 >= id)
        return 0;
    return key.cmp1;
}

std::string GetTextBlockPlainText(uint16_t id)
{
    TEXTBLOCK block;
    if (!block.Load(id))
        return std::string();
    const std::string raw = block.GetRawText();
    return StripCaretCommands(raw.c_str(), raw.size());
}
