#include "notexio/converters/other_record_layouts.h"

#include "notexio/converters/other_record_steps.h"

#include <algorithm>
#include <array>
#include <vector>

#include "notexio/converters/text_converters.h"

namespace notexio {

namespace {

using enum FieldCarry;

template <size_t N, size_t M>
constexpr std::array<FieldRow, N + M> Join(const std::array<FieldRow, N>& first, const std::array<FieldRow, M>& second)
{
    std::array<FieldRow, N + M> rows{};
    for (size_t i = 0; i < N; ++i)
        rows[i] = first[i];
    for (size_t i = 0; i < M; ++i)
        rows[N + i] = second[i];
    return rows;
}

// Twelve-byte records of one fixed layout.

constexpr std::array<FieldRow, 1> kFieldInfoRows{{{"values", ShortRun, 0, 6}}};
constexpr std::array<FieldRow, 1> kChordPlaybackRows{{{"keys", ShortRun, 0, 6}}};
constexpr std::array<FieldRow, 1> kAllotmentRows{{{"value", Short, 0}}};
constexpr std::array<FieldRow, 5> kBeatChartRows{{
    {"dura", Int, 0}, {"posi", Short, 4}, {"nextPosi", Short, 6}, {"minPos", Short, 8}, {"inciZero", Boolean, 10}}};
constexpr std::array<FieldRow, 6> kChordSuffixRows{{{"symbol", Short, 0},
                                                    {"xdisp", Short, 2},
                                                    {"ydisp", Short, 4},
                                                    {"sizeFont", Short, 6},
                                                    {"efx", Short, 8},
                                                    {"flag", Short, 10}}};
constexpr std::array<FieldRow, 6> kCompositeTimeLowerRows{{{"main1", Short, 0},
                                                           {"chainstart1", Boolean, 2},
                                                           {"main2", Short, 4},
                                                           {"chainstart2", Boolean, 6},
                                                           {"main3", Short, 8},
                                                           {"chainstart3", Boolean, 10}}};
constexpr std::array<FieldRow, 6> kCompositeTimeUpperRows{{{"main1", Short, 0},
                                                           {"fraction1", Short, 2},
                                                           {"chainstart1", Boolean, 4},
                                                           {"main2", Short, 6},
                                                           {"fraction2", Short, 8},
                                                           {"chainstart2", Boolean, 10}}};
constexpr std::array<FieldRow, 6> kExecutableShapeDefRows{{{"shapeID", Short, 0},
                                                           {"timeScale", Short, 2},
                                                           {"levelScale", Short, 4},
                                                           {"sampleRate", Short, 6},
                                                           {"repeatCount", Short, 8},
                                                           {"flag", Short, 10}}};
constexpr std::array<FieldRow, 6> kExecutableShapeSamplesRows{{{"value1", Short, 0},
                                                               {"value2", Short, 2},
                                                               {"value3", Short, 4},
                                                               {"value4", Short, 6},
                                                               {"value5", Short, 8},
                                                               {"value6", Short, 10}}};
constexpr std::array<FieldRow, 2> kFreezeMeasuresRows{{{"measure", Short, 0}, {"mode", Short, 2}}};
constexpr std::array<FieldRow, 2> kKeyFormatRows{{{"semiTones", Short, 0}, {"scaleTones", Short, 2}}};
constexpr std::array<FieldRow, 1> kKeyMapRows{{{"keych", IntRun, 0, 3}}};
constexpr std::array<FieldRow, 1> kAcciAmountRows{{{"amount", ShortRun, 0, 6}}};
constexpr std::array<FieldRow, 1> kAcciOrderRows{{{"acci", ShortRun, 0, 6}}};
constexpr std::array<FieldRow, 1> kToneCenterRows{{{"tcent", ShortRun, 0, 6}}};
constexpr std::array<FieldRow, 4> kClefElementRows{
    {{"clef", Short, 0}, {"clefVdu", Short, 2}, {"percent", Short, 6}, {"offset", Short, 8}}};
constexpr std::array<FieldRow, 5> kFrozenSplitRows{{{"preSplitMeas", Short, 0},
                                                    {"preSplitWidth", Short, 2},
                                                    {"postSplitMeas", Short, 4},
                                                    {"postSplitStart", Short, 6},
                                                    {"postSplitWidth", Short, 8}}};
constexpr std::array<FieldRow, 4> kPartDefRows{
    {{"nameID", Short, 0}, {"partOrder", Short, 2}, {"copies", Short, 4}, {"flags", Short, 6}}};
constexpr std::array<FieldRow, 4> kTempoRows{
    {{"eldur", Int, 0}, {"ratio", Int, 4}, {"unit", Short, 8}, {"flag", Short, 10}}};
constexpr std::array<FieldRow, 1> kStaffListRows{{{"staves", ShortRun, 0, 6}}};

// Repeats, endings and measure spec records: the current layout lacks
// the older one's `current`, the older one lacks `staffList`.

constexpr std::array<FieldRow, 9> kBackwardRepeatRows{{{"actuate", Short, 0},
                                                       {"target", Short, 2},
                                                       {"pos1", Short, 4},
                                                       {"line1", Short, 6},
                                                       {"flag", Short, 8},
                                                       {"staffList", Short, 10},
                                                       {"pos2", Short, 12},
                                                       {"line2", Short, 14},
                                                       {"current", ZeroShort, 0}}};
constexpr std::array<FieldRow, 9> kOlderBackwardRepeatRows{{{"current", Short, 0},
                                                            {"actuate", Short, 2},
                                                            {"target", Short, 4},
                                                            {"pos1", Short, 6},
                                                            {"line1", Short, 8},
                                                            {"flag", Short, 10},
                                                            {"pos2", Short, 18},
                                                            {"line2", Short, 20},
                                                            {"staffList", ZeroShort, 0}}};
constexpr std::array<FieldRow, 11> kEndingRepeatRows{{{"staffList", Short, 0},
                                                      {"nextEnd", Short, 2},
                                                      {"textPos", Short, 4},
                                                      {"pos", Short, 6},
                                                      {"line", Short, 8},
                                                      {"flag", Short, 10},
                                                      {"endLine", Short, 12},
                                                      {"textLine", Short, 14},
                                                      {"pos2", Short, 16},
                                                      {"line2", Short, 18},
                                                      {"current", ZeroShort, 0}}};
constexpr std::array<FieldRow, 11> kOlderEndingRepeatRows{{{"current", Short, 0},
                                                           {"nextEnd", Short, 2},
                                                           {"textPos", Short, 4},
                                                           {"pos", Short, 6},
                                                           {"line", Short, 8},
                                                           {"flag", Short, 10},
                                                           {"endLine", Short, 14},
                                                           {"textLine", Short, 16},
                                                           {"pos2", Short, 18},
                                                           {"line2", Short, 20},
                                                           {"staffList", ZeroShort, 0}}};
constexpr std::array<FieldRow, 11> kMeasureSpecCommonRows{{{"measpace", Short, 0},
                                                           {"key", Short, 2},
                                                           {"beats", Short, 4},
                                                           {"divBeat", Short, 6},
                                                           {"auxflag", Short, 8},
                                                           {"meflag", Short, 10},
                                                           {"dispBeats", Short, 12},
                                                           {"dispDivBeat", Short, 14},
                                                           {"newflag", Short, 16},
                                                           {"customBarShape", Short, 18},
                                                           {"customLeftBarShape", Short, 20}}};
constexpr auto kMeasureSpecRows =
    Join(kMeasureSpecCommonRows,
         std::array<FieldRow, 2>{{{"frontSpaceExtra", Short, 22}, {"backSpaceExtra", Short, 24}}});
constexpr auto kOlderMeasureSpecRows =
    Join(kMeasureSpecCommonRows,
         std::array<FieldRow, 2>{{{"frontSpaceExtra", ZeroShort, 0}, {"backSpaceExtra", ZeroShort, 0}}});

// Staff spec records and staff styles share the first part of their
// three layouts.

constexpr std::array<FieldRow, 15> kStaffHeadRows{{{"altFlag", Short, 4},
                                                   {"mfont", Short, 6},
                                                   {"sizeEfx", Short, 8},
                                                   {"flag", Short, 10},
                                                   {"clefs", Short, 12},
                                                   {"topLines", Short, 14},
                                                   {"botLines", Short, 16},
                                                   {"topBarlineOffset", Short, 18},
                                                   {"transposition", Short, 20},
                                                   {"instflag", Short, 22},
                                                   {"dwWholeRest", Short, 24},
                                                   {"halfOtherRest", Short, 26},
                                                   {"stemReversal", Short, 28},
                                                   {"fullName", Short, 30},
                                                   {"abbrvName", Short, 32}}};
constexpr auto kStaffSharedRows =
    Join(Join(std::array<FieldRow, 3>{{{"botBarlineOffset", Short, 0},
                                        {"baseYoff", ZeroShort, 0},
                                        {"capoLowFret", Short, 2}}},
              kStaffHeadRows),
         std::array<FieldRow, 11>{{{"repeatDotsOff", Short, 34},
                                   {"lineSpace", Int, 36},
                                   {"vertTabNumOff", Int, 40},
                                   {"moreFlags", Short, 44},
                                   {"fretInstID", Short, 46},
                                   {"horzStemOffUp", Int, 48},
                                   {"horzStemOffDown", Int, 52},
                                   {"vertStemStartOffUp", Int, 56},
                                   {"vertStemStartOffDown", Int, 60},
                                   {"vertStemEndOffUp", Int, 64},
                                   {"vertStemEndOffDown", Int, 68}}});
constexpr auto kStaffShared114Rows = Join(kStaffSharedRows, std::array<FieldRow, 1>{{{"altFlag2", Short, 72}}});
constexpr auto kStaffShared66Rows =
    Join(Join(std::array<FieldRow, 3>{{{"botBarlineOffset", Short, 0},
                                        {"baseYoff", Short, 2},
                                        {"capoLowFret", ZeroShort, 0}}},
              kStaffHeadRows),
         std::array<FieldRow, 11>{{{"repeatDotsOff", ZeroShort, 0},
                                   {"lineSpace", ZeroInt, 0},
                                   {"vertTabNumOff", ZeroInt, 0},
                                   {"moreFlags", ZeroShort, 0},
                                   {"fretInstID", ZeroShort, 0},
                                   {"horzStemOffUp", ZeroInt, 0},
                                   {"horzStemOffDown", ZeroInt, 0},
                                   {"vertStemStartOffUp", ZeroInt, 0},
                                   {"vertStemStartOffDown", ZeroInt, 0},
                                   {"vertStemEndOffUp", ZeroInt, 0},
                                   {"vertStemEndOffDown", ZeroInt, 0}}});

// The references and the measure range that end every staff spec
// record, from `at`.
constexpr std::array<FieldRow, 13> StaffTailRows(uint16_t at)
{
    return {{{"staffID", Short, at},
             {"shapeNoteTag", Short, uint16_t(at + 2)},
             {"shapeNoteCmper", Short, uint16_t(at + 4)},
             {"drumStaffTag", Short, uint16_t(at + 6)},
             {"drumStaffCmper", Short, uint16_t(at + 8)},
             {"fullNamePosTag", Short, uint16_t(at + 10)},
             {"fullNamePosCmper", Short, uint16_t(at + 12)},
             {"abbrvNamePosTag", Short, uint16_t(at + 14)},
             {"abbrvNamePosCmper", Short, uint16_t(at + 16)},
             {"rangeStartMeas", Short, uint16_t(at + 18)},
             {"rangeStartVdu", Int, uint16_t(at + 20)},
             {"rangeEndMeas", Short, uint16_t(at + 24)},
             {"rangeEndVdu", Int, uint16_t(at + 26)}}};
}
constexpr auto kStaffSpec114Rows = Join(kStaffShared114Rows, StaffTailRows(84));
constexpr auto kStaffSpec102Rows = Join(kStaffSharedRows, StaffTailRows(72));
constexpr auto kStaffSpec66Rows = Join(kStaffShared66Rows, StaffTailRows(36));

// The masks, flags and name that follow the shared part of a staff style;
// `mask3` is missing from the oldest layout.
constexpr std::array<FieldRow, 5> StaffStyleTailRows(uint16_t at)
{
    return {{{"mask1", Short, at},
             {"mask2", Short, uint16_t(at + 2)},
             {"mask3", Short, uint16_t(at + 4)},
             {"sfflag", Short, uint16_t(at + 10)},
             {"styleName", Name, uint16_t(at + 12), 48}}};
}
constexpr auto kStaffStyle144Rows = Join(kStaffShared114Rows, StaffStyleTailRows(84));
constexpr auto kStaffStyle132Rows = Join(kStaffSharedRows, StaffStyleTailRows(72));
constexpr auto kStaffStyle96Rows = Join(kStaffShared66Rows,
                                        std::array<FieldRow, 5>{{{"mask1", Short, 36},
                                                                 {"mask2", Short, 38},
                                                                 {"mask3", ZeroShort, 0},
                                                                 {"sfflag", Short, 46},
                                                                 {"styleName", Name, 48, 48}}});
constexpr std::array<FieldRow, 5> kStaffStyleAssignRows{{{"style", Short, 0},
                                                         {"startMeas", Short, 12},
                                                         {"startVdu", Int, 14},
                                                         {"endMeas", Short, 18},
                                                         {"endVdu", Int, 20}}};

// Staff systems: `horzPercent` is one word in the 24-byte layout, and the
// oldest layout has `staveflag` after the percentages.
constexpr std::array<FieldRow, 13> kStaffSystem28Rows{{{"top", Short, 0},
                                                       {"left", Short, 2},
                                                       {"right", Short, 4},
                                                       {"bottom", Short, 6},
                                                       {"mestart", Short, 8},
                                                       {"staveflag", Short, 10},
                                                       {"mend", Short, 12},
                                                       {"horzPercent", Int, 14},
                                                       {"ssysPercent", Short, 18},
                                                       {"betweenSystems", Short, 20},
                                                       {"staffHeight", Short, 22},
                                                       {"extraStartSystemSpace", Short, 24},
                                                       {"extraEndSystemSpace", Short, 26}}};
constexpr std::array<FieldRow, 11> kStaffSystem24Rows{{{"top", Short, 0},
                                                       {"left", Short, 2},
                                                       {"right", Short, 4},
                                                       {"bottom", Short, 6},
                                                       {"mestart", Short, 8},
                                                       {"staveflag", Short, 10},
                                                       {"mend", Short, 12},
                                                       {"horzPercent", IntAsWord, 16},
                                                       {"ssysPercent", Short, 18},
                                                       {"betweenSystems", Short, 20},
                                                       {"staffHeight", Short, 22}}};
constexpr std::array<FieldRow, 10> kStaffSystem22Rows{{{"top", Short, 0},
                                                       {"left", Short, 2},
                                                       {"right", Short, 4},
                                                       {"bottom", Short, 6},
                                                       {"mestart", Short, 8},
                                                       {"mend", Short, 10},
                                                       {"horzPercent", Int, 12},
                                                       {"ssysPercent", Short, 16},
                                                       {"staveflag", Short, 18},
                                                       {"betweenSystems", Short, 20}}};

// Measure-number regions: the newest layout keeps score and part settings
// apart in two groups of one shape.
constexpr std::array<FieldRow, 23> RegionSettingRows(const std::array<const char*, 23>& names, uint16_t at)
{
    std::array<FieldRow, 23> rows{};
    for (uint16_t i = 0; i < 9; ++i)
        rows[i] = {names[i], Short, uint16_t(at + 2 * i)};
    rows[9] = {names[9], Enclosure, uint16_t(at + 18)};
    rows[10] = {names[10], Enclosure, uint16_t(at + 30)};
    for (uint16_t i = 11; i < 23; ++i)
        rows[i] = {names[i], Short, uint16_t(at + 42 + 2 * (i - 11))};
    return rows;
}
constexpr std::array<const char*, 23> kScoreRegionNames{
    "scoreStartFont",       "scoreStartSize",       "scoreStartEfx",          "scoreMultipleFont",
    "scoreMultipleSize",    "scoreMultipleEfx",     "scoreMmRestFont",        "scoreMmRestSize",
    "scoreMmRestEfx",       "scoreStartEnclosure",  "scoreMultipleEnclosure", "scoreStartXdisp",
    "scoreStartYdisp",      "scoreMultipleXdisp",   "scoreMultipleYdisp",     "scoreMmRestXdisp",
    "scoreMmRestYdisp",     "scoreLeftMmBracketChar", "scoreRightMmBracketChar", "scoreStartWith",
    "scoreIncidence",       "scoreFlags",           "scoreFlags2"};
constexpr std::array<const char*, 23> kPartRegionNames{
    "partStartFont",        "partStartSize",        "partStartEfx",           "partMultipleFont",
    "partMultipleSize",     "partMultipleEfx",      "partMmRestFont",         "partMmRestSize",
    "partMmRestEfx",        "partStartEnclosure",   "partMultipleEnclosure",  "partStartXdisp",
    "partStartYdisp",       "partMultipleXdisp",    "partMultipleYdisp",      "partMmRestXdisp",
    "partMmRestYdisp",      "partLeftMmBracketChar", "partRightMmBracketChar", "partStartWith",
    "partIncidence",        "partFlags",            "partFlags2"};
constexpr auto kRegion196Rows = Join(Join(RegionSettingRows(kScoreRegionNames, 0),
                                          RegionSettingRows(kPartRegionNames, 66)),
                                     std::array<FieldRow, 10>{{{"startMeas", Short, 132},
                                                               {"endMeas", Short, 134},
                                                               {"startChar", Short, 136},
                                                               {"base", Short, 138},
                                                               {"offset", Short, 140},
                                                               {"prefix", Name, 142, 24},
                                                               {"suffix", Name, 166, 24},
                                                               {"flag", Short, 190},
                                                               {"region", Short, 192},
                                                               {"flag2", Short, 194}}});
constexpr std::array<FieldRow, 17> kRegion88Rows{{{"font", Short, 0},
                                                  {"size", Short, 2},
                                                  {"efx", Short, 4},
                                                  {"startMeas", Short, 6},
                                                  {"endMeas", Short, 8},
                                                  {"incidence", Short, 10},
                                                  {"startChar", Short, 12},
                                                  {"base", Short, 14},
                                                  {"offset", Short, 16},
                                                  {"xdisp", Short, 18},
                                                  {"ydisp", Short, 20},
                                                  {"prefix", Name, 22, 24},
                                                  {"suffix", Name, 46, 24},
                                                  {"enclosure", Enclosure, 70},
                                                  {"flag", Short, 82},
                                                  {"startWith", Short, 84},
                                                  {"region", Short, 86}}};
constexpr auto kRegion94Rows = Join(kRegion88Rows, std::array<FieldRow, 3>{{{"leftMmBracketChar", Short, 88},
                                                                            {"rightMmBracketChar", Short, 90},
                                                                            {"flag2", Short, 92}}});
// The oldest layout: the eight six-word records of one region side by
// side, incidence i from byte 12 i; incidences 5 and 6 share the enclosure.
constexpr std::array<FieldRow, 15> kSplitRegionRows{{{"font", Short, 0},
                                                     {"size", Short, 2},
                                                     {"efx", Short, 4},
                                                     {"startMeas", Short, 6},
                                                     {"endMeas", Short, 8},
                                                     {"incidence", Short, 10},
                                                     {"startChar", Short, 12},
                                                     {"base", Short, 14},
                                                     {"offset", Short, 16},
                                                     {"xdisp", Short, 18},
                                                     {"ydisp", Short, 20},
                                                     {"enclosure", Enclosure, 70},
                                                     {"flag", Short, 82},
                                                     {"startWith", Short, 84},
                                                     {"region", Short, 86}}};
constexpr std::array<FieldRow, 11> kMultimeasureRestRows{{{"measureWidth", Short, 0},
                                                          {"stopBefore", Short, 2},
                                                          {"vertNumberAdjust", Short, 4},
                                                          {"shape", Short, 6},
                                                          {"startNumbering", Short, 8},
                                                          {"symbolMeasures", Short, 10},
                                                          {"spaceBetween", Short, 12},
                                                          {"horizNumberAdjust", Short, 14},
                                                          {"adjustStartPoint", Short, 16},
                                                          {"adjustEndPoint", Short, 18},
                                                          {"flag", Short, 22}}};

// Pages, names, placements and the other fixed records of one layout.
constexpr std::array<FieldRow, 9> kPageSpecRows{{{"height", Int, 0},
                                                 {"width", Int, 4},
                                                 {"stavestr", Short, 8},
                                                 {"pageflag", Short, 10},
                                                 {"margTop", Short, 12},
                                                 {"margLeft", Short, 14},
                                                 {"margBottom", Short, 16},
                                                 {"margRight", Short, 18},
                                                 {"percent", Short, 20}}};
constexpr std::array<FieldRow, 8> kPageTextRows{{{"block", Short, 0},
                                                 {"xdisp", Short, 2},
                                                 {"ydisp", Short, 4},
                                                 {"startPage", Short, 6},
                                                 {"endPage", Short, 8},
                                                 {"flag", Short, 10},
                                                 {"rightpgXdisp", Short, 12},
                                                 {"rightpgYdisp", Short, 14}}};
constexpr std::array<FieldRow, 3> kNamePosRows{
    {{"horizAdjust", Short, 0}, {"vertAdjust", Short, 2}, {"flag", Short, 10}}};
constexpr std::array<FieldRow, 6> kSeparatePlacementRows{{{"instno", Short, 0},
                                                          {"measure", Short, 2},
                                                          {"x1add", Short, 4},
                                                          {"y1add", Short, 6},
                                                          {"x2add", Short, 8},
                                                          {"y2add", Short, 10}}};
constexpr std::array<FieldRow, 1> kRepeatEnclosureRows{{{"enclosure", Enclosure, 0}}};
constexpr std::array<FieldRow, 6> kPercussionNoteDefRows{{{"percNoteType", Short, 0},
                                                          {"hLev", Short, 2},
                                                          {"closedNoteHead", Short, 4},
                                                          {"halfNoteHead", Short, 6},
                                                          {"wholeNoteHead", Short, 8},
                                                          {"dWholeNoteHead", Short, 10}}};
constexpr std::array<FieldRow, 2> kPlayDumpRows{{{"dataItems", Short, 0}, {"data", ShortRun, 2, 5}}};

// Instruments: the definition's older layouts lack the newer fields and
// load them as 0.
constexpr std::array<FieldRow, 5> kInstDefinitionRows{{{"virtChannel", Short, 0},
                                                       {"patchAndPatchType", Short, 2},
                                                       {"bankData", Short, 4},
                                                       {"percMapRefID", Short, 6},
                                                       {"virtualChanInfo", ZeroShort, 0}}};
constexpr std::array<FieldRow, 5> kInstDefinition2014Rows{{{"virtChannel", Short, 0},
                                                           {"patchAndPatchType", Short, 2},
                                                           {"bankData", Short, 4},
                                                           {"percMapRefID", ZeroShort, 0},
                                                           {"virtualChanInfo", ZeroShort, 0}}};
constexpr std::array<FieldRow, 5> kInstDefinitionOldRows{{{"virtualChanInfo", Short, 0},
                                                          {"virtChannel", ZeroShort, 0},
                                                          {"patchAndPatchType", ZeroShort, 0},
                                                          {"bankData", ZeroShort, 0},
                                                          {"percMapRefID", ZeroShort, 0}}};
constexpr std::array<FieldRow, 6> kInstrumentUsedRows{{{"inst", Short, 0},
                                                       {"separ", Int, 8},
                                                       {"startMeas", Short, 12},
                                                       {"startDav", Int, 14},
                                                       {"endMeas", Short, 18},
                                                       {"endDav", Int, 20}}};
constexpr std::array<FieldRow, 7> kFretInstrumentRows{{{"diatonicStepsLo", Short, 0},
                                                       {"diatonicStepsHi", Short, 2},
                                                       {"noOfFrets", Short, 4},
                                                       {"noOfStrings", Short, 6},
                                                       {"rapidClef", Short, 8},
                                                       {"name", Name, 12, 48},
                                                       {"stringTuning", ShortRun, 60, 24}}};
constexpr std::array<FieldRow, 1> kDrumStaffData2010Rows{{{"whichDrumLib", Short, 0}}};
constexpr std::array<FieldRow, 2> kDrumStaffDataRows{{{"percMap", Short, 0}, {"rawPlayMap", ShortRun, 2, 8}}};

// Fonts, bookmarks and definitions.
constexpr std::array<FieldRow, 2> kFontInfoRows{{{"charsetAndOS", Short, 0}, {"pitchAndFamily", Short, 2}}};
constexpr std::array<FieldRow, 8> kBookmarkRows{{{"name", Name, 0, 48},
                                                 {"view", Short, 48},
                                                 {"viewPercent", Short, 50},
                                                 {"scaleView", Short, 52},
                                                 {"pageMeas", Short, 60},
                                                 {"horizPosInst", Short, 62},
                                                 {"vertPosStaffset", Short, 64},
                                                 {"flag", Short, 66}}};
constexpr std::array<FieldRow, 21> kMarkingCategoryRows{{{"catID", Short, 0},
                                                         {"name", Name, 2, 64},
                                                         {"categoryType", Short, 66},
                                                         {"textFont", Short, 68},
                                                         {"textFontSize", Short, 70},
                                                         {"textFontEfx", Short, 72},
                                                         {"musicFont", Short, 74},
                                                         {"musicFontSize", Short, 76},
                                                         {"musicFontEfx", Short, 78},
                                                         {"numberFont", Short, 80},
                                                         {"numberFontSize", Short, 82},
                                                         {"numberFontEfx", Short, 84},
                                                         {"justification", Short, 86},
                                                         {"horzAlign", Short, 88},
                                                         {"horzOffset", Short, 90},
                                                         {"vertAlign", Short, 92},
                                                         {"vertOffsetEntry", Short, 94},
                                                         {"vertOffsetBaseline", Short, 96},
                                                         {"enclosureDef", Short, 98},
                                                         {"staffList", Short, 100},
                                                         {"flags", Short, 102}}};
constexpr std::array<FieldRow, 20> kArticulationDefinitionRows{{{"efxSymbolMain", Short, 0},
                                                                {"sizeFontMain", Short, 2},
                                                                {"hhock", Short, 8},
                                                                {"flag", Short, 10},
                                                                {"efxSymbolFlipped", Short, 12},
                                                                {"sizeFontFlipped", Short, 14},
                                                                {"xoffset", Short, 16},
                                                                {"yoffset", Short, 18},
                                                                {"defVertPos", Short, 20},
                                                                {"flag2", Short, 22},
                                                                {"x2offset", Short, 28},
                                                                {"y2offset", Short, 30},
                                                                {"mainShape", Short, 32},
                                                                {"flipShape", Short, 34},
                                                                {"startTopNote", Short, 36},
                                                                {"startBotNote", Short, 38},
                                                                {"durTopNote", Short, 40},
                                                                {"durBotNote", Short, 42},
                                                                {"ampTopNote", Short, 44},
                                                                {"ampBotNote", Short, 46}}};

// Words one after the other from offset 0.
template <size_t N>
constexpr std::array<FieldRow, N> Consecutive(const std::array<const char*, N>& names, uint16_t at = 0)
{
    std::array<FieldRow, N> rows{};
    for (size_t i = 0; i < N; ++i)
        rows[i] = {names[i], Short, uint16_t(at + 2 * i)};
    return rows;
}
constexpr auto kCustomLineDefinitionRows = Consecutive(std::array<const char*, 34>{
    "lineType",           "lineTypeInfo",        "fontIDLength",         "fontSizeSpace",
    "efx",                "baselineAdjustHi",    "baselineAdjustLo",     "endPointStyleStart",
    "endPointStyleEnd",   "startArrowDataLo",    "startArrowDataHi",     "endArrowDataLo",
    "endArrowDataHi",     "flag",                "leftStartTextID",      "leftContTextID",
    "rightEndTextID",     "centerFullTextID",    "centerAbbrTextID",     "leftStartTextHoriz",
    "leftStartTextVert",  "leftContTextHoriz",   "leftContTextVert",     "rightEndTextHoriz",
    "rightEndTextVert",   "centerFullTextHoriz", "centerFullTextVert",   "centerAbbrTextHoriz",
    "centerAbbrTextVert", "lineAdjustStartHoriz", "lineAdjustStartVert", "lineAdjustEndHoriz",
    "lineAdjustEndVert",  "lineAdjustContinueHoriz"});

// Files and placed graphics.
constexpr std::array<FieldRow, 5> kFileDescRows{{{"fdVersion", Short, 0},
                                                 {"pathType", Short, 2},
                                                 {"pathID", Short, 4},
                                                 {"volRefNum", Short, 6},
                                                 {"dirID", Int, 8}}};
constexpr auto kOtherGraphicRows = Consecutive(std::array<const char*, 18>{
    "tgraphicVersion", "left", "bottom", "width", "height", "fDescID", "angle", "displayFlags", "alignFlags",
    "start", "end", "savedRecord", "origWidth", "origHeight", "rightPgAlignFlags", "rightPgLeft", "rightPgBottom",
    "graphicCmper"});

// Fretboard groups and styles.
constexpr std::array<FieldRow, 2> kFretGroupRows{{{"fretInstID", Short, 0}, {"name", Name, 12, 48}}};
constexpr auto kFretStyleRows =
    Join(Join(std::array<FieldRow, 3>{
                  {{"showLastFret", Boolean, 0}, {"rotate", Boolean, 2}, {"fingNumWhite", Boolean, 4}}},
              Consecutive(std::array<const char*, 36>{
                              "fingStrShapeID",   "openStrShapeID",   "muteStrShapeID",   "barreShapeID",
                              "customShapeID",    "defNumFrets",      "stringGapHi",      "stringGapLo",
                              "fretGapHi",        "fretGapLo",        "stringWidthHi",    "stringWidthLo",
                              "fretWidthHi",      "fretWidthLo",      "nutWidthHi",       "nutWidthLo",
                              "vertTextOffHi",    "vertTextOffLo",    "horzTextOffHi",    "horzTextOffLo",
                              "horzHandleOffHi",  "horzHandleOffLo",  "vertHandleOffHi",  "vertHandleOffLo",
                              "whiteoutHi",       "whiteoutLo",       "fretNumFontID",    "fretNumFontSize",
                              "fretNumFontEfx",   "fingNumFontID",    "fingNumFontSize",  "fingNumFontEfx",
                              "horzFingNumOffHi", "horzFingNumOffLo", "vertFingNumOffHi", "vertFingNumOffLo"},
                          6)),
         std::array<FieldRow, 2>{{{"name", Name, 84, 48}, {"fretNumText", Name, 132, 24}}});

// Ossias.
constexpr std::array<FieldRow, 4> kOssiaBoundsRows{
    {{"topAdd", Int, 0}, {"leftAdd", Int, 4}, {"rightAdd", Short, 8}, {"centerPull", Short, 10}}};
constexpr auto kOssiaHeaderRows =
    Consecutive(std::array<const char*, 6>{"clef", "key", "beats", "divBeat", "group", "flag"});
constexpr auto kOssiaMusicRows =
    Consecutive(std::array<const char*, 6>{"percent", "bounds", "header", "qinst", "qmeasure", "flag"});
constexpr auto kPageOssiaAssignRows =
    Consecutive(std::array<const char*, 5>{"arbnum", "topadd", "leftadd", "mwidth", "flags"});

// Playback.
constexpr auto kChannelPlayDataRows =
    Consecutive(std::array<const char*, 6>{"volControlLevel", "volControlSaveFlags", "panControlLevel",
                                           "panControlSaveFlags", "revControlLevel", "revControlSaveFlags"});
constexpr auto kStvPatchRows = Consecutive(std::array<const char*, 6>{
    "patchAndPatchType1", "bankData1", "patchAndPatchType2", "bankData2", "patchAndPatchType3", "bankData3"});
constexpr auto kPlaybackDataPrefsRows =
    Consecutive(std::array<const char*, 4>{"useFile", "expression", "display", "flag"}, 4);
constexpr std::array<FieldRow, 1> kKineticaStyleRows{{{"style", Short, 12}}};
constexpr std::array<FieldRow, 12> kPlayInstRows{{{"outputRouteChords", Short, 0},
                                                  {"playFlagsChords", Short, 6},
                                                  {"outputRouteExpressions", Short, 8},
                                                  {"playFlagsExpressions", Short, 14},
                                                  {"outputRouteLayer1", Short, 16},
                                                  {"playFlagsLayer1", Short, 22},
                                                  {"outputRouteLayer2", Short, 24},
                                                  {"playFlagsLayer2", Short, 30},
                                                  {"outputRouteLayer3", Short, 32},
                                                  {"playFlagsLayer3", Short, 38},
                                                  {"outputRouteLayer4", Short, 40},
                                                  {"playFlagsLayer4", Short, 46}}};
constexpr auto kOlderPlayInstRows = Consecutive(std::array<const char*, 7>{
    "outputRouteLayer1", "outputRouteLayer2", "outputRouteLayer3", "outputRouteLayer4", "outputRouteChords",
    "outputRouteExpressions", "playFlags"});

constexpr uint32_t kLayout2009 = 0x09000000;

// One layout under the object's own tag, current layout word.
template <size_t N>
constexpr OtherLayout Fixed(uint16_t size, const std::array<FieldRow, N>& rows)
{
    return {0, 0, size, kCurrentLayout, rows};
}

const OtherLayout kFieldInfoLayouts[] = {Fixed(12, kFieldInfoRows)};
const OtherLayout kChordPlaybackLayouts[] = {Fixed(12, kChordPlaybackRows)};
const OtherLayout kAllotmentLayouts[] = {Fixed(12, kAllotmentRows)};
const OtherLayout kBeatChartLayouts[] = {Fixed(12, kBeatChartRows)};
const OtherLayout kChordSuffixLayouts[] = {Fixed(12, kChordSuffixRows)};
const OtherLayout kCompositeTimeLowerLayouts[] = {Fixed(12, kCompositeTimeLowerRows)};
const OtherLayout kCompositeTimeUpperLayouts[] = {Fixed(12, kCompositeTimeUpperRows)};
const OtherLayout kExecutableShapeDefLayouts[] = {Fixed(12, kExecutableShapeDefRows)};
const OtherLayout kExecutableShapeSamplesLayouts[] = {Fixed(12, kExecutableShapeSamplesRows)};
const OtherLayout kFreezeMeasuresLayouts[] = {Fixed(12, kFreezeMeasuresRows)};
const OtherLayout kKeyFormatLayouts[] = {Fixed(12, kKeyFormatRows)};
const OtherLayout kKeyMapLayouts[] = {Fixed(12, kKeyMapRows)};
const OtherLayout kAcciAmountLayouts[] = {Fixed(12, kAcciAmountRows)};
const OtherLayout kAcciOrderLayouts[] = {Fixed(12, kAcciOrderRows)};
const OtherLayout kToneCenterLayouts[] = {Fixed(12, kToneCenterRows)};
const OtherLayout kClefElementLayouts[] = {Fixed(12, kClefElementRows)};
const OtherLayout kFrozenSplitLayouts[] = {Fixed(12, kFrozenSplitRows)};
const OtherLayout kPartDefLayouts[] = {Fixed(12, kPartDefRows)};
const OtherLayout kTempoLayouts[] = {Fixed(12, kTempoRows)};
const OtherLayout kStaffListLayouts[] = {Fixed(12, kStaffListRows)};
const OtherLayout kStaffStyleAssignLayouts[] = {Fixed(24, kStaffStyleAssignRows)};

const OtherLayout kBackwardRepeatLayouts[] = {
    {0x0A000000, 0, 16, kCurrentLayout, kBackwardRepeatRows},
    {0, 0, 24, kLayout2009, kOlderBackwardRepeatRows},
};
// The sizes are those of the header before the count word and passes.
const OtherLayout kEndingRepeatLayouts[] = {
    {0x0A000000, 0, 22, kCurrentLayout, kEndingRepeatRows, 20},
    {0, 0, 26, kLayout2009, kOlderEndingRepeatRows, 24},
};
const OtherLayout kMeasureSpecLayouts[] = {
    {0x0A000000, 0, 26, kCurrentLayout, kMeasureSpecRows},
    {0, 0, 24, kLayout2009, kOlderMeasureSpecRows},
};
const OtherLayout kStaffSpecLayouts[] = {
    {0x0F000000, 0, 114, kCurrentLayout, kStaffSpec114Rows},
    {0x08000000, 0, 102, 0x0E000000, kStaffSpec102Rows},
    {0, 0, 66, 0x07000000, kStaffSpec66Rows},
};
const OtherLayout kStaffStyleLayouts[] = {
    {0x0F000000, RecordTag('S', 'O', 'S', 'Y'), 144, kCurrentLayout, kStaffStyle144Rows},
    {0x08000000, RecordTag('O', 11, 'S', 'Y'), 132, 0x0E000000, kStaffStyle132Rows},
    {0, RecordTag('O', 8, 'S', 'Y'), 96, 0x07000000, kStaffStyle96Rows},
};
const OtherLayout kStaffSystemLayouts[] = {
    {0x0A000000, RecordTag('S', 'O', 'S', 'S'), 28, kCurrentLayout, kStaffSystem28Rows},
    {0x06000000, RecordTag('O', 2, 'S', 'S'), 24, kLayout2009, kStaffSystem24Rows},
    {0, RecordTag('S', 'O', 'S', 'S'), 22, 0x05000005, kStaffSystem22Rows},
};

const OtherLayout kMeasNumberRegionLayouts[] = {
    {0x0F000000, kMeasNumberRegionTag, 196, kCurrentLayout, kRegion196Rows},
    {0x0C000000, kMeasNumberRegionTag, 94, 0x0E000000, kRegion94Rows},
    {0x06000000, kMeasNumberRegionTag, 88, 0x0B000000, kRegion88Rows},
    // The oldest layout's eight records, which the region steps write and
    // read one by one.
    {0, kSplitRegionTag, kSplitRegionRecord * 8, kSplitRegionLayout, kSplitRegionRows},
};
const OtherLayout kMultimeasureRestLayouts[] = {Fixed(24, kMultimeasureRestRows)};
const OtherLayout kPageSpecLayouts[] = {Fixed(22, kPageSpecRows)};
const OtherLayout kPageTextLayouts[] = {Fixed(24, kPageTextRows)};
const OtherLayout kNamePosLayouts[] = {Fixed(12, kNamePosRows)};
const OtherLayout kSeparatePlacementLayouts[] = {Fixed(12, kSeparatePlacementRows)};
const OtherLayout kRepeatEnclosureLayouts[] = {Fixed(12, kRepeatEnclosureRows)};
const OtherLayout kPercussionNoteDefLayouts[] = {Fixed(12, kPercussionNoteDefRows)};
const OtherLayout kPlayDumpLayouts[] = {Fixed(12, kPlayDumpRows)};
const OtherLayout kInstDefinitionLayouts[] = {
    {0x0F000000, 0, 12, kCurrentLayout, kInstDefinitionRows},
    {0x0B000000, 0, 12, 0x0E000000, kInstDefinition2014Rows},
    {0, 0, 12, 0x0A000000, kInstDefinitionOldRows},
};
const OtherLayout kInstrumentUsedLayouts[] = {Fixed(24, kInstrumentUsedRows)};
const OtherLayout kFretInstrumentLayouts[] = {{0, kFretInstrumentTag, 108, kLayout2009, kFretInstrumentRows}};
const OtherLayout kDrumStaffData2010Layouts[] = {Fixed(12, kDrumStaffData2010Rows)};
const OtherLayout kDrumStaffDataLayouts[] = {{0, 0, 24, 0x0E000000, kDrumStaffDataRows}};
const OtherLayout kFontInfoLayouts[] = {{0, kFontInfoTag, kFontInfoRecord, kCurrentLayout, kFontInfoRows}};
const OtherLayout kBookmarkLayouts[] = {Fixed(72, kBookmarkRows)};
const OtherLayout kMarkingCategoryLayouts[] = {Fixed(104, kMarkingCategoryRows)};
const OtherLayout kArticulationDefinitionLayouts[] = {Fixed(48, kArticulationDefinitionRows)};
const OtherLayout kCustomLineDefinitionLayouts[] = {Fixed(72, kCustomLineDefinitionRows)};
const OtherLayout kFileDescLayouts[] = {Fixed(12, kFileDescRows)};
const OtherLayout kOtherGraphicLayouts[] = {Fixed(36, kOtherGraphicRows)};
const OtherLayout kFretGroupLayouts[] = {Fixed(60, kFretGroupRows)};
const OtherLayout kFretStyleLayouts[] = {Fixed(156, kFretStyleRows)};
const OtherLayout kOssiaBoundsLayouts[] = {Fixed(12, kOssiaBoundsRows)};
const OtherLayout kOssiaHeaderLayouts[] = {Fixed(12, kOssiaHeaderRows)};
const OtherLayout kOssiaMusicLayouts[] = {Fixed(12, kOssiaMusicRows)};
const OtherLayout kPageOssiaAssignLayouts[] = {Fixed(12, kPageOssiaAssignRows)};
const OtherLayout kChannelPlayDataLayouts[] = {Fixed(12, kChannelPlayDataRows)};
const OtherLayout kStvPatchLayouts[] = {Fixed(12, kStvPatchRows)};
const OtherLayout kPlaybackDataPrefsLayouts[] = {Fixed(12, kPlaybackDataPrefsRows)};
const OtherLayout kKineticaStyleLayouts[] = {Fixed(36, kKineticaStyleRows)};
const OtherLayout kPlayInstLayouts[] = {
    {0x0B000000, RecordTag('O', 4, 'P', 'L'), 48, kCurrentLayout, kPlayInstRows},
    {0, RecordTag('O', 2, 'P', 'L'), 24, 0x0A000000, kOlderPlayInstRows},
};
// Text strings size themselves; the layout gives only the layout word.
const OtherLayout kOtherStringLayouts[] = {{0, 0, 0, kCurrentLayout, {}}};

const OtherKindSpec kFieldInfo{"FieldInfo", kFieldInfoLayouts};
const OtherKindSpec kChordPlayback{"ChordPlayback", kChordPlaybackLayouts};
const OtherKindSpec kAllotment{"Allotment", kAllotmentLayouts};
const OtherKindSpec kBeatChart{"BeatChart", kBeatChartLayouts};
const OtherKindSpec kChordSuffix{"ChordSuffix", kChordSuffixLayouts};
const OtherKindSpec kCompositeTimeLower{"CompositeTimeLower", kCompositeTimeLowerLayouts};
const OtherKindSpec kCompositeTimeUpper{"CompositeTimeUpper", kCompositeTimeUpperLayouts};
const OtherKindSpec kExecutableShapeDef{"ExecutableShapeDef", kExecutableShapeDefLayouts};
const OtherKindSpec kExecutableShapeSamples{"ExecutableShapeSamples", kExecutableShapeSamplesLayouts};
const OtherKindSpec kFreezeMeasures{"FreezeMeasures", kFreezeMeasuresLayouts};
const OtherKindSpec kKeyFormat{"KeyFormat", kKeyFormatLayouts};
const OtherKindSpec kKeyMap{"KeyMap", kKeyMapLayouts};
const OtherKindSpec kAcciAmount{"AcciAmount", kAcciAmountLayouts};
const OtherKindSpec kAcciOrder{"AcciOrder", kAcciOrderLayouts};
const OtherKindSpec kToneCenter{"ToneCenter", kToneCenterLayouts};
const OtherKindSpec kClefElement{"ClefElement", kClefElementLayouts};
const OtherKindSpec kFrozenSplit{"FrozenSplit", kFrozenSplitLayouts};
const OtherKindSpec kPartDef{"PartDef", kPartDefLayouts};
const OtherKindSpec kTempo{"Tempo", kTempoLayouts};
const OtherKindSpec kStaffList{"StaffList", kStaffListLayouts};
const OtherKindSpec kStaffStyleAssign{"StaffStyleAssign", kStaffStyleAssignLayouts};
const OtherKindSpec kBackwardRepeat{"BackwardRepeat", kBackwardRepeatLayouts, false, true};
const OtherKindSpec kEndingRepeat{"EndingRepeat", kEndingRepeatLayouts, false, true};
const OtherKindSpec kMeasureSpec{"MeasureSpec", kMeasureSpecLayouts, true, true};
const OtherKindSpec kStaffSpec{"StaffSpec", kStaffSpecLayouts, true, true};
const OtherKindSpec kStaffStyle{"StaffStyle", kStaffStyleLayouts, false, true};
const OtherKindSpec kStaffSystem{"StaffSystemSpec", kStaffSystemLayouts, true, true};

const OtherKindSpec kMeasNumberRegion{"MeasNumberRegion", kMeasNumberRegionLayouts, false, true,
                                      &kMeasNumberRegionSteps};
const OtherKindSpec kMultimeasureRest{"MultimeasureRest", kMultimeasureRestLayouts};
const OtherKindSpec kPageSpec{"PageSpec", kPageSpecLayouts, true};
const OtherKindSpec kPageText{"PageText", kPageTextLayouts};
const OtherKindSpec kNamePos{"NamePos", kNamePosLayouts};
const OtherKindSpec kSeparatePlacement{"SeparatePlacement", kSeparatePlacementLayouts};
const OtherKindSpec kRepeatEnclosure{"RepeatEnclosure", kRepeatEnclosureLayouts};
const OtherKindSpec kPercussionNoteDef{"PercussionNoteDef2010", kPercussionNoteDefLayouts};
const OtherKindSpec kPlayDump{"PlayDump", kPlayDumpLayouts};
const OtherKindSpec kOtherString{"OtherString", kOtherStringLayouts, false, false, &kOtherStringSteps};
const OtherKindSpec kInstDefinition{"InstDefinition", kInstDefinitionLayouts, false, false, &kInstDefinitionSteps};
const OtherKindSpec kInstrumentUsed{"InstrumentUsed", kInstrumentUsedLayouts, true};
const OtherKindSpec kFretInstrument{"FretInstrument", kFretInstrumentLayouts, false, false, &kFretInstrumentSteps};
const OtherKindSpec kDrumStaffData2010{"DrumStaffData2010", kDrumStaffData2010Layouts};
const OtherKindSpec kDrumStaffData{"DrumStaffData", kDrumStaffDataLayouts};
const OtherKindSpec kFontInfo{"FontInfo", kFontInfoLayouts, false, false, &kFontInfoSteps};
const OtherKindSpec kBookmark{"Bookmark", kBookmarkLayouts};
const OtherKindSpec kMarkingCategory{"MarkingCategory", kMarkingCategoryLayouts};
const OtherKindSpec kArticulationDefinition{"ArticulationDefinition", kArticulationDefinitionLayouts};
const OtherKindSpec kCustomLineDefinition{"CustomLineDefinition", kCustomLineDefinitionLayouts};
const OtherKindSpec kFileDesc{"FileDesc", kFileDescLayouts, false, false, &kFileDescSteps};
const OtherKindSpec kOtherGraphic{"OtherGraphic", kOtherGraphicLayouts, false, false, &kOtherGraphicSteps};
const OtherKindSpec kFretGroup{"FretGroup", kFretGroupLayouts};
const OtherKindSpec kFretStyle{"FretStyle", kFretStyleLayouts};
const OtherKindSpec kOssiaBounds{"OssiaBounds", kOssiaBoundsLayouts};
const OtherKindSpec kOssiaHeader{"OssiaHeader", kOssiaHeaderLayouts};
const OtherKindSpec kOssiaMusic{"OssiaMusic", kOssiaMusicLayouts};
const OtherKindSpec kPageOssiaAssign{"PageOssiaAssign", kPageOssiaAssignLayouts};
const OtherKindSpec kChannelPlayData{"ChannelPlayData", kChannelPlayDataLayouts};
const OtherKindSpec kStvPatch{"StvPatch", kStvPatchLayouts};
const OtherKindSpec kPlaybackDataPrefs{"PlaybackDataPrefs", kPlaybackDataPrefsLayouts};
const OtherKindSpec kKineticaStyle{"Kinetica", kKineticaStyleLayouts};
const OtherKindSpec kPlayInst{"PlayInst", kPlayInstLayouts};

const KindTag kTagSpecs[] = {
    {RecordTag('o', 't', 'F', 'I'), &kFieldInfo},
    {RecordTag('o', 't', 'I', 'K'), &kChordPlayback},
    {RecordTag('o', 't', 'D', 'A'), &kAllotment},
    {RecordTag('o', 't', 'B', 'C'), &kBeatChart},
    {RecordTag('S', 'O', 'I', 'V'), &kChordSuffix},
    {RecordTag('o', 't', 'T', 'L'), &kCompositeTimeLower},
    {RecordTag('o', 't', 'T', 'U'), &kCompositeTimeUpper},
    {RecordTag('o', 't', 'X', 'S'), &kExecutableShapeDef},
    {RecordTag('o', 't', 'X', 'L'), &kExecutableShapeSamples},
    {RecordTag('o', 't', 'F', 'M'), &kFreezeMeasures},
    {RecordTag('O', 2, 'B', 'R'), &kBackwardRepeat},
    {RecordTag('S', 'O', 'E', 'S'), &kEndingRepeat},
    {RecordTag('S', 'O', 'M', 'S'), &kMeasureSpec},
    {RecordTag('S', 'O', 'I', 'S'), &kStaffSpec},
    {RecordTag('O', 8, 'S', 'Y'), &kStaffStyle},
    {RecordTag('O', 11, 'S', 'Y'), &kStaffStyle},
    {RecordTag('O', 2, 'S', 'y'), &kStaffStyleAssign},
    {RecordTag('S', 'O', 'S', 'S'), &kStaffSystem},
    {RecordTag('O', 2, 'S', 'S'), &kStaffSystem},
    {RecordTag('o', 't', 'D', 'C'), &kStaffList},
    {RecordTag('o', 't', 'I', 'O'), &kStaffList},
    {RecordTag('o', 't', 'd', 'c'), &kStaffList},
    {RecordTag('o', 't', 'i', 'o'), &kStaffList},
    {RecordTag('o', 't', 'A', 'C'), &kTempo},
    {RecordTag('o', 't', 'K', 'F'), &kKeyFormat},
    {RecordTag('o', 't', 'K', 'M'), &kKeyMap},
    {RecordTag('o', 't', 'A', 'p'), &kAcciAmount},
    {RecordTag('o', 't', 'O', 'p'), &kAcciOrder},
    {RecordTag('o', 't', 'T', 'p'), &kToneCenter},
    {RecordTag('o', 't', 'C', 'E'), &kClefElement},
    {RecordTag('o', 't', 'F', 's'), &kFrozenSplit},
    {RecordTag('o', 't', 'p', 'D'), &kPartDef},
    {kMeasNumberRegionTag, &kMeasNumberRegion},
    {RecordTag('O', 2, 'X', 'I'), &kMultimeasureRest},
    {RecordTag('S', 'O', 'P', 'S'), &kPageSpec},
    {RecordTag('O', 2, 'p', 'T'), &kPageText},
    {RecordTag('o', 't', 'N', 'S'), &kNamePos},
    {RecordTag('o', 't', 'N', 'Y'), &kNamePos},
    {RecordTag('o', 't', 'N', 'y'), &kNamePos},
    {RecordTag('o', 't', 'n', 's'), &kNamePos},
    {RecordTag('o', 't', 'B', 'I'), &kSeparatePlacement},
    {RecordTag('o', 't', 'D', 'I'), &kSeparatePlacement},
    {RecordTag('o', 't', 'E', 'I'), &kSeparatePlacement},
    {RecordTag('o', 't', 'L', 'I'), &kSeparatePlacement},
    {RecordTag('o', 't', 'R', 'I'), &kSeparatePlacement},
    {RecordTag('o', 't', 'R', 'x'), &kRepeatEnclosure},
    {RecordTag('o', 't', 'D', 'i'), &kPercussionNoteDef},
    {RecordTag('o', 't', 'P', 'D'), &kPlayDump},
    {RecordTag('o', 't', 'P', 'd'), &kPlayDump},
    {RecordTag('o', 's', 'D', 'L'), &kOtherString},
    {RecordTag('o', 's', 'D', 'c'), &kOtherString},
    {RecordTag('o', 's', 'E', 'T'), &kOtherString},
    {RecordTag('o', 's', 'R', 'T'), &kOtherString},
    {RecordTag('o', 's', 'o', 'c'), &kOtherString},
    {RecordTag('o', 't', 'O', 'C'), &kInstDefinition},
    {RecordTag('S', 'O', 'I', 'u'), &kInstrumentUsed},
    {RecordTag('O', 6, 'f', 'I'), &kFretInstrument},
    {RecordTag('O', 7, 'f', 'I'), &kFretInstrument},
    {RecordTag('O', 8, 'f', 'I'), &kFretInstrument},
    {RecordTag('O', 9, 'f', 'I'), &kFretInstrument},
    {RecordTag('o', 't', 'D', 'S'), &kDrumStaffData2010},
    {RecordTag('o', 't', 'F', 'Y'), &kDrumStaffData2010},
    {RecordTag('O', 2, 'D', 'S'), &kDrumStaffData},
    {RecordTag('O', 2, 'F', 'Y'), &kDrumStaffData},
    {kFontInfoTag, &kFontInfo},
    {RecordTag('O', 6, 'B', 'K'), &kBookmark},
    {RecordTag('S', 'O', 'M', 'C'), &kMarkingCategory},
    {RecordTag('O', 4, 'I', 'X'), &kArticulationDefinition},
    {RecordTag('O', 6, 'l', 's'), &kCustomLineDefinition},
    {RecordTag('o', 't', 'F', 'd'), &kFileDesc},
    {RecordTag('O', 3, 'p', 'g'), &kOtherGraphic},
    {RecordTag('O', 3, 's', 'g'), &kOtherGraphic},
    {RecordTag('O', 5, 'f', 'g'), &kFretGroup},
    {RecordTag('O', 13, 'f', 't'), &kFretStyle},
    {RecordTag('o', 't', 'A', 'B'), &kOssiaBounds},
    {RecordTag('o', 't', 'A', 'H'), &kOssiaHeader},
    {RecordTag('o', 't', 'A', 'M'), &kOssiaMusic},
    {RecordTag('o', 't', 'P', 'M'), &kPageOssiaAssign},
    {RecordTag('o', 't', 'C', 'P'), &kChannelPlayData},
    {RecordTag('o', 't', 'M', 'P'), &kStvPatch},
    {RecordTag('o', 't', 'p', 'd'), &kPlaybackDataPrefs},
    {RecordTag('O', 3, 'k', 'n'), &kKineticaStyle},
    {RecordTag('O', 2, 'P', 'L'), &kPlayInst},
};

const OtherKindSpec* const kAllSpecs[] = {
    &kFieldInfo,      &kChordPlayback,      &kAllotment,    &kBeatChart,         &kChordSuffix,
    &kCompositeTimeLower, &kCompositeTimeUpper, &kExecutableShapeDef, &kExecutableShapeSamples,
    &kFreezeMeasures, &kKeyFormat,          &kKeyMap,       &kAcciAmount,        &kAcciOrder,
    &kToneCenter,     &kClefElement,        &kFrozenSplit,  &kPartDef,           &kTempo,
    &kStaffList,      &kStaffStyleAssign,   &kBackwardRepeat, &kEndingRepeat,    &kMeasureSpec,
    &kStaffSpec,      &kStaffStyle,         &kStaffSystem,
    &kMeasNumberRegion, &kMultimeasureRest, &kPageSpec, &kPageText, &kNamePos, &kSeparatePlacement,
    &kRepeatEnclosure, &kPercussionNoteDef, &kPlayDump, &kOtherString, &kInstDefinition, &kInstrumentUsed,
    &kFretInstrument, &kDrumStaffData2010, &kDrumStaffData, &kFontInfo, &kBookmark, &kMarkingCategory,
    &kArticulationDefinition, &kCustomLineDefinition, &kFileDesc, &kOtherGraphic, &kFretGroup, &kFretStyle,
    &kOssiaBounds, &kOssiaHeader, &kOssiaMusic, &kPageOssiaAssign, &kChannelPlayData, &kStvPatch,
    &kPlaybackDataPrefs, &kKineticaStyle, &kPlayInst,
};

const std::vector<KindTag>& SortedTagSpecs()
{
    static const std::vector<KindTag> sorted = SortedKindTags(kTagSpecs);
    return sorted;
}

}  // namespace

const OtherKindSpec* FindOtherKindSpec(uint32_t tag)
{
    if (const OtherKindSpec* kind = FindKindByTag(SortedTagSpecs(), tag))
        return kind;
    return FindTextKindSpec(tag);
}

const OtherLayout& SelectOtherLayout(const OtherKindSpec& kind, uint32_t version)
{
    for (const OtherLayout& layout : kind.layouts) {
        if (version >= layout.from)
            return layout;
    }
    return kind.layouts.back();
}

std::vector<KindTag> SortedKindTags(std::span<const KindTag> rows)
{
    std::vector<KindTag> sorted(rows.begin(), rows.end());
    std::sort(sorted.begin(), sorted.end(), [](const KindTag& a, const KindTag& b) { return a.tag < b.tag; });
    return sorted;
}

const OtherKindSpec* FindKindByTag(const std::vector<KindTag>& sorted, uint32_t tag)
{
    auto found = std::lower_bound(sorted.begin(), sorted.end(), tag,
                                  [](const KindTag& row, uint32_t value) { return row.tag < value; });
    return found != sorted.end() && found->tag == tag ? found->kind : nullptr;
}

std::span<const OtherKindSpec* const> OtherKindSpecs()
{
    return kAllSpecs;
}

}  // namespace notexio
