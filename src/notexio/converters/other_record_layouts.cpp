#include "notexio/converters/other_record_layouts.h"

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
};

const OtherKindSpec* const kAllSpecs[] = {
    &kFieldInfo,      &kChordPlayback,      &kAllotment,    &kBeatChart,         &kChordSuffix,
    &kCompositeTimeLower, &kCompositeTimeUpper, &kExecutableShapeDef, &kExecutableShapeSamples,
    &kFreezeMeasures, &kKeyFormat,          &kKeyMap,       &kAcciAmount,        &kAcciOrder,
    &kToneCenter,     &kClefElement,        &kFrozenSplit,  &kPartDef,           &kTempo,
    &kStaffList,      &kStaffStyleAssign,   &kBackwardRepeat, &kEndingRepeat,    &kMeasureSpec,
    &kStaffSpec,      &kStaffStyle,         &kStaffSystem,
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
