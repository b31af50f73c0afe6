// The document's clef definitions: eighteen clefs, each a glyph of the clef
// font (or a stored shape), where it sits on the staff and where middle C
// lies under it. Kept as one block in option record 109 (18 bytes a clef);
// every reader of a clef index goes through GetClefDef, which knows only
// indexes 0 to 17. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/fontspec.h"

constexpr int32_t kClefDefinitionCount = 18;
constexpr uint16_t kClefDefinitionsTag = 109;

// Bits of ClefDef::flag.
enum : uint16_t {
    kClefDefShape = 0x0001,         // drawn as shape shapeID, not as a character
    kClefDefOwnFont = 0x0002,       // drawn in `font`, not the document's clef font
    kClefDefScaleToStaff = 0x0004,  // a shape clef follows the staff's height
};

#pragma pack(push, 2)
struct ClefDef {
    int16_t adjust;      // staff step of middle C from the top line
    int16_t clefChar;    // glyph in the clef font; 0 draws nothing
    int16_t clefYdisp;   // staff step of the glyph's origin from the top line
    int16_t baseAdjust;  // vertical fine offset, 1/64 VVPU of a 24-VVPU space
    int16_t shapeID;     // the shape of a shape clef
    FONTSPEC font;       // with kClefDefOwnFont
    uint16_t flag;

    // Takes the built-in definition of the index; clefs 16 and 17 also get
    // their built-in shape (BuildDefaultClefShape). True when the definition
    // afterwards differs from the built-in table's entry (a built shape).
    // Nothing for an index outside 0 to 17 (false). Defined with the clef
    // shapes (measuredraw/clef_shapes.cpp), which it builds.
    bool ResetToDefault(int32_t index);
};
#pragma pack(pop)
static_assert(sizeof(ClefDef) == 18);

// The current document's definitions.
extern ClefDef ClefDefData[kClefDefinitionCount];

// The definition of a clef index; null outside 0 to 17.
const ClefDef* GetClefDef(int32_t clef);
ClefDef* GetClefDefToChange(int32_t clef);
// All nine words equal.
bool ClefDefsEqual(const ClefDef& a, const ClefDef& b);
// The built-in definition of a clef index (every font empty, shapes 0);
// null outside 0 to 17.
const ClefDef* GetBuiltInClefDef(int32_t clef);

// Every definition back to the built-in table.
void ResetClefDefinitions();
// Reads record 109 of the current document; a missing record keeps the
// definitions, a short one replaces only the whole definitions it holds.
void LoadClefDefinitions();
// Writes the eighteen definitions as record 109.
void SaveClefDefinitions();
