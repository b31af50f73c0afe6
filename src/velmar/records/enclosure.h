// The frame drawn around a text expression, a measure number or a text
// repeat: a 12-byte record of offsets, margins, line width and shape bits,
// kept as incidence 0 of an other record keyed by its owner's id.
//
// The enclosure is drawn around the rectangle of the enclosed item: a
// rectangle, an ellipse or a regular polygon inscribed in that ellipse,
// widened by the margins and shifted by the offsets.
#pragma once

#include <cstdint>

#include "velmar/records/enclosure_options.h"
#include "velmar/util/erect.h"

// Record types that hold an enclosure, keyed by the owner's id.
constexpr uint16_t kTextExprEnclosureTag = 242;
constexpr uint16_t kMeasNumEnclosureTag = 178;
constexpr uint16_t kTextRepeatEnclosureTag = 245;

// Two 12-byte records equal word by word.
bool OtherBlocksEqual(const void* a, const void* b);

// Bits of the flag word.
enum : uint16_t {
    kEnclosureShapeMask = 0x000F,  // 0 none, 1 rectangle, 2 ellipse, 3..15 polygon corners
    kEnclosureFixedSize = 0x0800,
    kEnclosureWidthAtLeastHeight = 0x1000,
    kEnclosureEqualSides = 0x4000,
    kEnclosureOpaque = 0x8000,
};

struct Enclosure {
    int16_t xAdd = 0;
    int16_t yAdd = 0;
    int16_t xMargin = 0;
    int16_t yMargin = 0;
    int16_t lineWidth = 0;
    uint16_t flag = 0;

    Enclosure() = default;
    // Zero, then loaded from the record type and id.
    Enclosure(uint16_t tag, uint16_t id) { Load(tag, id); }

    // The enclosure of a text expression, a measure-number region or a text
    // repeat: zero, then loaded.
    static Enclosure ForTextExpression(uint16_t id) { return Enclosure(kTextExprEnclosureTag, id); }
    static Enclosure ForMeasureNumbers(uint16_t id) { return Enclosure(kMeasNumEnclosureTag, id); }
    static Enclosure ForTextRepeat(uint16_t id) { return Enclosure(kTextRepeatEnclosureTag, id); }

    // Offsets 0, margins 9 and 9, the document's default line width
    // (DefaultEnclosureLineWidth), a rectangle whose
    // width is at least its height; the fixed-size and opaque bits stay.
    void Init();
    // The dialog code of the shape (1 none ... 10 octagon, 11 anything else).
    int32_t GetShapeKind() const;
    // Replaces the shape bits by those of a dialog code.
    void SetShapeKind(int32_t kind);

    // Draws (with `draw`) the enclosure around the item's rectangle (VVPU,
    // y up, top the larger y) and gives the enclosure's own rectangle in
    // `out` when asked. Shape number 0 draws nothing and leaves `out` as it
    // was.
    void Draw(int32_t left, int32_t top, int32_t right, int32_t bottom, ERECT* out, bool draw) const;

    // Storage under a record type (incidence 0 of the owner's id). Load
    // clears the record first and answers whether it was found.
    bool Load(uint16_t tag, uint16_t id);
    bool Save(uint16_t tag, uint16_t id) const;
    static bool Delete(uint16_t tag, uint16_t id);
    static bool CopyCmper(uint16_t tag, uint16_t from, uint16_t to);
    static bool MoveCmper(uint16_t tag, uint16_t from, uint16_t to);
    static bool Exists(uint16_t tag, uint16_t id);
    // The next id of the type after `id` in the current part; false at the end.
    static bool Next(uint16_t tag, uint16_t& id);

    bool LoadForTextRepeat(uint16_t id) { return Load(kTextRepeatEnclosureTag, id); }
    bool SaveForTextRepeat(uint16_t id) const { return Save(kTextRepeatEnclosureTag, id); }
    // The forms of a measure-number region (cmper -2 is read too).
    bool LoadForMeasureNumbers(uint16_t id) { return Load(kMeasNumEnclosureTag, id); }
    bool SaveForMeasureNumbers(uint16_t id) const { return Save(kMeasNumEnclosureTag, id); }
    static bool DeleteForMeasureNumbers(uint16_t id) { return Delete(kMeasNumEnclosureTag, id); }
    static bool CopyForMeasureNumbers(uint16_t from, uint16_t to) { return CopyCmper(kMeasNumEnclosureTag, from, to); }
    static bool MoveForMeasureNumbers(uint16_t from, uint16_t to) { return MoveCmper(kMeasNumEnclosureTag, from, to); }
    static bool NextForMeasureNumbers(uint16_t& id) { return Next(kMeasNumEnclosureTag, id); }
    static bool ExistsForMeasureNumbers(uint16_t id) { return Exists(kMeasNumEnclosureTag, id); }

    // Equal when all six words are.
    bool operator==(const Enclosure& other) const;
};
static_assert(sizeof(Enclosure) == 12);
