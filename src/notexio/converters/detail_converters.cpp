// The descriptors of the detail kinds and the steps they share: the kind
// from the record tag, the layout from the object's layout word where the
// kind has several, the record filled from the object's fields and nested
// groups, and the host call of the common form.
#include "notexio/converters/detail_converters.h"

#include <algorithm>
#include <array>
#include <vector>

#include "notexio/converters/detail_steps.h"
#include "notexio/converters/entry_detail_layouts.h"
#include "notexio/jvm/class_cache.h"
#include "notexio/natives/record_contract.h"

namespace notexio {

namespace {

using enum FieldCarry;

// Used both in the text kind's layout and in the tag table, so lookup by tag and the tag in the
// layout cannot drift apart.
constexpr uint32_t kTextTag = RecordTag('d', 's', 'D', 'N');
constexpr uint32_t kFrameHolderOlderLayout = 0x08000000;
constexpr uint32_t kGroupOlderLayout = 0x0F000200;
constexpr uint32_t kLyricMiddleLayout = 0x0B000000;
// Besides being the word named to the host, this value is what Create, Load, Save and Remove
// compare against to leave the common form for the oldest lyric steps. Changing it in the layout
// table alone would silently send those objects down the common path.
constexpr uint32_t kLyricOldestLayout = 0x0A000000;
constexpr uint32_t kPercussionLayout = 0x0E000000;

// A marker, not a layout word. Where a kind's delete word equals it, Remove takes the word from
// the layout chosen for the object; any other nonzero value is itself a word to send.
constexpr uint32_t kUseLayoutWord = 1;

// Groups held in nested objects.
constexpr std::array<FieldRow, 3> kBreakAdj1Rows{{{"xoffset", Short, 0}, {"yoffset", Short, 2}, {"flag", Short, 4}}};
constexpr std::array<FieldRow, 3> kBreakAdj2Rows{{{"xoffset", Short, 6}, {"yoffset", Short, 8}, {"flag", Short, 10}}};
// Offsets in nested rows count from the start of the whole record, not of the group. The two break
// groups fill bytes 0 to 11, so this one starts at 12 and its five shorts end at byte 21.
constexpr std::array<FieldRow, 5> kCtlPtAdjRows{{{"x1offset", Short, 12},
                                                {"y1offset", Short, 14},
                                                {"x2offset", Short, 16},
                                                {"y2offset", Short, 18},
                                                {"flag", Short, 20}}};
// Each row names the field of the outer object, the Java class of the object held there, and the
// rows to copy. The first two groups share a Java class but need separate row sets, because their
// bytes lie 6 apart in the record.
constexpr std::array<NestedRows, 3> kCenterShapeNested{{{"breakAdj1", "SsEndPtAdj", kBreakAdj1Rows},
                                                        {"breakAdj2", "SsEndPtAdj", kBreakAdj2Rows},
                                                        {"ctlPtAdj", "SsCtlPtAdj", kCtlPtAdjRows}}};
// These follow the outer object's own rows, whose last short is at offset 8 and ends at byte 9.
// Outer and nested rows write into one buffer, so their ranges must not overlap.
constexpr std::array<FieldRow, 6> kSeparateEnclosureRows{{{"xAdd", Short, 10},
                                                         {"yAdd", Short, 12},
                                                         {"xMargin", Short, 14},
                                                         {"yMargin", Short, 16},
                                                         {"lineWidth", Short, 18},
                                                         {"flag", Short, 20}}};
constexpr std::array<NestedRows, 1> kSeparateNested{{{"encl", "Enclosure", kSeparateEnclosureRows}}};

// Measure and staff kinds.
constexpr std::array<FieldRow, 4> kSeparateRows{
    {{"region", Short, 0}, {"x1add", Short, 2}, {"x2add", Short, 6}, {"flag", Short, 8}}};
constexpr std::array<FieldRow, 4> kMeasureTextRows{
    {{"block", Short, 0}, {"xdisp", Short, 2}, {"ydisp", Short, 4}, {"flag", Short, 8}}};
// The first field is an Int and takes four bytes, so the next begins at 4, not 2. With the three
// shorts the rows end at byte 9, filling the record size of 10 exactly.
constexpr std::array<FieldRow, 4> kMidiExpressionRows{
    {{"eldur", Int, 0}, {"status", Short, 4}, {"data1", Short, 6}, {"data2", Short, 8}}};
constexpr std::array<FieldRow, 1> kEnductionRows{{{"staffPercent", Short, 0}}};
// One row carries a run: six shorts from offset 0 take 12 bytes, which is the size given in this
// kind's layout. A longer run needs a larger record size as well.
constexpr std::array<FieldRow, 1> kClefOctaveRows{{{"ocadds", ShortRun, 0, 6}}};
constexpr std::array<FieldRow, 4> kOssiaAssignRows{
    {{"arbnum", Short, 0}, {"topadd", Short, 2}, {"leftadd", Short, 4}, {"flags", Short, 6}}};
constexpr std::array<FieldRow, 6> kMeasureFloatRows{{{"key", Short, 0},
                                                    {"beats", Short, 2},
                                                    {"divBeat", Short, 4},
                                                    {"flag", Short, 8},
                                                    {"dispBeats", Short, 10},
                                                    {"dispDivBeat", Short, 12}}};

// Chords and percussion.
constexpr std::array<FieldRow, 13> kChordRows{{{"showPlay", Short, 0},
                                              {"altBass", Short, 2},
                                              {"suffix", Short, 4},
                                              {"posadd", Short, 6},
                                              {"lineadd", Short, 8},
                                              {"fbPosadd", Short, 10},
                                              {"fbLineadd", Short, 12},
                                              {"fbStyleID", Short, 14},
                                              {"fbData", Short, 16},
                                              {"capoData", Short, 18},
                                              {"horzVdu", Int, 20},
                                              {"chPercent", Short, 24},
                                              {"fbPercent", Short, 26}}};

constexpr std::array<FieldRow, 4> kPercussionRows{
    {{"midiNote", Short, 0}, {"staffPos", Short, 2}, {"closedNotehead", Short, 4}, {"openNotehead", Short, 6}}};

// Host-dependent kinds.
constexpr std::array<FieldRow, 3> kFrameHolderRows{{{"clef", Short, 0}, {"flag", Short, 2}, {"clefPercent", Short, 4}}};
// The run of four shorts covers bytes 4 to 11 of the 12-byte record, where the current layout
// keeps clefPercent at 4. The two row sets are therefore not interchangeable, and clefPercent has
// no bytes of its own here, hence its ZeroShort carry.
constexpr std::array<FieldRow, 4> kOlderFrameHolderRows{
    {{"clef", Short, 0}, {"flag", Short, 2}, {"frames", ShortRun, 4, 4}, {"clefPercent", ZeroShort, 0}}};
constexpr std::array<FieldRow, 18> kGroupRows{{{"startInst", Short, 0},
                                              {"endInst", Short, 2},
                                              {"fullNameID", Short, 4},
                                              {"fullNameXadj", Short, 6},
                                              {"fullNameYadj", Short, 8},
                                              {"bracID", Short, 10},
                                              {"bracPos", Short, 12},
                                              {"bracTop", Short, 14},
                                              {"bracBot", Short, 16},
                                              {"bracFlag", Short, 18},
                                              {"flag", Short, 20},
                                              {"abrvNameID", Short, 22},
                                              {"abrvNameXadj", Short, 24},
                                              {"abrvNameYadj", Short, 26},
                                              {"auxFlag", Short, 28},
                                              {"customBarShape", Short, 30},
                                              {"startMeas", Short, 32},
                                              {"endMeas", Short, 34}}};
// The older group layout ends before the measure range, which a load
// leaves as the object holds it.
const std::span<const FieldRow> kOlderGroupRows = std::span(kGroupRows).first(16);
constexpr std::array<FieldRow, 1> kBaselineRows{{{"offset", Int, 0}}};
// The first row matches the plain baseline's, and the lyric number follows the four-byte offset.
// The oldest lyric layout uses the plain rows instead and so carries no lyric number.
constexpr std::array<FieldRow, 2> kLyricBaselineRows{{{"offset", Int, 0}, {"lyricNumber", Short, 4}}};
constexpr std::array<FieldRow, 18> kGraphicRows{{{"tgraphicVersion", Short, 0},
                                                {"left", Short, 2},
                                                {"bottom", Short, 4},
                                                {"width", Short, 6},
                                                {"height", Short, 8},
                                                {"fDescID", Short, 10},
                                                {"angle", Short, 12},
                                                {"displayFlags", Short, 14},
                                                {"alignFlags", Short, 16},
                                                {"start", Short, 18},
                                                {"end", Short, 20},
                                                {"savedRecord", Short, 22},
                                                {"origWidth", Short, 24},
                                                {"origHeight", Short, 26},
                                                {"rightPgAlignFlags", Short, 28},
                                                {"rightPgLeft", Short, 30},
                                                {"rightPgBottom", Short, 32},
                                                {"graphicCmper", Short, 34}}};
constexpr std::array<FieldRow, 5> kFretboardHeadRows{{{"numFrets", Short, 0},
                                                     {"fretNum", Short, 2},
                                                     {"fretFlags", Short, 4},
                                                     {"numFretCells", Short, 6},
                                                     {"numFretBarres", Short, 8}}};

// Lets row arrays of different lengths sit in the same layout field. The span only points at the
// array, so the argument must have static lifetime; a temporary array would leave the layout
// pointing at dead storage.
template <size_t N>
constexpr std::span<const FieldRow> Rows(const std::array<FieldRow, N>& rows)
{
    return rows;
}

// Size 0 and no rows: text objects are handed to their own steps in Create, Load and Save before a
// record buffer is set up, so nothing reads a fixed record from this layout.
const OtherLayout kTextLayouts[] = {{0, kTextTag, 0, kCurrentLayout, {}}};
const OtherLayout kCenterShapeLayouts[] = {{0, RecordTag('D', 3, 'C', 'x'), 30, kCurrentLayout, {}}};
const OtherLayout kSeparateLayouts[] = {{0, RecordTag('D', 3, 'M', 'I'), 30, kCurrentLayout, Rows(kSeparateRows)}};
const OtherLayout kMeasureTextLayouts[] = {{0, RecordTag('d', 't', 'm', 't'), 10, kCurrentLayout, Rows(kMeasureTextRows)}};
const OtherLayout kMidiExpressionLayouts[] = {
    {0, RecordTag('d', 't', 'M', 'E'), 10, kCurrentLayout, Rows(kMidiExpressionRows)}};
const OtherLayout kEnductionLayouts[] = {{0, RecordTag('d', 't', 'L', 'P'), 10, kCurrentLayout, Rows(kEnductionRows)}};
const OtherLayout kClefOctaveLayouts[] = {{0, RecordTag('d', 't', 'C', 'p'), 12, kCurrentLayout, Rows(kClefOctaveRows)}};
const OtherLayout kOssiaAssignLayouts[] = {{0, RecordTag('d', 't', 'M', 'M'), 10, kCurrentLayout, Rows(kOssiaAssignRows)}};
const OtherLayout kMeasureFloatLayouts[] = {
    {0, RecordTag('D', 2, 'F', 'L'), 20, kCurrentLayout, Rows(kMeasureFloatRows)}};
const OtherLayout kChordLayouts[] = {{0, RecordTag('S', 'D', 'C', 'h'), 30, kCurrentLayout, Rows(kChordRows)}};
const OtherLayout kLearnedChordLayouts[] = {
    {0, RecordTag('d', 't', 'h', 'C'), 20, kCurrentLayout, Rows(kChordSymbolRows)}};
// The only layout here whose kind has a single form yet names a word other than the current one.
// It starts from 0, so it applies whatever the host, and creates, loads and saves all pass this
// word.
const OtherLayout kPercussionLayouts[] = {{0, RecordTag('d', 't', 'D', 'F'), 10, kPercussionLayout, Rows(kPercussionRows)}};
const OtherLayout kFretboardLayouts[] = {
    {0, RecordTag('d', 't', 'f', 'b'), kFretboardRecord, kCurrentLayout, Rows(kFretboardHeadRows)}};
// Both rows carry the same tag and differ in size, fields and layout word. Only the current one
// goes to the frame holder's own steps; the older 12-byte form is filled or read by its rows in
// the common path.
const OtherLayout kFrameHolderLayouts[] = {
    {0x09000000, kFrameHolderTag, 10, kCurrentLayout, Rows(kFrameHolderRows)},
    {0, kFrameHolderTag, 12, kFrameHolderOlderLayout, Rows(kOlderFrameHolderRows)}};
// The older form takes the first 16 group rows, which are all shorts: 16 times 2 gives the 32
// bytes of its record, with customBarShape last at offset 30. Inserting or reordering a row among
// those 16 changes both layouts at once.
const OtherLayout kGroupLayouts[] = {{0x10000000, RecordTag('S', 'D', 'N', 'G'), 40, kCurrentLayout, Rows(kGroupRows)},
                                     {0, RecordTag('S', 'D', 'N', 'G'), 32, kGroupOlderLayout, kOlderGroupRows}};
// Tag 0 means the layout has no tag of its own and the object's tag is used. One descriptor can so
// serve the eight baseline tags, whose records have the same shape.
const OtherLayout kBaselineLayouts[] = {{0, 0, 10, kCurrentLayout, Rows(kBaselineRows)}};
// Rows run from the highest starting word down to 0, so the last one takes what the others leave.
// The current and middle forms hold the same fields and differ only in the word sent to the host;
// the oldest form also leaves the common path.
const OtherLayout kLyricBaselineLayouts[] = {{0x0C000000, 0, 10, kCurrentLayout, Rows(kLyricBaselineRows)},
                                             {kLyricMiddleLayout, 0, 10, kLyricMiddleLayout, Rows(kLyricBaselineRows)},
                                             {0, 0, 10, kLyricOldestLayout, Rows(kBaselineRows)}};
const OtherLayout kGraphicLayouts[] = {{0, kGraphicTag, kGraphicRecord, kCurrentLayout, Rows(kGraphicRows)}};

const DetailKindSpec kText{"DetailString", kTextLayouts, {}, DetailSteps::Text};
const DetailKindSpec kCenterShape{"CenterShape", kCenterShapeLayouts, kCenterShapeNested};
const DetailKindSpec kSeparate{"MeasNumberSeparate", kSeparateLayouts, kSeparateNested};
const DetailKindSpec kMeasureText{"MeasureText", kMeasureTextLayouts};
const DetailKindSpec kMidiExpression{"MidiExpression", kMidiExpressionLayouts};
const DetailKindSpec kEnduction{"StaffEnduction", kEnductionLayouts};
const DetailKindSpec kClefOctave{"ClefOctave", kClefOctaveLayouts};
const DetailKindSpec kOssiaAssign{"MeasOssiaAssign", kOssiaAssignLayouts};
const DetailKindSpec kMeasureFloat{"MeasureFloat", kMeasureFloatLayouts};
const DetailKindSpec kChord{"Chord2010", kChordLayouts};
const DetailKindSpec kLearnedChord{"LearnedChord", kLearnedChordLayouts};
const DetailKindSpec kPercussion{"PercussionNoteDef", kPercussionLayouts};
const DetailKindSpec kFretboard{"Fretboard", kFretboardLayouts, {}, DetailSteps::Fretboard};
const DetailKindSpec kFrameHolder{"Gfhold", kFrameHolderLayouts, {}, DetailSteps::FrameHolder, kUseLayoutWord};
const DetailKindSpec kGroup{"GroupSpec", kGroupLayouts, {}, DetailSteps::Common, kUseLayoutWord};
// Baselines cross in the current layout whatever the host; only their
// delete names the host's word.
const DetailKindSpec kBaseline{"Baseline", kBaselineLayouts, {}, DetailSteps::Common, 0x0C000000, 0x0C000000, 0x05000005};
const DetailKindSpec kLyricBaseline{"LyricBaseline", kLyricBaselineLayouts, {}, DetailSteps::LyricBaseline,
                                    kUseLayoutWord};
const DetailKindSpec kGraphic{"MeasGraphic", kGraphicLayouts, {}, DetailSteps::Graphic};

// Backs DetailKindSpecs, while lookup by tag goes through the tag table. A new kind has to be
// entered in both: left out here it is not enumerated, left out there no object can reach it.
const DetailKindSpec* const kAllKinds[] = {
    &kText, &kCenterShape, &kSeparate, &kMeasureText, &kMidiExpression, &kEnduction, &kClefOctave,
    &kOssiaAssign, &kMeasureFloat, &kChord, &kLearnedChord, &kPercussion, &kFretboard, &kFrameHolder,
    &kGroup, &kBaseline, &kLyricBaseline, &kGraphic};

// Pairs a record tag with its kind. Several tags may share one kind, so the tag cannot be
// recovered from the kind and is kept beside it by the callers.
struct DetailTag {
    uint32_t tag;
    const DetailKindSpec* kind;
};

// Grouped by kind for reading, since the order is put right by SortedDetailTags. Each tag may
// stand here only once: the sort does not keep the order of equal tags, so with a duplicate the
// kind found would be unspecified.
const DetailTag kDetailTags[] = {
    {kTextTag, &kText},
    {RecordTag('D', 3, 'C', 'x'), &kCenterShape},
    {RecordTag('D', 3, 'M', 'I'), &kSeparate},
    {RecordTag('d', 't', 'm', 't'), &kMeasureText},
    {RecordTag('d', 't', 'M', 'E'), &kMidiExpression},
    {RecordTag('d', 't', 'L', 'P'), &kEnduction},
    {RecordTag('d', 't', 'C', 'p'), &kClefOctave},
    {RecordTag('d', 't', 'M', 'M'), &kOssiaAssign},
    {RecordTag('D', 2, 'F', 'L'), &kMeasureFloat},
    {RecordTag('S', 'D', 'C', 'h'), &kChord},
    {RecordTag('d', 't', 'h', 'C'), &kLearnedChord},
    {RecordTag('d', 't', 'D', 'F'), &kPercussion},
    {RecordTag('d', 't', 'f', 'b'), &kFretboard},
    {kFrameHolderTag, &kFrameHolder},
    {RecordTag('S', 'D', 'N', 'G'), &kGroup},
    {RecordTag('d', 't', 'C', 'L'), &kBaseline},
    {RecordTag('d', 't', 'C', 'l'), &kBaseline},
    {RecordTag('d', 't', 'G', 'L'), &kBaseline},
    {RecordTag('d', 't', 'G', 'l'), &kBaseline},
    {RecordTag('d', 't', 'X', 'A'), &kBaseline},
    {RecordTag('d', 't', 'X', 'B'), &kBaseline},
    {RecordTag('d', 't', 'X', 'a'), &kBaseline},
    {RecordTag('d', 't', 'X', 'b'), &kBaseline},
    {RecordTag('d', 't', 'B', 'S'), &kLyricBaseline},
    {RecordTag('d', 't', 'B', 'c'), &kLyricBaseline},
    {RecordTag('d', 't', 'B', 's'), &kLyricBaseline},
    {RecordTag('d', 't', 'B', 'v'), &kLyricBaseline},
    {RecordTag('d', 't', 'b', 'c'), &kLyricBaseline},
    {RecordTag('d', 't', 'b', 'v'), &kLyricBaseline},
    {RecordTag('d', 't', 0x80, 0x00), &kLyricBaseline},
    {RecordTag('d', 't', 0x90, 0x00), &kLyricBaseline},
    {RecordTag('d', 't', 0xA0, 0x00), &kLyricBaseline},
    {kGraphicTag, &kGraphic},
};

// Copies the tag table and sorts it on first use, which the language makes happen once even with
// several threads. Later calls return the same vector, and the binary search in FindDetailKindSpec
// depends on its ascending order.
const std::vector<DetailTag>& SortedDetailTags()
{
    static const std::vector<DetailTag> sorted = [] {
        std::vector<DetailTag> rows(std::begin(kDetailTags), std::end(kDetailTags));
        std::sort(rows.begin(), rows.end(), [](const DetailTag& a, const DetailTag& b) { return a.tag < b.tag; });
        return rows;
    }();
    return sorted;
}

// Chooses kind and layout, then either hands the whole job to the kind's own steps or breaks out
// of the switch to fill a fixed record and create it under the given key. Nothing is sent to the
// host if the object is refused or a field cannot be copied.
bool Create(JNIEnv* env, jobject object, uint32_t objectTag, const RecordKey& key)
{
    const ChosenDetail chosen = ChooseDetail(env, object, objectTag);
    if (!chosen.kind)
        return false;
    switch (chosen.kind->steps) {
    case DetailSteps::Text:
        return CreateDetailText(env, object, key);
    case DetailSteps::Fretboard:
        return WriteFretboard(env, object, key, true);
    // The layout decides as well as the kind. An object in the older layout breaks out to the
    // common form, which can carry it by its rows alone.
    case DetailSteps::FrameHolder:
        if (chosen.layout->version == kCurrentLayout)
            return WriteFrameHolder(env, object, chosen, key, true);
        break;
    case DetailSteps::LyricBaseline:
        if (chosen.layout->version == kLyricOldestLayout)
            return CreateOldestLyricBaseline(env, object, chosen, key);
        break;
    // Only creation asks about the host. Load and Save treat a graphic as a common record, and so
    // does Create when the later host is not present.
    case DetailSteps::Graphic:
        if (LaterGraphicHost())
            return CreateGraphicFromFile(env, object, chosen, key);
        break;
    case DetailSteps::Common:
        break;
    }
    // Cleared first because rows may leave gaps: the measure float has no row for bytes 6 and 7,
    // and a 40-byte group record is filled only to byte 35. Those bytes then go out as zero rather
    // than as stack contents. The buffer must hold the largest size that reaches this point.
    std::array<uint8_t, kLargestDetailRecord> record{};
    if (!FillDetailRecord(env, object, *chosen.kind, *chosen.layout, record.data()))
        return false;
    return CreateRecord(env, object, RecordFamily::Detail, chosen.tag, key, record.data(), chosen.layout->size,
                        chosen.layout->version);
}

// Reads the record for the key and direction into a buffer, copies it into the object, and last
// writes the key back. The kinds with their own steps do all of this themselves and return from
// the switch.
bool Load(JNIEnv* env, jobject object, uint32_t objectTag, const RecordKey& key, int32_t direction)
{
    const ChosenDetail chosen = ChooseDetail(env, object, objectTag);
    if (!chosen.kind)
        return false;
    switch (chosen.kind->steps) {
    case DetailSteps::Text:
        return LoadDetailText(env, object, key, direction);
    case DetailSteps::Fretboard:
        return LoadFretboard(env, object, key, direction);
    case DetailSteps::FrameHolder:
        if (chosen.layout->version == kCurrentLayout)
            return LoadFrameHolder(env, object, chosen, key, direction);
        break;
    case DetailSteps::LyricBaseline:
        if (chosen.layout->version == kLyricOldestLayout)
            return LoadOldestLyricBaseline(env, object, chosen, key, direction);
        break;
    case DetailSteps::Graphic:
    case DetailSteps::Common:
        break;
    }
    std::array<uint8_t, kLargestDetailRecord> record{};
    // A copy, because the caller's key is const and the load takes one it can update to the record
    // it found. That key, not the one asked for, is written to the object.
    RecordKey found = key;
    if (!LoadRecordBuffer(chosen.tag, found, direction, record.data(), chosen.layout->size, chosen.layout->version))
        return false;
    if (!TakeDetailRecord(env, object, *chosen.kind, *chosen.layout, record.data()))
        return false;
    // Done last, after every field has been taken, so that a load that fails earlier does not move
    // the object to another record's key.
    WriteKeyToObject(env, object, RecordFamily::Detail, found);
    return true;
}

// Mirrors Create, but takes no key: the record's place comes from the object itself. The writers
// shared with Create get the key through KeyFromObject and false as their last argument, where
// Create passes true.
bool Save(JNIEnv* env, jobject object, uint32_t objectTag)
{
    const ChosenDetail chosen = ChooseDetail(env, object, objectTag);
    if (!chosen.kind)
        return false;
    switch (chosen.kind->steps) {
    case DetailSteps::Text:
        return SaveDetailText(env, object);
    case DetailSteps::Fretboard:
        return WriteFretboard(env, object, KeyFromObject(env, object, RecordFamily::Detail), false);
    case DetailSteps::FrameHolder:
        if (chosen.layout->version == kCurrentLayout)
            return WriteFrameHolder(env, object, chosen, KeyFromObject(env, object, RecordFamily::Detail), false);
        break;
    case DetailSteps::LyricBaseline:
        if (chosen.layout->version == kLyricOldestLayout)
            return SaveOldestLyricBaseline(env, object, chosen);
        break;
    case DetailSteps::Graphic:
    case DetailSteps::Common:
        break;
    }
    std::array<uint8_t, kLargestDetailRecord> record{};
    if (!FillDetailRecord(env, object, *chosen.kind, *chosen.layout, record.data()))
        return false;
    return SaveRecord(env, object, RecordFamily::Detail, chosen.tag, record.data(), chosen.layout->size,
                      chosen.layout->version);
}

// Needs only a tag and a layout word, so no record is filled and ChooseDetail is not used. Unlike
// the other three calls, a tag without a kind does not end here: it is passed to the host with the
// current layout.
bool Remove(JNIEnv* env, jobject object, uint32_t objectTag)
{
    const DetailKindSpec* kind = FindDetailKindSpec(objectTag);
    if (!kind || kind->deleteWord == 0)
        return DeleteRecord(env, object, RecordFamily::Detail, objectTag, kCurrentLayout);
    const uint32_t version = ObjectVersion(env, object, RecordFamily::Detail);
    // A fixed delete word is chosen by the object's version, apart from the layout table. For a
    // baseline, version 0x0C000000 or above sends 0x0C000000, and 0x0B000000 falls below the limit
    // and sends 0x05000005.
    if (kind->deleteWord != kUseLayoutWord)
        return DeleteRecord(env, object, RecordFamily::Detail, objectTag,
                            version >= kind->deleteFrom ? kind->deleteWord : kind->olderDelete);
    // The spec passed in is a temporary that ends with this statement. The reference stays good
    // because the layouts it selects from are static arrays, not part of the temporary.
    const OtherLayout& layout = SelectOtherLayout(OtherKindSpec{kind->javaClass, kind->layouts}, version);
    if (kind->steps == DetailSteps::LyricBaseline && layout.version == kLyricOldestLayout)
        return DeleteOldestLyricBaseline(env, object, objectTag);
    return DeleteRecord(env, object, RecordFamily::Detail, layout.tag ? layout.tag : objectTag, layout.version);
}

const RecordConverter kDetailConverter{Create, Load, Save, Remove};

// Copies each nested group in the direction given by toRecord, all against the one record buffer.
// Kinds without groups pass straight through and succeed. The first missing object or failed copy
// ends the loop with false.
bool FillNested(JNIEnv* env, jobject object, const DetailKindSpec& kind, uint8_t* record, bool toRecord)
{
    for (const NestedRows& group : kind.nested) {
        jobject inner = env->GetObjectField(object, CachedField(kind.javaClass, group.field));
        // The Java side sets every group object before any call: a missing
        // one is its fault, and nothing is sent or taken.
        if (!inner)
            return false;
        const bool copied = toRecord ? FillRecordFromObject(env, inner, group.javaClass, group.rows, record)
                                     : FillObjectFromRecord(env, inner, group.javaClass, group.rows, record);
        // Released on each turn and before the result is tested, so the failing path drops the
        // reference too and local references do not pile up over many groups.
        env->DeleteLocalRef(inner);
        if (!copied)
            return false;
    }
    return true;
}

}  // namespace

// Binary search for the first row whose tag is not below the one asked for. That row may be the
// next higher tag or the end, so equality is checked before its kind is returned; otherwise the
// result is null.
const DetailKindSpec* FindDetailKindSpec(uint32_t tag)
{
    const auto& rows = SortedDetailTags();
    auto found = std::lower_bound(rows.begin(), rows.end(), tag,
                                  [](const DetailTag& row, uint32_t value) { return row.tag < value; });
    return found != rows.end() && found->tag == tag ? found->kind : nullptr;
}

std::span<const DetailKindSpec* const> DetailKindSpecs()
{
    return kAllKinds;
}

const RecordConverter* DetailTableConverter()
{
    return &kDetailConverter;
}

// On refusal the result keeps a null kind, which is the one thing callers test. Kind, layout and
// tag are set together, so a non-null kind means the layout may be used without another check.
ChosenDetail ChooseDetail(JNIEnv* env, jobject object, uint32_t objectTag)
{
    ChosenDetail chosen;
    const DetailKindSpec* kind = FindDetailKindSpec(objectTag);
    if (!kind)
        return chosen;
    // A field of one class read on an object of another would corrupt the
    // VM: such an object is refused before any field is touched.
    jclass type = CachedClass(kind->javaClass);
    if (!type || !env->IsInstanceOf(object, type))
        return chosen;
    // The object's version is read only where there is a choice to make. Kinds with one layout
    // pass 0, which suits them because each of those layouts starts from 0. For them the version
    // stored in the result is thus 0 and says nothing about the host.
    const uint32_t version = kind->layouts.size() > 1 ? ObjectVersion(env, object, RecordFamily::Detail) : 0;
    chosen.kind = kind;
    chosen.layout = &SelectOtherLayout(OtherKindSpec{kind->javaClass, kind->layouts}, version);
    // The tag from the layout wins if it has one; baselines and lyric baselines have 0 there and
    // keep the tag the object came with.
    chosen.tag = chosen.layout->tag ? chosen.layout->tag : objectTag;
    chosen.version = version;
    return chosen;
}

// Writes the object's own fields first, then its nested groups, into a buffer the caller has
// cleared and sized. On false the buffer may be partly filled, so it must not be sent.
bool FillDetailRecord(JNIEnv* env, jobject object, const DetailKindSpec& kind, const OtherLayout& layout,
                      uint8_t* record)
{
    if (!FillRecordFromObject(env, object, kind.javaClass, layout.rows, record))
        return false;
    return FillNested(env, object, kind, record, true);
}

bool TakeDetailRecord(JNIEnv* env, jobject object, const DetailKindSpec& kind, const OtherLayout& layout,
                      const uint8_t* record)
{
    if (!FillObjectFromRecord(env, object, kind.javaClass, layout.rows, record))
        return false;
    // The cast only fits the signature shared by both directions. With toRecord false the buffer
    // is read and never written, so the const promise to the caller holds.
    return FillNested(env, object, kind, const_cast<uint8_t*>(record), false);
}

// Cells and barres are each packed two to a record and rounded up separately, so they never share
// one: 5 cells and 1 barre need 3 + 1 = 4 records. Returns 0 when both are zero and -1 when the
// run does not fit.
int32_t FretboardContinuationRecords(uint16_t cells, uint16_t barres, int16_t inci)
{
    // Widened before adding so that the largest counts cannot wrap: 65535 of each gives 32768 +
    // 32768 = 65536, which is then refused as too many.
    const int32_t records = (int32_t(cells) + 1) / 2 + (int32_t(barres) + 1) / 2;
    // The continuation records are numbered on from the head; a run that
    // would pass the largest incident would overwrite records of its own.
    const int32_t room = 0x7FFF - std::max<int32_t>(inci, 0);
    return records > room ? -1 : records;
}

}  // namespace notexio
