#include "velmar/measuredraw/clef_shapes.h"

#include <climits>

#include "velmar/records/typed_record.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/options/default_fonts.h"
#include "velmar/records/font_table.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

// Names of the program's own string table.
constexpr int kClefSerifFontNameId = 2101;
constexpr int kClefSansSerifFontNameId = 2102;

constexpr int16_t kTabClefLetterSize = 9;
constexpr int32_t kTabClefLetterCount = 3;
constexpr char kTabClefLetters[kTabClefLetterCount] = {'T', 'A', 'B'};
constexpr int32_t kTabClefScalePerMille = 1000;

struct TabClefStyle {
    int fontNameId;
    int16_t* standardFont;
    uint16_t effects;
    int32_t points[kTabClefLetterCount][2];
};

const TabClefStyle& TabClefStyleOf(int16_t clef)
{
    static const TabClefStyle sans{kClefSansSerifFontNameId, &SansSerifFont, 1, {{0, -32}, {-2, -62}, {-1, -92}}};
    static const TabClefStyle serif{kClefSerifFontNameId, &SerifFont, 0, {{0, -29}, {-2, -60}, {0, -91}}};
    return clef == kFirstTabClef ? sans : serif;
}

// The document's number of the program font the string names: the standard
// font when the document has it, else the font of that name (defined when
// missing).
int16_t ClefShapeFont(const TabClefStyle& style)
{
    if (*style.standardFont >= 0)
        return *style.standardFont;
    char name[64] = {};
    LoadStringA(GetModuleHandleA(nullptr), UINT(style.fontNameId), name, int(sizeof name));
    const int16_t font = FontNameToNum(name, 0);
    return font >= 0 ? font : int16_t(0);
}

// Words of one letter's group: the start ('so'), the font ('sf'), the
// character ('dc'), then the closing stroke, which has none.
constexpr int32_t kTabClefStartWords = 11;
constexpr int32_t kTabClefFontWords = 3;
constexpr int32_t kTabClefCharWords = 1;
constexpr int32_t kTabClefLetterWords = kTabClefStartWords + kTabClefFontWords + kTabClefCharWords;
constexpr int32_t kTabClefInstructionCount = kTabClefLetterCount * 4 + 1;  // with the terminator
constexpr int32_t kTabClefWordCount = kTabClefLetterCount * kTabClefLetterWords;

PATHINST TabClefInstruction(uint16_t tag, int32_t words, int32_t dataOff)
{
    PATHINST inst{};
    inst.tag = tag;
    inst.revNum = kShapeInstructionRevision;
    inst.numData = uint8_t(words);
    inst.dataOff = int16_t(dataOff);
    inst.flag = 0;
    return inst;
}

PATHDATA TabClefWord(int32_t value)
{
    return PATHDATA{float(value), value, 0};
}

void BuildTabClefShape(int16_t clef, SHAPEDEF& shape)
{
    const TabClefStyle& style = TabClefStyleOf(clef);
    const int16_t font = ClefShapeFont(style);
    shape.Reset();
    shape.shapeKind = kClefShapeKind;
    // Both lists are made whole and go in at once: the shape is the one
    // instruction-by-instruction appending gives (integer words, revision 2,
    // offsets in list order, the terminator after the last word).
    PATHINST instructions[kTabClefInstructionCount];
    PATHDATA words[kTabClefWordCount];
    int32_t n = 0;
    int32_t w = 0;
    for (int32_t i = 0; i < kTabClefLetterCount; ++i) {
        // Each letter is a stroked group of its own at its point, with an
        // empty box.
        const int32_t start[kTabClefStartWords] = {style.points[i][0], style.points[i][1], INT_MAX, INT_MIN, INT_MIN,
                                                   INT_MAX, kTabClefScalePerMille, kTabClefScalePerMille, 0, 0, 0};
        instructions[n++] = TabClefInstruction(kPathStartObject, kTabClefStartWords, w);
        for (int32_t value : start)
            words[w++] = TabClefWord(value);
        instructions[n++] = TabClefInstruction(kPathSetFont, kTabClefFontWords, w);
        words[w++] = TabClefWord(font);
        words[w++] = TabClefWord(kTabClefLetterSize);
        words[w++] = TabClefWord(int32_t(style.effects));
        instructions[n++] = TabClefInstruction(kPathDrawChar, kTabClefCharWords, w);
        words[w++] = TabClefWord(int32_t(uint8_t(kTabClefLetters[i])));
        // Only a closed group is drawn.
        instructions[n++] = TabClefInstruction(kPathStroke, 0, w);
    }
    instructions[n++] = TabClefInstruction(0, 0, w);
    shape.SetLists(instructions, n, words, w);
}

}  // namespace

uint16_t BuildDefaultClefShape(int16_t clef)
{
    if (clef != kFirstTabClef && clef != kSecondTabClef)
        return 0;
    SHAPEDEF built;
    BuildTabClefShape(clef, built);
    uint16_t number = 0;
    while (NextTypedOtherId(kShapeHeaderTag, number)) {
        const SHAPEDEF stored(number);
        if (stored.Equals(built))
            return number;
        if (number >= kLastShapeNumber)
            break;
    }
    return built.Save(0);
}

// Declared with the clef definitions; the tablature clefs take their
// built-in shape, which is built here.
bool ClefDef::ResetToDefault(int32_t index)
{
    const ClefDef* builtIn = GetBuiltInClefDef(index);
    if (!builtIn)
        return false;
    *this = *builtIn;
    if (index == kFirstTabClef || index == kSecondTabClef)
        shapeID = int16_t(BuildDefaultClefShape(int16_t(index)));
    return !ClefDefsEqual(*this, *builtIn);
}
