/*
 * Walks the kinds of record that hold text or single font characters and converts each in the font
 * it is drawn in. RunTextEncodingPasses fixes the order; most passes list their records, load one,
 * send its text through ConvertStringText or ConvertSingleCharacter, and save it only if it
 * changed and applyChanges is 1. Both helpers also keep the found, converted and overflow counters
 * in the shared FileConversionState. Styled texts and shapes need more, as their font changes
 * along the way: ConvertStyledTextEncoding follows caret commands and ShapeRebuild follows
 * set-font instructions. The styled-text passes also record the font at each insert command, which
 * ConvertFileInfoTexts reads later.
 */
#include "velmar/datacheck/text_encoding_passes.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "velmar/datacheck/caret_text_scan.h"
#include "velmar/datacheck/font_spec_helpers.h"
#include "velmar/datacheck/text_encoding.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/chords/fret_group.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/chords/fret_style.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/entry/note_alter.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/options/document_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/records/key_format.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/maps/percussion_maps.h"
#include "velmar/view/bookmark.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/records/articulation_def.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/records/text_block.h"
#include "velmar/text/file_info_strings.h"
#include "velmar/util/stvlist.h"

namespace {

// Slots of the styled-text kinds 2001 to 2007.
int32_t SlotOfTextKind(uint16_t kind)
{
    switch (kind) {
    case 2001: return kSlotLyricsVerse;
    case 2002: return kSlotLyricsChorus;
    case 2003: return kSlotLyricsSection;
    case 2004: return kSlotTextBlocks;
    case 2005: return kSlotSmartShapeText;
    case 2006: return kSlotTextExpressions;
    case 2007: return kSlotFileInfoStrings;
    default: return -1;
    }
}

// Record tags and limits of the string passes.
constexpr uint16_t kInstrumentNameTag = 186;
constexpr int32_t kInstrumentNameLimit = 24;
constexpr uint16_t kStaffListNameTags[] = {225, 303, 308};
// Names are read and kept up to 127 characters: a cut at 63 would shorten
// valid names on every run.
constexpr int32_t kStaffListNameRead = 127;
constexpr int32_t kStaffListNameLimit = 127;
constexpr int32_t kStaffListWalkLimit = 32767;
constexpr int32_t kMarkingCategoryNameLimit = 64;
constexpr uint16_t kDocumentOptionTextTag = 71;
// The cast makes this 65534, near the top of the 16-bit key range.
constexpr uint16_t kDocumentOptionTextCmper = uint16_t(-2);
constexpr int16_t kDocumentOptionTextIncident = 1;
constexpr int32_t kDocumentOptionTextLimit = 64;
constexpr int32_t kFileInfoLimit = 4096;
constexpr uint16_t kChordSuffixTag = 125;
constexpr uint16_t kOldFretboardTag = 140;
constexpr int32_t kInitialsLength = 3;
constexpr int32_t kTextRepeatTextRead = 63;
constexpr int32_t kTextRepeatTextLimit = 63;
constexpr uint16_t kScorePartNameKind = 2004;
constexpr int32_t kDescriptionLimit = 96;
constexpr int32_t kBookmarkNameLimit = 48;
constexpr int32_t kDrumLibraryNameLimit = 48;
constexpr int32_t kStaffStyleNameLimit = 48;
constexpr uint16_t kFretInstrumentRecordTag = 149;
constexpr int32_t kFretNameLimit = 47;
constexpr int32_t kFretNumTextLimit = 23;
constexpr int32_t kMeasNumbAffixLimit = kMeasNumbAffixSize - 1;
constexpr int32_t kKeySymbolListLimit = 31;
// Default-font entries: the music font (stem connections of font 0 name
// it) and the clef font (clefs without a font of their own).
constexpr int32_t kMusicFontEntry = 0;
constexpr int32_t kClefFontEntry = 2;

constexpr uint16_t kFileInfoCodes[] = {tti_title,    tti_composer, tti_copyright,  tti_subTitle,
                                       tti_lyricist, tti_arranger, tti_description};

// Whether a text in `font` takes part in the run, and the target to convert
// it with: a one-font run converts only that font's texts, to its target.
bool TakesPart(const FileConversionState& state, int16_t font, int32_t* target)
{
    if (state.onlyFont == -1) {
        *target = -1;
        return true;
    }
    *target = state.target;
    return font == state.onlyFont;
}

// Copies the keys out before any record is touched, so the passes can save records while they go
// through the list. A tag without records gives an empty list.
std::vector<uint16_t> CmpersOf(uint16_t tag)
{
    std::vector<uint16_t> cmpers;
    STVLIST<uint16_t> list;
    if (!CollectOtherCmpers(tag, 0, 0xFFFF, list))
        return cmpers;
    const uint16_t* items = list.GetItems();
    for (int32_t i = 0; i < list.GetCount(); ++i)
        cmpers.push_back(items[i]);
    return cmpers;
}

// One other-record string at (tag, cmper, incident): read up to `read`
// characters, converted as a string text.
void ConvertOtherString(uint16_t tag, uint16_t cmper, int16_t incident, int32_t read, int32_t limit,
                        int32_t overflowBound, int32_t slot, FileConversionState& state, int16_t font = kNoFontNumber)
{
    if (!OtherRecordExists(tag, cmper, incident))
        return;
    std::vector<char> buffer(size_t(read) + 1, '\0');
    LoadOtherString(tag, cmper, incident, buffer.data(), uint32_t(buffer.size()), nullptr);
    std::string text(buffer.data());
    if (ConvertStringText(&text, font, limit, overflowBound, slot, state) && state.applyChanges == 1)
        SaveOtherString(tag, cmper, incident, text.c_str());
}

// The single characters of chord suffix and old fretboard records: the first
// byte of each incident in the font of word 3's low byte.
void ConvertSuffixLikeCharacters(uint16_t tag, int32_t slot, FileConversionState& state)
{
    for (uint16_t cmper : CmpersOf(tag)) {
        const int16_t count = CountOtherIncidents(tag, cmper);
        for (int16_t incident = 0; incident < count; ++incident) {
            // Twelve bytes, read as words for the font and as bytes for the character. The byte
            // copy replaces only the first byte, so the rest of the record is written back as
            // loaded.
            int16_t words[6] = {};
            if (!LoadOtherRecord(tag, cmper, incident, words, nullptr))
                continue;
            FONTSPEC font{};
            ReadChordSuffixFontSpec(words, &font);
            uint8_t bytes[12];
            std::memcpy(bytes, words, sizeof bytes);
            if (ConvertSingleCharacter(&bytes[0], font.fontId, slot, state) && state.applyChanges == 1) {
                std::memcpy(words, bytes, sizeof bytes);
                SaveOtherRecord(tag, cmper, incident, words);
            }
        }
    }
}

void ConvertStyledTextCallback(uint16_t kind, uint16_t number, void* data)
{
    ConvertStyledText(kind, number, *static_cast<FileConversionState*>(data));
}

}  // namespace

// Converts the text between caret commands and copies the commands byte for byte, since their
// names and numbers are syntax and not printed text. The font carries over from piece to piece
// until the next font command, and text before the first one has no font.
void ConvertStyledTextEncoding(const char* text, std::string* result, FileConversionState& state)
{
    if (!result)
        return;
    result->clear();
    if (!text)
        return;
    int16_t font = kNoFontNumber;
    for (const CaretTextPiece& piece : ScanCaretText(text)) {
        const std::string bytes(text + piece.start, size_t(piece.length));
        if (piece.kind == CaretTextPiece::kCommand) {
            // A font command given by name but with an empty name does not set a font, so the one
            // before it stays in effect.
            if (piece.fontCommand && !(piece.named && piece.fontName.empty()))
                font = piece.font;
            // The font in effect at an insert command is the one its inserted text is drawn in. It
            // is kept for file-information texts, which have no font commands of their own to go
            // by.
            if (piece.insertCode != 0)
                state.insertFonts.emplace(piece.insertCode, font);
            result->append(bytes);
            continue;
        }
        int32_t target = -1;
        // Text in other fonts is copied unchanged in a one-font run, so the rebuilt string stays
        // complete.
        if (!TakesPart(state, font, &target)) {
            result->append(bytes);
            continue;
        }
        std::string converted;
        ConvertTextEncodingForFont(font, bytes.c_str(), &converted, state.mode, state.onlyFont == -1 ? state.target : target,
                                   nullptr);
        result->append(converted);
    }
}

void ConvertStyledText(uint16_t kind, uint16_t number, FileConversionState& state)
{
    // This block belongs to ConvertScorePartName, which counts it under file information. Without
    // the test it would be converted twice, and its already converted bytes would be read as Mac
    // Roman again.
    if (state.skipScorePartNameBlock && kind == 2004 && number == uint16_t(state.scorePartNameBlock))
        return;
    const char* stored = GetTextData(kind, number);
    if (!stored)
        return;
    // The stored text is copied, so the comparison and the save below do not depend on the storage
    // behind the pointer.
    const std::string original(stored);
    std::string converted;
    ConvertStyledTextEncoding(original.c_str(), &converted, state);
    const int32_t slot = SlotOfTextKind(kind);
    // A kind outside 2001 to 2007 has no counter slot and is not saved.
    if (slot < 0)
        return;
    ++state.found[slot];
    if (converted != original) {
        ++state.converted[slot];
        if (state.applyChanges == 1)
            SaveText(kind, number, converted.c_str());
    }
}

void ConvertStyledTextThunk(uint16_t kind, uint16_t number, void* state)
{
    if (state)
        ConvertStyledTextCallback(kind, number, state);
}

int16_t GetFontForInsertCode(int32_t, FileConversionState& state, uint16_t code)
{
    // A code that no scanned text inserted answers the no-font number.
    const auto found = state.insertFonts.find(code);
    return found == state.insertFonts.end() ? GetNoFontNumber() : found->second;
}

// Converts one plain string in place and answers whether it differs from before. A cut alone is
// also a change: an instrument name of 25 characters with limit 24 counts as one overflow and one
// conversion even if no byte was remapped. A bad slot or null text returns before any counter
// moves. The text is changed in a counting run too, so callers must test applyChanges before
// saving.
bool ConvertStringText(std::string* text, int16_t font, int32_t limit, int32_t overflowBound, int32_t slot,
                       FileConversionState& state)
{
    if (!text || slot < 0 || slot >= kTextKindSlotCount)
        return false;
    // Starting from the original text means a string that takes no part in a one-font run is still
    // counted as found and still cut to its limit.
    std::string result = *text;
    int32_t target = -1;
    if (TakesPart(state, font, &target))
        ConvertTextEncodingForFont(font, text->c_str(), &result, state.mode, target, nullptr);
    // The length is tested before the cut; afterwards it could no longer exceed the bound.
    // Conversion can lengthen a text when the machine's ANSI code page uses several bytes per
    // character.
    if (int32_t(result.size()) > overflowBound)
        ++state.overflows[slot];
    // A negative limit means no cut, so the overflow is counted but the whole text is handed back.
    if (limit >= 0 && int32_t(result.size()) > limit)
        result.resize(size_t(limit));
    ++state.found[slot];
    if (result == *text)
        return false;
    ++state.converted[slot];
    *text = result;
    return true;
}

// The one-byte form of ConvertStringText for fields that hold a character code. If the conversion
// gives several bytes, an overflow is counted and only the first is kept. For Mac Roman to
// Windows-1252, 0x8E becomes 0xE9, the same letter.
bool ConvertSingleCharacter(uint8_t* character, int16_t font, int32_t slot, FileConversionState& state)
{
    if (!character || slot < 0 || slot >= kTextKindSlotCount)
        return false;
    const char text[2] = {char(*character), '\0'};
    std::string result = text;
    int32_t target = -1;
    // Zero means no character, so it is counted as found but never converted.
    if (*character != 0 && TakesPart(state, font, &target))
        ConvertTextEncodingForFont(font, text, &result, state.mode, target, nullptr);
    if (result.size() > 1)
        ++state.overflows[slot];
    ++state.found[slot];
    const uint8_t first = result.empty() ? 0 : uint8_t(result[0]);
    if (first == *character)
        return false;
    ++state.converted[slot];
    *character = first;
    return true;
}

// Must run after the styled texts, as these fill insertFonts: a title takes the font of the insert
// command that prints it. A title that no text inserts is converted as text without a font.
void ConvertFileInfoTexts(int32_t mode, FileConversionState& state)
{
    // The stored form doubles literal carets; the conversion leaves carets
    // alone, so the stored text is converted as it stands.
    for (uint16_t code : kFileInfoCodes) {
        const int16_t number = GetFileInfoTextID(code);
        if (number <= 0)
            continue;
        const char* stored = GetTextData(kFileInfoTextTag, uint16_t(number));
        if (!stored || !*stored)
            continue;
        std::string text(stored);
        const int16_t font = GetFontForInsertCode(mode, state, code);
        if (ConvertStringText(&text, font, kFileInfoLimit, kFileInfoLimit, kSlotFileInfoStrings, state) &&
            state.applyChanges == 1)
            SaveText(kFileInfoTextTag, uint16_t(number), text.c_str());
    }
    ConvertScorePartName(state);
}

// Finds the text that holds the score's name by going from the score's part definition to its text
// block. Both fields are cleared first, so a state used again does not keep an earlier block. What
// is stored is the block's textID, not the block's own number, because ConvertStyledText compares
// it with text numbers.
void FindScorePartNameBlock(FileConversionState& state)
{
    state.skipScorePartNameBlock = 0;
    state.scorePartNameBlock = 0;
    SCPartDefinition score;
    if (!score.LoadPartDefinition(SCORE_PART_ID) || score.GetPartNameID() == 0)
        return;
    TEXTBLOCK block;
    // Only a block whose text is of kind 2004 qualifies, the kind that the text-block pass walks
    // and has to leave out.
    if (!block.Load(score.GetPartNameID()) || block.textTag != kScorePartNameKind || block.textID == 0)
        return;
    state.skipScorePartNameBlock = 1;
    state.scorePartNameBlock = int16_t(block.textID);
}

void ConvertScorePartName(FileConversionState& state)
{
    // The text-block pass leaves this block out; its styled text is
    // converted here, caret commands kept, and counted once as a
    // file-information string.
    if (!state.skipScorePartNameBlock)
        return;
    const uint16_t number = uint16_t(state.scorePartNameBlock);
    const char* stored = GetTextData(kScorePartNameKind, number);
    if (!stored || !*stored)
        return;
    const std::string original(stored);
    std::string converted;
    ConvertStyledTextEncoding(original.c_str(), &converted, state);
    ++state.found[kSlotFileInfoStrings];
    if (converted == original)
        return;
    ++state.converted[kSlotFileInfoStrings];
    if (state.applyChanges == 1)
        SaveText(kScorePartNameKind, number, converted.c_str());
}

void ConvertTextExpressionDescriptions(int32_t, FileConversionState& state)
{
    for (uint16_t id : CmpersOf(kTextExprDefTag)) {
        TextExpression expression;
        // An empty description is left out of the found count.
        if (!expression.Load(id) || !expression.GetDescription()[0])
            continue;
        std::string text(expression.GetDescription());
        if (ConvertStringText(&text, kNoFontNumber, kDescriptionLimit, kDescriptionLimit, kSlotTextExprDescriptions,
                              state) &&
            state.applyChanges == 1) {
            expression.SetDescription(text.c_str());
            expression.Save(id);
        }
    }
}

void ConvertShapeExpressionDescriptions(int32_t, FileConversionState& state)
{
    for (uint16_t id : CmpersOf(kShapeExprDefTag)) {
        ShapeExpression expression;
        if (!expression.Load(id))
            continue;
        std::string text(expression.GetDescription());
        if (ConvertStringText(&text, kNoFontNumber, kDescriptionLimit, kDescriptionLimit, kSlotShapeExprDescriptions,
                              state) &&
            state.applyChanges == 1) {
            expression.SetDescription(text.c_str());
            expression.Save(id);
        }
    }
}

void ConvertBookmarkNames(int32_t, FileConversionState& state)
{
    for (uint16_t id : CmpersOf(kBookmarkRecordTag)) {
        Bookmark bookmark;
        if (!bookmark.Load(id))
            continue;
        // The length is bounded by the field size, so a name that fills the field without a
        // terminator is not read past its end.
        std::string text(bookmark.name, strnlen(bookmark.name, sizeof bookmark.name));
        if (ConvertStringText(&text, kNoFontNumber, kBookmarkNameLimit, kBookmarkNameLimit, kSlotBookmarkNames,
                              state) &&
            state.applyChanges == 1) {
            // The field keeps its terminator: at most 47 characters.
            std::memset(bookmark.name, 0, sizeof bookmark.name);
            std::memcpy(bookmark.name, text.data(), std::min(text.size(), sizeof bookmark.name - 1));
            bookmark.Save(id);
        }
    }
}

void ConvertDrumLibraryNames(int32_t, FileConversionState& state)
{
    for (uint16_t id : CmpersOf(kPercussionMapNameTag)) {
        // One byte more than the 48-character limit, for the terminator.
        char name[kDrumLibraryNameLimit + 1] = {};
        if (LoadPercussionMapName(id, name) <= 0)
            continue;
        std::string text(name);
        if (ConvertStringText(&text, kNoFontNumber, kDrumLibraryNameLimit, kDrumLibraryNameLimit,
                              kSlotDrumLibraryNames, state) &&
            state.applyChanges == 1)
            SavePercussionMapName(id, text.c_str());
    }
}

void ConvertInstrumentNames(int32_t, FileConversionState& state)
{
    for (uint16_t cmper : CmpersOf(kInstrumentNameTag))
        // One character past the field is read, so a stored name too long
        // for it is seen, counted and cut.
        ConvertOtherString(kInstrumentNameTag, cmper, 0, kInstrumentNameLimit + 1, kInstrumentNameLimit,
                           kInstrumentNameLimit, kSlotInstrumentNames, state);
}

void ConvertTextRepeatTexts(int32_t, FileConversionState& state)
{
    // One character past the 63 of the field is read, so a text of 64 is
    // counted as an overflow and cut.
    for (uint16_t id : CmpersOf(kTextRepeatDefTag)) {
        TextRepeatDef definition;
        if (!definition.Load(id))
            continue;
        ConvertOtherString(kTextRepeatTextTag, id, 0, kTextRepeatTextRead + 1, kTextRepeatTextLimit,
                           kTextRepeatTextLimit, kSlotTextRepeats, state, definition.font);
    }
}

void ConvertStaffListNames(int32_t, FileConversionState& state)
{
    // One budget for all three tags together: after 32767 records the pass ends, even if later
    // tags have not been reached.
    int32_t visited = 0;
    for (uint16_t tag : kStaffListNameTags) {
        for (uint16_t cmper : CmpersOf(tag)) {
            if (visited++ >= kStaffListWalkLimit)
                return;
            ConvertOtherString(tag, cmper, 0, kStaffListNameRead, kStaffListNameLimit, kStaffListNameLimit,
                               kSlotStaffListNames, state, kNoFontNumber);
        }
    }
}

// The initials live in the header object and not in records of their own, so this pass needs the
// caller's header and does nothing without one.
void ConvertFileInfoInitials(int32_t, DocumentFileHeader* header, FileConversionState& state)
{
    if (!header)
        return;
    bool changed = false;
    for (int32_t stamp = 0; stamp < 2; ++stamp) {
        char code[4] = {};
        header->stamps[stamp].GetCode(code);
        if (!code[0])
            continue;
        std::string text(code);
        // With limit -1 a result longer than three characters is counted as an overflow but not
        // cut here.
        if (ConvertStringText(&text, kNoFontNumber, -1, kInitialsLength, kSlotFileInfoInitials, state) &&
            state.applyChanges == 1) {
            header->stamps[stamp].SetCode(text.c_str());
            changed = true;
        }
    }
    // One save covers both stamps.
    if (changed)
        header->SaveToDocument();
}

void ConvertStaffStyleNames(int32_t, FileConversionState& state)
{
    for (uint16_t id : CmpersOf(kStaffStyleRecordTag)) {
        StaffStyleRecord style;
        if (!style.Load(id))
            continue;
        char name[kStaffStyleNameLimit + 1] = {};
        style.GetStyleName(name, sizeof name);
        std::string text(name);
        if (ConvertStringText(&text, kNoFontNumber, kStaffStyleNameLimit, kStaffStyleNameLimit,
                              kSlotStaffStyleNames, state) &&
            state.applyChanges == 1) {
            style.SetStyleName(text.c_str());
            style.Save(id);
        }
    }
}

void ConvertArticulationSymbols(int32_t, FileConversionState& state)
{
    // Both symbols are counted whether or not the definition draws a shape
    // in their place: the characters stay with the definition either way.
    for (uint16_t id : CmpersOf(kArticDefTag)) {
        ArticDef definition;
        if (!definition.Load(id))
            continue;
        uint8_t main = definition.GetMainSymbol();
        uint8_t flipped = definition.GetFlippedSymbol();
        // The font number is the low byte of the size-and-font word, and each symbol has its own
        // word.
        bool changed = ConvertSingleCharacter(&main, int16_t(definition.sizeFontMain & 0xFF), kSlotArticulations, state);
        // The operator |= always makes the second call, so the flipped symbol is converted and
        // counted even when the main one has already changed. A short-circuiting || would skip it.
        changed |= ConvertSingleCharacter(&flipped, int16_t(definition.sizeFontFlipped & 0xFF), kSlotArticulations,
                                          state);
        if (!changed || state.applyChanges != 1)
            continue;
        // Only the low byte is the character; the high byte is put back as it was. With 0x058E and
        // a converted byte of 0xE9, the word becomes 0x05E9.
        definition.efxSymbolMain = uint16_t((definition.efxSymbolMain & 0xFF00u) | main);
        definition.efxSymbolFlipped = uint16_t((definition.efxSymbolFlipped & 0xFF00u) | flipped);
        definition.Save(id);
    }
}

void ConvertFretInstrumentNames(int32_t, FileConversionState& state)
{
    for (uint16_t id : CmpersOf(kFretInstrumentRecordTag)) {
        FretInstrument instrument(id);
        char name[kFretInstrumentNameSize] = {};
        if (!instrument.GetName(name, sizeof name) || !name[0])
            continue;
        std::string text(name);
        if (ConvertStringText(&text, kNoFontNumber, kFretNameLimit, kFretNameLimit, kSlotFretInstrumentNames,
                              state) &&
            state.applyChanges == 1) {
            instrument.SetName(text.c_str());
            instrument.SaveAs(id, false);
        }
    }
}

// A style holds two texts with different fonts: its name has none, while the fret number text is
// converted in the font it is drawn in. Both go into the loaded copy, and a single save at the end
// stores them together.
void ConvertFretStyleTexts(int32_t, FileConversionState& state)
{
    for (uint16_t id : CmpersOf(kFretStyleTag)) {
        FretStyle style;
        if (!style.Load(id))
            continue;
        bool changed = false;
        char name[kFretStyleNameSize] = {};
        if (style.GetName(name, sizeof name) && name[0]) {
            std::string text(name);
            if (ConvertStringText(&text, kNoFontNumber, kFretNameLimit, kFretNameLimit, kSlotFretStyles, state)) {
                style.SetName(text.c_str());
                changed = true;
            }
        }
        char number[kFretStyleNumTextSize] = {};
        if (style.GetFretNumText(number, sizeof number) && number[0]) {
            std::string text(number);
            if (ConvertStringText(&text, style.GetFretNumFont().fontId, kFretNumTextLimit, kFretNumTextLimit,
                                  kSlotFretStyles, state)) {
                style.SetFretNumText(text.c_str());
                changed = true;
            }
        }
        if (changed && state.applyChanges == 1)
            style.SaveAs(id, false);
    }
}

void ConvertFretGroupNames(int32_t, FileConversionState& state)
{
    // The groups are listed first: saving one must not disturb the walk.
    std::vector<std::pair<int16_t, int16_t>> groups;
    int16_t diagramGroup = 0;
    // Index -1 puts the search before the first group, so the first call can find group 0 of the
    // first diagram group.
    int16_t groupNumber = -1;
    while (FindNextFretGroup(diagramGroup, groupNumber))
        groups.emplace_back(diagramGroup, groupNumber);
    for (const auto& [diagrams, number] : groups) {
        FretGroup group;
        if (!group.Load(diagrams, number, false))
            continue;
        char name[kFretGroupNameSize] = {};
        if (!group.GetName(name, sizeof name) || !name[0])
            continue;
        std::string text(name);
        if (ConvertStringText(&text, kNoFontNumber, kFretNameLimit, kFretNameLimit, kSlotFretGroupNames, state) &&
            state.applyChanges == 1) {
            group.SetName(text.c_str());
            group.SaveAs(diagrams, number);
        }
    }
}

void ConvertCustomLineCharacters(int32_t, FileConversionState& state)
{
    for (uint16_t id : CmpersOf(kCustomLineTag)) {
        CustomLine line;
        // Other line types do not hold a character, so their data must not be read or rewritten as
        // one.
        if (!line.Load(id) || line.lineType != kCustomLineCharacter)
            continue;
        CharacterLineInfo info = line.GetCharacter();
        uint8_t character = uint8_t(info.character & 0xFF);
        if (ConvertSingleCharacter(&character, info.fontId, kSlotSmartLineStyles, state) &&
            state.applyChanges == 1) {
            info.character = int16_t((info.character & 0xFF00) | character);
            line.SetCharacter(info);
            line.Save(id);
        }
    }
}

namespace {

// A 16-bit character word: its low byte converted, the high byte kept.
bool ConvertCharacterWord(int16_t* word, int16_t font, int32_t slot, FileConversionState& state)
{
    uint8_t character = uint8_t(*word & 0xFF);
    if (!ConvertSingleCharacter(&character, font, slot, state))
        return false;
    *word = int16_t((*word & 0xFF00) | character);
    return true;
}

// A symbol list of tag 1046 is a string spread over the ten-byte incidences
// of its key, ended by a zero byte or the last incidence.
std::string LoadSymbolListString(uint16_t list, uint16_t amount)
{
    std::string text;
    const int16_t count = CountDetailIncidents(kKeySymbolListTag, list, amount);
    for (int16_t incident = 0; incident < count && int32_t(text.size()) <= kKeySymbolListLimit; ++incident) {
        char bytes[kDetailRecordSize] = {};
        if (!LoadDetailRecord(kKeySymbolListTag, list, amount, incident, bytes, nullptr))
            break;
        const size_t length = strnlen(bytes, sizeof bytes);
        text.append(bytes, length);
        if (length < sizeof bytes)
            break;
    }
    // One character past the limit is kept, so a list too long is counted.
    if (int32_t(text.size()) > kKeySymbolListLimit + 1)
        text.resize(size_t(kKeySymbolListLimit + 1));
    return text;
}

// Writes the string in the form LoadSymbolListString reads: zero-padded ten-byte pieces, with
// leftover incidences of a longer old string removed.
void SaveSymbolListString(uint16_t list, uint16_t amount, const std::string& text)
{
    // Adding one leaves room for a zero byte even when the length is an exact multiple: 9
    // characters take one incidence, 10 take two, and 31 take four.
    const int16_t incidents = int16_t(text.size() / kDetailRecordSize + 1);
    std::vector<char> bytes(size_t(incidents) * kDetailRecordSize, '\0');
    std::memcpy(bytes.data(), text.data(), text.size());
    if (!SaveDetailRecords(kKeySymbolListTag, list, amount, 0, incidents, bytes.data()))
        return;
    const int16_t stored = CountDetailIncidents(kKeySymbolListTag, list, amount);
    // If the old string had four incidences and the new one has two, incidences 2 and 3 are
    // deleted. This comes after the save, so a failed save leaves the old string in full.
    if (stored > incidents)
        DeleteDetailRecords(kKeySymbolListTag, list, amount, incidents, int16_t(stored - incidents));
}

}  // namespace

void ConvertMeasureNumberTexts(int32_t, FileConversionState& state)
{
    for (uint16_t cmper : CmpersOf(kMeasNumbRegionTag)) {
        // Region records are keyed from 1 while Load and Save take an index from 0: cmper 1 is
        // index 0, and cmper 0 is skipped.
        const int32_t index = int32_t(cmper) - 1;
        MeasNumbRegion region;
        if (index < 0 || !region.Load(index))
            continue;
        // One font, the start font of the active data, serves for the prefix, the suffix and the
        // bracket characters of both halves.
        const int16_t font = region.GetActiveData().startFont.fontId;
        bool changed = false;
        std::string prefix(region.prefix, strnlen(region.prefix, sizeof region.prefix));
        if (ConvertStringText(&prefix, font, kMeasNumbAffixLimit, kMeasNumbAffixLimit, kSlotMeasureNumbers, state)) {
            region.SetPrefix(prefix.c_str());
            changed = true;
        }
        std::string suffix(region.suffix, strnlen(region.suffix, sizeof region.suffix));
        if (ConvertStringText(&suffix, font, kMeasNumbAffixLimit, kMeasNumbAffixLimit, kSlotMeasureNumbers, state)) {
            region.SetSuffix(suffix.c_str());
            changed = true;
        }
        // The score and the part settings each have their own pair of brackets. All four
        // characters are converted, whichever half is active.
        for (MeasNumbRegionHalf* half : {&region.scoreData, &region.partData}) {
            changed |= ConvertCharacterWord(&half->leftMmBracketChar, font, kSlotMeasureNumbers, state);
            changed |= ConvertCharacterWord(&half->rightMmBracketChar, font, kSlotMeasureNumbers, state);
        }
        if (changed && state.applyChanges == 1)
            region.Save(index);
    }
}

void ConvertKeySymbolListCharacters(int32_t, FileConversionState& state)
{
    // Formats may share a list: each list is converted once.
    std::set<uint16_t> converted;
    for (uint16_t cmper : CmpersOf(kKeyAttributesTag)) {
        KeyAttributes attributes;
        if (!attributes.Load(cmper, 0) || attributes.symbolListId == 0)
            continue;
        const uint16_t list = uint16_t(attributes.symbolListId);
        // The first key format that names a list also decides the font it is converted in. A
        // second pass over the same list would take its converted characters as source text again.
        if (!converted.insert(list).second)
            continue;
        // The amounts are gathered before anything is saved, because SaveSymbolListString may add
        // or delete incidences under the same keys.
        std::vector<uint16_t> amounts;
        DetailRecKey key;
        key.incident = kIncidentAfterLast;
        while (key.NextForCmp1(kKeySymbolListTag, list)) {
            amounts.push_back(key.cmp2);
            // Moving the incident past the last one takes the search on to the next cmp2, so a
            // list spread over several incidences gives its amount once.
            key.incident = kIncidentAfterLast;
        }
        for (uint16_t amount : amounts) {
            std::string text = LoadSymbolListString(list, amount);
            if (text.empty())
                continue;
            if (ConvertStringText(&text, attributes.symbolFont, kKeySymbolListLimit, kKeySymbolListLimit,
                                  kSlotKeySymbolLists, state) &&
                state.applyChanges == 1)
                SaveSymbolListString(list, amount, text);
        }
    }
}

void ConvertMiscellaneousCharacters(int32_t, FileConversionState& state)
{
    LoadDocumentOptions();
    bool changed = false;
    MusicCharsPrefs& prefs = GetMusicCharsPrefs();
    // Each character is converted in the font it is drawn in: font 0 of a
    // stem connection is the music font, and a clef without a font of its
    // own is drawn in the clef font. Converting them in font number 0 would
    // change music characters as if they were text.
    FONTSPEC music{0, 0, 0};
    music.SetFromDefault(kMusicFontEntry);
    FONTSPEC clefFont{0, 0, 0};
    clefFont.SetFromDefault(kClefFontEntry);
    for (StemConnection& entry : prefs.stemConnections) {
        uint8_t byte = uint8_t(entry.character & 0xFF);
        if (ConvertSingleCharacter(&byte, entry.font != 0 ? entry.font : music.fontId, kSlotMiscellaneous, state)) {
            // The byte is sign-extended to 16 bits, so 0xE9 is stored as 0xFFE9. Reading masks
            // with 0xFF and gets 0xE9 back.
            entry.character = uint16_t(int16_t(int8_t(byte)));
            changed = true;
        }
    }
    for (int32_t clef = 0; clef < kClefDefinitionCount; ++clef) {
        ClefDef* definition = GetClefDefToChange(clef);
        if (!definition)
            continue;
        uint8_t byte = uint8_t(definition->clefChar & 0xFF);
        // The clef's own font number counts only while the flag says it has one; otherwise the
        // field is ignored in favour of the default clef font.
        const int16_t font = (definition->flag & kClefDefOwnFont) ? definition->font.fontId : clefFont.fontId;
        if (ConvertSingleCharacter(&byte, font, kSlotMiscellaneous, state)) {
            definition->clefChar = int16_t(int8_t(byte));
            changed = true;
        }
    }
    // The options are saved as a whole, once, after the stem connections and the clefs have both
    // been visited.
    if (changed && state.applyChanges == 1)
        SaveDocumentOptions();
}

void ConvertChordSuffixCharacters(int32_t, FileConversionState& state)
{
    ConvertSuffixLikeCharacters(kChordSuffixTag, kSlotChordSuffixes, state);
}

void ConvertOldFretboardCharacters(int32_t, FileConversionState& state)
{
    ConvertSuffixLikeCharacters(kOldFretboardTag, kSlotOldFretboards, state);
}

void ConvertMarkingCategoryNames(int32_t, FileConversionState& state)
{
    for (uint16_t cmper : CmpersOf(kMarkingCategoryNameTag))
        ConvertOtherString(kMarkingCategoryNameTag, cmper, 0, kMarkingCategoryNameLimit, kMarkingCategoryNameLimit,
                           kMarkingCategoryNameLimit, kSlotMarkingCategoryNames, state);
}

void ConvertDocumentOptionText(int32_t, FileConversionState& state)
{
    // There is one such record in a document, at a fixed key, so no list of keys is needed.
    // ConvertOtherString returns without counting if it does not exist.
    ConvertOtherString(kDocumentOptionTextTag, kDocumentOptionTextCmper, kDocumentOptionTextIncident,
                       kDocumentOptionTextLimit, kDocumentOptionTextLimit, kDocumentOptionTextLimit,
                       kSlotDocumentOptionText, state);
}

void ConvertAccidentalCharacters(int32_t, FileConversionState& state)
{
    int32_t entry = 0;
    // Entry 0 with index -1 lies before the first record; each call then moves both values on to
    // the next one.
    int16_t index = -1;
    while (NextAccidentalAlteration(&entry, &index)) {
        ACCIALTER record;
        if (!record.LoadIndex(entry, index))
            continue;
        uint8_t character = uint8_t(record.fontChar & 0xFF);
        if (ConvertSingleCharacter(&character, record.fontID, kSlotAccidentals, state) && state.applyChanges == 1) {
            // As with articulations, the character is the low byte and the high byte is kept. The
            // record goes back to the same entry and index, so the walk's position stays valid.
            record.fontChar = uint16_t((record.fontChar & 0xFF00u) | character);
            record.SaveAtIndex(entry, index);
        }
    }
}

void ConvertNoteheadCharacters(int32_t, FileConversionState& state)
{
    int32_t entry = 0;
    int16_t index = -1;
    // The same walk as for accidentals, over note alterations, each with its own font number.
    while (NextNoteAlterKey(&entry, &index)) {
        NOTEALTER record;
        if (!record.LoadIndex(entry, index))
            continue;
        uint8_t character = uint8_t(record.fontChar & 0xFF);
        if (ConvertSingleCharacter(&character, record.fontID, kSlotNoteheads, state) && state.applyChanges == 1) {
            record.fontChar = uint16_t((record.fontChar & 0xFF00u) | character);
            record.SaveAtIndex(entry, index, true);
        }
    }
}

// The score's name block must be found first, because the walk over kind 2004 has to leave it out.
// The styled texts come next, as they collect the insert fonts that ConvertFileInfoTexts needs.
// Later passes work on separate records. An exception in any pass leaves this function at once,
// and RunTextEncodingConversion cancels the edit.
void RunTextEncodingPasses(int32_t mode, DocumentFileHeader* header, FileConversionState& state)
{
    FindScorePartNameBlock(state);
    // Kind 2007 is not in this list: those are the file-information texts, which
    // ConvertFileInfoTexts converts one by one with the font of their insert command.
    for (uint16_t kind : {uint16_t(2004), uint16_t(2001), uint16_t(2002), uint16_t(2003), uint16_t(2005),
                          uint16_t(2006)})
        ForEachTextOfKind(kind, &ConvertStyledTextCallback, &state);
    ConvertFileInfoTexts(mode, state);
    ConvertTextExpressionDescriptions(mode, state);
    ConvertShapeExpressionDescriptions(mode, state);
    ConvertTextRepeatTexts(mode, state);
    ConvertBookmarkNames(mode, state);
    ConvertInstrumentNames(mode, state);
    ConvertStaffStyleNames(mode, state);
    ConvertDrumLibraryNames(mode, state);
    ConvertStaffListNames(mode, state);
    ConvertFileInfoInitials(mode, header, state);
    ConvertShapeTexts(mode, state);
    ConvertArticulationSymbols(mode, state);
    ConvertMeasureNumberTexts(mode, state);
    ConvertChordSuffixCharacters(mode, state);
    ConvertOldFretboardCharacters(mode, state);
    ConvertKeySymbolListCharacters(mode, state);
    ConvertFretInstrumentNames(mode, state);
    ConvertFretStyleTexts(mode, state);
    ConvertFretGroupNames(mode, state);
    ConvertMiscellaneousCharacters(mode, state);
    ConvertCustomLineCharacters(mode, state);
    ConvertMarkingCategoryNames(mode, state);
    ConvertDocumentOptionText(mode, state);
    ConvertAccidentalCharacters(mode, state);
    ConvertNoteheadCharacters(mode, state);
}

namespace {

// A data word holds its number either as a float or as an integer, and floatData tells which one
// counts.
int32_t DataValue(const PATHDATA& word)
{
    return word.floatData ? int32_t(word.f) : word.l;
}

// One shape being rebuilt: its instructions and data words, with the
// draw-character instructions of a run held back until the run is converted.
struct ShapeRebuild {
    std::vector<PATHINST> instructions;
    std::vector<PATHDATA> data;
    std::string run;
    std::vector<std::vector<PATHDATA>> runWords;  // the words of each held-back character
    std::vector<PATHINST> runInstructions;
    int16_t font = kNoFontNumber;
    bool holdsText = false;
    bool changed = false;

    // The offset and count are set anew from the words passed in, so the old offset in the
    // instruction is never carried over. The data list is thus packed in instruction order.
    void Append(const PATHINST& instruction, const std::vector<PATHDATA>& words)
    {
        PATHINST copy = instruction;
        copy.dataOff = int16_t(data.size());
        copy.numData = uint8_t(words.size());
        instructions.push_back(copy);
        data.insert(data.end(), words.begin(), words.end());
    }

    // Converts the held-back characters as one string and writes one draw instruction per
    // resulting byte. It must be called before any other instruction is appended and before the
    // font changes; otherwise the characters would land out of order or be converted in the wrong
    // font. Calling it with an empty run does nothing.
    void Flush(FileConversionState& state)
    {
        if (run.empty())
            return;
        std::string result = run;
        // Characters drawn before any set-font instruction are written back unchanged and do not
        // make the shape count as one with text.
        if (font != kNoFontNumber) {
            holdsText = true;
            int32_t target = -1;
            if (state.onlyFont == -1 || font == state.onlyFont) {
                target = state.onlyFont == -1 ? -1 : state.target;
                ConvertTextEncodingForFont(font, run.c_str(), &result, state.mode, target, nullptr);
            }
        }
        if (result != run)
            changed = true;
        for (size_t i = 0; i < result.size(); ++i) {
            // If the result is longer than the run, the extra characters reuse the words and the
            // instruction of the last one. With two characters turned into three, the third takes
            // its pattern from index 1.
            const size_t from = i < runWords.size() ? i : runWords.size() - 1;
            std::vector<PATHDATA> words = runWords[from];
            // A character that came without data gets one word here, as its code needs a place to
            // be stored.
            if (words.empty())
                words.push_back(PATHDATA{0.0f, 0, 0});
            PATHDATA& first = words[0];
            // Only the low byte is replaced: 0x018E with the byte 0xE9 becomes 0x01E9. The value
            // then goes into both the integer and the float member, so it reads the same whichever
            // one floatData selects.
            const int32_t value = (DataValue(first) & ~0xFF) | uint8_t(result[i]);
            first.l = value;
            first.f = float(value);
            Append(runInstructions[from], words);
        }
        run.clear();
        runWords.clear();
        runInstructions.clear();
    }
};

}  // namespace

// Rebuilds each shape in memory and stores it only if a character changed. The counters go by
// shape and not by text: a shape with five runs of text adds one to found and at most one to
// converted. Shapes without text in a font are not counted.
void ConvertShapeTexts(int32_t, FileConversionState& state)
{
    for (uint16_t number : CmpersOf(kShapeHeaderTag)) {
        if (number == 0 || number > kLastShapeNumber)
            continue;
        SHAPEDEF shape;
        if (!shape.Load(number))
            continue;
        const PATHINST* instructions = shape.GetInstructions();
        const PATHDATA* data = shape.GetData();
        const int32_t count = shape.CountInstructions();
        const int32_t dataCount = shape.GetDataCount();
        ShapeRebuild rebuild;
        for (int32_t i = 0; i < count; ++i) {
            const PATHINST& instruction = instructions[i];
            std::vector<PATHDATA> words;
            for (int32_t w = 0; w < instruction.numData; ++w) {
                const int32_t at = instruction.dataOff + w;
                // Data positions outside the list are left out, so an instruction with a bad
                // offset gets fewer words and nothing is read out of bounds.
                if (at >= 0 && at < dataCount)
                    words.push_back(data[at]);
            }
            // Neighbouring characters are gathered first, so that a character made of several
            // bytes reaches the converter whole.
            if (instruction.tag == kPathDrawChar) {
                rebuild.run.push_back(char(words.empty() ? 0 : DataValue(words[0]) & 0xFF));
                rebuild.runWords.push_back(words);
                rebuild.runInstructions.push_back(instruction);
                continue;
            }
            // Any other instruction ends the run. This comes before the font is updated below,
            // since the waiting characters were drawn in the old font.
            rebuild.Flush(state);
            if (instruction.tag == kPathSetFont && !words.empty())
                rebuild.font = int16_t(DataValue(words[0]));
            rebuild.Append(instruction, words);
        }
        // A shape can end with characters, and without this call they would be missing from the
        // rebuilt lists.
        rebuild.Flush(state);
        // If the list holds an entry after the counted instructions, the rebuilt list gets a
        // closing one too, all zero except for a data offset that points to the end of the new
        // data.
        if (shape.GetInstruction(count))
            rebuild.instructions.push_back(PATHINST{0, 0, 0, int16_t(rebuild.data.size()), 0});
        if (!rebuild.holdsText)
            continue;
        ++state.found[kSlotShapes];
        if (!rebuild.changed)
            continue;
        ++state.converted[kSlotShapes];
        if (state.applyChanges != 1)
            continue;
        // The new lists go into a copy that is emptied first, so the old instructions and data do
        // not stay in front of the rebuilt ones. It is saved under the same number, which keeps
        // references to the shape valid.
        SHAPEDEF copy = shape;
        copy.ClearLists();
        copy.SetLists(rebuild.instructions.data(), int32_t(rebuild.instructions.size()), rebuild.data.data(),
                      int32_t(rebuild.data.size()));
        copy.Save(number);
    }
}
