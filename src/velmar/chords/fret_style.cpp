/*
 * Fills a working copy of a fretboard style with defaults or from the database, changes it through
 * setters and writes it back as a run of incidences. Copying and comparing treat the record as a
 * block of bytes, with the reserved words left out. The free functions further down work on the
 * stored styles instead. Chords name a style by id, so deleting one shifts the ids that follow it
 * and rewrites the chords to match. Removing duplicates builds on that deletion and also adjusts
 * the document's default style.
 */
#include "velmar/chords/fret_style.h"

#include <cstring>

#include "velmar/options/chord_options.h"
#include "velmar/options/serif_font.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kFretStyleIncidenceBytes = 12;
// Load reads the incidences straight into the struct, so their sizes have to add up exactly.
static_assert(sizeof(FretStyleRec) == kFretStyleIncidences * kFretStyleIncidenceBytes);

// Defaults of the grid in 1/64 VVPU.
constexpr int32_t kFretStyleStringGap = 900;
constexpr int32_t kFretStyleFretGap = 1404;
constexpr int32_t kFretStyleStringWidth = 125;
constexpr int32_t kFretStyleFretWidth = 134;
constexpr int32_t kFretStyleNutWidth = 376;
// At 64 units to one VVPU, 320 is 5, 192 is 3 and 80 is 1.25.
constexpr int32_t kFretStyleVertTextOff = 320;
constexpr int32_t kFretStyleHorzTextOff = 192;
constexpr int32_t kFretStyleVertFingNumOff = 80;
constexpr int16_t kFretStyleFretNumSize = 9;
constexpr int16_t kFretStyleFingNumSize = 5;
constexpr uint16_t kFretStyleDefaultFrets = 4;
constexpr uint16_t kFretStyleMaxFrets = 63;

// A resource text into a field when it fits with its terminator; else the
// overflow is reported and the field stays empty.
void FretStyleLoadText(int stringId, char* field, size_t size)
{
    char text[256] = {};
    LoadResString(stringId, text, int(sizeof text));
    // Clearing the whole field, not just its first byte, keeps the bytes behind the terminator 0;
    // operator== compares those too.
    std::memset(field, 0, size);
    CopyStringBounded(field, size, text, std::strlen(text));
}

// Whether any chord of the document names the style.
bool FretStyleUsedByChords(uint16_t styleId)
{
    int16_t staff = 0, measure = 0, index = 0;
    // Three zeros start the walk and each successful call moves them on to a chord. One that
    // cannot be loaded counts as not using the style.
    while (FindChordAssign(staff, measure, index)) {
        ChordAssign chord;
        if (chord.Load(staff, measure, index) && chord.fbStyleID == styleId)
            return true;
    }
    return false;
}

}  // namespace

FretStyle::FretStyle()
{
    SetDefaults();
}

// The result of Load is dropped here: a style that cannot be read comes out as the defaults,
// carrying styleId.
FretStyle::FretStyle(uint16_t styleId)
{
    SetDefaults();
    Load(styleId);
}

FretStyle::FretStyle(const FretStyle& other)
{
    // CopyFieldsFrom puts this object's own reserved words back, and rec has no initializer, so it
    // must be zeroed before they are read.
    rec = FretStyleRec{};
    CopyFieldsFrom(other);
}

FretStyle& FretStyle::operator=(const FretStyle& other)
{
    if (&other != this)
        CopyFieldsFrom(other);
    return *this;
}

// The id becomes 0 so that saving the copy asks for a new record instead of overwriting the
// source.
void FretStyle::CopyFieldsFrom(const FretStyle& other)
{
    int16_t keep[3];
    std::memcpy(keep, rec.reserved, sizeof keep);
    rec = other.rec;
    std::memcpy(rec.reserved, keep, sizeof keep);
    id = 0;
    incidences = kFretStyleIncidences;
}

bool FretStyle::operator==(const FretStyle& other) const
{
    // The reserved words are blanked in copies, as both operands are const. The fields fill the
    // record without padding, so a byte comparison sees nothing but field values.
    FretStyleRec a = rec;
    FretStyleRec b = other.rec;
    std::memset(a.reserved, 0, sizeof a.reserved);
    std::memset(b.reserved, 0, sizeof b.reserved);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void FretStyle::SetDefaults()
{
    // Whatever is not set below stays 0, such as the shape ids, rotate, whiteout and the font
    // effects. The id is left alone.
    rec = FretStyleRec{};
    rec.showLastFret = 1;
    rec.defNumFrets = kFretStyleDefaultFrets;
    rec.stringGap.Set(kFretStyleStringGap);
    rec.fretGap.Set(kFretStyleFretGap);
    rec.stringWidth.Set(kFretStyleStringWidth);
    rec.fretWidth.Set(kFretStyleFretWidth);
    rec.nutWidth.Set(kFretStyleNutWidth);
    rec.vertTextOff.Set(kFretStyleVertTextOff);
    rec.horzTextOff.Set(kFretStyleHorzTextOff);
    rec.vertFingNumOff.Set(kFretStyleVertFingNumOff);
    const int16_t serif = GetSerifFontNumber();
    rec.fretNumFontID = serif;
    rec.fretNumFontSize = kFretStyleFretNumSize;
    rec.fingNumFontID = serif;
    rec.fingNumFontSize = kFretStyleFingNumSize;
    FretStyleLoadText(kDefaultFretStyleNameId, rec.name, sizeof rec.name);
    FretStyleLoadText(kDefaultFretNumTextId, rec.fretNumText, sizeof rec.fretNumText);
}

bool FretStyle::Load(uint16_t styleId)
{
    // A local record takes the incidences, so a failure halfway cannot leave rec with a mix of old
    // and new fields. Incidence i lands at byte 12 * i: number 7 starts at 84, where the name
    // begins.
    FretStyleRec read;
    auto* block = reinterpret_cast<uint8_t*>(&read);
    bool complete = true;
    for (int16_t i = 0; i < kFretStyleIncidences; ++i) {
        if (!LoadOtherRecord(kFretStyleTag, styleId, i, block + i * kFretStyleIncidenceBytes, nullptr)) {
            complete = false;
            break;
        }
    }
    if (complete)
        rec = read;
    else
        SetDefaults();
    id = styleId;
    return complete;
}

bool FretStyle::Save(bool create)
{
    if (id == 0) {
        if (!create)
            return false;
        // An id of 0 is treated as a failure, since 0 marks a style without a record.
        id = NewFretStyleID();
        if (id == 0)
            return false;
    }
    // Only the stored copy gets zeroed reserved words; rec keeps its own.
    FretStyleRec stored = rec;
    std::memset(stored.reserved, 0, sizeof stored.reserved);
    return SaveOtherRecords(kFretStyleTag, id, 0, kFretStyleIncidences, &stored);
}

bool FretStyle::SaveAs(uint16_t styleId, bool create)
{
    // The object keeps this id even when saving fails. Passing 0 with create makes Save pick a new
    // one.
    id = styleId;
    return Save(create);
}

FONTSPEC FretStyle::GetFretNumFont() const
{
    return FONTSPEC{rec.fretNumFontID, rec.fretNumFontSize, rec.fretNumFontEfx};
}

void FretStyle::SetFretNumFont(const FONTSPEC& font)
{
    rec.fretNumFontID = font.fontId;
    rec.fretNumFontSize = font.size;
    rec.fretNumFontEfx = font.effects;
}

FONTSPEC FretStyle::GetFingNumFont() const
{
    return FONTSPEC{rec.fingNumFontID, rec.fingNumFontSize, rec.fingNumFontEfx};
}

void FretStyle::SetFingNumFont(const FONTSPEC& font)
{
    rec.fingNumFontID = font.fontId;
    rec.fingNumFontSize = font.size;
    rec.fingNumFontEfx = font.effects;
}

void FretStyle::SetDefNumFrets(uint32_t n)
{
    // The limit is applied before narrowing to 16 bits; cast first, 65537 would turn into 1.
    rec.defNumFrets = uint16_t(n > kFretStyleMaxFrets ? kFretStyleMaxFrets : n);
}

void FretStyle::SetName(const char* text)
{
    SetFretRecordText(rec.name, sizeof rec.name, text);
}

void FretStyle::SetFretNumText(const char* text)
{
    SetFretRecordText(rec.fretNumText, sizeof rec.fretNumText, text);
}

bool FretStyle::GetName(char* buffer, size_t size) const
{
    return GetFretRecordText(rec.name, sizeof rec.name, buffer, size);
}

bool FretStyle::GetFretNumText(char* buffer, size_t size) const
{
    return GetFretRecordText(rec.fretNumText, sizeof rec.fretNumText, buffer, size);
}

bool FretStyleExists(uint16_t styleId)
{
    return OtherRecordExists(kFretStyleTag, styleId, 0);
}

uint16_t NewFretStyleID()
{
    return FindFreeOtherCmper(kFretStyleTag, 1, 0xFFFF, true);
}

bool FindFretStyle(uint16_t& styleId)
{
    // The key starts behind the last incidence of the current style, so Next reaches the following
    // style and not another incidence of this one.
    OtherRecKey key(kFretStyleTag, styleId, int16_t(GetCurrentRecordPartID()), kIncidentAfterLast);
    if (!key.Next(kFretStyleTag) || key.tag != kFretStyleTag)
        return false;
    styleId = key.cmp1;
    return true;
}

bool DeleteFretStyle(uint16_t styleId, uint16_t replacement, bool ask)
{
    if (!FretStyleExists(styleId))
        return false;
    if (ask && FretStyleUsedByChords(styleId) &&
        StvMessageBox(nullptr, MB_YESNO | MB_ICONEXCLAMATION, kDeleteUsedFretStyleQuestionId) == IDNO)
        return false;
    const bool deleted = DeleteOtherRecords(kFretStyleTag, styleId, 0, kIncidentAfterLast);
    // Ascending order matters, as each style moves into the id just vacated, and the first missing
    // id ends the loop. With 1 to 5 stored and 3 deleted, 4 becomes 3 and 5 becomes 4. A 32-bit k
    // can pass 0xFFFF and end the loop; 16 bits would wrap to 0.
    for (uint32_t k = uint32_t(styleId) + 1; k <= 0xFFFF && FretStyleExists(uint16_t(k)); ++k) {
        FretStyle later{uint16_t(k)};
        later.SaveAs(uint16_t(k - 1), true);
        DeleteOtherRecords(kFretStyleTag, uint16_t(k), 0, kIncidentAfterLast);
    }
    int16_t staff = 0, measure = 0, index = 0;
    while (FindChordAssign(staff, measure, index)) {
        ChordAssign chord;
        if (!chord.Load(staff, measure, index))
            continue;
        // The replacement is written as given, so it must be an id in the numbering after the
        // shift. Ids below styleId are the same before and after.
        if (chord.fbStyleID == styleId)
            chord.fbStyleID = replacement;
        else if (chord.fbStyleID > styleId)
            --chord.fbStyleID;
        else
            continue;
        chord.Save(staff, measure, index);
    }
    return deleted;
}

void RemoveDuplicateFretStyles(uint16_t fromId)
{
    // Going downwards is needed because a deletion renumbers only ids above styleId, so those
    // still to be checked stay put.
    for (int32_t styleId = int32_t(NewFretStyleID()) - 1; styleId >= int32_t(fromId) && styleId >= 1; --styleId) {
        FretStyle style;
        if (!style.Load(uint16_t(styleId)))
            break;
        // The search rises from 1, so the lowest equal style survives. Names count in the
        // comparison: styles that differ only in name both stay.
        for (int32_t j = 1; j < styleId; ++j) {
            FretStyle earlier;
            if (!earlier.Load(uint16_t(j)) || earlier != style)
                continue;
            if (DeleteFretStyle(uint16_t(styleId), uint16_t(j), false)) {
                // No dialog runs on this path to repair the default style, so
                // it follows the renumbering here.
                const uint16_t current = GetDefaultFretStyleID();
                // The styles have already moved by now. If 6 equalled 2, a default of 6 becomes 2
                // and a default of 8 becomes 7.
                if (current == styleId)
                    SetDefaultFretStyleID(uint16_t(j), true);
                else if (current > styleId)
                    SetDefaultFretStyleID(uint16_t(current - 1), true);
            }
            break;
        }
    }
}
