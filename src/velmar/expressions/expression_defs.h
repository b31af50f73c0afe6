// Text and shape expression definitions (other records 241 and 235, 34 bytes
// from incidence 0, keyed by the expression id): the 17 definition words the
// two kinds share from word 1 on, where word 0 names the text block or the
// shape.
//
// Least form: the stored words, loading them, the category of a definition
// and the break-multimeasure-rest setting. Texts, enclosures, playback data,
// saving and the designer come with the expressions subsystem.
#pragma once

#include <cstdint>

#include "velmar/expressions/meas_expr_assign.h"

// Words 5 (flag) and 13 (category).
enum : uint16_t {
    kTextExprBreaksMultiRest = 0x0400,
    kShapeExprBreaksMultiRest = 0x4000,
    kExprCategoryIdMask = 0x3FFF,
    kExprCategoryFonts = 0x8000,      // the text takes its fonts from the category
    kExprCategoryPlacement = 0x4000,  // the placement is taken from the category
};
// The category a definition without one belongs to: miscellaneous.
constexpr uint16_t kExprMiscCategory = 7;

#pragma pack(push, 2)
// The 17 words; the defaults of a definition being loaded.
struct ExprDefWords {
    uint16_t textOrShapeId = 0;  // text block id, or shape number
    int16_t categorySpecific = 0;
    int16_t value = 0;
    int16_t auxdata1 = 0;
    int16_t playPass = 0;
    uint16_t flag = 0;
    int16_t measAlign = 3;
    int16_t measExprAlign = 0;
    int16_t measXadjust = 0;
    int16_t noteAlign = 1;
    int16_t noteExprAlign = 0;
    int16_t noteXadjust = 0;
    int16_t vertMeasAlign = 2;
    uint16_t category = kExprMiscCategory;
    int16_t vertNoteAlign = 3;
    int16_t noteYadjustBaseline = 0;
    int16_t noteYadjustEntry = 0;
};
#pragma pack(pop)
static_assert(sizeof(ExprDefWords) == 34);

struct TextExprDef : ExprDefWords {
    // A new empty definition: the defaults with the category's fonts and
    // placement in use (category word 0xC007).
    TextExprDef();
    // The defaults (category word 7), then the stored definition.
    explicit TextExprDef(uint16_t id);
    // True when bytes of the definition were read; a missing one keeps the
    // words as they are.
    bool Load(uint16_t id);
    bool BreaksMultiMeasRest() const { return (flag & kTextExprBreaksMultiRest) != 0; }
};

struct ShapeExprDef : ExprDefWords {
    ShapeExprDef();
    explicit ShapeExprDef(uint16_t id);
    bool Load(uint16_t id);
    bool BreaksMultiMeasRest() const { return (flag & kShapeExprBreaksMultiRest) != 0; }
};

// The marking category of a definition: the category word's low 14 bits, 7
// (miscellaneous) when they are 0.
int16_t GetExprCategoryID(const ExprDefWords& definition);
