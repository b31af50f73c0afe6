// The texts of names: new staff and group names in the document's default
// name fonts, a part's name read back plain or with its caret commands, and
// the default font applied to a part name's text block. They write, read
// and restyle caret commands and text streams, so they are defined with the
// texts.
#include "velmar/layout/staff_name_text.h"
#include "velmar/parts/part_definition_record.h"

#include <cstring>

#include "velmar/db/record_access_text.h"
#include "velmar/options/default_fonts.h"
#include "velmar/text/caret_commands.h"
#include "velmar/records/fontspec.h"
#include "velmar/records/text_block.h"
#include "velmar/text/raw_text_stream.h"
#include "velmar/text/styled_text_stream.h"
#include "velmar/text/text_style.h"

namespace {

// Default-font entry of part names.
constexpr int32_t kPartNameDefaultFont = 8;
// The caret commands and text of a new name.
constexpr int32_t kNameTextBytes = 352;

}  // namespace

uint16_t CreateNameText(const char* text, int32_t fontEntry)
{
    if (!text || !*text)
        return 0;
    int16_t font = 0;
    int16_t size = 0;
    uint16_t effects = 0;
    GetDefaultFontSpec(fontEntry, &font, &size, &effects);
    char caret[kNameTextBytes] = {};
    int32_t length = FormatFontCommand(font, caret, kNameTextBytes, 0);
    length += FormatSizeCommand(size, caret + length, kNameTextBytes - length);
    length += FormatNfxCommand(effects, caret + length, kNameTextBytes - length);
    if (std::strlen(text) < size_t(kNameTextBytes - length))
        std::strcat(caret, text);
    const uint16_t textNumber = CreateText(caret, kTextBlockTextTag);
    if (textNumber == 0)
        return 0;
    const uint16_t id = TEXTBLOCK(textNumber, kTextBlockTextTag).Save(0);
    if (id == 0)
        DeleteText(kTextBlockTextTag, textNumber);
    return id;
}

uint16_t CreateStaffNameText(const char* text, bool fullName)
{
    return CreateNameText(text, fullName ? kFullStaffNameFontEntry : kAbbreviatedStaffNameFontEntry);
}

uint16_t CreateGroupNameText(const char* text, bool fullName)
{
    return CreateNameText(text, fullName ? kFullGroupNameFontEntry : kAbbreviatedGroupNameFontEntry);
}

std::string SCPartDefinition::GetPartName(bool useDefault, bool keepCaretCommands) const
{
    std::string name;
    if (nameTextID != 0) {
        if (keepCaretCommands) {
            TEXTBLOCK block;
            if (block.Load(nameTextID)) {
                if (const char* stored = GetTextData(block.textTag, block.textID))
                    name = stored;
            }
        } else {
            STRIPPED_TEXT_STREAM stream;
            if (stream.LoadTextBlockText(nameTextID) > 0)
                stream.GetRangeBytes(name, 0, stream.GetCount(), false);
            for (char& c : name) {
                if (c == '\r' || c == '\n')
                    c = ' ';
            }
        }
        name = name.c_str();  // up to the terminating zero
    }
    if (name.empty() && useDefault)
        name = DefaultPartName(partID);
    if (name.size() > kPartNameLimit)
        name.resize(kPartNameLimit);
    return name;
}

bool SCPartDefinition::ApplyPartNameFont(uint16_t textBlock)
{
    STYLED_TEXT_STREAM stream;
    if (stream.LoadTextBlockText(textBlock) == 0)
        return false;
    FONTSPEC font;
    font.SetFromDefault(kPartNameDefaultFont);
    const TEXTSTYLE style(font, 0);
    TEXT_STYLE_MASK mask;
    for (int32_t bit : {0, 1, 2, 3, 4, 7})
        mask.Set(bit);
    stream.ApplyStyle(style, mask, false);
    return stream.SaveTextBlockText(textBlock);
}
