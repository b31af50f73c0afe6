/*
 * Lays out the ending's text and pass numbers from left to right with a running x: a piece starts
 * where the one before it ended. Measuring takes the same path as drawing, with measureOnly handed
 * down to the text calls, so both give the same end position. Loading, splitting and drawing are
 * separate steps; the records are read again on each call and nothing is kept in between.
 */
#include "velmar/measuredraw/repeat_ending_text.h"

#include <algorithm>
#include <cmath>

#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/repeat_records.h"
#include "velmar/text/number_drawing.h"

namespace {

constexpr int32_t kEndingPassesPerIncidence = 6;
constexpr uint32_t kEndingTextBytes = 64;

int32_t EndingDrawString(const std::string& text, int32_t x, int32_t y, bool measureOnly)
{
    // Without a context or text, x comes back unchanged, so callers can chain pieces without
    // testing for empty ones.
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context || text.empty())
        return x;
    const float end = context->DrawString(text.data(), int32_t(text.size()), float(x), float(y), measureOnly);
    return x + int32_t(std::lround(end - float(x)));
}

}  // namespace

std::vector<int16_t> LoadPassNumbersByIncidence(uint16_t tag, uint16_t cmper, int16_t first, int32_t maximum)
{
    std::vector<int16_t> passes;
    // A record shorter than six words ends the reading, while a 0 word ends just its own
    // incidence: 1 2 0 0 0 0 followed by 3 4 0 0 0 0 gives 1, 2, 3, 4.
    for (int16_t incidence = first; incidence >= 0 && int32_t(passes.size()) < maximum; ++incidence) {
        int16_t words[kEndingPassesPerIncidence] = {};
        if (LoadOtherArrayData(tag, cmper, incidence, words, int32_t(sizeof words), nullptr) < int32_t(sizeof words))
            break;
        for (int32_t i = 0; i < kEndingPassesPerIncidence && words[i] != 0; ++i) {
            if (int32_t(passes.size()) >= maximum)
                break;
            passes.push_back(words[i]);
        }
        // Stops before ++incidence could leave the int16_t range.
        if (incidence == INT16_MAX)
            break;
    }
    return passes;
}

std::vector<int16_t> LoadRepeatEndingPasses(uint16_t measure, int32_t maximum)
{
    return LoadPassNumbersByIncidence(kRepeatEndingPassesTag, measure, 0, maximum);
}

std::string LoadRepeatEndingText(uint16_t measure)
{
    char text[kEndingTextBytes + 1] = {};
    const uint32_t length = LoadOtherString(kRepeatEndingTextTag, measure, 0, text, sizeof text, nullptr);
    return std::string(text, std::min<uint32_t>(length, kEndingTextBytes));
}

void SplitRepeatEndingText(const std::string& text, std::string* before, std::string* after, bool* hasMarker)
{
    std::string head;
    std::string tail;
    bool found = false;
    for (size_t i = 0; i < text.size(); ++i) {
        std::string& out = found ? tail : head;
        // The doubled sign is tested first, so it can't be taken for the marker. After the marker
        // a further lone # is plain text: a##b#c#d splits into a#b and c#d.
        if (text[i] == '#' && i + 1 < text.size() && text[i + 1] == '#') {
            out += '#';
            ++i;
        } else if (text[i] == '#' && !found) {
            found = true;
        } else {
            out += text[i];
        }
    }
    if (before)
        *before = head;
    if (after)
        *after = tail;
    if (hasMarker)
        *hasMarker = found;
}

int32_t DrawEndingPassNumbers(int32_t x, int32_t y, uint16_t measure, int32_t /*textFlag*/, bool period,
                              bool measureOnly)
{
    const std::vector<int16_t> passes = LoadRepeatEndingPasses(measure);
    for (size_t i = 0; i < passes.size(); ++i) {
        if (i > 0)
            x = EndingDrawString(", ", x, y, measureOnly);
        // DrawNumber's answer is a width to add, while EndingDrawString answers the new x itself.
        x += DrawNumber(passes[i], x, y, measureOnly);
    }
    if (period)
        x = EndingDrawString(".", x, y, measureOnly);
    return x;
}

int32_t DrawRepeatEndingText(int32_t x, int32_t y, uint16_t measure, bool period, bool measureOnly)
{
    const std::string text = LoadRepeatEndingText(measure);
    if (text.empty())
        return DrawEndingPassNumbers(x, y, measure, 0, period, measureOnly);
    std::string before;
    std::string after;
    bool marker = false;
    SplitRepeatEndingText(text, &before, &after, &marker);
    x = EndingDrawString(before, x, y, measureOnly);
    if (marker) {
        x = DrawEndingPassNumbers(x, y, measure, 0, period, measureOnly);
        x = EndingDrawString(after, x, y, measureOnly);
    }
    return x;
}
