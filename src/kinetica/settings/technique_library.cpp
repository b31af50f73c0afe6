/*
 * Holds the built-in technique rows as a compact constant table, expands them once into full
 * records, and supplies the code lists behind the technique editor's combo boxes.
 * BuiltInTechniques hands out the expanded rows, and AppendBuiltInTechniques feeds them in table
 * order to a preference set, then links techniques to folders. For the editor, a class leads to a
 * family, and the family to a code list with the string of its item names. Two small converters
 * map between a stored code and its place in a list, so the order of a list is as binding as its
 * contents.
 */
#include "kinetica/settings/technique_library.h"

#include <cstring>

namespace kinetica {

namespace {

// One row in the written form of the table, expanded by TechniqueOf. Take the "Legato" row: class
// 3, technique 2, first action kind 3 (controller) with values 68 and 127, then two actions of
// kind 1 (skip), and filter kind 9 with the text "Sampleon". Folder rows use class 100 and zeros
// elsewhere, so their actions are kind 0, not skip.
struct LibraryRow {
    const char* name;
    int16_t instrumentClass;
    int16_t technique;
    int16_t action1[3];
    int16_t action2[3];
    // The third action has one value where the others have two, so a kind that needs a pair cannot
    // stand here.
    int16_t action3[2];
    int16_t filterKind;
    const char* filterText;
    int16_t useFlags;
};

// Name; class, technique; action 1 kind and values; action 2 likewise;
// action 3 kind and value; filter kind and text; in use.
const LibraryRow kRows[] = {
    {"General controls", 100, 0, {0, 0, 0}, {0, 0, 0}, {0, 0}, 0, "", 0},
    {"Solo", 3, 8, {20, 35, 0}, {1, 0, 0}, {1, 0}, 1, "", 1},
    {"Tutti (default)", 3, 9, {20, 20, 0}, {1, 0, 0}, {1, 0}, 1, "", 1},
    {"Legato", 3, 2, {3, 68, 127}, {1, 0, 0}, {1, 0}, 9, "Sampleon", 1},
    {"Sampleon: Strings", 100, 0, {0, 0, 0}, {0, 0, 0}, {0, 0}, 0, "", 0},
    {"Standard (arco)", 4, 1, {2, 0, 0}, {1, 0, 0}, {1, 0}, 9, "Sampleon", 1},
    {"Mute", 4, 9, {2, 1, 0}, {1, 0, 0}, {1, 0}, 9, "SPX", 1},
    {"Pizzicato", 4, 10, {2, 5, 0}, {18, 0, 0}, {1, 0}, 9, "Sampleon", 1},
    {"Tremolo", 4, 11, {2, 7, 0}, {1, 0, 0}, {1, 0}, 9, "Sampleon", 1},
    {"Trem. (solo, SPX)", 4, 26, {2, 7, 0}, {14, 0, 0}, {1, 0}, 13, "#lib#SPX #patch#Solo KS", 1},
    {"Tremolo+mute", 4, 12, {2, 6, 0}, {1, 0, 0}, {1, 0}, 9, "SPX", 1},
    {"Trem.+mute (solo, SPX)", 4, 26, {2, 7, 0}, {1, 0, 0}, {1, 0}, 13, "#lib#SPX #patch#Solo KS", 1},
    {"Spiccato (section, SPX)", 4, 4, {2, 2, 0}, {18, 0, 0}, {1, 0}, 13, "#lib#SPX #!patch#Solo", 1},
    {"D\xE9" "tach\xE9" " (solo, SPX)", 4, 8, {2, 2, 0}, {14, 4, 0}, {1, 0}, 13, "#lib#SPX #patch#Solo KS", 1},
    {"Down bow (section, SPX)", 4, 7, {2, 4, 0}, {18, 0, 0}, {1, 0}, 9, "SPX", 0},
    {"Down bow (solo, SPX)", 4, 7, {2, 4, 0}, {1, 0, 0}, {1, 0}, 13, "#lib#SPX #patch#Solo KS", 1},
    {"1/2 tone trill", 4, 13, {2, 9, 0}, {1, 0, 0}, {1, 0}, 9, "SPX", 0},
    {"Whole tone trill", 4, 14, {2, 11, 0}, {1, 0, 0}, {1, 0}, 9, "SPX", 0},
    {"Pizz patch", 4, 1, {18, 0, 0}, {1, 0, 0}, {1, 0}, 11, "pizz, uprightbass", 1},
    {"Sampleon: Vellacorde Violin", 100, 0, {0, 0, 0}, {0, 0, 0}, {0, 0}, 0, "", 0},
    {"Standard", 5, 1, {2, 36, 0}, {17, 0, 0}, {1, 0}, 11, "Vellacorde", 1},
    {"Mute", 5, 9, {2, 37, 0}, {17, 0, 0}, {1, 0}, 11, "Vellacorde", 1},
    {"Staccato", 5, 3, {2, 40, 0}, {18, 0, 0}, {1, 0}, 11, "Vellacorde", 1},
    {"Downbow", 5, 7, {2, 41, 0}, {18, 0, 0}, {1, 0}, 11, "Vellacorde", 1},
    {"Pizzicato", 5, 10, {2, 46, 0}, {18, 0, 0}, {1, 0}, 11, "Vellacorde", 1},
    {"Tremolo", 5, 26, {2, 45, 0}, {17, 0, 0}, {0, 0}, 11, "Vellacorde", 1},
    {"Harmonics", 5, 23, {2, 47, 0}, {12, 0, 0}, {17, 0}, 11, "Vellacorde", 1},
    {"Sampleon: Marlequin Cello", 100, 0, {0, 0, 0}, {0, 0, 0}, {0, 0}, 0, "", 0},
    {"Standard", 7, 1, {2, 24, 0}, {17, 0, 0}, {1, 0}, 11, "Marlequin", 1},
    {"Mute", 7, 9, {2, 25, 0}, {17, 0, 0}, {1, 0}, 11, "Marlequin", 1},
    {"Staccato", 7, 3, {2, 24, 0}, {2, 28, 0}, {18, 0}, 11, "Marlequin", 1},
    {"Martel\xE9", 7, 5, {2, 24, 0}, {2, 30, 0}, {18, 0}, 11, "Marlequin", 1},
    {"Pizzicato", 7, 10, {2, 34, 0}, {18, 0, 0}, {1, 0}, 11, "Marlequin", 1},
    {"Tremolo", 7, 26, {2, 33, 0}, {17, 0, 0}, {0, 0}, 11, "Marlequin", 1},
    {"Harmonics", 7, 23, {2, 35, 0}, {12, 0, 0}, {17, 0}, 11, "Marlequin", 1},
    {"Sampleon: Winds", 100, 0, {0, 0, 0}, {0, 0, 0}, {0, 0}, 0, "", 0},
    {"Winds: Standard", 19, 1, {2, 0, 0}, {1, 0, 0}, {1, 0}, 9, "Sampleon", 1},
    {"Brass: Mute", 13, 7, {2, 2, 0}, {1, 0, 0}, {1, 0}, 9, "Sampleon", 1},
    {"Brass: Stopped", 13, 11, {2, 2, 0}, {1, 0, 0}, {1, 0}, 9, "Sampleon", 1},
    {"Flute: Flutter", 10, 4, {2, 4, 0}, {1, 0, 0}, {1, 0}, 13, "#lib#SPX #patch#KS", 1},
    {"Piccolo: Flutter", 26, 4, {2, 4, 0}, {1, 0, 0}, {1, 0}, 13, "#lib#SPX #patch#KS", 1},
    {"Sampleon: Harp", 100, 0, {0, 0, 0}, {0, 0, 0}, {0, 0}, 0, "", 0},
    {"Standard", 17, 1, {2, 0, 0}, {1, 0, 0}, {1, 0}, 9, "Sampleon", 1},
    {"Harmonics", 17, 2, {2, 2, 0}, {1, 0, 0}, {1, 0}, 9, "Stavio Sampleon", 1},
    {"Harmonics (SPX)", 17, 2, {2, 4, 0}, {1, 0, 0}, {1, 0}, 9, "SPX", 1},
    {"Damped", 17, 3, {2, 1, 0}, {1, 0, 0}, {1, 0}, 9, "Stavio Sampleon", 1},
    {"Damped (SPX)", 17, 3, {3, 64, 127}, {1, 0, 0}, {1, 0}, 9, "SPX", 1},
    {"Damped Harm.", 17, 4, {2, 3, 0}, {1, 0, 0}, {1, 0}, 9, "Stavio Sampleon", 1},
    {"Damped Harm. (SPX)", 17, 4, {2, 4, 0}, {3, 64, 127}, {1, 0}, 9, "SPX", 1},
    {"Sampleon: Percussion", 100, 0, {0, 0, 0}, {0, 0, 0}, {0, 0}, 0, "", 0},
    {"Timp.: Standard", 18, 1, {2, 0, 0}, {1, 0, 0}, {1, 0}, 9, "Sampleon", 1},
    {"Timp.: Damped", 18, 3, {2, 2, 0}, {1, 0, 0}, {1, 0}, 9, "Sampleon", 1},
    {"Sampleon Perc.: Standard", 22, 1, {18, 0, 0}, {1, 0, 0}, {1, 0}, 11, "Basic Orch, Bass Drum, Snares, Cymbals", 1},
    {"Bass Drum Rolls", 22, 2, {19, 37, 0}, {13, 35, 36}, {14, 1}, 11, "Basic Orch, Bass Drum", 1},
    {"Snare Drum Rolls", 22, 2, {19, 61, 0}, {13, 59, 60}, {14, 0}, 11, "Basic Orch, Snares", 1},
    {"Side Drum Rolls", 22, 2, {19, 58, 0}, {13, 56, 57}, {14, 0}, 11, "Basic Orch, Snares", 1},
    {"Cymbals Rolls 1", 22, 2, {19, 92, 0}, {13, 89, 90}, {14, 10}, 11, "Basic Orch, Cymbals", 1},
    {"Cymbals Rolls 2", 22, 2, {19, 92, 0}, {13, 87, 87}, {14, 10}, 11, "Basic Orch, Cymbals", 1},
    {"Sampleon: Jazz, Big Band & Marching Band", 100, 0, {0, 0, 0}, {0, 0, 0}, {0, 0}, 0, "", 0},
    {"Brass: Cup Mute", 13, 8, {2, 4, 0}, {1, 0, 0}, {1, 0}, 9, "KBND", 1},
    {"Brass: Harmon Mute", 13, 9, {2, 5, 0}, {1, 0, 0}, {1, 0}, 9, "KBND", 1},
    {"Brass: Bucket Mute", 13, 10, {2, 7, 0}, {1, 0, 0}, {1, 0}, 9, "KBND", 1},
    {"Winds: Flutter", 19, 4, {3, 18, 100}, {1, 0, 0}, {1, 0}, 9, "KBND, Marching", 1},
    {"Trumpet: Falloffs", 14, 12, {3, 15, 40}, {1, 0, 0}, {1, 0}, 9, "KBND", 1},
    {"Trumpet: Doits", 14, 13, {3, 15, 75}, {1, 0, 0}, {1, 0}, 9, "KBND", 1},
    {"Upright Bass: D\xE9" "tach\xE9", 4, 8, {2, 2, 0}, {1, 0, 0}, {1, 0}, 11, "Bass 2 Arco", 1},
    {"Bass: Tremolo", 8, 26, {2, 7, 0}, {1, 0, 0}, {1, 0}, 9, "KBND", 1},
    {"March. Band: Solo", 3, 8, {20, 35, 0}, {2, 7, 0}, {1, 0}, 13, "#lib#Marching #patch#Grp-Solo", 1},
    {"March. Band: Tutti", 3, 9, {20, 20, 0}, {2, 0, 0}, {1, 0}, 13, "#lib#Marching #patch#Grp-Solo", 1},
    {"M. Band: Stand. (solo)", 13, 1, {2, 7, 0}, {1, 0, 0}, {1, 0}, 9, "Marching Band", 1},
    {"M. Band: Stand. (group)", 13, 1, {2, 0, 0}, {1, 0, 0}, {1, 0}, 13, "#lib#Marching #patch#Grp, #lib#Marching #patch#Group", 1},
    {"March. Band: Mute", 13, 7, {2, 9, 0}, {1, 0, 0}, {1, 0}, 10, "Marching Band", 1},
    {"March. Band: Mute (group)", 13, 7, {2, 2, 0}, {1, 0, 0}, {1, 0}, 13, "#lib#Marching #patch#Grp, #lib#Marching #patch#Group", 1},
    {"March. Band: Cup Mute", 13, 8, {2, 11, 0}, {1, 0, 0}, {1, 0}, 10, "Marching Band", 1},
    {"March. Band: Cup (group)", 13, 8, {2, 4, 0}, {1, 0, 0}, {1, 0}, 13, "#lib#Marching #patch#Grp, #lib#Marching #patch#Group", 1},
    {"Sampleon: GM instruments", 100, 0, {0, 0, 0}, {0, 0, 0}, {0, 0}, 0, "", 0},
    {"Soundtrack & Squarewave", 3, 1, {15, 0, 0}, {1, 0, 0}, {1, 0}, 11, "Soundtrack, Squarewave", 1},
    {"Virtual Drumline", 100, 0, {0, 0, 0}, {0, 0, 0}, {0, 0}, 0, "", 0},
    {"Virtual Drumline: Standard", 22, 1, {15, 0, 0}, {1, 0, 0}, {1, 0}, 11, "VDL", 1},
    {"VDL: Snare Drum Roll", 22, 2, {19, 88, 0}, {1, 0, 0}, {1, 0}, 11, "VDLite Snare", 1},
    {"Tenor Rolls 1", 22, 2, {19, 53, 0}, {13, 41, 42}, {1, 0}, 11, "VDLite Tenor", 1},
    {"Tenor Rolls 2", 22, 2, {19, 53, 0}, {13, 65, 66}, {1, 0}, 11, "VDLite Tenor", 1},
    {"Tenor Rolls 3", 22, 2, {19, 54, 0}, {13, 43, 44}, {1, 0}, 11, "VDLite Tenor", 1},
    {"Tenor Rolls 4", 22, 2, {19, 54, 0}, {13, 67, 68}, {1, 0}, 11, "VDLite Tenor", 1},
    {"Tenor Rolls 5", 22, 2, {19, 55, 0}, {13, 45, 46}, {1, 0}, 11, "VDLite Tenor", 1},
    {"Tenor Rolls 6", 22, 2, {19, 55, 0}, {13, 69, 70}, {1, 0}, 11, "VDLite Tenor", 1},
    {"Tenor Rolls 7", 22, 2, {19, 56, 0}, {13, 47, 48}, {1, 0}, 11, "VDLite Tenor", 1},
    {"Tenor Rolls 8", 22, 2, {19, 56, 0}, {13, 71, 72}, {1, 0}, 11, "VDLite Tenor", 1},
    {"Tenor Rolls 9", 22, 2, {19, 57, 0}, {13, 49, 50}, {1, 0}, 11, "VDLite Tenor", 1},
    {"Tenor Rolls 10", 22, 2, {19, 57, 0}, {13, 73, 74}, {1, 0}, 11, "VDLite Tenor", 1},
    {"Tenor Rolls 11", 22, 2, {19, 58, 0}, {13, 51, 52}, {1, 0}, 11, "VDLite Tenor", 1},
    {"Tenor Rolls 12", 22, 2, {19, 58, 0}, {13, 75, 76}, {1, 0}, 11, "VDLite Tenor", 1},
    {"Bass Rolls 1", 22, 2, {19, 49, 0}, {13, 63, 64}, {1, 0}, 11, "VDLite Bass", 1},
    {"Bass Rolls 2", 22, 2, {19, 49, 0}, {13, 65, 66}, {1, 0}, 11, "VDLite Bass", 1},
    {"Stavio Perc Map: Roll 1", 22, 2, {19, 42, 0}, {13, 38, 39}, {1, 0}, 11, "VDLite Stavio", 1},
    {"Stavio Perc Map: Roll 2", 22, 2, {19, 60, 0}, {13, 48, 49}, {1, 0}, 11, "VDLite Stavio", 1},
    {"Stavio Perc Map: Roll 3", 22, 2, {19, 60, 0}, {13, 50, 51}, {1, 0}, 11, "VDLite Stavio", 1},
    {"Stavio Perc Map: Roll 4", 22, 2, {19, 67, 0}, {13, 65, 66}, {1, 0}, 11, "VDLite Stavio", 1},
    {"Stavio Perc Map: Roll 5", 22, 2, {19, 71, 0}, {13, 69, 70}, {1, 0}, 11, "VDLite Stavio", 1},
    {"Stavio Perc Map: Roll 6", 22, 2, {19, 74, 0}, {13, 72, 73}, {1, 0}, 11, "VDLite Stavio", 1},
    {"Stavio Perc Map: Roll 7", 22, 2, {19, 78, 0}, {13, 76, 77}, {1, 0}, 11, "VDLite Stavio", 1},
    {"SoftSynth (General MIDI)", 100, 0, {0, 0, 0}, {0, 0, 0}, {0, 0}, 0, "", 0},
    {"Strings: Arco (GM)", 4, 1, {7, 0, 0}, {1, 0, 0}, {1, 0}, 7, "", 1},
    {"Strings: Pizz. (GM)", 4, 10, {8, 45, 0}, {1, 0, 0}, {1, 0}, 7, "", 1},
    {"Strings: Trem. (GM)", 4, 11, {8, 44, 0}, {1, 0, 0}, {1, 0}, 7, "", 1},
    {"Trp: Stand. (GM)", 14, 1, {7, 0, 0}, {1, 0, 0}, {1, 0}, 7, "", 1},
    {"Trp: Mute (GM)", 14, 7, {8, 59, 0}, {1, 0, 0}, {1, 0}, 7, "", 1},
};

// Taken from the table itself, folder rows included, so adding or removing a row needs no other
// change here; it also sizes Library::rows.
constexpr int32_t kRowCount = int32_t(sizeof kRows / sizeof kRows[0]);

InstrumentTechnique TechniqueOf(const LibraryRow& row)
{
    InstrumentTechnique t;
    t.instrumentClass = row.instrumentClass;
    t.technique = row.technique;
    t.action1Kind = row.action1[0];
    t.action1Value1 = row.action1[1];
    t.action1Value2 = row.action1[2];
    t.action2Kind = row.action2[0];
    t.action2Value1 = row.action2[1];
    t.action2Value2 = row.action2[2];
    t.action3Kind = row.action3[0];
    t.action3Value = row.action3[1];
    t.filterKind = row.filterKind;
    t.useFlags = row.useFlags;
    // Both copies stop one byte short of the array, so a longer text is cut and the last byte is
    // never written here; the terminator of a cut text is the one the record started with.
    std::strncpy(t.name, row.name, sizeof t.name - 1);
    std::strncpy(t.filterText, row.filterText, sizeof t.filterText - 1);
    return t;
}

struct Library {
    InstrumentTechnique rows[kRowCount];
    Library()
    {
        for (int32_t i = 0; i < kRowCount; ++i)
            rows[i] = TechniqueOf(kRows[i]);
    }
};

// The position, not the value, is the item number: class 19 stands eighth and so is item 8. The
// list holds the classes 2 to 31 once each; class 100 of the folder rows is not among them.
// Reordering it without reordering the editor's items would make a choice store another class.
const int16_t kClassItems[] = {2, 3, 4, 5, 6, 7, 8, 19, 9, 26, 10, 23, 28, 11, 27,
                               20, 24, 12, 13, 15, 14, 16, 21, 17, 18, 22, 25, 29, 30, 31};
const int16_t kCustomItems[] = {1};
const int16_t kSustainingItems[] = {1, 2, 3, 4, 5, 6, 8, 9, 7};
// Code 26 stands between 10 and 11, which moves 11 to item 12, and 29 between 12 and 13 moves 13
// to item 15. Code 25 closes the list as item 29.
const int16_t kStringItems[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 26, 11, 12, 29, 13,
                                14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 27, 28, 25};
const int16_t kWindItems[] = {1, 2, 3, 9, 4, 5, 6, 7, 10, 11, 8};
const int16_t kBrassItems[] = {1, 2, 3, 16, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 15};
const int16_t kHarpItems[] = {1, 2, 3, 4, 6, 5};
const int16_t kPercussionItems[] = {1, 2, 3, 4};
const int16_t kOrganItems[] = {2, 3};
// Offers the kinds 1 to 20, with the dynamic kinds 14 to 18 moved up behind the controller; kind 4
// is therefore item 9. Kind 0 is not offered in any of the three action lists.
const int16_t kAction1Items[] = {1, 2, 3, 14, 15, 16, 17, 18, 4, 5, 6, 7, 8, 9, 10, 11, 12, 19, 13, 20};
// Leaves out kinds 4 to 11, the channel, patch and program changes, which only the first action's
// list offers.
const int16_t kAction2Items[] = {1, 2, 3, 14, 15, 16, 17, 18, 12, 19, 13, 20};
// Skip and the dynamic kinds only. The same kind can have another item number than in the lists
// above: 18 is item 6 here and item 8 there.
const int16_t kAction3Items[] = {1, 14, 15, 16, 17, 18};
const int16_t kFilterItems[] = {1, 2, 10, 9, 3, 11, 4, 5, 6, 12, 7, 13};

// Takes the array by reference so that its length comes from the type and cannot drift from the
// contents. The result only points at the array, which therefore has to outlive it; the lists
// above are static.
template <size_t N>
ComboCodes Codes(const int16_t (&codes)[N])
{
    ComboCodes list;
    list.codes = codes;
    list.count = int32_t(N);
    return list;
}

// The family list of a class with the string naming its items.
struct Family {
    ComboCodes codes;
    int16_t stringId = 0;
};

// Each class belongs to at most one family, and the tests do not overlap, so their order is free.
// A class outside the ranges, such as 100, gets an empty Family: null codes and string 0.
Family FamilyOf(int16_t c)
{
    if (c == 2 || c == 30)
        return {Codes(kCustomItems), 317};
    if (c == 3)
        return {Codes(kSustainingItems), 318};
    if (c >= 4 && c <= 8)
        return {Codes(kStringItems), 314};
    if ((c >= 9 && c <= 12) || c == 19 || c == 20 || c == 23 || c == 24 || (c >= 26 && c <= 28))
        return {Codes(kWindItems), 316};
    if ((c >= 13 && c <= 16) || c == 21)
        return {Codes(kBrassItems), 313};
    if (c == 17)
        return {Codes(kHarpItems), 315};
    if (c == 18 || c == 22)
        return {Codes(kPercussionItems), 319};
    // Same codes as classes 18 and 22, but the items are named by another string.
    if (c == 25)
        return {Codes(kPercussionItems), 320};
    if (c == 29 || c == 31)
        return {Codes(kOrganItems), 321};
    return {};
}

}  // namespace

ComboCodes InstrumentClassCodes()
{
    return Codes(kClassItems);
}

ComboCodes TechniqueCodesOfClass(int16_t instrumentClass)
{
    return FamilyOf(instrumentClass).codes;
}

// Goes through the same lookup as the codes, so string and list come from one family. Item n of
// the string has to name the n-th code.
int16_t TechniqueListString(int16_t instrumentClass)
{
    return FamilyOf(instrumentClass).stringId;
}

// Actions are counted from 1. Any other number gives a list with null codes, for which the two
// converters below pass numbers through unchanged.
ComboCodes ActionKindCodes(int32_t action)
{
    switch (action) {
    case 1: return Codes(kAction1Items);
    case 2: return Codes(kAction2Items);
    case 3: return Codes(kAction3Items);
    default: return {};
    }
}

ComboCodes FilterKindCodes()
{
    return Codes(kFilterItems);
}

// Linear search. Value 26 in the string list is found at index 10 and gives item 11.
int32_t ComboItemOfValue(const ComboCodes& list, int16_t value)
{
    for (int32_t i = 0; i < list.count; ++i) {
        if (list.codes[i] == value)
            return i + 1;
    }
    // Also the way out for an empty list and for code 0, which none of the lists here contains: it
    // comes back as 0, no item.
    return value;
}

// Reverse of ComboItemOfValue for codes in the list: item 11 of the string list gives 26 again.
int16_t ComboValueOfItem(const ComboCodes& list, int32_t item)
{
    // Tests the pointer, not the count: only a combo with no list at all takes its item number as
    // the value.
    if (!list.codes)
        return int16_t(item);
    // With a list, item 0 and items past the end give 0 instead of reading outside the array.
    return item >= 1 && item <= list.count ? list.codes[item - 1] : int16_t(0);
}

const InstrumentTechnique* BuiltInTechniques(int32_t* count)
{
    // Built on the first call and kept until the program ends, so the returned pointer stays valid
    // and later calls do not expand the table again. The language makes this first construction
    // happen once even when threads meet here.
    static const Library library;
    if (count)
        *count = kRowCount;
    return library.rows;
}

void AppendBuiltInTechniques(PrefSet& set)
{
    int32_t count = 0;
    const InstrumentTechnique* rows = BuiltInTechniques(&count);
    for (int32_t i = 0; i < count; ++i)
        AppendTechnique(set, rows[i]);
    // Links once the rows stand in table order, since the folder of a technique is the one before
    // it; shuffled rows would land in other folders.
    LinkTechniqueParents(set);
}

}  // namespace kinetica
