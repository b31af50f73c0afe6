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

void BuildTabClefShape(int16_t clef, SHAPEDEF& shape)
{
    const TabClefStyle& style = TabClefStyleOf(clef);
    const int16_t font = ClefShapeFont(style);
    shape.Reset();
    shape.shapeKind = kClefShapeKind;
    for (int32_t i = 0; i < kTabClefLetterCount; ++i) {
        // Each letter is a stroked group of its own at its point, with an
        // empty box.
        shape.AppendInstruction(kPathStartObject, {style.points[i][0], style.points[i][1], INT_MAX, INT_MIN, INT_MIN,
                                                   INT_MAX, kTabClefScalePerMille, kTabClefScalePerMille, 0, 0, 0});
        shape.AppendInstruction(kPathSetFont, {font, kTabClefLetterSize, int32_t(style.effects)});
        shape.AppendInstruction(kPathDrawChar, {int32_t(uint8_t(kTabClefLetters[i]))});
        // Only a closed group is drawn.
        shape.AppendInstruction(kPathStroke, {});
    }
    shape.AppendEnd();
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
