#include "velmar/datacheck/font_replacement.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "velmar/datacheck/caret_text_scan.h"
#include "velmar/datacheck/font_spec_helpers.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/options/accidental_insert_settings.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/music_char_options.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/articulation_def.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/records/key_format.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/util/stvlist.h"
#include "velmar/records/font_table.h"

namespace {

// Sizes a default-font entry of size 0 takes in fill-in mode: 24 points for
// the music kinds, 12 for the others.
constexpr bool kDefaultFontIsLarge[kDefaultFontCount] = {
    true,  true,  true,  true,  false, true,  false, true,  false, false, false, false, true,  false, false,
    false, true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  true,
    false, false, false, false, true,  true,  true,  true,  true,  false, false, false, false, true,  true};
constexpr int16_t kLargeFillInSize = 24;
constexpr int16_t kSmallFillInSize = 12;

bool IsFillIn(int16_t numerator, int16_t denominator)
{
    return numerator == kRescaleFillIn && denominator == kRescaleFillIn;
}

uint16_t ApplyEffects(uint16_t effects, const FONTSPEC& replace, const FONTSPEC& applyMask)
{
    return uint16_t((effects & ~applyMask.effects) | (replace.effects & applyMask.effects));
}

// The font command that names the font in a text: its name and encoding
// word, "Font0" for font 0.
std::string FontCommandFor(int16_t font, int32_t fontKind)
{
    static const char* const kWords[] = {"font", "fontTxt", "fontMus", "fontNum"};
    const char* word = kWords[(fontKind >= 0 && fontKind <= 3) ? fontKind : 0];
    char name[kFontNameBufferSize] = {};
    uint16_t encoding = 0;
    if (font == 0) {
        std::strcpy(name, "Font0");
    } else {
        FONTINFO info;
        if (!LoadFontInfoAndName(&info, font, name, int32_t(sizeof name)))
            return std::string();
        encoding = info.encoding;
    }
    char command[kFontNameBufferSize + 32];
    std::snprintf(command, sizeof command, "^%s(%s,%u)", word, name, unsigned(encoding));
    return command;
}

bool IsSizeCommand(const char* text, const CaretTextPiece& piece)
{
    return piece.kind == CaretTextPiece::kCommand && piece.length > 5 &&
           std::strncmp(text + piece.start, "^size(", 6) == 0;
}

// Packed layouts keep the size in one byte: larger sizes stop at its top
// rather than wrap.
constexpr int16_t kLargestPackedSize = 255;

FONTSPEC FitPackedSize(FONTSPEC font)
{
    if (font.size > kLargestPackedSize)
        font.size = kLargestPackedSize;
    if (font.size < 0)
        font.size = 0;
    return font;
}

// The font of each staff and each staff style, handed to `change`; stored
// when it answers true.
template <class Change>
bool WalkStaffFonts(Change change)
{
    bool any = false;
    int16_t staff = 0;
    while (NextStaffId(&staff)) {
        StaffSpec spec;
        if (!spec.LoadStaff(staff))
            continue;
        FONTSPEC font = spec.GetFontSpec();
        if (!change(font))
            continue;
        spec.SetFontSpec(FitPackedSize(font));
        spec.SaveStaff(staff);
        any = true;
    }
    uint16_t style = 0;
    while (NextStaffStyleId(&style)) {
        StaffStyleRecord record;
        if (!record.Load(style))
            continue;
        StaffSpec spec = record.AsSpec();
        FONTSPEC font = spec.GetFontSpec();
        if (!change(font))
            continue;
        spec.SetFontSpec(FitPackedSize(font));
        record.record.fontId = spec.record.fontId;
        record.record.fontSizeEffects = spec.record.fontSizeEffects;
        record.Save(style);
        any = true;
    }
    return any;
}

void SetPathValue(PATHDATA& word, int32_t value)
{
    word.l = value;
    word.f = float(value);
    word.floatData = 0;
}

// The set-font instructions of every stored shape, handed to `change`; a
// shape with a matching one is stored again. With `readFirst` the fonts are
// read from the records before a shape is built (for a change that takes
// few of them).
template <class Change>
bool WalkShapeSetFonts(Change change, bool readFirst = true)
{
    bool any = false;
    // The shape numbers are collected once: a step of FindShapeHeader would
    // collect every number after it again. A shape is loaded and stored
    // again only under its own number, so the numbers still to come stay as
    // collected; each is checked as it is reached, as FindShapeHeader would.
    STVLIST<uint16_t> numbers;
    if (!CollectOtherCmpers(kShapeHeaderTag, 1, kLastShapeNumber, numbers))
        return false;
    std::vector<std::array<int32_t, 3>> setFonts;
    for (int32_t n = 0; n < numbers.GetCount(); ++n) {
        const uint16_t number = numbers.GetItems()[n];
        if (!ShapeHeaderExists(number))
            continue;
        // The set-font words are read from the records first: a shape none
        // of whose fonts the change takes is left unbuilt, as the walk would
        // leave it. The change is asked again below for a shape it takes, so
        // it answers from the font alone.
        const StoredSetFontsRead read =
            readFirst ? ReadStoredSetFonts(number, setFonts) : StoredSetFontsRead::kNeedsLoad;
        if (read == StoredSetFontsRead::kNotLoaded)
            continue;
        if (read == StoredSetFontsRead::kRead) {
            bool takes = false;
            for (const std::array<int32_t, 3>& words : setFonts) {
                FONTSPEC font{int16_t(words[0]), int16_t(words[1]), uint16_t(words[2])};
                if (change(font)) {
                    takes = true;
                    break;
                }
            }
            if (!takes)
                continue;
        }
        SHAPEDEF shape;
        if (!shape.Load(number) || !shape.GetInstructions())
            continue;
        const int32_t count = shape.CountInstructions();
        const PATHINST* const stored = shape.GetInstructions();
        const size_t storedData = shape.GetData() ? size_t(shape.GetDataCount()) : 0;
        // The words are copied only once an instruction's font changes: most
        // shapes set none, or none that matches, and are left as they are.
        std::vector<PATHDATA> data;
        bool matched = false;
        for (int32_t i = 0; i < count; ++i) {
            const PATHINST& instruction = stored[i];
            if (instruction.tag != kPathSetFont || instruction.numData < 3 || instruction.dataOff < 0 ||
                size_t(instruction.dataOff) + 3 > storedData)
                continue;
            const PATHDATA* words = matched ? &data[size_t(instruction.dataOff)] : shape.GetData() + instruction.dataOff;
            const auto value = [](const PATHDATA& word) { return word.floatData ? int32_t(word.f) : word.l; };
            FONTSPEC font{int16_t(value(words[0])), int16_t(value(words[1])), uint16_t(value(words[2]))};
            if (!change(font))
                continue;
            if (!matched) {
                data.assign(shape.GetData(), shape.GetData() + storedData);
                matched = true;
            }
            PATHDATA* changed = &data[size_t(instruction.dataOff)];
            SetPathValue(changed[0], font.fontId);
            SetPathValue(changed[1], font.size);
            SetPathValue(changed[2], font.effects);
        }
        if (!matched)
            continue;
        std::vector<PATHINST> instructions(stored, stored + count);
        // Whatever followed the terminator in the stored list stays.
        if (shape.GetInstruction(count))
            instructions.push_back(*shape.GetInstruction(count));
        // The lists are copied out above, so the shape itself takes the new
        // ones: a copy of it would only copy the old lists to empty them.
        shape.ClearLists();
        shape.SetLists(instructions.data(), int32_t(instructions.size()), data.data(), int32_t(data.size()));
        any = true;
        // A change that leaves every stored word as it was (a fill-in meets
        // each set-font instruction, most of them already sized) would only
        // delete the shape's records and write the same ones again. That is
        // left out where it leaves no trace either: no undo images are being
        // kept and the score's own records are read and written.
        if (UndoRecordingState != kUndoRecordingOn && CurrentPartID == 0 && StoredAsSaveWouldStoreIt(shape, number))
            continue;
        shape.Save(number);
    }
    return any;
}

void ChangeFontsInTextCallback(uint16_t kind, uint16_t number, void* data);

}  // namespace

FontChangeRequest::FontChangeRequest()
    : find{}, replace{}, matchMask{}, applyMask{}, kind(0), numerator(1), denominator(1)
{
}

int16_t RescaleSize(int16_t size, int16_t numerator, int16_t denominator)
{
    if (denominator == 0)
        return size;
    const int32_t product = int32_t(size) * numerator;
    const int32_t half = std::abs(int32_t(denominator)) / 2;
    int32_t result = 0;
    if ((product >= 0) == (denominator > 0))
        result = (std::abs(product) + half) / std::abs(int32_t(denominator));
    else
        result = -((std::abs(product) + half) / std::abs(int32_t(denominator)));
    return int16_t(result);
}

bool FontSpecMatches(const FONTSPEC& element, const FONTSPEC& find, const FONTSPEC& matchMask, bool compareSize)
{
    if (matchMask.fontId != 0 && element.fontId != find.fontId)
        return false;
    if (compareSize && matchMask.size != 0 && element.size != find.size)
        return false;
    return (element.effects & matchMask.effects) == (find.effects & matchMask.effects);
}

bool MatchAndReplaceFontSpec(FONTSPEC* element, const FONTSPEC& find, const FONTSPEC& replace,
                             const FONTSPEC& matchMask, const FONTSPEC& applyMask)
{
    if (!element || !FontSpecMatches(*element, find, matchMask, true))
        return false;
    if (applyMask.fontId != 0)
        element->fontId = replace.fontId;
    if (applyMask.size != 0)
        element->size = replace.size;
    element->effects = ApplyEffects(element->effects, replace, applyMask);
    return true;
}

bool MatchAndRescaleFontSpec(FONTSPEC* element, const FONTSPEC& find, const FONTSPEC& replace,
                             const FONTSPEC& matchMask, const FONTSPEC& applyMask, int16_t numerator,
                             int16_t denominator)
{
    if (!element || !FontSpecMatches(*element, find, matchMask, false))
        return false;
    if (applyMask.fontId != 0)
        element->fontId = replace.fontId;
    if (applyMask.size != 0) {
        if (IsFillIn(numerator, denominator)) {
            if (element->size != 0)
                return false;
            element->size = element->fontId == 0 ? kLargeFillInSize : kSmallFillInSize;
        } else {
            element->size = RescaleSize(element->size, numerator, denominator);
        }
    }
    element->effects = ApplyEffects(element->effects, replace, applyMask);
    return true;
}

namespace {

// The accidental inserts of texts keep their size as a percentage of the
// text's: only the font and the effects take part.
bool ChangeAccidentalInsertFonts(const FONTSPEC& find, const FONTSPEC& replace, const FONTSPEC& matchMask,
                                 const FONTSPEC& applyMask)
{
    bool any = false;
    for (AccidentalInsertSettings& entry : DocumentAccidentalInserts) {
        const FONTSPEC spec{int16_t(entry.fontID), 0, entry.effects};
        if (!FontSpecMatches(spec, find, matchMask, false))
            continue;
        any = true;
        if (applyMask.fontId != 0)
            entry.fontID = uint16_t(replace.fontId);
        entry.effects = ApplyEffects(entry.effects, replace, applyMask);
    }
    return any;
}

// Clefs drawn in a font of their own; the definitions are stored here, as
// the document options leave them to whoever changes them.
template <typename Change>
bool ChangeOwnClefFonts(Change change)
{
    bool any = false;
    for (ClefDef& clef : ClefDefData) {
        if (!(clef.flag & kClefDefOwnFont))
            continue;
        any = change(clef.font) || any;
    }
    if (any)
        SaveClefDefinitions();
    return any;
}

}  // namespace

bool ReplaceDocumentTableFonts(const FONTSPEC& find, const FONTSPEC& replace, const FONTSPEC& matchMask,
                               const FONTSPEC& applyMask)
{
    bool any = false;
    for (FONTSPEC& entry : DefaultFonts)
        any = MatchAndReplaceFontSpec(&entry, find, replace, matchMask, applyMask) || any;
    any = ChangeAccidentalInsertFonts(find, replace, matchMask, applyMask) || any;
    any = ChangeOwnClefFonts([&](FONTSPEC& font) {
              return MatchAndReplaceFontSpec(&font, find, replace, matchMask, applyMask);
          }) ||
          any;
    return any;
}

bool RescaleDocumentTableFontSizes(const FONTSPEC& find, const FONTSPEC& matchMask, int16_t numerator,
                                   int16_t denominator)
{
    bool any = false;
    for (int32_t i = 0; i < kDefaultFontCount; ++i) {
        FONTSPEC& entry = DefaultFonts[i];
        if (!FontSpecMatches(entry, find, matchMask, false))
            continue;
        any = true;
        if (IsFillIn(numerator, denominator)) {
            if (entry.size == 0)
                entry.size = kDefaultFontIsLarge[i] ? kLargeFillInSize : kSmallFillInSize;
        } else {
            entry.size = RescaleSize(entry.size, numerator, denominator);
        }
    }
    // A clef font without a size fills in as a record's font does: 24 points
    // for the music font, 12 for any other.
    const FONTSPEC sizeOnly{0, 1, 0};
    any = ChangeOwnClefFonts([&](FONTSPEC& font) {
              if (!FontSpecMatches(font, find, matchMask, false))
                  return false;
              MatchAndRescaleFontSpec(&font, find, find, matchMask, sizeOnly, numerator, denominator);
              return true;
          }) ||
          any;
    return any;
}

namespace {

// The font of each key format's symbols (word 2 of its attributes, incident
// 0). The visit answers true when it changed the font; the record is stored
// then.
template <typename Visit>
bool WalkKeyFormatFonts(Visit visit)
{
    STVLIST<uint16_t> formats;
    if (!CollectOtherCmpers(kKeyAttributesTag, 0, 0xFFFF, formats))
        return false;
    bool any = false;
    for (int32_t i = 0; i < formats.GetCount(); ++i) {
        int16_t words[6] = {};
        if (!LoadOtherRecord(kKeyAttributesTag, formats[i], 0, words, nullptr))
            continue;
        if (!visit(words[2]))
            continue;
        SaveOtherRecord(kKeyAttributesTag, formats[i], 0, words);
        any = true;
    }
    return any;
}

// The font of each text repeat definition (words 2 to 4, whole words).
template <typename Change>
bool WalkTextRepeatFonts(Change change)
{
    STVLIST<uint16_t> ids;
    if (!CollectOtherCmpers(kTextRepeatDefTag, 1, kLastTextRepeatDefId, ids))
        return false;
    bool any = false;
    for (int32_t i = 0; i < ids.GetCount(); ++i) {
        TextRepeatDef definition;
        if (!definition.Load(ids[i]))
            continue;
        FONTSPEC font{definition.font, definition.size, definition.efx};
        if (!change(font))
            continue;
        definition.font = font.fontId;
        definition.size = font.size;
        definition.efx = font.effects;
        definition.Save(ids[i]);
        any = true;
    }
    return any;
}

// Packs a font into a word of font byte and size byte (above it), the
// layout of articulations and chord-suffix elements.
uint16_t PackSizeFont(const FONTSPEC& font)
{
    const FONTSPEC fitted = FitPackedSize(font);
    return uint16_t((uint16_t(fitted.fontId) & 0xFFu) | ((uint16_t(fitted.size) & 0xFFu) << 8));
}

// The main and the flipped symbol font of each articulation definition; a
// definition is stored once when either changed.
template <typename Change>
bool WalkArticulationFonts(Change change)
{
    bool any = false;
    uint16_t id = 0;
    while (NextArticDefId(id)) {
        ArticDef definition;
        if (!definition.Load(id))
            continue;
        FONTSPEC main = definition.GetMainFontSpec();
        FONTSPEC flipped = definition.GetFlippedFont();
        const bool mainChanged = change(main);
        const bool flippedChanged = change(flipped);
        if (!mainChanged && !flippedChanged)
            continue;
        if (mainChanged) {
            definition.sizeFontMain = PackSizeFont(main);
            definition.efxSymbolMain = uint16_t((definition.efxSymbolMain & 0xFFu) | ((main.effects & 0xFFu) << 8));
        }
        if (flippedChanged) {
            definition.sizeFontFlipped = PackSizeFont(flipped);
            definition.efxSymbolFlipped =
                uint16_t((definition.efxSymbolFlipped & 0xFFu) | ((flipped.effects & 0xFFu) << 8));
        }
        definition.Save(id);
        any = true;
    }
    return any;
}

// Every element of the chord suffixes (record 125) or of the old-style
// fretboard glyphs (record 140); each element is its own incidence and is
// stored alone.
template <typename Change>
bool WalkChordSuffixElementFonts(bool suffixes, Change change)
{
    bool any = false;
    uint16_t id = 0;
    int16_t incidence = 0;
    while (suffixes ? FindChordSuffixRecord(id, incidence) : FindFretGlyph(id, incidence)) {
        CHSUFFIX element;
        const bool loaded = suffixes ? LoadChordSuffixRecord(&element, id, incidence)
                                     : LoadFretGlyph(&element, id, incidence);
        if (!loaded)
            continue;
        FONTSPEC font{element.FontId(), element.FontSize(), element.efx};
        if (!change(font))
            continue;
        element.sizeFont = PackSizeFont(font);
        element.efx = font.effects;
        if (suffixes)
            SaveChordSuffixRecord(element, id, incidence);
        else
            SaveFretGlyph(element, id, incidence);
        any = true;
    }
    return any;
}

// The six number fonts of each measure-number region (both halves), stored
// under the region's own index.
template <typename Change>
bool WalkMeasureNumberRegionFonts(Change change)
{
    bool any = false;
    int32_t index = -1;
    while (NextMeasNumbRegion(index)) {
        MeasNumbRegion region;
        if (!region.Load(index))
            continue;
        bool changed = false;
        for (MeasNumbRegionHalf* half : {&region.scoreData, &region.partData}) {
            for (FONTSPEC* font : {&half->startFont, &half->multipleFont, &half->mmRestFont})
                changed = change(*font) || changed;
        }
        if (!changed)
            continue;
        region.Save(index);
        any = true;
    }
    return any;
}

// The character font of each custom line drawn as a repeated character.
template <typename Change>
bool WalkCustomLineFonts(Change change)
{
    bool any = false;
    uint16_t id = 0;
    while (FindCustomLine(&id)) {
        CustomLine line;
        if (!line.Load(id) || line.lineType != kCustomLineCharacter)
            continue;
        CharacterLineInfo info = line.GetCharacter();
        FONTSPEC font{info.fontId, info.fontSize, uint16_t(info.fontEffects)};
        if (!change(font))
            continue;
        info.fontId = font.fontId;
        info.fontSize = font.size;
        info.fontEffects = int16_t(font.effects);
        line.SetCharacter(info);
        line.Save(id);
        any = true;
    }
    return any;
}

// The text, music and number font of each marking category; a changed
// category is stored and its expressions follow it.
template <typename Change>
bool WalkMarkingCategoryFonts(Change change)
{
    bool any = false;
    int16_t id = 0;
    while (FindMarkingCategory(id)) {
        MarkingCategory category;
        if (!category.Load(id))
            continue;
        FONTSPEC text = category.GetTextFont();
        FONTSPEC music = category.GetMusicFont();
        FONTSPEC number = category.GetNumberFont();
        const bool textChanged = change(text);
        const bool musicChanged = change(music);
        const bool numberChanged = change(number);
        if (!textChanged && !musicChanged && !numberChanged)
            continue;
        if (textChanged)
            category.SetTextFont(text);
        if (musicChanged)
            category.SetMusicFont(music);
        if (numberChanged)
            category.SetNumberFont(number);
        if (category.Save(id) == 0)
            continue;
        category.ApplyToAllExpressions();
        any = true;
    }
    return any;
}

// The record walks both the replacing and the rescaling visit.
template <typename Change>
bool WalkOtherRecordFonts(Change change)
{
    bool any = WalkArticulationFonts(change);
    any = WalkChordSuffixElementFonts(true, change) || any;
    any = WalkChordSuffixElementFonts(false, change) || any;
    any = WalkMeasureNumberRegionFonts(change) || any;
    any = WalkCustomLineFonts(change) || any;
    return any;
}

}  // namespace

bool ReplaceRecordFonts(const FONTSPEC& find, const FONTSPEC& replace, const FONTSPEC& matchMask,
                        const FONTSPEC& applyMask)
{
    const auto change = [&](FONTSPEC& font) {
        return MatchAndReplaceFontSpec(&font, find, replace, matchMask, applyMask);
    };
    bool any = WalkTextRepeatFonts(change);
    any = WalkStaffFonts(change) || any;
    any = WalkOtherRecordFonts(change) || any;
    // A key format's font is a number alone: only the font word of the masks
    // counts.
    any = WalkKeyFormatFonts([&](int16_t& font) {
              if (applyMask.fontId == 0 || (matchMask.fontId != 0 && font != find.fontId) || font == replace.fontId)
                  return false;
              font = replace.fontId;
              return true;
          }) ||
          any;
    return any;
}

bool RescaleRecordFontSizes(const FONTSPEC& find, const FONTSPEC& matchMask, int16_t numerator, int16_t denominator)
{
    const FONTSPEC sizeOnly{0, 1, 0};
    const auto change = [&](FONTSPEC& font) {
        return MatchAndRescaleFontSpec(&font, find, find, matchMask, sizeOnly, numerator, denominator);
    };
    bool any = WalkTextRepeatFonts(change);
    any = WalkStaffFonts(change) || any;
    any = WalkOtherRecordFonts(change) || any;
    return any;
}

bool ReplaceMarkingCategoryFonts(const FONTSPEC& find, const FONTSPEC& replace, const FONTSPEC& matchMask,
                                 const FONTSPEC& applyMask)
{
    return WalkMarkingCategoryFonts([&](FONTSPEC& font) {
        if (!FontSpecMatches(font, find, matchMask, true))
            return false;
        const FONTSPEC before = font;
        MatchAndReplaceFontSpec(&font, find, replace, matchMask, applyMask);
        return font.fontId != before.fontId || font.size != before.size || font.effects != before.effects;
    });
}

bool ReplaceShapeFonts(const FONTSPEC& find, const FONTSPEC& replace, const FONTSPEC& matchMask,
                       const FONTSPEC& applyMask)
{
    return WalkShapeSetFonts(
        [&](FONTSPEC& font) { return MatchAndReplaceFontSpec(&font, find, replace, matchMask, applyMask); });
}

bool RescaleShapeFontSizes(const FONTSPEC& find, const FONTSPEC& matchMask, int16_t numerator, int16_t denominator)
{
    // Matched on neither the font nor the effects, every set-font
    // instruction is taken: reading the fonts first would only read them twice.
    const bool selective = matchMask.fontId != 0 || matchMask.effects != 0;
    const auto change = [&](FONTSPEC& font) {
        if (!FontSpecMatches(font, find, matchMask, false))
            return false;
        if (IsFillIn(numerator, denominator)) {
            if (font.size == 0)
                font.size = kSmallFillInSize;
        } else {
            font.size = RescaleSize(font.size, numerator, denominator);
        }
        return true;
    };
    return WalkShapeSetFonts(change, selective);
}

void MarkShapeFonts(std::vector<bool>& used)
{
    WalkShapeSetFonts([&](FONTSPEC& font) {
        if (font.fontId >= 0 && size_t(font.fontId) < used.size())
            used[size_t(font.fontId)] = true;
        return false;
    });
}

void MarkRecordFonts(std::vector<bool>& used)
{
    const auto mark = [&](FONTSPEC& font) {
        if (font.fontId >= 0 && size_t(font.fontId) < used.size())
            used[size_t(font.fontId)] = true;
        return false;
    };
    WalkTextRepeatFonts(mark);
    WalkStaffFonts(mark);
    WalkOtherRecordFonts(mark);
    WalkMarkingCategoryFonts(mark);
    WalkKeyFormatFonts([&](int16_t& font) {
        if (font >= 0 && size_t(font) < used.size())
            used[size_t(font)] = true;
        return false;
    });
}

void ReplaceStemConnectionFonts(int16_t oldFont, int16_t newFont, const FONTSPEC* matchMask,
                                const FONTSPEC* applyMask)
{
    bool any = false;
    for (StemConnection& entry : GetMusicCharsPrefs().stemConnections) {
        const bool matches = (matchMask && matchMask->fontId == 0) || entry.font == oldFont;
        const bool applies = !applyMask || applyMask->fontId != 0;
        if (matches && applies && entry.font != newFont) {
            entry.font = newFont;
            any = true;
        }
    }
    if (any)
        SaveStemConnectionTable();
}

bool ChangeFontCommands(const std::string& original, const FontChangeRequest& request,
                        const FontCommandResolver& resolver, std::string& result)
{
    result.clear();
    // The pieces follow each other from the text's start to its end, so the
    // changed text is the original with the changed pieces put in; it is
    // built only once a piece changes, from the bytes between the changes.
    size_t copied = 0;
    const auto putIn = [&](const CaretTextPiece& piece, const char* bytes) {
        result.append(original, copied, size_t(piece.start) - copied);
        result += bytes;
        copied = size_t(piece.start) + size_t(piece.length);
    };
    FONTSPEC current{-1, 0, 0};
    bool matched = false;
    for (const CaretTextPiece& piece : ScanCaretText(original.c_str(), resolver)) {
        if (piece.kind == CaretTextPiece::kCommand && piece.fontCommand &&
            !(piece.named && piece.fontName.empty())) {
            current.fontId = piece.font;
            const bool fontMatches = request.matchMask.fontId == 0 || piece.font == request.find.fontId;
            if (request.kind == kFontChangeReplace && fontMatches && request.applyMask.fontId != 0 &&
                piece.font != request.replace.fontId) {
                const std::string command = FontCommandFor(request.replace.fontId, piece.fontKind);
                if (!command.empty()) {
                    putIn(piece, command.c_str());
                    current.fontId = request.replace.fontId;
                    matched = true;
                }
            }
        } else if (IsSizeCommand(original.c_str(), piece)) {
            // The number is read from the command's own bytes alone.
            const std::string argument(original, size_t(piece.start) + 6, size_t(piece.length) - 6);
            current.size = int16_t(std::atoi(argument.c_str()));
            const bool fontMatches = request.matchMask.fontId == 0 || current.fontId == request.find.fontId;
            if (request.kind == kFontChangeRescale && fontMatches && request.applyMask.size != 0) {
                int16_t size = current.size;
                if (IsFillIn(request.numerator, request.denominator))
                    size = size == 0 ? (current.fontId == 0 ? kLargeFillInSize : kSmallFillInSize) : size;
                else
                    size = RescaleSize(size, request.numerator, request.denominator);
                if (size != current.size) {
                    char command[32];
                    std::snprintf(command, sizeof command, "^size(%d)", int(size));
                    putIn(piece, command);
                    current.size = size;
                    matched = true;
                }
            }
        }
    }
    if (!matched)
        return false;
    result.append(original, copied, std::string::npos);
    return true;
}

namespace {

// What a text must hold for the change to find a command to change in it:
// a rescale changes only "^size(" commands; a replace by font number only
// commands that find the font, which a legacy command may name by number
// and a named one only by the font's name (font 0 also as "Font0").
struct TextChangeFilter {
    explicit TextChangeFilter(const FontChangeRequest& request) : request(request)
    {
        if (request.kind == kFontChangeRescale) {
            possible = request.applyMask.size != 0;
            sizeCommandsOnly = true;
        } else if (request.kind == kFontChangeReplace) {
            possible = request.applyMask.fontId != 0;
            // A command that finds no font answers -1: any text may hold one.
            byFont = request.matchMask.fontId != 0 && request.find.fontId >= 0;
            if (byFont)
                named = FontNumToName(request.find.fontId, name, int32_t(sizeof name), nullptr) && name[0];
        }
    }
    bool MayChange(const char* text) const
    {
        if (!possible)
            return false;
        if (sizeCommandsOnly)
            return std::strstr(text, "^size(") != nullptr;
        if (!byFont)
            return true;
        return HoldsLegacyFontCommand(text) || (named && ContainsFontName(text, name)) ||
               (request.find.fontId == 0 && ContainsFontName(text, "Font0"));
    }

    const FontChangeRequest& request;
    bool possible = true;
    bool sizeCommandsOnly = false;
    bool byFont = false;
    bool named = false;
    char name[kFontNameBufferSize] = {};
};

void ChangeFontsInTextFiltered(uint16_t kind, uint16_t number, const TextChangeFilter& filter)
{
    const char* stored = GetTextData(kind, number);
    // Without a caret the text has no command to change.
    if (!stored || !std::strchr(stored, '^') || !filter.MayChange(stored))
        return;
    const std::string original(stored);
    std::string result;
    if (ChangeFontCommands(original, filter.request, TableFontCommandResolver(), result) && result != original &&
        TextExists(kind, number))
        SaveText(kind, number, result.c_str());
}

void ChangeFontsInTextCallback(uint16_t kind, uint16_t number, void* data)
{
    ChangeFontsInTextFiltered(kind, number, *static_cast<const TextChangeFilter*>(data));
}

}  // namespace

bool HoldsLegacyFontCommand(const char* text)
{
    for (const char* caret = text ? std::strchr(text, '^') : nullptr; caret; caret = std::strchr(caret + 1, '^')) {
        const unsigned char next = static_cast<unsigned char>(caret[1]);
        if (next == 133 || next == 164 || next == 165 || next == 166)
            return true;
    }
    return false;
}

bool ContainsFontName(const char* text, const char* name)
{
    // Font names compare with A to Z folded, as the table's search does.
    const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (!text || !name || !*name)
        return false;
    for (const char* at = text; *at; ++at) {
        size_t i = 0;
        while (name[i] && at[i] && fold(at[i]) == fold(name[i]))
            ++i;
        if (!name[i])
            return true;
    }
    return false;
}

void ChangeFontsInText(uint16_t kind, uint16_t number, const FontChangeRequest& request)
{
    ChangeFontsInTextFiltered(kind, number, TextChangeFilter(request));
}

bool ReplaceTextFonts(const FontChangeRequest& request)
{
    TextChangeFilter filter(request);
    for (uint16_t kind : kStyledTextKinds)
        ForEachTextOfKind(kind, &ChangeFontsInTextCallback, &filter);
    return true;
}

bool ReplaceFonts(const FONTSPEC& find, const FONTSPEC& replace, bool withShapes, const FONTSPEC& matchMask,
                  const FONTSPEC& applyMask)
{
    ReplaceRecordFonts(find, replace, matchMask, applyMask);
    ReplaceDocumentTableFonts(find, replace, matchMask, applyMask);
    if (withShapes)
        ReplaceShapeFonts(find, replace, matchMask, applyMask);
    ReplaceStemConnectionFonts(find.fontId, replace.fontId, &matchMask, &applyMask);
    ReplaceMarkingCategoryFonts(find, replace, matchMask, applyMask);
    FontChangeRequest request;
    request.kind = kFontChangeReplace;
    request.find = find;
    request.replace = replace;
    request.matchMask = matchMask;
    request.applyMask = applyMask;
    ReplaceTextFonts(request);
    return true;
}

bool RescaleFontSizes(const FONTSPEC& find, bool withShapes, const FONTSPEC& matchMask, int16_t numerator,
                      int16_t denominator)
{
    RescaleRecordFontSizes(find, matchMask, numerator, denominator);
    RescaleDocumentTableFontSizes(find, matchMask, numerator, denominator);
    if (withShapes)
        RescaleShapeFontSizes(find, matchMask, numerator, denominator);
    FontChangeRequest request;
    request.kind = kFontChangeRescale;
    request.find = find;
    request.replace = find;
    request.matchMask = matchMask;
    request.applyMask = FONTSPEC{0, 1, 0};
    request.numerator = numerator;
    request.denominator = denominator;
    ReplaceTextFonts(request);
    return true;
}

bool SubstituteFont(bool withShapes, const FONTSPEC& source, const FONTSPEC& target, int16_t numerator,
                    int16_t denominator)
{
    return RescaleFontSizes(source, withShapes, target, numerator, denominator);
}

void ReturnFontReferences(int16_t font, int16_t other)
{
    // Each walk stores an item whenever its change answers true; the first
    // of the two walks stores the items of `font` (under `other`), the second
    // those of `other` (under `font` again), so an item of either is stored
    // and ends under `font`. Storing an item packs it as the walk does, and
    // packing what was packed leaves it as it is, so one store gives the
    // records the two leave.
    const auto change = [font, other](FONTSPEC& spec) {
        if (spec.fontId != font && spec.fontId != other)
            return false;
        spec.fontId = font;
        return true;
    };
    for (FONTSPEC& entry : DefaultFonts)
        change(entry);
    for (AccidentalInsertSettings& entry : DocumentAccidentalInserts) {
        if (int16_t(entry.fontID) == font || int16_t(entry.fontID) == other)
            entry.fontID = uint16_t(font);
    }
    ChangeOwnClefFonts(change);
    WalkTextRepeatFonts(change);
    WalkStaffFonts(change);
    WalkOtherRecordFonts(change);
    WalkKeyFormatFonts([font, other](int16_t& number) {
        if (number != font && number != other)
            return false;
        number = font;
        return true;
    });
    WalkShapeSetFonts(change);
    bool stems = false;
    for (StemConnection& entry : GetMusicCharsPrefs().stemConnections) {
        if (entry.font == font || entry.font == other) {
            entry.font = font;
            stems = true;
        }
    }
    if (stems)
        SaveStemConnectionTable();
}

bool MarkingCategoriesNameFont(int16_t font, int16_t other)
{
    bool named = false;
    WalkMarkingCategoryFonts([&](FONTSPEC& spec) {
        named = named || spec.fontId == font || spec.fontId == other;
        return false;
    });
    return named;
}
