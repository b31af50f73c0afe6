#include "velmar/layout/staff_name_text.h"

#include <algorithm>
#include <string>

#include "velmar/db/record_access_text.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/text/text_block.h"

uint16_t CreateStaffNameText(const char* text, bool /*fullName*/)
{
    if (!text || !*text)
        return 0;
    const uint16_t textNumber = CreateText(text, kTextBlockTextTag);
    if (textNumber == 0)
        return 0;
    const uint16_t id = TEXTBLOCK(textNumber, kTextBlockTextTag).Save(0);
    if (id == 0)
        DeleteText(kTextBlockTextTag, textNumber);
    return id;
}

int32_t GetStaffNameAt(int16_t staff, int16_t measure, char* buffer, int32_t size, bool fullName)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    const StaffSpec spec(staff, measure, 0);
    const uint16_t block = spec.GetNameBlock(!fullName);
    if (block == 0)
        return 0;
    std::string name = GetTextBlockPlainText(block);
    if (const size_t end = name.find_first_of("\r\n"); end != std::string::npos)
        name.resize(end);
    const size_t kept = std::min(name.size(), size_t(size - 1));
    name.copy(buffer, kept);
    buffer[kept] = 0;
    return int32_t(kept);
}
