#include "velmar/datacheck/font_replacement.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "velmar/datacheck/caret_text_scan.h"
#include "velmar/datacheck/font_spec_helpers.h"
#include "velmar/expressions/marking_category.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/music_char_options.h"
#include "velmar/records/articulation_def.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/db/record_access_text.h"
#include "velmar/util/font_table.h"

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

// The six fonts of every measure-number region (the score half's three,
// then the part half's), each region stored under its own index when one
// of them matched.
template <class Change>
bool WalkMeasureNumberFonts(Change change)
{
    bool any = false;
    for (int32_t index = -1; NextMeasNumbRegion(index);) {
        MeasNumbRegion region;
        if (!region.Load(index))
            continue;
        bool matched = false;
        for (MeasNumbRegionHalf* half : {&region.scoreData, &region.partData}) {
            for (FONTSPEC* font : {&half->startFont, &half->multipleFont, &half->mmRestFont})
                matched = change(*font) || matched;
        }
        if (!matched)
            continue;
        region.Save(index);
        any = true;
    }
    return any;
}

// The packed words of an articulation symbol: font in the low byte and
// size in the high byte of one, effects in the high byte of the other.
void PackArticulationFont(FONTSPEC font, uint16_t* effectsSymbol, uint16_t* sizeFont)
{
    font = FitPackedSize(font);
    *sizeFont = uint16_t(((uint16_t(font.size) & 0xFFu) << 8) | (uint16_t(font.fontId) & 0xFFu));
    *effectsSymbol = uint16_t(((font.effects & 0xFFu) << 8) | (*effectsSymbol & 0xFFu));
}

// The main and flipped symbol fonts of every articulation definition; a
// definition is stored once when either matched.
template <class Change>
bool WalkArticulationFonts(Change change)
{
    bool any = false;
    for (uint16_t id = 0; NextArticDefId(id);) {
        ArticDef def;
        if (!def.Load(id))
            continue;
        FONTSPEC main = def.GetMainFontSpec();
        FONTSPEC flipped = def.GetFlippedFont();
        const bool mainMatched = change(main);
        const bool flippedMatched = change(flipped);
        if (!mainMatched && !flippedMatched)
            continue;
        if (mainMatched)
            PackArticulationFont(main, &def.efxSymbolMain, &def.sizeFontMain);
        if (flippedMatched)
            PackArticulationFont(flipped, &def.efxSymbolFlipped, &def.sizeFontFlipped);
        def.Save(id);
        any = true;
    }
    return any;
}

// Every font-bearing record this walk reaches, in one pass per kind.
template <class Change>
bool WalkRecordFonts(Change change)
{
    bool any = WalkStaffFonts(change);
    any = WalkMeasureNumberFonts(change) || any;
    any = WalkArticulationFonts(change) || any;
    return any;
}

// The text, music and number fonts of every marking category; a category
// with a change is stored and its expressions brought up to date.
void ReplaceMarkingCategoryFonts(const FONTSPEC& find, const FONTSPEC& replace, const FONTSPEC& matchMask,
                                 const FONTSPEC& applyMask)
{
    for (int16_t id = 0; FindMarkingCategory(id);) {
        MarkingCategory category;
        if (!category.Load(id))
            continue;
        FONTSPEC fonts[3] = {category.GetTextFont(), category.GetMusicFont(), category.GetNumberFont()};
        bool changed = false;
        for (FONTSPEC& font : fonts) {
            if (!FontSpecMatches(font, find, matchMask, true))
                continue;
            const FONTSPEC before = font;
            MatchAndReplaceFontSpec(&font, find, replace, matchMask, applyMask);
            changed = changed || before.fontId != font.fontId || before.size != font.size ||
                      before.effects != font.effects;
        }
        if (!changed)
            continue;
        category.SetTextFont(fonts[0]);
        category.SetMusicFont(fonts[1]);
        category.SetNumberFont(fonts[2]);
        category.Save(id);
        category.ApplyToAllExpressions();
    }
}

void SetPathValue(PATHDATA& word, int32_t value)
{
    word.l = value;
    word.f = float(value);
    word.floatData = 0;
}

// The set-font instructions of every stored shape, handed to `change`; a
// shape with a matching one is stored again.
template <class Change>
bool WalkShapeSetFonts(Change change)
{
    bool any = false;
    uint16_t number = 0;
    while (FindShapeHeader(number)) {
        SHAPEDEF shape;
        if (!shape.Load(number) || !shape.GetInstructions())
            continue;
        const int32_t count = shape.CountInstructions();
        std::vector<PATHINST> instructions(shape.GetInstructions(), shape.GetInstructions() + count);
        std::vector<PATHDATA> data;
        if (shape.GetData())
            data.assign(shape.GetData(), shape.GetData() + shape.GetDataCount());
        bool matched = false;
        for (const PATHINST& instruction : instructions) {
            if (instruction.tag != kPathSetFont || instruction.numData < 3 || instruction.dataOff < 0 ||
                size_t(instruction.dataOff) + 3 > data.size())
                continue;
            PATHDATA* words = &data[size_t(instruction.dataOff)];
            const auto value = [](const PATHDATA& word) { return word.floatData ? int32_t(word.f) : word.l; };
            FONTSPEC font{int16_t(value(words[0])), int16_t(value(words[1])), uint16_t(value(words[2]))};
            if (!change(font))
                continue;
            matched = true;
            SetPathValue(words[0], font.fontId);
            SetPathValue(words[1], font.size);
            SetPathValue(words[2], font.effects);
        }
        if (!matched)
            continue;
        // Whatever followed the terminator in the stored list stays.
        if (shape.GetInstruction(count))
            instructions.push_back(*shape.GetInstruction(count));
        SHAPEDEF copy = shape;
        copy.ClearLists();
        copy.SetLists(instructions.data(), int32_t(instructions.size()), data.data(), int32_t(data.size()));
        copy.Save(number);
        any = true;
    }
    return any;
}

void ChangeFontsInTextCallback(uint16_t kind, uint16_t number, void* data)
{
    ChangeFontsInText(kind, number, *static_cast<const FontChangeRequest*>(data));
}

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

bool ReplaceDocumentTableFonts(const FONTSPEC& find, const FONTSPEC& replace, const FONTSPEC& matchMask,
                               const FONTSPEC& applyMask)
{
    bool any = false;
    for (FONTSPEC& entry : DefaultFonts)
        any = MatchAndReplaceFontSpec(&entry, find, replace, matchMask, applyMask) || any;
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
    return any;
}

bool ReplaceRecordFonts(const FONTSPEC& find, const FONTSPEC& replace, const FONTSPEC& matchMask,
                        const FONTSPEC& applyMask)
{
    return WalkRecordFonts(
        [&](FONTSPEC& font) { return MatchAndReplaceFontSpec(&font, find, replace, matchMask, applyMask); });
}

bool RescaleRecordFontSizes(const FONTSPEC& find, const FONTSPEC& matchMask, int16_t numerator, int16_t denominator)
{
    const FONTSPEC sizeOnly{0, 1, 0};
    return WalkRecordFonts([&](FONTSPEC& font) {
        return MatchAndRescaleFontSpec(&font, find, find, matchMask, sizeOnly, numerator, denominator);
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
    return WalkShapeSetFonts([&](FONTSPEC& font) {
        if (!FontSpecMatches(font, find, matchMask, false))
            return false;
        if (IsFillIn(numerator, denominator)) {
            if (font.size == 0)
                font.size = kSmallFillInSize;
        } else {
            font.size = RescaleSize(font.size, numerator, denominator);
        }
        return true;
    });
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
    WalkRecordFonts([&](FONTSPEC& font) {
        if (font.fontId >= 0 && size_t(font.fontId) < used.size())
            used[size_t(font.fontId)] = true;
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

void ChangeFontsInText(uint16_t kind, uint16_t number, const FontChangeRequest& request)
{
    const char* stored = GetTextData(kind, number);
    if (!stored)
        return;
    const std::string original(stored);
    std::string result;
    FONTSPEC current{-1, 0, 0};
    bool matched = false;
    for (const CaretTextPiece& piece : ScanCaretText(original.c_str())) {
        std::string bytes = original.substr(size_t(piece.start), size_t(piece.length));
        if (piece.kind == CaretTextPiece::kCommand && piece.fontCommand &&
            !(piece.named && piece.fontName.empty())) {
            current.fontId = piece.font;
            const bool fontMatches = request.matchMask.fontId == 0 || piece.font == request.find.fontId;
            if (request.kind == kFontChangeReplace && fontMatches && request.applyMask.fontId != 0 &&
                piece.font != request.replace.fontId) {
                const std::string command = FontCommandFor(request.replace.fontId, piece.fontKind);
                if (!command.empty()) {
                    bytes = command;
                    current.fontId = request.replace.fontId;
                    matched = true;
                }
            }
        } else if (IsSizeCommand(original.c_str(), piece)) {
            current.size = int16_t(std::atoi(bytes.c_str() + 6));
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
                    bytes = command;
                    current.size = size;
                    matched = true;
                }
            }
        }
        result += bytes;
    }
    if (matched && result != original && TextExists(kind, number))
        SaveText(kind, number, result.c_str());
}

bool ReplaceTextFonts(const FontChangeRequest& request)
{
    for (uint16_t kind : kStyledTextKinds)
        ForEachTextOfKind(kind, &ChangeFontsInTextCallback, const_cast<FontChangeRequest*>(&request));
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
    FontChangeRequest request;
    request.kind = kFontChangeReplace;
    request.find = find;
    request.replace = replace;
    request.matchMask = matchMask;
    request.applyMask = applyMask;
    ReplaceTextFonts(request);
    ReplaceMarkingCategoryFonts(find, replace, matchMask, applyMask);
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
