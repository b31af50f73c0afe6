// FretStyle: how a fretboard diagram looks (other record 151, keyed by the
// style id): the shapes of fingered, open and muted strings, barres and the
// custom item, the frets drawn by default, the distances and line widths of
// the grid, the fret-number and fingering fonts and offsets, a name and the
// fret-number text. The 156 stored bytes come first in memory, as 13
// incidences of 12 bytes. A style object is a working copy: its id is 0
// until it is loaded or saved, and copies never carry it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmar/records/fontspec.h"

constexpr uint16_t kFretStyleTag = 151;
constexpr int16_t kFretStyleIncidences = 13;
constexpr int32_t kFretStyleNameSize = 48;      // 47 characters and a terminator
constexpr int32_t kFretStyleNumTextSize = 24;   // 23 characters and a terminator
// Resource texts of a new style's name and fret-number text.
constexpr int kDefaultFretStyleNameId = 23023;
constexpr int kDefaultFretNumTextId = 23026;
// The question before deleting a style that chords use.
constexpr int kDeleteUsedFretStyleQuestionId = 64809;

// A distance stored as two words, high word first: one signed 32-bit value
// in 1/64 VVPU.
struct FretStyleDistance {
    uint16_t high = 0;
    uint16_t low = 0;

    int32_t Get() const { return int32_t((uint32_t(high) << 16) | low); }
    void Set(int32_t value)
    {
        high = uint16_t(uint32_t(value) >> 16);
        low = uint16_t(uint32_t(value) & 0xFFFF);
    }
    bool operator==(const FretStyleDistance& other) const = default;
};

struct FretStyleRec {
    uint16_t showLastFret;
    uint16_t rotate;
    uint16_t fingNumWhite;
    uint16_t fingStrShapeID;
    uint16_t openStrShapeID;
    uint16_t muteStrShapeID;
    uint16_t barreShapeID;
    uint16_t customShapeID;
    uint16_t defNumFrets;          // 0..63
    FretStyleDistance stringGap;   // words 9-10
    FretStyleDistance fretGap;
    FretStyleDistance stringWidth;
    FretStyleDistance fretWidth;
    FretStyleDistance nutWidth;
    FretStyleDistance vertTextOff;
    FretStyleDistance horzTextOff;
    FretStyleDistance horzHandleOff;
    FretStyleDistance vertHandleOff;
    FretStyleDistance whiteout;    // words 27-28
    int16_t fretNumFontID;         // words 29-31
    int16_t fretNumFontSize;
    uint16_t fretNumFontEfx;
    int16_t fingNumFontID;         // words 32-34
    int16_t fingNumFontSize;
    uint16_t fingNumFontEfx;
    FretStyleDistance horzFingNumOff;  // words 35-36
    FretStyleDistance vertFingNumOff;  // words 37-38
    int16_t reserved[3];           // written as 0
    char name[kFretStyleNameSize];
    char fretNumText[kFretStyleNumTextSize];
};
static_assert(sizeof(FretStyleRec) == 156);
static_assert(offsetof(FretStyleRec, name) == 84);
static_assert(offsetof(FretStyleRec, fretNumText) == 132);

class FretStyle {
public:
    // The defaults, id 0.
    FretStyle();
    // The style stored under the id (see Load).
    explicit FretStyle(uint16_t styleId);
    // Words 0-8, the distances, both fonts, name and text; the reserved
    // words become 0; id 0.
    FretStyle(const FretStyle& other);
    // The same fields onto this style, whose reserved words stay; id 0.
    FretStyle& operator=(const FretStyle& other);
    // Words 0-8, the distances, both fonts, the name and the fret-number
    // text (byte for byte); reserved words and id do not count.
    bool operator==(const FretStyle& other) const;
    bool operator!=(const FretStyle& other) const { return !(*this == other); }

    // The defaults: shown last fret, four frets, the standard grid, the
    // program's serif font at 9 and 5 points, the resource name and text.
    void SetDefaults();
    // Reads the 13 incidences; the defaults when one cannot be read. The id
    // is kept either way. True when all were read.
    bool Load(uint16_t styleId);
    // Id 0: nothing without create, else a new id first. False when nothing
    // was stored.
    bool Save(bool create);
    bool SaveAs(uint16_t styleId, bool create);

    FONTSPEC GetFretNumFont() const;
    void SetFretNumFont(const FONTSPEC& font);
    FONTSPEC GetFingNumFont() const;
    void SetFingNumFont(const FONTSPEC& font);
    // Above 63: 63.
    void SetDefNumFrets(uint32_t n);
    // Longer texts are cut to 47 (name) or 23 (fret-number text) characters.
    void SetName(const char* text);
    void SetFretNumText(const char* text);
    // Copied when the text and its terminator fit, else the overflow is
    // reported and nothing is copied (false).
    bool GetName(char* buffer, size_t size) const;
    bool GetFretNumText(char* buffer, size_t size) const;

    FretStyleRec rec;
    uint16_t id = 0;
    int16_t incidences = kFretStyleIncidences;

private:
    void CopyFieldsFrom(const FretStyle& other);
};

bool FretStyleExists(uint16_t styleId);
// The first gap above the run of ids from 1, else the id after the highest.
uint16_t NewFretStyleID();
// Steps `styleId` to the next stored style (start with 0); false at the end.
bool FindFretStyle(uint16_t& styleId);
// Deletes style `styleId` and moves every later one down by one id. Chords
// that named it get `replacement`, chords above it one lower. With `ask`, a
// style that chords use is deleted only when the user agrees. The default
// style is the caller's to repair. True when the record was deleted.
bool DeleteFretStyle(uint16_t styleId, uint16_t replacement, bool ask);
// Every style from `fromId` up that equals an earlier one is deleted in
// favour of the first equal one, chords following. The document's default
// style follows too (equal: the earlier style; above: one lower).
void RemoveDuplicateFretStyles(uint16_t fromId);
