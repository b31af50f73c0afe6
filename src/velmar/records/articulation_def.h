// Articulation definitions (other record 121, cmper = definition id from 1):
// the look and the playback effect of an articulation, four 12-byte
// incidences read and written together. Definitions are shared by the score
// and every part. The operations here number, copy, exchange and compact
// definitions and keep the assignments that name them in step. No operation
// opens an edit of its own; all work on the current document and part.
#pragma once

#include <cstdint>

#include "velmar/records/typed_record.h"
#include "velmar/records/fontspec.h"

class TENTRY;
struct PLAYDELTA;

constexpr uint16_t kArticDefTag = 121;
// Definition ids run from 1 to this.
constexpr uint16_t kLastArticDefId = 0xFFFF;

// Bits of `flag`: placement and display.
enum : uint16_t {
    kArticDefAutoRuleMask = 0x0007,    // the automatic side rule, with kArticDefAutoPlace
    kArticDefAutoPlace = 0x0008,       // placed above or below the entry automatically
    kArticDefCentreOnNotehead = 0x0010,  // centred on the notehead where it is placed
    kArticDefCopyMask = 0x0060,
    kArticDefCopyVertical = 0x0040,    // the main symbol repeated downwards (arpeggio-like)
    kArticDefCopyHorizontal = 0x0060,  // the main symbol repeated rightwards (trill-like)
    kArticDefFromTopNote = 0x0080,     // without automatic placement: measured from the top note
    kArticDefScreenOnly = 0x0100,
    kArticDefReported = 0x0200,
    kArticDefOutsideStaff = 0x1000,
    kArticDefFlipAtOrAbove = 0x2000,   // the flipped symbol when it ends at or above the reference note
    kArticDefFlipBelow = 0x4000,       // the flipped symbol when it ends below it
};

// Bits of `flag2`.
enum : uint16_t {
    kArticDefCentreInSpace = 0x0001,   // inside the staff: centred in a staff space
    kArticDefMainIsShape = 0x0002,     // the main symbol is the shape `mainShape`
    kArticDefFlippedIsShape = 0x0004,  // the flipped symbol is the shape `flipShape`
    kArticPlaysVelocityPercent = 0x0008,  // the amp words are percentages, else amounts
    kArticPlaysStartPercent = 0x0010,     // the start words are percentages
    kArticPlaysDurationPercent = 0x0020,  // the duration words are percentages
    kArticPlays = 0x0040,                 // the definition changes the playback
};

struct ArticDef : TypedOtherRecord<ArticDef, kArticDefTag, 4> {
    uint16_t efxSymbolMain = 0;     // low byte: character; high byte: font effects
    uint16_t sizeFontMain = 0;      // low byte: font id; high byte: point size
    uint16_t reserved1[2] = {};     // carried unchanged
    uint16_t hhock = 0;             // carried, never compared
    uint16_t flag = 0;              // placement and display, read by the drawing
    uint16_t efxSymbolFlipped = 0;  // as efxSymbolMain
    uint16_t sizeFontFlipped = 0;   // as sizeFontMain
    int16_t xoffset = 0;
    int16_t yoffset = 0;
    int16_t defVertPos = 0;
    uint16_t flag2 = 0;             // kArticDef* bits
    uint16_t reserved2[2] = {};     // carried unchanged
    int16_t x2offset = 0;
    int16_t y2offset = 0;
    uint16_t mainShape = 0;         // shape number of the main symbol; 0 = none
    uint16_t flipShape = 0;         // shape number of the flipped symbol; 0 = none
    int16_t startTopNote = 0;
    int16_t startBotNote = 0;
    int16_t durTopNote = 0;
    int16_t durBotNote = 0;
    int16_t ampTopNote = 0;
    int16_t ampBotNote = 0;

    ArticDef() = default;
    // Zeroed, then definition `id` loaded.
    explicit ArticDef(uint16_t id) { Load(id); }

    // Zeroes the record and loads incidents 0 to 3 of `id`; true only when
    // all four were there (the record keeps what was found, the rest zero).
    bool Load(uint16_t id);
    // The playback effect on the deltas of the entry's notes (one per note
    // from `deltas`): start, duration and velocity, amounts or percentages,
    // stepped across a chord; nothing unless the definition plays.
    void ApplyPlaybackEffect(const TENTRY& entry, int32_t index, PLAYDELTA* deltas) const;
    // Stores the four incidences under `id`.
    bool Save(uint16_t id) const;

    bool MainIsShape() const { return (flag2 & kArticDefMainIsShape) != 0; }
    bool FlippedIsShape() const { return (flag2 & kArticDefFlippedIsShape) != 0; }
    // The symbols' fonts: id and size from the size-font word, effects from
    // the high byte of the effects-symbol word.
    FONTSPEC GetMainFont() const;
    FONTSPEC GetMainFontSpec() const { return GetMainFont(); }
    FONTSPEC GetFlippedFont() const;
    uint8_t GetMainSymbol() const { return uint8_t(efxSymbolMain & 0xFFu); }
    uint8_t GetFlippedSymbol() const { return uint8_t(efxSymbolFlipped & 0xFFu); }
};
static_assert(sizeof(ArticDef) == 48);

// True when incident 0 of `id` exists.
bool ArticDefExists(uint16_t id);
// Deletes every incidence of `id`.
bool DeleteArticDefRecords(uint16_t id);
// The database's copy and move of a whole id. An absent source answers false
// and leaves the destination untouched.
bool CopyArticDefRecords(uint16_t from, uint16_t to);
bool MoveArticDefRecords(uint16_t from, uint16_t to);
// Advances `id` to the next definition id in use; false at the end.
bool NextArticDefId(uint16_t& id);
// The first gap above the run of used ids from 1; 0 when none is free.
uint16_t FindFreeArticDefId();
// A copy of the definition under a free id, with copies of the shapes it
// draws (a shape word whose flag2 bit is clear becomes 0): the new id, 0 when
// `id` does not exist or no id is free.
uint16_t DuplicateArticDef(uint16_t id);
// Exchanges two definitions (an absent one counts as deleted) and renumbers
// the assignments that name them. Nothing happens when a equals b.
bool SwapArticDefs(uint16_t a, uint16_t b);
// Deletes the definition, lowers every assignment that names a later id and
// moves the directly following definitions one id down. Assignments naming
// `id` itself are left for the caller to remove first.
bool DeleteArticDefAndCompact(uint16_t id);
// Equal in every field but `hhock` and the reserved words; two different
// shape numbers are equal when the shapes' contents are.
bool ArticDefsEqual(const ArticDef& a, const ArticDef& b);

// How the shape an articulation's symbol may be is copied for a duplicate
// and compared: the shape library installs them as soon as it is part of the
// program. Until it does, no shape is copied and two different shape numbers
// differ.
struct ArticShapeHooks {
    // A copy of an existing shape; 0 when the shape does not exist.
    uint16_t (*copyShape)(uint16_t shape) = nullptr;
    // Two shapes of the same contents.
    bool (*sameShapes)(uint16_t a, uint16_t b) = nullptr;
};
void SetArticShapeHooks(const ArticShapeHooks& hooks);
