// The characters of an aligned text block as one plain text, one character
// per unit.
#pragma once

#include <cstdint>
#include <string>

#include "velmar/text/aligned_text_block.h"

inline std::string TextOf(const ALIGNED_TEXT_BLOCK& block)
{
    std::string text;
    for (int32_t i = 0; i < block.GetCount(); ++i)
        text += char(block.GetItems()[i]);
    return text;
}
