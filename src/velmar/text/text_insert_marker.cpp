#include "velmar/text/text_insert_marker.h"

#include <cstring>

#include "velmar/util/platform_services.h"

namespace {

// Follow the font: a double-byte font steps over lead bytes.
constexpr int kDbcsFollowFont = -1;

}  // namespace

int32_t FindTextInsertMarker(char* text, int32_t& length, const FONTSPEC& font)
{
    if (!text || length < 1)
        return 0;
    int32_t i = 0;
    while (i < length && text[i] != '\0') {
        uint16_t character = 0;
        int32_t next = ReadTextChar(text, i, font.fontId, &character, kDbcsFollowFont);
        if (next > length)
            next = length;
        if (character == '#') {
            if (next < length && text[next] == '#') {
                // Keep one of the pair, drop the other with everything after
                // it moving up, the terminator included.
                std::memmove(text + next, text + next + 1, size_t(length - next));
                --length;
            } else {
                return i + 1;
            }
        }
        i = next;
    }
    return 0;
}
