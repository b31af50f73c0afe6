#include "velmar/chords/default_fret_diagrams.h"

#include <cstring>

#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_fretboard_draw.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/chords/fret_group.h"
#include "velmar/chords/fretboard.h"
#include "velmar/util/platform_services.h"

namespace {

// Glyph characters by root pitch class (C first) and chord type 1..16.
constexpr uint8_t kDefaultFretGlyphChars[kDefaultFretRoots][kDefaultFretChordTypes] = {
    {99, 67, 141, 130, 60, 44, 178, 248, 122, 189, 193, 218, 90, 243, 216, 149},
    {118, 86, 195, 215, 62, 46, 179, 249, 120, 197, 170, 219, 88, 244, 133, 154},
    {100, 68, 182, 235, 75, 107, 251, 240, 115, 167, 163, 220, 83, 234, 147, 146},
    {114, 82, 168, 229, 79, 111, 191, 175, 252, 254, 162, 221, 255, 253, 143, 131},
    {101, 69, 142, 228, 73, 105, 148, 233, 106, 198, 176, 222, 74, 239, 145, 144},
    {102, 70, 196, 236, 76, 108, 194, 241, 109, 181, 164, 223, 77, 247, 205, 155},
    {116, 84, 160, 230, 80, 112, 185, 184, 93, 212, 166, 224, 125, 213, 152, 151},
    {103, 71, 169, 237, 58, 59, 201, 242, 39, 190, 165, 161, 34, 174, 132, 153},
    {121, 89, 180, 231, 123, 91, 210, 211, 92, 199, 187, 225, 124, 200, 156, 134},
    {97, 65, 140, 129, 72, 104, 250, 238, 113, 207, 188, 226, 81, 206, 203, 136},
    {119, 87, 183, 227, 85, 117, 159, 232, 138, 139, 208, 209, 128, 204, 137, 135},
    {98, 66, 186, 245, 63, 47, 214, 192, 110, 150, 173, 177, 78, 246, 158, 157},
};

// The built-in diagrams, by chord type row and root slot (A first). Each
// entry names strings 6 down to 1, one sign each: "-" nothing, "x" a muted
// mark and "o" an open mark above the nut, a digit r a dot in row r; then
// an optional barre "(a-b rN)" from string a to b in row N, and an optional
// "at n" for a diagram that starts at fret n.
constexpr const char* kDefaultFretDiagrams[kDefaultFretChordTypes][kDefaultFretRoots] = {
    {"-o222o", "-13331 (1-5 r0)", "-24442 (1-5 r1)", "-32o1o", "-13331 (1-5 r0) at 4", "--o232", "--1343", "o221oo",
     "133211 (1-6 r0)", "244322 (1-6 r1)", "32ooo3", "133211 (1-6 r0) at 4"},
    {"-o221o", "-13321 (1-5 r0)", "-24432 (1-5 r1)", "-13321 (1-5 r0) at 3", "-13321 (1-5 r0) at 4", "--o231",
     "--1342", "o22ooo", "133111 (1-6 r0)", "244222 (1-6 r1)", "133111 (1-6 r0) at 3", "133111 (1-6 r0) at 4"},
    {"-o322-", "43211- (2-3 r0) at 3", "-21oo-", "-3211- (2-3 r0)", "-4322- (2-3 r1)", "--o332",
     "-3211- (2-3 r0) at 4", "o3211o", "1x3221", "2x4332", "321oo-", "43211- (2-3 r0)"},
    {"-o2o2o", "-13131 (1-5 r0)", "-212o2", "-3231o", "-4342-", "--o212", "--1323", "o2o1oo", "131211 (1-6 r0)",
     "242322 (1-6 r1)", "32ooo1", "131211 (1-6 r0) at 4"},
    {"-o212o", "-13231 (1-5 r0)", "-24342 (1-5 r1)", "-32ooo", "-13231 (1-5 r0) at 4", "--o222 (1-3 r1)",
     "--1333 (1-3 r2)", "ox2444 (1-3 r3)", "1x221-", "2x332-", "3x443-", "1x221- at 4"},
    {"-o2o1o", "-13121 (1-5 r0)", "-2o2o2", "-13121 (1-5 r0) at 3", "-13121 (1-5 r0) at 4", "--o211", "--1322",
     "o22o3o", "1x111-", "2x222-", "3x333-", "1x111- at 4"},
    // E: E, B flat, C sharp, G on the four upper strings.
    {"-o1212", "-12o2-", "-2313-", "-3424-", "-2313- at 3", "--o1o1", "--1212", "--2323", "1xo1o1", "2x121-",
     "3x232-", "2x121- at 3"},
    // E: E, D, G sharp, C, E.
    {"-o3o2-", "-1x132", "-2x243", "-1x132 at 3", "-1x132 at 4", "--o312", "--1423", "o-o11o", "1x122-", "2x233-",
     "3x344-", "1x122- at 4"},
    // G: G, B, D, G, B, E.
    {"-o2222 (1-4 r1)", "-13o3-", "-211o2", "-3221-", "-4332-", "--o2o2", "--1313 (2-4 r0)", "o2212o", "1xo21-",
     "2x132-", "32oooo", "2x132- at 3"},
    {"21212- (3-5 r0) at 4", "-1o11-", "-21222 (1-3 r1)", "-32333 (1-3 r2)", "-43444 (1-3 r3)",
     "-21222 (1-3 r1) at 4", "--1o21", "o2x132", "131213 (1-6 r0)", "21212- (3-5 r0)", "3x32o-",
     "21212- (3-5 r0) at 3"},
    {"-o223o", "-13341 (1-5 r0)", "-244oo", "-33o1-", "-13341 (1-5 r0) at 4", "--o233", "--1344 (1-2 r3)", "o222oo",
     "133311 (1-6 r0)", "244422 (1-6 r1)", "3xoo13", "133311 (1-6 r0) at 4"},
    {"-o2o3o", "-13141 (1-5 r0)", "-222o2", "-3331-", "-4442-", "--o213", "--1324", "o2o2oo", "131311 (1-6 r0)",
     "242422 (1-6 r1)", "3xoo11", "131311 (1-6 r0) at 4"},
    // A sharp: B flat, F, B flat, D flat, G.
    {"-o2212", "-13323", "-2x132", "-3x243", "-2x132 at 3", "--o2o1", "--1312", "o22o2o", "1xo11-", "2x122-",
     "3x233-", "2x122- at 3"},
    // F: F, A, C, G on the four upper strings.
    {"-o22oo", "-13311 (1-5 r0)", "-24422 (1-5 r1)", "-32o3-", "-13311 (1-5 r0) at 4", "--o23o", "--1341", "o241oo",
     "--3213", "2x412-", "3xo2o3", "4x134-"},
    {"-o1213", "-1212-", "-2323-", "-3434-", "-1212- at 4", "--o111 (1-3 r0)", "--1222 (1-3 r1)", "ox2333 (1-3 r2)",
     "1x11o-", "2x221-", "3x332-", "2x221- at 3"},
    {"21222- (2-4 r1) at 4", "-1o12-", "-2123-", "-3234-", "-434oo", "-2123- at 4", "--1o22 (1-2 r1)",
     "ox2133 (1-2 r2)", "1x3244 (1-2 r3)", "1x3244 (1-2 r3) at 2", "1x3244 (1-2 r3) at 3", "1x3244 (1-2 r3) at 4"},
};

constexpr int32_t kDefaultDiagramStrings = 6;
constexpr uint16_t kDefaultDiagramRows = 4;

// Reads a decimal number at `text`, moving past it.
int32_t DefaultDiagramNumber(const char*& text)
{
    int32_t value = 0;
    while (*text >= '0' && *text <= '9')
        value = value * 10 + (*text++ - '0');
    return value;
}

}  // namespace

uint16_t DefaultFretGlyphChar(int32_t rootPitchClass, int32_t chordType)
{
    if (rootPitchClass < 0 || rootPitchClass >= kDefaultFretRoots || chordType < 1 ||
        chordType > kDefaultFretChordTypes)
        return 0;
    return kDefaultFretGlyphChars[rootPitchClass][chordType - 1];
}

int16_t FretGlyphChordType(uint16_t character)
{
    // Row by row from chord type 1, each row root by root from A.
    for (int32_t type = 1; type <= kDefaultFretChordTypes; ++type)
        for (int32_t slot = 0; slot < kDefaultFretRoots; ++slot)
            if (DefaultFretGlyphChar((slot + 9) % 12, type) == character)
                return int16_t(type - 1);
    return 0;
}

void BuildDefaultFretboard(Fretboard& diagram, int32_t typeRow, int32_t slot)
{
    diagram.rec.numFrets = kDefaultDiagramRows;
    diagram.cells.SetCount(0);
    diagram.barres.SetCount(0);
    diagram.rec.numFretCells = 0;
    diagram.rec.numFretBarres = 0;
    diagram.SetNotAtNut(false);
    if (typeRow < 0 || typeRow >= kDefaultFretChordTypes || slot < 0 || slot >= kDefaultFretRoots)
        return;
    const char* entry = kDefaultFretDiagrams[typeRow][slot];
    // Cells from string 1 up: the entry lists string 6 first.
    for (int32_t string = 1; string <= kDefaultDiagramStrings; ++string) {
        const char sign = entry[kDefaultDiagramStrings - string];
        if (sign == 'x')
            diagram.AddCell(uint16_t(string), 0, 0, kFretCellMuted);
        else if (sign == 'o')
            diagram.AddCell(uint16_t(string), 0, 0, kFretCellOpen);
        else if (sign >= '0' && sign <= '9')
            diagram.AddCell(uint16_t(string), uint16_t(sign - '0'), 0, kFretCellDot);
    }
    for (const char* p = entry + kDefaultDiagramStrings; *p != '\0'; ++p) {
        if (*p == '(') {
            ++p;
            const int32_t from = DefaultDiagramNumber(p);
            ++p;  // '-'
            const int32_t to = DefaultDiagramNumber(p);
            p += 2;  // " r"
            const int32_t row = DefaultDiagramNumber(p);
            diagram.AddBarre(uint16_t(from), uint16_t(to), uint16_t(row));
        } else if (std::strncmp(p, "at ", 3) == 0) {
            p += 3;
            diagram.SetNotAtNut(true);
            diagram.rec.fretNum = uint16_t(DefaultDiagramNumber(p));
            --p;
        }
    }
}

namespace {

// Fret group 0 of a diagram group, named after the group's suffix (or the
// no-suffix text), on fret instrument 1, with the built-in diagrams of the
// glyph's chord type in every slot.
bool SaveFretGroupOfGlyph(int16_t diagramGroup, uint16_t glyphCharacter)
{
    FretGroup group;
    char name[kFretGroupNameSize] = {};
    if (diagramGroup == kChordGroupLowerNoSuffix)
        LoadResString(kLowerNoSuffixFretGroupNameId, name, int(sizeof name));
    else if (diagramGroup == kChordGroupUpperNoSuffix)
        LoadResString(kUpperNoSuffixFretGroupNameId, name, int(sizeof name));
    else if (diagramGroup > 0)
        ChordSuffixToText(uint16_t(diagramGroup), name, int32_t(sizeof name));
    name[sizeof name - 1] = '\0';
    group.SetName(name);
    group.SetInstrument(1, false);
    const int16_t typeRow = FretGlyphChordType(glyphCharacter);
    for (int32_t slot = 0; slot < kFretGroupSlots; ++slot)
        BuildDefaultFretboard(group.Slot(slot), typeRow, slot);
    return group.SaveAs(diagramGroup, 0);
}

}  // namespace

bool CreateFretGroupFromGlyph(const ChordAssign& chord, uint16_t glyphCharacter)
{
    return SaveFretGroupOfGlyph(chord.GetDiagramGroup(), glyphCharacter);
}

bool CreateFretboardFromSuffix(const ChordAssign& chord, int16_t diagramGroup, const KeySpec& key)
{
    const int32_t glyphId = FindFretGlyphForChord(chord, true, key);
    if (glyphId < 0)
        return false;
    CHSUFFIX glyph;
    if (!LoadFretGlyph(&glyph, uint16_t(glyphId), 0) || glyph.IsEmpty())
        return false;
    return SaveFretGroupOfGlyph(diagramGroup, glyph.symbol);
}
