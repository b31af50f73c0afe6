// Text and shape expression definitions (other records 241 and 235, 34 bytes
// from incidence 0, keyed by the expression id): the 17 definition words the
// two kinds share from word 1 on, where word 0 names the text block or the
// shape. Besides the words: their placement and playback views, the number a
// text's value insert shows, loading, saving and the comparison of two
// definitions that may name their targets by different ids.
//
// The whole expressions (text, enclosure, description, playback list) are in
// expressions/text_expression.h and shape_expression.h. What is declared
// here is defined with them (expressions/expression_defs.cpp), where the
// loading and saving reach the percussion maps and playback; playback and
// the layers below read the definitions through this header.
#pragma once

#include <cstdint>

#include "velmar/records/meas_expr_assign.h"
#include "velmar/records/patch_spec.h"

// Words 5 (flag) and 13 (category).
enum : uint16_t {
    kExprPlaybackTypeMask = 0x00FF,
    kTextExprAltStyleBrackets = 0x0200,  // older layout: '<' .. '>' set in the alternate style
    kTextExprBreaksMultiRest = 0x0400,
    kTextExprHasEnclosure = 0x0800,
    kExprAlternateUnit = 0x1000,
    kExprRunsExecShape = 0x2000,
    kTextExprInsertKindMask = 0xC000,  // older layout: which number replaced '#'
    kTextExprHidesMeasureNumber = 0x8000,
    kShapeExprBaseScale = 0x0100,
    kShapeExprShapeList = 0x0200,
    kShapeExprHidden = 0x0400,
    kShapeExprBreaksMultiRest = 0x4000,
    kExprCategoryIdMask = 0x3FFF,
    kExprCategoryFonts = 0x8000,      // the text takes its fonts from the category
    kExprCategoryPlacement = 0x4000,  // the placement is taken from the category
};
// The category a definition without one belongs to: miscellaneous.
constexpr uint16_t kExprMiscCategory = 7;
// Ids of definitions lie in 1..32767.
constexpr uint16_t kLastExprDefId = 0x7FFF;

// Playback types this code reads.
enum : int32_t {
    kExprPlayTempo = 1,
    kExprPlayKeyVelocity = 2,
    kExprPlayChannel = 5,
    kExprPlayTempoA = 7,
    kExprPlayTempoB = 8,
    kExprPlayTempoC = 10,
    kExprPlayPercussionMap = 19,
    kExprPlayPatch = 192,
    kExprPlayPitchWheel = 224,
};

// The placement words as placement reads them.
struct ExprPlacement {
    int32_t horizontalMode = 0;
    int32_t textAlignment = 0;
    int16_t horizontalOffset = 0;
    int32_t verticalMode = 0;
    int16_t verticalOffset = 0;
    int16_t entryOffset = 0;
};

// What the designer's playback page hands in.
struct ExprPlaybackSettings {
    int32_t type = 0;
    int16_t value = 0;
    int16_t auxdata = 0;
    int16_t pass = 0;
    uint8_t execShape = 0;    // playback runs the executable shape `value`
    uint8_t alternateUnit = 0;

    PatchSpec GetPatchSpec() const { return PatchSpec{value, auxdata}; }
    void SetPatchSpec(const PatchSpec& patch)
    {
        value = patch.kindProgram;
        auxdata = patch.bank;
    }
};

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

    int32_t GetPlaybackType() const { return flag & kExprPlaybackTypeMask; }
    PatchSpec GetPatchSpec() const { return PatchSpec{value, auxdata1}; }
    void SetPatchSpec(const PatchSpec& patch)
    {
        value = patch.kindProgram;
        auxdata1 = patch.bank;
    }
    // Stores the settings' type, value, auxdata and pass and the two flag bits.
    void ApplyPlaybackSettings(const ExprPlaybackSettings& settings);
    // Reverses the byte order of every word.
    void SwapBytes();
    // The words alone.
    ExprDefWords& Words() { return *this; }
    const ExprDefWords& Words() const { return *this; }
};
#pragma pack(pop)
static_assert(sizeof(ExprDefWords) == 34);

// Words 6, 7, 8, 12, 15 and 16; the note forms read words 9, 10, 11 and 14
// with the same two offsets.
ExprPlacement GetPlacement(const ExprDefWords& definition);
void SetPlacement(ExprDefWords& definition, const ExprPlacement& placement);
ExprPlacement GetNotePlacement(const ExprDefWords& definition);
void SetNotePlacement(ExprDefWords& definition, const ExprPlacement& placement);
// The playback words as the playback page shows them.
void GetPlaybackInfo(const ExprDefWords& definition, ExprPlaybackSettings& out);
// Horizontal modes that place an expression at its stored measure position
// (3 and 9..14).
bool ExprModeIsBeatPositioned(int32_t mode);
// Playback types 1, 7, 8 and 10 change what is played.
bool ExprDefAffectsPlayback(const ExprDefWords& definition);
// The raw-text kind of expression texts.
constexpr uint16_t kExprTextKind = 2006;
// Two percussion-map references that name the same map (two references
// naming none count as equal).
bool ExprPercussionMapsEqual(uint16_t a, uint16_t b);
// The number the value insert shows (see TextExprDef::GetDisplayValue);
// without `percussion` type 19 shows its value as it stands.
int32_t ExprDisplayValue(const ExprDefWords& definition, bool percussion);
// Two definitions whose words are all equal.
bool TextExprDefsEqual(const ExprDefWords& a, const ExprDefWords& b);

class TextExprDef : public ExprDefWords {
public:
    // A new empty definition: the defaults with the category's fonts and
    // placement in use (category word 0xC007).
    TextExprDef();
    // The defaults (category word 7), then the stored definition.
    explicit TextExprDef(uint16_t id);
    TextExprDef(const TextExprDef&) = default;
    TextExprDef& operator=(const TextExprDef&) = default;
    virtual ~TextExprDef() = default;

    // True when bytes of the definition were read; a missing one keeps the
    // words as they are.
    virtual bool Load(uint16_t id);
    // Writes the words and deletes every incidence after them (the
    // description goes too); playback is told when the definition affects
    // it. False for id 0 or when nothing was written.
    virtual bool Save(uint16_t id);

    bool BreaksMultiMeasRest() const { return (flag & kTextExprBreaksMultiRest) != 0; }
    // The number the value insert shows: type 5 value + 1; type 19 the
    // percussion map of instrument `value` (-1 none); type 192 the patch's
    // program + 1 (8 bits); type 224 value - 8192; else value.
    int32_t GetDisplayValue() const;
    // Older layout: which number replaced the '#' of the text: 1 value,
    // 2 auxdata1, 3 playPass, 0 none.
    int32_t GetInsertKind() const;
    // b describes the same marking as a (targets compared, not ids).
    static bool SameDefinition(const TextExprDef& a, const TextExprDef& b);
};

class ShapeExprDef : public ExprDefWords {
public:
    ShapeExprDef();
    explicit ShapeExprDef(uint16_t id);
    ShapeExprDef(const ShapeExprDef&) = default;
    ShapeExprDef& operator=(const ShapeExprDef&) = default;
    virtual ~ShapeExprDef() = default;

    // True when any byte of the definition was read; the words not read keep
    // their values.
    virtual bool Load(uint16_t id);
    // Writes the words and deletes every incidence after them; playback is
    // not told.
    virtual bool Save(uint16_t id);
    virtual void SetPlaybackSettings(const ExprPlaybackSettings& settings);

    bool BreaksMultiMeasRest() const { return (flag & kShapeExprBreaksMultiRest) != 0; }
    // Replaces the playback type; playback is told when the definition
    // affected it before or after.
    void SetPlaybackType(int32_t type);
    // From the older six-word layout: word 0 and words 2..5 kept, word 1
    // zero, the placement defaults with category word 7.
    void FromPre2K4(const int16_t old[6]);
    // b describes the same marking as a: targets compared, and differing
    // shape numbers must name equal shapes.
    static bool SameDefinition(const ShapeExprDef& a, const ShapeExprDef& b);

    // Draws the shape (or with flag 0x0200 the shape list of word 0) at
    // (x, y) at `sizePercent`; alignment 1 centres it on x, 2 ends it there.
    // `shape` stands for the shape of word 0 when given. Hidden definitions
    // draw nothing unless hidden items are shown. After drawing the program's
    // shape-drawn hook, when set, gets `hookArgument` and the shape.
    void Draw(void* hookArgument, int32_t x, int32_t y, int32_t sizePercent, class SHAPEDEF* shape,
              int32_t alignment) const;
};

// Called after a shape expression has been drawn (null: nothing is called).
using ShapeExprDrawnHookFn = void (*)(void* argument, const class SHAPEDEF* shape);
extern ShapeExprDrawnHookFn ShapeExprDrawnHook;

// The words of text definition `id` (or shape definition `id` when not
// `isText`); false, the words untouched, when it does not load.
bool LoadExprDefWords(int16_t id, bool isText, ExprDefWords* words);

// The marking category of a definition: the category word's low 14 bits, 7
// (miscellaneous) when they are 0.
int16_t GetExprCategoryID(const ExprDefWords& definition);
