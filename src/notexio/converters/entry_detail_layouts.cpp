/*
 * Describes, as constant tables, how each kind of entry detail is packed for the host. A row ties
 * a Java field name to a carry and a byte offset; a layout joins rows to a starting layout word,
 * record tag, size and version word; a descriptor joins a Java class name to its layouts. A caller
 * passes a record tag to the finder, which searches a sorted copy of the tag list and hands back
 * the descriptor whose rows are then moved. Descriptors only refer to the tables and nothing is
 * copied, so the tables must last as long as the program. A new kind belongs in both the tag list
 * and the descriptor list.
 */
#include "notexio/converters/entry_detail_layouts.h"

#include <array>
#include <vector>

namespace notexio {

namespace {

using enum FieldCarry;

// Version word sent with the 10-byte notehead record. It is not the word that divides the two
// notehead layouts: that is 0x07000000, so an object holding 0x06000200 falls to the older entry.
constexpr uint32_t kOlderNoteheadLayout = 0x06000200;

// Nine words fill bytes 0 to 17 of a 20-byte record, and the word at 18 stays zero. The names must
// match the Java fields exactly, as they are looked up by text. The array length has to change
// along with the rows: too small does not compile, too large leaves blank rows at the end.
constexpr std::array<FieldRow, 9> kAccidentalModsRows{{{"noteID", Short, 0},
                                                      {"resizePercent", Short, 2},
                                                      {"vertPos", Short, 4},
                                                      {"horizPos", Short, 6},
                                                      {"fontChar", Short, 8},
                                                      {"fontID", Short, 10},
                                                      {"fontSize", Short, 12},
                                                      {"efx", Short, 14},
                                                      {"flag", Short, 16}}};
// The alteration carries no note: its first word stays zero.
constexpr std::array<FieldRow, 1> kAlterRows{{{"percent", Short, 2}}};
// horizPos comes before vertPos here, at 2 and 4, while the accidental has vertPos first. Offsets
// therefore cannot be carried over from one kind's table to another by field name.
constexpr std::array<FieldRow, 4> kDotModsRows{
    {{"noteID", Short, 0}, {"horizPos", Short, 2}, {"vertPos", Short, 4}, {"interspacing", Short, 6}}};
// vertPos sits last, at 16, away from horizPos at 4. The rows end at byte 17 of 20.
constexpr std::array<FieldRow, 9> kNoteheadModsRows{{{"noteID", Short, 0},
                                                     {"resizePercent", Short, 2},
                                                     {"horizPos", Short, 4},
                                                     {"fontChar", Short, 6},
                                                     {"flag", Short, 8},
                                                     {"fontID", Short, 10},
                                                     {"fontSize", Short, 12},
                                                     {"efx", Short, 14},
                                                     {"vertPos", Short, 16}}};
// Not a shortened copy of the newer rows: after horizPos the words part ways. Offset 6 is axdisp
// here and fontChar there, and offset 8 is fontChar here and flag there, so reading a record with
// the wrong table mixes up fields without any error. flag, fontID, fontSize, efx and vertPos have
// no row here and keep their Java values on a load.
constexpr std::array<FieldRow, 5> kOlderNoteheadModsRows{{{"noteID", Short, 0},
                                                          {"resizePercent", Short, 2},
                                                          {"horizPos", Short, 4},
                                                          {"axdisp", Short, 6},
                                                          {"fontChar", Short, 8}}};
// No row covers the word at 10, between flag at 8 and ystart at 12, so it goes out as zero. The
// last row, cpFlag at 28, ends exactly at the 30-byte size, which is also
// kLargestEntryDetailRecord; another row would need both raised.
constexpr std::array<FieldRow, 14> kTieModsRows{{{"noteID", Short, 0},
                                                 {"xstart", Short, 2},
                                                 {"xend", Short, 4},
                                                 {"placementOpts", Short, 6},
                                                 {"flag", Short, 8},
                                                 {"ystart", Short, 12},
                                                 {"yend", Short, 14},
                                                 {"startPtAdj", Short, 16},
                                                 {"endPtAdj", Short, 18},
                                                 {"insetRatio1", Short, 20},
                                                 {"height1", Short, 22},
                                                 {"insetRatio2", Short, 24},
                                                 {"height2", Short, 26},
                                                 {"cpFlag", Short, 28}}};

// Beams and stems: several kinds answer to more than one tag, which the
// host tells apart; the object's own tag is passed on.
constexpr std::array<FieldRow, 7> kBeamModsRows{{{"startHorizAdjust", Short, 0},
                                                 {"startVertAdjust", Short, 2},
                                                 {"endHorizAdjust", Short, 4},
                                                 {"endVertAdjust", Short, 6},
                                                 {"secondaryBeamVdu", Short, 8},
                                                 {"mode", Short, 10},
                                                 {"beamWidth", Short, 12}}};
// Bytes 4 to 7 have no row, so beams starts at 8 and takes the last word of the 10-byte record.
constexpr std::array<FieldRow, 3> kBeamExtModsRows{
    {{"leftAdjust", Short, 0}, {"rightAdjust", Short, 2}, {"beams", Short, 8}}};
// The single word is the last of the 10-byte record; bytes 0 to 7 stay zero.
constexpr std::array<FieldRow, 1> kBrokenBeamModsRows{{{"beamDir", Short, 8}}};
// One byte per secondary beam; the tenth byte stays zero.
constexpr std::array<FieldRow, 1> kSecondaryBeamBreakModsRows{{{"breaks", ByteFlags, 0, 9}}};
// The words at 4 and 6 are not carried, so horizAdjust stands at 8 rather than straight after
// downVertAdjust.
constexpr std::array<FieldRow, 3> kStemModsBaseRows{
    {{"topVertAdjust", Short, 0}, {"downVertAdjust", Short, 2}, {"horizAdjust", Short, 8}}};
// The word at 2 is skipped after shapeID, and the one at 8 is not carried either. horizAdjust is
// at 4 here but at 8 in the base stem rows.
constexpr std::array<FieldRow, 3> kCustomStemModsRows{
    {{"shapeID", Short, 0}, {"horizAdjust", Short, 4}, {"vertAdjust", Short, 6}}};

// Entries tied to articulations, expressions and smart shapes, and the
// per-note playback values. The expression keeps an older layout word.
constexpr uint32_t kStaffExpressionLayout = 0x0D000000;
// Five words fill the 10-byte record with no gap.
constexpr std::array<FieldRow, 5> kArticulationDetailRows{{{"imrkdef", Short, 0},
                                                           {"posadd", Short, 2},
                                                           {"posadder", Short, 4},
                                                           {"noteadd", Short, 6},
                                                           {"lonoadd", Short, 8}}};
// posadd and lineadd are at 2 and 4 here; in the chord's rows the same names stand at 6 and 8.
constexpr std::array<FieldRow, 5> kStaffExpressionRows{{{"dynumber", Short, 0},
                                                        {"posadd", Short, 2},
                                                        {"lineadd", Short, 4},
                                                        {"current", Short, 6},
                                                        {"flag", Short, 8}}};
// Fills all 10 bytes. noteID leads, as in the other tables that carry one, so the first word tells
// which note of the entry the values belong to.
constexpr std::array<FieldRow, 5> kPerformanceDataRows{{{"noteID", Short, 0},
                                                        {"startAdd", Short, 2},
                                                        {"endAdd", Short, 4},
                                                        {"keyAdd", Short, 6},
                                                        {"velocity", Short, 8}}};
// One table serves both the entry mark and the lyric mark; a change to it alters both kinds. Bytes
// 2 to 9 stay zero.
constexpr std::array<FieldRow, 1> kSmartShapeMarkRows{{{"shapeNum", Short, 0}}};

// Lyrics: the assignment of a syllable to an entry, in a layout the
// object's layout word chooses, and a flag word per entry.
constexpr uint32_t kOlderLyricLayout = 0x0F000200;
// Seven words take bytes 0 to 13 of the 20-byte record. The first five stand at the same offsets
// in the older rows, and only the last two are new.
constexpr std::array<FieldRow, 7> kLyricRows{{{"rawTextNum", Short, 0},
                                             {"syll", Short, 2},
                                             {"horzOff", Short, 4},
                                             {"vertOff", Short, 6},
                                             {"wext", Short, 8},
                                             {"floatingHorzOff", Short, 10},
                                             {"lyrFlags", Short, 12}}};
// The older record has no floating offset (a load sets it to 0) and no
// lyric flags (kept).
constexpr std::array<FieldRow, 6> kOlderLyricRows{{{"rawTextNum", Short, 0},
                                                  {"syll", Short, 2},
                                                  {"horzOff", Short, 4},
                                                  {"vertOff", Short, 6},
                                                  {"wext", Short, 8},
                                                  {"floatingHorzOff", ZeroShort, 0}}};
// Only the last word of the 10-byte record is carried; the four before it stay zero.
constexpr std::array<FieldRow, 1> kLyricEntryInfoRows{{{"flag", Short, 8}}};

// Tuplets keep one size in both layouts; the word at 8 is the flag word in
// the newer one and the end entry in the older, the other field set to 0.
constexpr uint32_t kOlderTupletLayout = 0x09000000;
// Both tables come from one macro so that the fourteen shared words cannot drift apart. The
// arguments are the Java field stored at offset 8 and the one with no place in the record. The
// ZeroShort row's offset of 0 is not a position: that word belongs to tupNum. The last word, slope
// at 28, ends at the 30-byte size.
#define NX_TUPLET_ROWS(wordAt8, zeroed)                                                                    \
    {{{"tupNum", Short, 0},       {"tupSymDur", Short, 2},     {"refNum", Short, 4},                        \
      {"refDur", Short, 6},       {wordAt8, Short, 8},         {"tupOffX", Short, 10},                      \
      {"tupOffY", Short, 12},     {"brackOffX", Short, 14},    {"brackOffY", Short, 16},                    \
      {"flag", Short, 18},        {"leftHookLen", Short, 20},  {"leftHookExt", Short, 22},                  \
      {"rightHookLen", Short, 24}, {"rightHookExt", Short, 26}, {"slope", Short, 28},                       \
      {zeroed, ZeroShort, 0}}}
// In this layout a load puts the word at 8 into tuplFlag and sets endEnt to 0.
constexpr std::array<FieldRow, 16> kTupletRows NX_TUPLET_ROWS("tuplFlag", "endEnt");
// The same two names the other way round: with 7 in the word at 8, a load gives endEnt 7 and
// tuplFlag 0.
constexpr std::array<FieldRow, 16> kOlderTupletRows NX_TUPLET_ROWS("endEnt", "tuplFlag");
#undef NX_TUPLET_ROWS

// A chord symbol keeps the host's older layout word in every layout; its
// fretboard words cross only for a layout word that knows them, and a load
// in the other layout leaves them.
constexpr uint32_t kChordLayout = 0x0E000000;

// Takes the first seven shared rows, reg at 0 to fbLineadd at 12, and leaves out fbStyleID, fbData
// and capoData at 14, 16 and 18. The cut goes by position, so moving or inserting a row among the
// first seven of kChordSymbolRows changes what this layout carries.
constexpr std::span<const FieldRow> kOlderChordRows{kChordSymbolRows.data(), 7};

// A note of the entry on another staff, in tablature or of a percussion
// note type: the note and one word.
constexpr std::array<FieldRow, 2> kCrossStaffRows{{{"noteID", Short, 0}, {"instrument", Short, 2}}};
// Two words, ending at byte 3 of a 10-byte record; the other six bytes stay zero.
constexpr std::array<FieldRow, 2> kTablatureModsRows{{{"noteID", Short, 0}, {"stringNumber", Short, 2}}};
constexpr std::array<FieldRow, 2> kPercNoteCodeRows{{{"noteID", Short, 0}, {"noteType", Short, 2}}};

// An entry reads: lowest layout word it serves, record tag, size in bytes, version word, rows.
// With a single layout the first value is 0, so every object falls to it.
constexpr std::array<OtherLayout, 1> kAccidentalModsLayouts{
    {{0, RecordTag('E', 2, 'A', 'h'), 20, kCurrentLayout, kAccidentalModsRows}}};
// The size stays 10 although the one row ends at byte 3, because the size is that of the whole
// record and not of the words carried.
constexpr std::array<OtherLayout, 1> kAlterLayouts{{{0, RecordTag('e', 'd', 'A', 'S'), 10, kCurrentLayout, kAlterRows}}};
constexpr std::array<OtherLayout, 1> kDotModsLayouts{
    {{0, RecordTag('e', 'd', 'd', 'o'), 10, kCurrentLayout, kDotModsRows}}};
// The notehead's tag follows the layout word, not the object's tag.
constexpr std::array<OtherLayout, 2> kNoteheadModsLayouts{
    {{0x07000000, RecordTag('E', 2, 'c', 'n'), 20, kCurrentLayout, kNoteheadModsRows},
     {0, RecordTag('e', 'd', 'C', 'N'), 10, kOlderNoteheadLayout, kOlderNoteheadModsRows}}};
// A tag of 0 passes on the object's own, here one of the two tie tags in kTagSpecs. Writing one of
// them in would send both sorts of tie under the same tag.
constexpr std::array<OtherLayout, 1> kTieModsLayouts{{{0, 0, 30, kCurrentLayout, kTieModsRows}}};

constexpr std::array<OtherLayout, 1> kBeamModsLayouts{{{0, 0, 20, kCurrentLayout, kBeamModsRows}}};
constexpr std::array<OtherLayout, 1> kBeamExtModsLayouts{{{0, 0, 10, kCurrentLayout, kBeamExtModsRows}}};
constexpr std::array<OtherLayout, 1> kBrokenBeamModsLayouts{
    {{0, RecordTag('e', 'd', 'u', 'b'), 10, kCurrentLayout, kBrokenBeamModsRows}}};
constexpr std::array<OtherLayout, 1> kSecondaryBeamBreakModsLayouts{
    {{0, RecordTag('e', 'd', 's', 'B'), 10, kCurrentLayout, kSecondaryBeamBreakModsRows}}};
constexpr std::array<OtherLayout, 1> kStemModsBaseLayouts{{{0, 0, 10, kCurrentLayout, kStemModsBaseRows}}};
// Tag 0 again, since two tags lead to this kind.
constexpr std::array<OtherLayout, 1> kCustomStemModsLayouts{{{0, 0, 10, kCurrentLayout, kCustomStemModsRows}}};

constexpr std::array<OtherLayout, 1> kArticulationDetailLayouts{
    {{0, RecordTag('e', 'd', 'I', 'M'), 10, kCurrentLayout, kArticulationDetailRows}}};
// The version word differs from the neighbours' kCurrentLayout, although this kind too has a
// single layout for every object.
constexpr std::array<OtherLayout, 1> kStaffExpressionLayouts{
    {{0, RecordTag('e', 'd', 'E', 'D'), 10, kStaffExpressionLayout, kStaffExpressionRows}}};
constexpr std::array<OtherLayout, 1> kPerformanceDataLayouts{
    {{0, RecordTag('e', 'd', 'a', 'c'), 10, kCurrentLayout, kPerformanceDataRows}}};
// This entry and the next share their rows and size; the record tag is what tells the two marks
// apart.
constexpr std::array<OtherLayout, 1> kSmartShapeEntMarkLayouts{
    {{0, RecordTag('e', 'd', 'E', 'x'), 10, kCurrentLayout, kSmartShapeMarkRows}}};
constexpr std::array<OtherLayout, 1> kSmartShapeLyrMarkLayouts{
    {{0, RecordTag('e', 'd', 'L', 'x'), 10, kCurrentLayout, kSmartShapeMarkRows}}};

// Tag 0 in both entries, as six tags lead to the lyric and size alone changes with the layout
// word: 20 bytes or 10. The entry starting at 0 stands last and takes the objects the first does
// not.
constexpr std::array<OtherLayout, 2> kLyricLayouts{
    {{kCurrentLayout, 0, 20, kCurrentLayout, kLyricRows}, {0, 0, 10, kOlderLyricLayout, kOlderLyricRows}}};
constexpr std::array<OtherLayout, 1> kLyricEntryInfoLayouts{
    {{0, RecordTag('e', 'd', 'L', 'E'), 10, kCurrentLayout, kLyricEntryInfoRows}}};
// Tag and size are equal in both entries, so neither shows which layout a record has. The version
// word and the rows are the whole difference and must be changed as a pair.
constexpr std::array<OtherLayout, 2> kTupletLayouts{
    {{0x0A000000, RecordTag('E', 3, 'T', 'P'), 30, kCurrentLayout, kTupletRows},
     {0, RecordTag('E', 3, 'T', 'P'), 30, kOlderTupletLayout, kOlderTupletRows}}};
// Tag, size and version word agree; the entries differ in rows alone, ten against seven. Below
// 0x06000000 the record still has 20 bytes, but the words at 14, 16 and 18 go out as zero.
constexpr std::array<OtherLayout, 2> kChordLayouts{
    {{0x06000000, RecordTag('E', 2, 'C', 'h'), 20, kChordLayout, kChordSymbolRows},
     {0, RecordTag('E', 2, 'C', 'h'), 20, kChordLayout, kOlderChordRows}}};
constexpr std::array<OtherLayout, 1> kCrossStaffLayouts{
    {{0, RecordTag('e', 'd', 'C', 'D'), 10, kCurrentLayout, kCrossStaffRows}}};
constexpr std::array<OtherLayout, 1> kTablatureModsLayouts{
    {{0, RecordTag('e', 'd', 'G', 'N'), 10, kCurrentLayout, kTablatureModsRows}}};
constexpr std::array<OtherLayout, 1> kPercNoteCodeLayouts{
    {{0, RecordTag('e', 'd', 'n', 'C'), 10, kCurrentLayout, kPercNoteCodeRows}}};

// The text is the Java class name under which the fields are looked up, so it has to match the
// class cache. The descriptors are named objects because the tag list and the descriptor list hold
// their addresses.
const OtherKindSpec kAccidentalMods{"AccidentalMods", kAccidentalModsLayouts};
const OtherKindSpec kAlter{"Alter", kAlterLayouts};
const OtherKindSpec kDotMods{"DotMods", kDotModsLayouts};
// Carries the same two trailing flags as the lyric and the tuplet, the other kinds here with a
// separate version word for each layout.
const OtherKindSpec kNoteheadMods{"NoteheadMods", kNoteheadModsLayouts, false, true};
const OtherKindSpec kTieMods{"TieMods", kTieModsLayouts};
const OtherKindSpec kBeamMods{"BeamMods", kBeamModsLayouts};
const OtherKindSpec kBeamExtMods{"BeamExtMods", kBeamExtModsLayouts};
const OtherKindSpec kBrokenBeamMods{"BrokenBeamMods", kBrokenBeamModsLayouts};
const OtherKindSpec kSecondaryBeamBreakMods{"SecondaryBeamBreakMods", kSecondaryBeamBreakModsLayouts};
const OtherKindSpec kStemModsBase{"StemModsBase", kStemModsBaseLayouts};
const OtherKindSpec kCustomStemMods{"CustomStemMods", kCustomStemModsLayouts};
const OtherKindSpec kArticulationDetail{"ArticulationDetail", kArticulationDetailLayouts};
// Its delete is the generic one, with the current layout word.
const OtherKindSpec kStaffExpression{"StaffExpression", kStaffExpressionLayouts};
const OtherKindSpec kPerformanceData{"PerformanceData", kPerformanceDataLayouts};
const OtherKindSpec kSmartShapeEntMark{"SmartShapeEntMark", kSmartShapeEntMarkLayouts};
const OtherKindSpec kSmartShapeLyrMark{"SmartShapeLyrMark", kSmartShapeLyrMarkLayouts};

// The lyric's load also asks the host for its syllable; its delete, like
// the tuplet's, passes the layout's word. The chord's is the generic one.
const OtherKindSpec kLyric{"Lyric", kLyricLayouts, false, true};
const OtherKindSpec kLyricEntryInfo{"LyricEntryInfo", kLyricEntryInfoLayouts};
const OtherKindSpec kTuplet{"Tuplet", kTupletLayouts, false, true};
const OtherKindSpec kChord{"Chord", kChordLayouts};
const OtherKindSpec kCrossStaff{"CrossStaff", kCrossStaffLayouts};
const OtherKindSpec kTablatureMods{"TablatureMods", kTablatureModsLayouts};
const OtherKindSpec kPercNoteCode{"PercNoteCode", kPercNoteCodeLayouts};

// Several tags may lead to one descriptor, as with the four beam tags. Letter case counts: 'S','T'
// and 's','l' differ from 'S','t' and 'S','U'. The 2 and 3 in second place are byte values, not
// the digits '2' and '3'. Both notehead tags are listed so that either one finds the kind.
const KindTag kTagSpecs[] = {
    {RecordTag('E', 2, 'A', 'h'), &kAccidentalMods}, {RecordTag('e', 'd', 'A', 'S'), &kAlter},
    {RecordTag('e', 'd', 'd', 'o'), &kDotMods},      {RecordTag('E', 2, 'c', 'n'), &kNoteheadMods},
    {RecordTag('e', 'd', 'C', 'N'), &kNoteheadMods}, {RecordTag('E', 3, 'T', 'e'), &kTieMods},
    {RecordTag('E', 3, 'T', 's'), &kTieMods},
    {RecordTag('E', 2, 'B', 'H'), &kBeamMods},       {RecordTag('E', 2, 'B', 'L'), &kBeamMods},
    {RecordTag('E', 2, 'b', 'H'), &kBeamMods},       {RecordTag('E', 2, 'b', 'L'), &kBeamMods},
    {RecordTag('e', 'd', 'U', 'E'), &kBeamExtMods},  {RecordTag('e', 'd', 'D', 'E'), &kBeamExtMods},
    {RecordTag('e', 'd', 'u', 'b'), &kBrokenBeamMods}, {RecordTag('e', 'd', 's', 'B'), &kSecondaryBeamBreakMods},
    {RecordTag('e', 'd', 'S', 'T'), &kStemModsBase}, {RecordTag('e', 'd', 'S', 't'), &kStemModsBase},
    {RecordTag('e', 'd', 'S', 'U'), &kCustomStemMods}, {RecordTag('e', 'd', 's', 'l'), &kCustomStemMods},
    {RecordTag('e', 'd', 'I', 'M'), &kArticulationDetail}, {RecordTag('e', 'd', 'E', 'D'), &kStaffExpression},
    {RecordTag('e', 'd', 'a', 'c'), &kPerformanceData}, {RecordTag('e', 'd', 'E', 'x'), &kSmartShapeEntMark},
    {RecordTag('e', 'd', 'L', 'x'), &kSmartShapeLyrMark},
    {RecordTag('e', 'd', 'v', 'e'), &kLyric},        {RecordTag('e', 'd', 'c', 'h'), &kLyric},
    {RecordTag('e', 'd', 's', 'e'), &kLyric},        {RecordTag('S', 'd', 'v', 'E'), &kLyric},
    {RecordTag('S', 'd', 'c', 'H'), &kLyric},        {RecordTag('S', 'd', 's', 'E'), &kLyric},
    {RecordTag('e', 'd', 'L', 'E'), &kLyricEntryInfo}, {RecordTag('E', 3, 'T', 'P'), &kTuplet},
    {RecordTag('E', 2, 'C', 'h'), &kChord},          {RecordTag('e', 'd', 'C', 'D'), &kCrossStaff},
    {RecordTag('e', 'd', 'G', 'N'), &kTablatureMods}, {RecordTag('e', 'd', 'n', 'C'), &kPercNoteCode},
};

// One pointer for each descriptor, however many tags lead to it. Leaving a kind out here does not
// stop it from being found by tag, but the checks that walk this list would miss it.
const OtherKindSpec* const kAllSpecs[] = {&kAccidentalMods, &kAlter,          &kDotMods,
                                           &kNoteheadMods,   &kTieMods,       &kBeamMods,
                                           &kBeamExtMods,    &kBrokenBeamMods, &kSecondaryBeamBreakMods,
                                           &kStemModsBase,   &kCustomStemMods, &kArticulationDetail,
                                           &kStaffExpression, &kPerformanceData, &kSmartShapeEntMark,
                                           &kSmartShapeLyrMark, &kLyric, &kLyricEntryInfo, &kTuplet, &kChord,
                                           &kCrossStaff, &kTablatureMods, &kPercNoteCode};

const std::vector<KindTag>& SortedTagSpecs()
{
    // Built on the first call and kept; C++ makes that first build safe between threads. As the
    // lookup uses this sorted copy, kTagSpecs itself may stay grouped by kind.
    static const std::vector<KindTag> sorted = SortedKindTags(kTagSpecs);
    return sorted;
}

}  // namespace

const OtherKindSpec* FindEntryDetailKindSpec(uint32_t tag)
{
    // The pointer refers to a descriptor with static life, so callers keep it without owning it.
    return FindKindByTag(SortedTagSpecs(), tag);
}

const OtherKindSpec* LyricKindSpec()
{
    // Gives the same object that the six lyric tags lead to, so a caller can compare a found
    // descriptor with this one by address.
    return &kLyric;
}

std::span<const OtherKindSpec* const> EntryDetailKindSpecs()
{
    // A view of the static array, valid for the whole run.
    return kAllSpecs;
}

}  // namespace notexio
