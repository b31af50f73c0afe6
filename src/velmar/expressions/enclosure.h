// The frame drawn around a text expression, a measure number or a text
// repeat: a 12-byte record of offsets, margins, line width and shape bits,
// kept as incidence 0 of an other record keyed by its owner's id.
//
// Least form: the record, its defaults, its shape codes and its storage.
// Drawing waits for the graphics state's shape operations and the default
// line width waits for the document options (224 until then).
#pragma once

#include <cstdint>

// Record types that hold an enclosure, keyed by the owner's id.
constexpr uint16_t kTextExprEnclosureTag = 242;
constexpr uint16_t kMeasNumEnclosureTag = 178;
constexpr uint16_t kTextRepeatEnclosureTag = 245;

// The line width of a default enclosure, in 1/64 VVPU.
constexpr int16_t kDefaultEnclosureLineWidth = 224;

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

    // Offsets 0, margins 9 and 9, the default line width, a rectangle whose
    // width is at least its height; the fixed-size and opaque bits stay.
    void Init();
    // The dialog code of the shape (1 none ... 10 octagon, 11 anything else).
    int32_t GetShapeKind() const;
    // Replaces the shape bits by those of a dialog code.
    void SetShapeKind(int32_t kind);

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

    // Equal when all six words are.
    bool operator==(const Enclosure& other) const;
};
static_assert(sizeof(Enclosure) == 12);
