#include "velmar/options/option_record_defaults.h"

#include <cstring>

namespace {

struct DefaultOptionRecord {
    uint16_t tag;
    int16_t words[6];
};

// Music-font character codes of a new document.
constexpr DefaultOptionRecord kDefaults[] = {
    // flag, quarter, half, whole and breve noteheads, natural
    {20, {0, 207, 250, 119, 87, 110}},
    // flat, sharp, double sharp, double flat, augmentation dot, first up flag
    {21, {98, 35, 220, 186, 46, 106}},
};

}  // namespace

bool GetDefaultOptionRecord(uint16_t tag, int16_t* words)
{
    if (!words)
        return false;
    for (const DefaultOptionRecord& record : kDefaults) {
        if (record.tag == tag) {
            std::memcpy(words, record.words, sizeof record.words);
            return true;
        }
    }
    std::memset(words, 0, sizeof(int16_t) * 6);
    return false;
}
