#include "velmar/text/text_block.h"

#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/entry/record_array_storage.h"

namespace {

constexpr uint16_t kLastTextBlockId = 0x7FFF;

// Caret commands of the stored text: "^name(arguments)" or "^name"; "^^" is
// a caret.
std::string StripCaretCommands(const std::string& raw)
{
    std::string plain;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '^') {
            plain += raw[i];
            continue;
        }
        if (i + 1 < raw.size() && raw[i + 1] == '^') {
            plain += '^';
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < raw.size() && ((raw[j] >= 'a' && raw[j] <= 'z') || (raw[j] >= 'A' && raw[j] <= 'Z')))
            ++j;
        if (j < raw.size() && raw[j] == '(') {
            int depth = 0;
            for (; j < raw.size(); ++j) {
                if (raw[j] == '(')
                    ++depth;
                else if (raw[j] == ')' && --depth == 0)
                    break;
            }
            i = j;
        } else {
            i = j - 1;
        }
    }
    return plain;
}

}  // namespace

TEXTBLOCK::TEXTBLOCK(uint16_t textNumber, uint16_t tag) : textID(textNumber), textTag(tag) {}

bool TEXTBLOCK::Load(uint16_t id)
{
    *this = TEXTBLOCK();
    if (!TextBlockExists(id))
        return false;
    TEXTBLOCK loaded;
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
    return TextBlockExists(id) ? id : uint16_t(0);
}

uint16_t TEXTBLOCK::Duplicate(uint16_t id)
{
    TEXTBLOCK block;
    if (id != 0 && block.Load(id) && block.textID != 0)
        block.textID = DuplicateText(block.textTag, block.textID);
    return block.Save(0);
}

std::string TEXTBLOCK::GetRawText() const
{
    if (textID == 0)
        return std::string();
    const char* data = GetTextData(textTag, textID);
    return data ? std::string(data) : std::string();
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
    if (block.textID != 0)
        DeleteText(block.textTag, block.textID);
    return DeleteOtherRecords(kTextBlockTag, id, 0, CountOtherIncidents(kTextBlockTag, id));
}

std::string GetTextBlockPlainText(uint16_t id)
{
    TEXTBLOCK block;
    if (!block.Load(id))
        return std::string();
    return StripCaretCommands(block.GetRawText());
}
