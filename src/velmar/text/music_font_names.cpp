/*
 * Matches a font name against a fixed table, working on a trimmed, lower-cased copy; a null or
 * blank name matches nothing.
 */
#include "velmar/text/music_font_names.h"

#include <cctype>
#include <string>

namespace {

// Lower case, compared after trimming.
const char* const kKnownMusicFontNames[] = {
    "cambrel", "cambrel text", "cambrel percussion", "bopline", "boplinetext",
};

}  // namespace

bool IsKnownMusicFont(const char* name)
{
    if (!name)
        return false;
    std::string text(name);
    // The cast matters: isspace and tolower are undefined for negative char values, which bytes
    // above 127 can be.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    size_t first = 0;
    while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    text.erase(0, first);
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* known : kKnownMusicFontNames)
        if (text == known)
            return true;
    return false;
}
