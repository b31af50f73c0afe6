/*
 * Keeps the repeat sign and repeat ending options in two file-level objects and fills them from
 * several option records. A load overwrites just the fields whose record is present, so
 * ResetRepeatBarOptions has to run before another document is loaded, or values of the previous
 * one remain. The getters return references to the live objects, which a later reset or load
 * changes under whoever holds them.
 */
#include "velmar/options/repeat_bar_options.h"

#include "velmar/options/document_options.h"
#include "velmar/db/record_access_other.h"

namespace {
RepeatBarOptions currentRepeatBarOptions;
RepeatEndingOptions currentRepeatEndingOptions;

// The music font's augmentation dot, which a repeat dot of 0 stands for.
constexpr uint16_t kRepeatOptionDefaultDot = '.';

bool LoadRepeatOptionWords(uint16_t tag, int16_t* words)
{
    return LoadOtherRecord(tag, kOptionRecordCmper, 0, words, nullptr);
}

}  // namespace

RepeatEndingOptions& GetRepeatEndingOptions()
{
    return currentRepeatEndingOptions;
}

RepeatBarOptions& GetRepeatBarOptions()
{
    return currentRepeatBarOptions;
}

void ResetRepeatBarOptions()
{
    currentRepeatBarOptions = RepeatBarOptions{};
    currentRepeatEndingOptions = RepeatEndingOptions{};
}

void LoadRepeatBarOptions()
{
    RepeatBarOptions& bars = currentRepeatBarOptions;
    RepeatEndingOptions& endings = currentRepeatEndingOptions;
    // The buffer is shared by all the loads below and starts uninitialised, so its words may be
    // read only inside the branch of a load that succeeded.
    int16_t w[6];
    if (LoadRepeatOptionWords(84, w)) {
        bars.repeatThickWidth = w[0];
        bars.repeatThinWidth = w[1];
        bars.repeatLineSpace = w[2];
        // Word 3 is passed over; the dot spaces are in words 4 and 5.
        bars.repeatForwardDotSpace = w[4];
        bars.repeatBackwardDotSpace = w[5];
    }
    if (LoadRepeatOptionWords(85, w)) {
        bars.repeatUpperDotOffset = w[0];
        bars.repeatLowerDotOffset = w[1];
    }
    if (LoadRepeatOptionWords(37, w)) {
        uint16_t dot = kRepeatOptionDefaultDot;
        int16_t dotWords[6];
        // The font record is fetched only when at least one sign needs it. With w[2] = 0 and w[3]
        // = 58, the forward sign takes the fallback dot and the backward sign keeps 58; if record
        // 21 is missing too, the fallback is '.'.
        if ((w[2] == 0 || w[3] == 0) && LoadRepeatOptionWords(21, dotWords))
            dot = uint16_t(dotWords[4]);
        // The words are signed, so the cast is what keeps character codes above 32767 from turning
        // negative.
        bars.repeatForwardDotChar = w[2] != 0 ? uint16_t(w[2]) : dot;
        bars.repeatBackwardDotChar = w[3] != 0 ? uint16_t(w[3]) : dot;
    }
    if (LoadRepeatOptionWords(19, w))
        endings.endingBracketHeight = w[3];
    if (LoadRepeatOptionWords(86, w)) {
        endings.endingLeftHookLength = w[0];
        endings.endingLineWidth = w[1];
        endings.bracketLeftInset = w[2];
        endings.bracketRightInset = w[3];
        endings.endingTextX = w[4];
        endings.endingTextY = w[5];
    }
    if (LoadRepeatOptionWords(90, w))
        endings.endingRightHookLength = w[2];
    if (LoadRepeatOptionWords(83, w))
        endings.endingNumberPeriod = w[1] != 0;
}
