// The marks that tie measures and entries to the smart shapes touching them,
// so that a shape is found without reading every shape: a measure mark in
// every measure a shape spans (other record 218, measure flag 0x2000 while
// any exists), an entry mark on each end entry (detail record 1064, entry
// flag 0x20 while any exists), the lyric marks of older documents (1065),
// and the centre shapes of a shape's middle systems (detail record 1030,
// 22 bytes over consecutive incidents).
#pragma once

#include <cstdint>
#include "velmar/records/entry_flags.h"

constexpr uint16_t kSmartShapeMeasMarkTag = 218;      // other record, cmper = measure
constexpr uint16_t kSmartShapeCenterShapeTag = 1030;  // detail record, (shape id, centre-shape number)
constexpr uint16_t kSmartShapeEntMarkTag = 1064;      // entry detail record
constexpr uint16_t kSmartShapeLyrMarkTag = 1065;      // entry detail record of older documents
constexpr uint16_t kNoSmartShapeMark = 0xFFFF;

struct SsEndPt;
struct NoteIdPairs;

// A shape's mark in one measure.
struct SmartShapeMeasMark {
    int16_t shapeNum = 0;
    int16_t centerShapeNum = 0;  // 0 = none
    int16_t reserved[4] = {};

    SmartShapeMeasMark() = default;
    SmartShapeMeasMark(int16_t measure, int16_t incident) { Load(measure, incident); }

    // False (the record zeroed) when missing; the measure's mark count.
    bool Load(int16_t measure, int16_t incident, int16_t* count = nullptr);
    bool Save(int16_t measure, int16_t incident) const;
    // The incident of the shape's mark in the measure; without one the
    // record holds only the shape id and the answer is 0xFFFF (as -1).
    int16_t Create(int16_t shape, int16_t measure);
    // Sets the measure's flag (saved only when newly set), then stores the
    // record in place of the shape's mark there or as a new mark. Nothing
    // happens when the measure has no spec; the incident, -1 then.
    int16_t Add(int16_t shape, int16_t measure);
};
static_assert(sizeof(SmartShapeMeasMark) == 12);

// Sets the measure's flag and appends the mark (no check for an existing
// one); the incident, -1 when the measure has no spec.
int16_t AddMeasMark(const SmartShapeMeasMark& mark, int16_t measure);
// The incident of the shape's mark in the measure, 0xFFFF (as -1) when none
// (the out record zeroed then).
int16_t FindMeasMarkInci(int16_t shape, int16_t measure, SmartShapeMeasMark* out);
// The next mark of the document after (measure, incident); a measure of 0
// starts at the first. False at the end.
bool NextSmartShapeMeasMark(int16_t* measure, int16_t* incident);
bool MeasureHasSmartShapeMarks(int16_t measure);
// The first measure at or after `from` (at least 1) that holds a mark; 0
// when none does.
int16_t NextMeasureWithSmartShapeMarks(int16_t from);
bool DeleteSmartShapeMeasMark(int16_t measure, int16_t incident);
// Deletes every mark of the shape in the measure, then sets the measure's
// flag by whether marks remain.
void DeleteSmartShapeMeasMarks(int16_t shape, int16_t measure);
// Sets or clears the measure's flag by whether the measure has marks;
// answers whether it has.
bool UpdateMeasureMarkFlag(int16_t measure);

// A shape's mark on an entry.
struct SmartShapeEntMark {
    int16_t shapeNum = 0;
    int16_t reserved[4] = {};

    SmartShapeEntMark() = default;
    SmartShapeEntMark(int32_t entry, int16_t incident) { Load(entry, incident); }

    bool Load(int32_t entry, int16_t incident);
    // An incident with bit 0x8000 set appends a new one.
    bool Save(int32_t entry, int16_t incident) const;
    // The incident of the shape's mark on the entry; without one the record
    // holds the shape id and the answer is -1.
    int16_t Prepare(int16_t shape, int32_t entry);
    // Sets the entry's flag and appends the mark; -1 when the entry does not
    // load.
    int16_t Add(int32_t entry) const;
    // Sets the entry's flag, then stores the record in place of the shape's
    // mark or as a new one; nothing when the entry does not load.
    void Set(int16_t shape, int32_t entry) const;
};
static_assert(sizeof(SmartShapeEntMark) == 10);

int16_t FindEntMarkInci(int16_t shape, int32_t entry, SmartShapeEntMark* out);
bool EntryHasSmartShapeMarks(int32_t entry);
bool DeleteSmartShapeEntMark(int32_t entry, int16_t incident);
// Deletes every mark of the entry.
void DeleteSmartShapeEntMarks(int32_t entry);
// Deletes the shape's marks on the entry, then updates its flag.
void DeleteShapeEntMark(int16_t shape, int32_t entry);
bool UpdateEntryMarkFlag(int32_t entry);
// The next entry mark of the document after (entry, incident); an entry of
// 0 starts at the first. False at the end.
bool NextSmartShapeEntMark(int32_t* entry, int16_t* incident);

// The lyric mark of older documents.
struct SmartShapeLyrMark {
    int16_t shapeNum = 0;
    int16_t reserved[4] = {};

    bool Load(int32_t entry, int16_t incident);
};
static_assert(sizeof(SmartShapeLyrMark) == 10);
bool DeleteSmartShapeLyrMark(int32_t entry, int16_t incident);

#pragma pack(push, 2)
struct SmartShapeCenterAdj {
    int16_t xoffset = 0;
    int16_t yoffset = 0;
    uint16_t flag = 0;
    bool operator==(const SmartShapeCenterAdj&) const = default;
};
struct SmartShapeCenterCtl {
    int16_t x1offset = 0;
    int16_t y1offset = 0;
    int16_t x2offset = 0;
    int16_t y2offset = 0;
    uint16_t flag = 0;
    bool operator==(const SmartShapeCenterCtl&) const = default;
};
// The adjustments of one middle piece of a shape.
struct SmartShapeCenterShape {
    SmartShapeCenterAdj breakAdj1;  // start at the system break
    SmartShapeCenterAdj breakAdj2;  // end
    SmartShapeCenterCtl ctlPtAdj;

    bool operator==(const SmartShapeCenterShape&) const = default;
    // Clears the record; true when exactly 22 bytes were read.
    bool Load(int16_t shape, int16_t number);
    // Nothing for a zero shape id or number.
    bool Save(int16_t shape, int16_t number) const;
    void Clear() { *this = SmartShapeCenterShape(); }
    void SwapBytes();
};
#pragma pack(pop)
static_assert(sizeof(SmartShapeCenterShape) == 22);

int16_t NewCenterShapeNumber(int16_t shape);
void DeleteCenterShape(int16_t shape, int16_t number);
bool ReplaceCenterShapePair(int16_t fromShape, int16_t fromNumber, int16_t toShape, int16_t toNumber);
// The next centre shape of the shape after *number; written back.
bool FindNextCenterShape(int16_t shape, int16_t* number);

// A syllable a lyric shape ends at.
struct SmartShapeLyricPosition {
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t entry = 0;
    int16_t lyricNum = 0;
    uint16_t lyricTag = 0;
};

// Shape creation with marks: the shape under a new id (or the one given),
// a measure mark in every measure from the left end's to the right end's and
// an entry mark on both end entries. The id, 0 on failure.
int16_t CreateEntrySmartShape(const SsEndPt& left, const SsEndPt& right, int16_t shapeType);
int16_t CreateWordExtension(const SmartShapeLyricPosition& start, const SsEndPt& right, int16_t id);
int16_t CreateLyricWordExtension(const SmartShapeLyricPosition& start, const SmartShapeLyricPosition& end,
                                 int16_t id);
int16_t CreateLyricHyphen(const SmartShapeLyricPosition& start, const SmartShapeLyricPosition& end);

// Deletes the shapes attached to the entry (note id 0) or to one of its
// notes with their marks; true when one went.
bool DeleteNoteSmartShapes(int32_t entry, int16_t noteId);
// The ends of the entry's shapes that sit on a remapped note follow it: the
// left end when it lies on the entry with a note id, otherwise the right.
void RemapSmartShapeNoteIds(const NoteIdPairs& pairs, int32_t entry);
