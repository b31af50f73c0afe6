// Smart shapes as the entry operations need them: the shape record with its
// two ends, the marks that tie a shape to the entries and measures it spans,
// the centre shapes of the measures between its ends, and fresh numbers for
// new shapes and centre shapes.
#pragma once

#include <cstdint>

constexpr uint16_t kSmartShapeTag = 217;             // other record, cmper = shape id
constexpr uint16_t kSmartShapeMeasMarkTag = 218;     // other record, cmper = measure
constexpr uint16_t kSmartShapeCenterShapeTag = 1030;  // detail record, (shape id, centre-shape number)
constexpr uint16_t kSmartShapeEntMarkTag = 1064;      // entry detail record
constexpr uint16_t kEntryHasSmartShapes = 0x0020;     // TENTRY / ENTRYREC flags2
constexpr uint32_t kSmartShapeNotMeasureAttached = 0x40000000;

#pragma pack(push, 2)
// One end of a shape: where it sits and, for an end on one note, the note id.
struct ShapeEndPoint {
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t entryNumber = 0;  // the position, for an end placed by position
    int16_t noteId = 0;       // 0 = attached to the entry, not to one note

    bool operator==(const ShapeEndPoint&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(ShapeEndPoint) == 10);

#pragma pack(push, 2)
// The stored form: three 12-byte incidences of other record 217.
struct SmartShapeData {
    int16_t shapeType = 0;
    int16_t reserved = 0;
    uint32_t flags = 0;
    ShapeEndPoint left;
    ShapeEndPoint right;
    int16_t controlPoints[4] = {};
};
#pragma pack(pop)
static_assert(sizeof(SmartShapeData) == 36);

class SMARTSHAPE : public SmartShapeData {
public:
    // The shape of the current part; false (the shape cleared) when absent.
    bool Load(int16_t shapeId);
    // Stores the shape under the id for the current part.
    bool Save(int16_t shapeId, int16_t, int16_t) const;

    void GetLeftEndpoint(int16_t* staff, int16_t* measure, int32_t* entryNumber, int16_t* extra) const;
    void GetRightEndpoint(int16_t* staff, int16_t* measure, int32_t* entryNumber, int16_t* extra) const;
    void SetLeftEndpoint(int16_t staff, int16_t measure, int32_t entryNumber, int16_t extra);
    void SetRightEndpoint(int16_t staff, int16_t measure, int32_t entryNumber, int16_t extra);
    const ShapeEndPoint& GetLeftEnd() const { return left; }
    const ShapeEndPoint& GetRightEnd() const { return right; }

    // A copy made for new ends keeps the source's form; its ends already name
    // their own staves, so there is nothing else to carry over.
    void AdaptToEnds(const SMARTSHAPE& source);
    // Measure-attached: flag 0x40000000 clear and the type neither 38 nor 39.
    bool CheckAttachFlags() const;
};

// A shape's attachment to an entry (detail 1064 of the entry).
struct SmartShapeEntMark {
    int16_t shapeId = 0;
    int16_t reserved[4] = {};

    // The entry's mark at the incidence; false when missing.
    bool Load(int32_t entryNumber, int16_t incidence);
    // Sets the stored entry's smart-shape flag and stores the mark on the
    // entry; the incidence, -1 on failure.
    int16_t Add(int32_t entryNumber) const;
};
static_assert(sizeof(SmartShapeEntMark) == 10);

// A shape's mark in one measure (other 218 of the measure).
struct SmartShapeMeasMark {
    int16_t shapeId = 0;
    int16_t centerShape = 0;  // 0 = none
    int16_t reserved[4] = {};

    bool Load(int16_t measure, int16_t incidence);
    // The shape's mark in the measure: its incidence, -1 (the mark zero with
    // the shape id) when none.
    int16_t Find(int16_t shape, int16_t measure);
    // Sets the measure's smart-shape bit and stores the mark as a new mark of
    // the measure; its incidence, -1 when the measure has no spec.
    int16_t StoreAt(int16_t measure) const;
    // Sets the measure's smart-shape bit (saved only when newly set) and
    // stores the mark in place of the shape's mark there, or as a new mark
    // when the shape has none; its incidence, -1 when the measure has no spec.
    int16_t Add(int16_t measure) const;
};
static_assert(sizeof(SmartShapeMeasMark) == 12);

// The shape drawn in a measure between the ends (detail 1030).
struct SmartShapeCenterShape {
    int16_t words[11] = {};

    bool Load(int16_t shapeId, int16_t number);
    bool Save(int16_t shapeId, int16_t number) const;
};
static_assert(sizeof(SmartShapeCenterShape) == 22);

// The lowest free shape id, from 1.
int16_t NewSmartShapeID();
// The first free centre-shape number of the shape, from 1.
int16_t NewCenterShapeNumber(int16_t shapeId);
// Deletes the shape with its centre shapes, its measure marks and the entry
// marks at its two ends; false when it does not exist.
bool DeleteSmartShape(int16_t shapeId);
// Deletes every entry mark of the entry.
void DeleteSmartShapeEntMarks(int32_t entryNumber);
// Deletes the shapes attached to the entry (or only to the note) with their
// marks; true when one was deleted.
bool DeleteSmartShapesOfEntry(int32_t entryNumber, int16_t noteId);

// Copies the shape record under the lowest free shape id (marks and centre
// shapes are not copied); the new id, 0 when the shape is missing or no id
// is free.
int16_t DuplicateSmartShape(int16_t shapeId);
// Deletes every mark of the shape in the measure and clears the measure's
// smart-shape bit when no mark is left there.
void DeleteSmartShapeMeasMarks(int16_t shapeId, int16_t measure);
