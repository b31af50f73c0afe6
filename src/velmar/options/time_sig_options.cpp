/*
 * Keeps one set of time-signature options for the score and one for the parts, and picks between
 * them by the current part ID, where 0 is the score. Both sets grow from the same common defaults
 * and differ at the start only in their two font entries.
 */
#include "velmar/options/time_sig_options.h"

#include "velmar/db/current_state.h"

namespace {

constexpr int16_t kScoreNumbersFont = 3;
constexpr int16_t kPartNumbersFont = 43;
constexpr int16_t kScorePlusFont = 26;
constexpr int16_t kPartPlusFont = 44;

TimeSigOptions CommonDefaults()
{
    // The braces zero every member, so the three vertical offsets not set below start at 0.
    TimeSigOptions options{};
    options.timeSpaceBefore = 24;
    options.timeSpaceAfter = 12;
    options.timeSymCommon = 'c';
    options.timeSymCut = 'C';
    options.symPlusForTimeSig = '+';
    return options;
}

}  // namespace

TimeSigOptions DefaultScoreTimeSigOptions()
{
    TimeSigOptions options = CommonDefaults();
    options.numbersFontKind = kScoreNumbersFont;
    options.plusFontKind = kScorePlusFont;
    return options;
}

TimeSigOptions DefaultPartTimeSigOptions()
{
    TimeSigOptions options = CommonDefaults();
    options.numbersFontKind = kPartNumbersFont;
    options.plusFontKind = kPartPlusFont;
    return options;
}

TimeSigOptions ScoreTimeSigOptions = DefaultScoreTimeSigOptions();
TimeSigOptions PartTimeSigOptions = DefaultPartTimeSigOptions();

// The reference names one live set: a reset shows through it, but a later change of the current
// part does not switch it.
const TimeSigOptions& CurrentTimeSigOptions()
{
    return GetCurrentRecordPartID() == 0 ? ScoreTimeSigOptions : PartTimeSigOptions;
}

bool AbbreviateCommonTime = true;
bool AbbreviateCutTime = true;

int16_t TimeSigOption81a = 0;
int16_t TimeSigOption81b = 0;
int16_t TimeSigOption32f = 0;
int16_t TimeSigOption32g = 0;
int16_t TimeSigOption32h = 0;
int16_t TimeSigOption32i = 0;
int16_t TimeSigOption37b = 6;
uint8_t CourtesyTimeSig = 1;

// The plain values repeat the initialisers above, so a changed default has to be changed in both
// places.
void ResetTimeSigOptions()
{
    ScoreTimeSigOptions = DefaultScoreTimeSigOptions();
    PartTimeSigOptions = DefaultPartTimeSigOptions();
    AbbreviateCommonTime = true;
    AbbreviateCutTime = true;
    TimeSigOption81a = 0;
    TimeSigOption81b = 0;
    TimeSigOption32f = 0;
    TimeSigOption32g = 0;
    TimeSigOption32h = 0;
    TimeSigOption32i = 0;
    TimeSigOption37b = 6;
    CourtesyTimeSig = 1;
}
