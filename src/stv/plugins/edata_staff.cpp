// Staff records, staff systems, instruments-used slots, measure
// records and frame holders in the plug-in layouts.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "stv/plugins/record_converter_kinds.h"
#include "velmar/db/current_state.h"
#include "velmar/db/old_detail_tags.h"
#include "velmar/db/old_other_tags.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/old_staff_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measures/frame_filling.h"
#include "velmar/records/eregion.h"
#include "win32/low_heap.h"

namespace edata_staff {

// Converts staves, staff styles, staff systems, instrument slots, measures and frame holders
// between their stored records and the layouts plug-ins exchange. The plug-in's version, or for
// some kinds an older record tag, selects a layout by its byte count; loads build an image in a
// local array and copy it out, and saves read one back into a record. Where an older layout lacks
// a field, saves of staves, systems, measures and holders mostly start from the stored record so
// that the field survives. Creates first settle the number in the caller's key and then pass
// through the save, which reads it from there.
constexpr uint16_t kNewNumber = 0xFFFF;
// A number that stands for no real staff: keys naming it are refused and stepping passes over it.
constexpr int16_t kPlaceholderStaff = 0x7FFF;

uint16_t Number(const uint8_t* key)
{
    return LayoutWord(key, 0);
}

int16_t Incident(const uint8_t* key)
{
    return LayoutSignedWord(key, 2);
}

// lround takes halves away from zero whatever the rounding mode: 2.5 gives 3 and -2.5 gives -3.
int32_t RoundHalfAway(double value)
{
    return int32_t(std::lround(value));
}

// ---- Staff records ----------------------------------------------------------------------

constexpr uint32_t kStaffSpecNewestVersion = 0x0F000000;
// The versions are lower bounds. Below this one the 66-byte layout applies, from here up to the
// newest version the 102-byte one, and then the 114-byte one.
constexpr uint32_t kStaffSpecOlderVersion = 0x08000000;
constexpr uint32_t kStaffIncidentVersion = 0x0B000000;
constexpr uint32_t kStaffLegacyModeVersion = 0x10000000;
constexpr uint32_t kStaffSpecBytes = 114;
constexpr uint32_t kStaffSpecOlderBytes = 102;
constexpr uint32_t kStaffSpecOldestBytes = 66;
// Bytes 0-71 are the stored record's first fields; the tail from 84 on is
// the staff spec's own: its staff number, the four record references and the
// range the attributes hold over.
constexpr size_t kStaffHeadBytes = 72;
constexpr size_t kStaffTailOffset = 84;
constexpr size_t kStaffReferencesOffset = 86;
constexpr size_t kStaffTailBytes = kStaffSpecBytes - kStaffTailOffset;
// The image functions copy raw bytes between StaffSpec and the layout, so the struct's offsets
// must match it exactly. These checks stop the build if a field moves.
static_assert(offsetof(StaffSpec, staffId) == kStaffTailOffset);
static_assert(offsetof(StaffSpec, noteShapeKey) == kStaffReferencesOffset);
static_assert(offsetof(StaffSpec, stylesApplied) == kStaffSpecBytes);

uint32_t StaffSpecBytes(uint32_t version)
{
    if (version < kStaffSpecOlderVersion)
        return kStaffSpecOldestBytes;
    return version < kStaffSpecNewestVersion ? kStaffSpecOlderBytes : kStaffSpecBytes;
}

// A key of a staff at a position holds the measure where others hold the
// incident.
bool StaffKeyAccepted(const uint8_t* key, uint32_t version, bool withIncident = true)
{
    // The key's word is unsigned, so the cast turns numbers from 0x8000 up negative, and they are
    // refused together with 0.
    const int16_t staff = int16_t(Number(key));
    if (staff <= 0 || staff == kPlaceholderStaff)
        return false;
    // Plug-ins below the incident version are not held to a zero second word. Keys with a measure
    // in that place pass withIncident as false.
    return !withIncident || version < kStaffIncidentVersion || Incident(key) == 0;
}

// The notation word of the 102-byte layout, from the staff's.
uint16_t OlderNotationWord(const StaffSpec& spec)
{
    const uint16_t word = spec.record.notationWord;
    uint16_t older = 0;
    // Several bits of the staff's word share one older bit, so the older word tells less than the
    // stored one. A word of 0x2100 becomes 0x300: 0x100 from this test and 0x200 from the last.
    if (word & (0x100 | 0x200 | 0x400 | 0x8000))
        older |= 0x100;
    if ((word & 0x4000) || (spec.record.flagsD & 0x7))
        older |= 0x400;
    if (word & 0x2000)
        older |= 0x200;
    return older;
}

// Unpacks the older word into a mask and lets the staff spec apply it: the kind is in bits 0-3,
// the layer in bits 4-7 and options 1-5 in bits 8-12. For 0x0325 that is kind 5, layer 2 and
// options 1 and 2 on.
void TakeOlderNotationWord(StaffSpec& spec, uint16_t older)
{
    StaffAttrMask info;
    info.kind = older & 0xF;
    info.layer = int16_t((older >> 4) & 0xF);
    for (int32_t option = 1; option <= 5; ++option)
        info.SetOption(option, uint8_t((older >> (7 + option)) & 1));
    // The older word has no bit for option 6, so it is switched on for each staff that takes its
    // notation this way.
    info.SetOption(6, 1);
    spec.SetNotationInfo(info);
}

// A staff spec's 114 bytes in the current layout: record references as the
// two-character tags plug-ins know.
void StaffSpecImage(const StaffSpec& spec, uint8_t* image)
{
    // Clearing first gives bytes 74-83, which none of the copies below reach, a fixed value of 0.
    std::memset(image, 0, kStaffSpecBytes);
    std::memcpy(image, &spec, kStaffHeadBytes);
    SetLayoutWord(image, 72, spec.record.flagsD);
    std::memcpy(image + kStaffTailOffset, reinterpret_cast<const uint8_t*>(&spec) + kStaffTailOffset, kStaffTailBytes);
    // The tail copy has just put the internal tags here, so these writes must follow it. The first
    // reference is a detail tag and the other three are other-record tags, each kind with its own
    // translation.
    SetLayoutWord(image, 86, uint16_t(NewDetailTagToOld(int16_t(spec.noteShapeKey.tag))));
    SetLayoutWord(image, 90, uint16_t(NewOtherTagToOld(spec.percussionKey.tag)));
    SetLayoutWord(image, 94, uint16_t(NewOtherTagToOld(spec.fullNamePosKey.tag)));
    SetLayoutWord(image, 98, uint16_t(NewOtherTagToOld(spec.abbrevNamePosKey.tag)));
}

// A plug-in may leave a reference tag at 0; the usual tag for that reference then takes its place,
// so the staff does not lose the link.
uint16_t ReferenceTag(uint16_t plugInTag, uint16_t fallback, bool detail)
{
    if (plugInTag == 0)
        return fallback;
    return detail ? uint16_t(OldDetailTagToNew(int16_t(plugInTag))) : OldOtherTagToNew(int16_t(plugInTag));
}

void StaffSpecFromImage(const uint8_t* image, StaffSpec& spec)
{
    // The reverse of StaffSpecImage. Bytes 74-83 of the image are not read, so the spec keeps what
    // it had in that part.
    std::memcpy(static_cast<void*>(&spec), image, kStaffHeadBytes);
    spec.record.flagsD = LayoutWord(image, 72);
    std::memcpy(reinterpret_cast<uint8_t*>(&spec) + kStaffTailOffset, image + kStaffTailOffset, kStaffTailBytes);
    spec.noteShapeKey.tag = ReferenceTag(LayoutWord(image, 86), kStaffNoteShapeTag, true);
    spec.percussionKey.tag = ReferenceTag(LayoutWord(image, 90), kStaffPercussionTag, false);
    spec.fullNamePosKey.tag = ReferenceTag(LayoutWord(image, 94), kStaffFullNamePosTag, false);
    spec.abbrevNamePosKey.tag = ReferenceTag(LayoutWord(image, 98), kStaffAbbrevNamePosTag, false);
}

// The 102-byte layout from the current one and back.
void OlderStaffImage(const uint8_t* current, const StaffSpec& spec, uint8_t* older)
{
    std::memset(older, 0, kStaffSpecOlderBytes);
    std::memcpy(older, current, kStaffHeadBytes);
    // Replaces the notation word just copied with the head. It is computed from the spec, which is
    // why the spec is passed along with its image.
    SetLayoutWord(older, 4, OlderNotationWord(spec));
    // The 102-byte layout has no flagsD word and no gap: the staff number moves from 84 to 72, and
    // the 28 bytes from 86 on follow it at 74.
    SetLayoutWord(older, 72, LayoutWord(current, 84));
    std::memcpy(older + 74, current + 86, kStaffSpecBytes - 86);
}

void CurrentStaffImage(const uint8_t* older, uint8_t* current)
{
    std::memset(current, 0, kStaffSpecBytes);
    std::memcpy(current, older, kStaffHeadBytes);
    // The older layout does not carry flagsD, so it gets the value of a new staff record. Word 4
    // still holds the older notation word afterwards, and the caller has to replace it in the
    // spec.
    SetLayoutWord(current, 72, StaffRecord{}.flagsD);
    SetLayoutWord(current, 84, LayoutWord(older, 72));
    std::memcpy(current + 86, older + 74, kStaffSpecBytes - 86);
}

// The 66-byte layout of the oldest plug-ins, made from the 102-byte one: the
// tablature offset travels in whole steps of 256 in the high byte of word
// 1 (its low byte would carry a capo, which this program's fret instruments
// have not), words 2-16, the staff number, then the record references and
// the range.
void OldestStaffImage(const uint8_t* older, uint8_t* oldest)
{
    std::memset(oldest, 0, kStaffSpecOldestBytes);
    SetLayoutWord(oldest, 0, LayoutWord(older, 0));
    // Rounds the offset at byte 40 to whole steps: 600 / 256 is about 2.34, so 2 steps and a word
    // of 0x0200. An offset of -256 gives 0xFF00.
    const int32_t steps = RoundHalfAway(int32_t(LayoutLong(older, 40)) / 256.0);
    SetLayoutWord(oldest, 2, uint16_t((steps & 0xFF) << 8));
    // Thirty bytes are the 15 words from 2 to 16. They end before the line spacing at 36 and the
    // offset at 40, which therefore have no full place in this layout.
    std::memcpy(oldest + 4, older + 4, 30);
    SetLayoutWord(oldest, 36, LayoutWord(older, 72));
    // The 28 bytes after the staff number go in two runs, 16 of references and 12 of range,
    // filling the layout to its last byte at 65.
    std::memcpy(oldest + 38, older + 74, 16);
    std::memcpy(oldest + 54, older + 90, 12);
}

// The 102-byte image a 66-byte save stands for, over the staff as stored
// (`stored`, in the 102-byte layout): what the oldest layout has no place
// for is kept, and the line spacing becomes an even number of steps, at
// least two, as those plug-ins drew staves.
void OlderImageFromOldest(const uint8_t* oldest, uint8_t* image)
{
    const int32_t storedOffset = int32_t(LayoutLong(image, 40));
    // The signed cast restores negative steps: a high byte of 0xFF is -1.
    const int8_t steps = int8_t(LayoutWord(oldest, 2) >> 8);
    // The offset is rewritten only if the plug-in changed the step count. A stored 600 was sent as
    // 2, and when 2 comes back it stays 600 and does not become 512.
    if (steps != RoundHalfAway(storedOffset / 256.0))
        SetLayoutLong(image, 40, uint32_t(int32_t(steps) * 256));
    SetLayoutWord(image, 0, LayoutWord(oldest, 0));
    std::memcpy(image + 4, oldest + 4, 30);
    // This is the stored spacing, since the copy above ends at byte 33.
    const int32_t spacing = int32_t(LayoutLong(image, 36));
    // Rounds to a multiple of 128 by way of 64-unit steps: 1600 / 128 is 12.5, so 13, then 26
    // steps and 1664. A spacing of 0 is raised to 2 steps, 128.
    const int32_t even = std::max<int32_t>(2, 2 * RoundHalfAway(spacing / 128.0));
    SetLayoutLong(image, 36, uint32_t(even * 64));
    SetLayoutWord(image, 72, LayoutWord(oldest, 36));
    std::memcpy(image + 74, oldest + 38, 16);
    std::memcpy(image + 90, oldest + 54, 12);
}

// The staff's image in the 102-byte layout.
void StoredOlderImage(int16_t staff, uint32_t version, StaffSpec& spec, uint8_t* older)
{
    // Loads the staff at measure 0, position 0, as a plain staff load does, and sets the legacy
    // mode flag before the image is taken from the spec. The spec is handed back too, because the
    // save still needs its notation word.
    spec.LoadAt(staff, 0, 0, version);
    spec.StoreLegacyModeFlag();
    uint8_t current[kStaffSpecBytes];
    StaffSpecImage(spec, current);
    OlderStaffImage(current, spec, older);
}

// Builds the image in a chain, from the 114-byte layout to the 102-byte one to the 66-byte one,
// and stops at the one the version asks for. A new field must therefore enter at the first step to
// reach the later ones.
bool LoadStaffAt(const uint8_t* key, void* buffer, uint32_t* size, uint32_t version, int16_t measure,
                 int32_t position)
{
    const uint32_t bytes = StaffSpecBytes(version);
    // A refused key still reports the size. The incident test is left out when a measure is given,
    // because that key word is then the measure.
    if (!StaffKeyAccepted(key, version, measure == 0)) {
        *size = bytes;
        return false;
    }
    const int16_t staff = int16_t(Number(key));
    if (!buffer) {
        *size = bytes;
        return StaffExists(staff);
    }
    StaffSpec spec;
    const bool found = spec.LoadAt(staff, measure, position, version);
    // Must come before the image is built, since the image copies the spec's fields as they are at
    // that moment.
    if (version < kStaffLegacyModeVersion)
        spec.StoreLegacyModeFlag();
    uint8_t current[kStaffSpecBytes];
    StaffSpecImage(spec, current);
    if (bytes == kStaffSpecBytes) {
        // The copy runs before `found` is tested, so the caller gets an image even when the load
        // finds nothing, along with a false answer.
        return PutLayout(buffer, size, current, bytes) && found;
    }
    uint8_t older[kStaffSpecOlderBytes];
    OlderStaffImage(current, spec, older);
    if (bytes == kStaffSpecOlderBytes) {
        return PutLayout(buffer, size, older, bytes) && found;
    }
    uint8_t oldest[kStaffSpecOldestBytes];
    OldestStaffImage(older, oldest);
    return PutLayout(buffer, size, oldest, bytes) && found;
}

bool LoadStaffSpec(const uint8_t* key, void* buffer, uint32_t* size, uint32_t version)
{
    return LoadStaffAt(key, buffer, size, version, 0, 0);
}

bool LoadStaffAtPosition(const uint8_t* key, void* buffer, uint32_t* size, uint32_t version)
{
    // This key is longer: staff at byte 0, measure at 2 and a 32-bit position at 4.
    return LoadStaffAt(key, buffer, size, version, LayoutSignedWord(key, 2), int32_t(LayoutLong(key, 4)));
}

// Brings the caller's bytes up to the 114-byte layout by the reverse chain, fills a spec from it,
// then settles the notation word and legacy flags before saving. The oldest layout is first laid
// over the stored staff, because it lacks too many fields to stand alone.
bool SaveStaffSpec(const uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    const uint32_t bytes = StaffSpecBytes(version);
    if (!StaffKeyAccepted(key, version) || !LayoutReadable(buffer, size, bytes))
        return false;
    const int16_t staff = int16_t(Number(key));
    const auto* in = static_cast<const uint8_t*>(buffer);
    uint8_t current[kStaffSpecBytes];
    // The oldest layout names a notation only for a tablature staff (flag
    // 0x200 of the word at 10); any other keeps the stored one.
    bool takesNotation = bytes == kStaffSpecOlderBytes;
    uint16_t storedNotation = 0;
    uint8_t older[kStaffSpecOlderBytes];
    if (bytes == kStaffSpecOldestBytes) {
        StaffSpec stored;
        StoredOlderImage(staff, version, stored, older);
        // Kept in full, because the 102-byte image holds it just in its reduced form.
        storedNotation = stored.record.notationWord;
        OlderImageFromOldest(in, older);
        // Read from the caller's buffer, so it must come before `in` is pointed at the rebuilt
        // image on the next line.
        takesNotation = (LayoutWord(in, 10) & 0x200) != 0;
        in = older;
    }
    if (bytes == kStaffSpecBytes)
        std::memcpy(current, in, bytes);
    else
        CurrentStaffImage(in, current);
    StaffSpec spec;
    StaffSpecFromImage(current, spec);
    // For both older layouts `in` is now a 102-byte image with the caller's notation word at byte
    // 4. A newest-layout save takes neither branch and keeps the word that arrived with its image.
    if (takesNotation)
        TakeOlderNotationWord(spec, LayoutWord(in, 4));
    else if (bytes == kStaffSpecOldestBytes)
        spec.record.notationWord = storedNotation;
    // Versions below the incident version do not have their own value for this taken; it is worked
    // out again for the staff.
    if (version < kStaffIncidentVersion)
        spec.RefreshHasStyleAssignments(staff);
    // The counterpart of StoreLegacyModeFlag on loading, under the same version limit, so the flag
    // is taken back from the form it was given out in.
    if (version < kStaffLegacyModeVersion)
        spec.ApplyLegacyModeFlag();
    spec.SaveStaff(staff);
    return true;
}

// A new staff after slot N of the score's list (the key's number; 0 or -1:
// after the last), the layout brought up to date, then the caller's layout
// saved over it. Without a buffer the new staff keeps its defaults.
bool CreateStaffSpec(uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    if (version >= kStaffIncidentVersion && Incident(key) != 0)
        return false;
    const PlugInStaffListEdits* edits = GetPlugInStaffListEdits();
    // The buffer size is checked before the insertion, so that a buffer that is too short does not
    // leave a new staff behind.
    if (!edits || !edits->insert || (buffer && size < StaffSpecBytes(version)))
        return false;
    const int16_t after = int16_t(Number(key));
    const int16_t slots = CountInstSlots(kScoreIUList);
    // Position 0 asks for a staff at the end. With 10 slots, a key number of 3 inserts at slot 4,
    // while 0, -1, 10 or more append.
    const int16_t position = after <= 0 || after >= slots ? int16_t(0) : int16_t(after + 1);
    const int16_t staff = edits->insert(position);
    if (staff == 0)
        return false;
    // The key must be updated before the save below, which takes the staff number from it.
    SetLayoutWord(key, 0, uint16_t(staff));
    SetLayoutWord(key, 2, 0);
    return !buffer || SaveStaffSpec(key, buffer, size, version);
}

// The staff leaves the score's lists, every part and every system, the
// staves below it moving up.
bool DeleteStaffSpec(const uint8_t* key, uint32_t)
{
    // Removal needs the slot as well as the staff number, so a staff without a slot in the score's
    // list is refused. The slot's kind is read in the same lookup and passed on.
    const int16_t staff = int16_t(Number(key));
    const PlugInStaffListEdits* edits = GetPlugInStaffListEdits();
    if (staff <= 0 || staff == kPlaceholderStaff || !edits || !edits->remove)
        return false;
    INSTUSED used;
    const int16_t slot = GetSlotFromInst(kScoreIUList, staff, kAnySlotKind, &used);
    if (slot == 0)
        return false;
    edits->remove(slot, staff, used.slotKind);
    return true;
}

bool StepStaffSpec(uint8_t* key, uint32_t, bool forward)
{
    int16_t staff = int16_t(Number(key));
    bool found = forward ? NextStaffId(&staff) : PreviousStaffId(&staff);
    // If the first step lands on the placeholder, one more step in the same direction passes it.
    // Should that find nothing, the key stays as it was.
    if (found && staff == kPlaceholderStaff)
        found = forward ? NextStaffId(&staff) : PreviousStaffId(&staff);
    if (!found || staff == kPlaceholderStaff)
        return false;
    SetLayoutWord(key, 0, uint16_t(staff));
    SetLayoutWord(key, 2, 0);
    return true;
}

// ---- Staff style definitions ------------------------------------------------------------

constexpr uint32_t kStaffStyleBytes = 144;
// The style record is copied whole as the layout, so its size has to equal the layout's.
static_assert(sizeof(StaffStyleRecord) == kStaffStyleBytes);

// A style that is not stored loads as an empty definition, and answers 1.
bool LoadStaffStyle(const uint8_t* key, void* buffer, uint32_t* size, uint32_t)
{
    const uint16_t id = Number(key);
    if (!buffer) {
        *size = kStaffStyleBytes;
        return StaffStyleExists(id);
    }
    const StaffStyleRecord style(id);
    return PutLayout(buffer, size, &style, kStaffStyleBytes);
}

bool SaveStaffStyle(const uint8_t* key, const void* buffer, uint32_t size, uint32_t)
{
    // Saving without a buffer writes nothing and succeeds. That lets a create without one answer
    // true after it has put the new id into the key.
    if (!buffer)
        return true;
    if (size < kStaffStyleBytes)
        return false;
    StaffStyleRecord style;
    style.Reset();
    std::memcpy(static_cast<void*>(&style), buffer, kStaffStyleBytes);
    // The name ends inside its field whatever the caller left there.
    style.name[sizeof style.name - 1] = 0;
    style.Save(Number(key));
    return true;
}

bool CreateStaffStyle(uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    // 0xFFFF asks for a fresh id, and 0 from NewStaffStyleId means there was none to give. Other
    // numbers are used as they stand.
    if (Number(key) == kNewNumber) {
        const uint16_t id = NewStaffStyleId();
        if (id == 0)
            return false;
        SetLayoutWord(key, 0, id);
    }
    return SaveStaffStyle(key, buffer, size, version);
}

// Serves both style converters. It answers true whether or not the style was stored.
bool DeleteStaffStyleDefinition(const uint8_t* key, uint32_t)
{
    DeleteStaffStyle(Number(key));
    return true;
}

// Older plug-ins exchange a style in the 132-byte layout of older files:
// the staff part, then the style part.
constexpr uint32_t kOlderStaffStyleBytes = kOldStaffStyleBytes;

bool LoadOlderStaffStyle(const uint8_t* key, void* buffer, uint32_t* size, uint32_t)
{
    const uint16_t id = Number(key);
    if (!buffer) {
        *size = kOlderStaffStyleBytes;
        return StaffStyleExists(id);
    }
    OldStaffSpec older;
    older.ResetAsStaffStyle();
    // The stored style is converted over older defaults, so the reset has to come first. Its two
    // halves are then joined in the order of the layout.
    older.CopyFromStaffStyle(StaffStyleRecord(id));
    OldStaffStyleRecord image;
    image.staff = older.record;
    image.style = older.style;
    PutLayoutCut(buffer, size, &image, kOlderStaffStyleBytes);
    return true;
}

// As many of the 132 bytes as the caller gives, over an older style at its
// defaults.
bool SaveOlderStaffStyle(const uint8_t* key, const void* buffer, uint32_t size, uint32_t)
{
    if (!buffer)
        return true;
    OldStaffSpec older;
    older.ResetAsStaffStyle();
    // The image is filled with the defaults before the caller's bytes go over it, so a short
    // buffer leaves the fields beyond its end at their defaults.
    OldStaffStyleRecord image;
    image.staff = older.record;
    image.style = older.style;
    std::memcpy(static_cast<void*>(&image), buffer, std::min(size, kOlderStaffStyleBytes));
    // The copied name may lack an end, or a short buffer may cut it off; the last byte is forced
    // to 0 before the name is converted.
    image.style.name[sizeof image.style.name - 1] = 0;
    older.record = image.staff;
    older.style = image.style;
    StaffStyleRecord style;
    style.Reset();
    older.CopyToStaffStyle(style);
    style.Save(Number(key));
    return true;
}

// Works as CreateStaffStyle does and draws ids from the same source, so a style made in either
// layout can be loaded in the other.
bool CreateOlderStaffStyle(uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    if (Number(key) == kNewNumber) {
        const uint16_t id = NewStaffStyleId();
        if (id == 0)
            return false;
        SetLayoutWord(key, 0, id);
    }
    return SaveOlderStaffStyle(key, buffer, size, version);
}

// Style ids are common to both layouts, so one step function serves both converters.
bool StepStaffStyle(uint8_t* key, uint32_t, bool forward)
{
    uint16_t id = Number(key);
    if (!(forward ? NextStaffStyleId(&id) : PreviousStaffStyleId(&id)))
        return false;
    SetLayoutWord(key, 0, id);
    SetLayoutWord(key, 2, 0);
    return true;
}

// ---- Staff systems ----------------------------------------------------------------------

constexpr uint32_t kSystemNewestVersion = 0x0A000000;
constexpr uint32_t kSystemOlderVersion = 0x06000000;
// The older tag ignores the plug-in's real version and passes this one, which SystemBytes maps to
// 24 bytes.
constexpr uint32_t kSystemOlderTagVersion = 0x06000000;
constexpr uint32_t kSystemBytes = 28;
constexpr uint32_t kSystemOlderBytes = 24;
constexpr uint32_t kSystemOldestBytes = 22;
constexpr int32_t kStandardStaffHeight = 6144;

uint32_t SystemBytes(uint32_t version)
{
    if (version >= kSystemNewestVersion)
        return kSystemBytes;
    return version >= kSystemOlderVersion ? kSystemOlderBytes : kSystemOldestBytes;
}

// Field offsets by layout; -1 where the layout has no place for the field.
struct SystemLayout {
    int top, staveflag, mend, horzPercent, ssysPercent, staffHeight, extraStart, extraEnd;
    // True where the horizontal percent takes four bytes; otherwise it is a signed word.
    bool percentLong;
};

// The first five words (bytes 0-9) and the word at 20 have the same place in the three layouts and
// are not listed. Both conversions read this table, so a changed offset applies to loading and
// saving alike.
SystemLayout SystemLayoutOf(uint32_t bytes)
{
    if (bytes == kSystemBytes)
        return {0, 10, 12, 14, 18, 22, 24, 26, true};
    if (bytes == kSystemOlderBytes)
        return {0, 10, 12, 16, 18, 22, -1, -1, false};
    return {0, 18, 10, 12, 16, -1, -1, -1, true};
}

// The percent is stored as two 16-bit halves. The cast before the shift keeps the high half from
// being shifted into the sign bit of an int.
int32_t StoredHorzPercent(const StaffSystemSpec& system)
{
    return int32_t((uint32_t(system.horzPercentHigh) << 16) | system.horzPercentLow);
}

// A stored height of 0 means the standard height. Other heights are stored in quarters: 1536
// stands for 6144.
int32_t EngineStaffHeight(const StaffSystemSpec& system)
{
    return system.staffHeight == 0 ? kStandardStaffHeight : int32_t(system.staffHeight) * 4;
}

// Fills an image from the system through the offset table. The array must hold 28 bytes even for
// the shorter layouts, because all of it is cleared first.
void SystemImage(const StaffSystemSpec& system, uint32_t bytes, bool newerTag, uint32_t version, uint8_t* image)
{
    const SystemLayout at = SystemLayoutOf(bytes);
    std::memset(image, 0, kSystemBytes);
    SetLayoutWord(image, 0, uint16_t(version <= 0x05000005 ? system.betweenSystems : system.top));
    SetLayoutWord(image, 2, uint16_t(system.left));
    SetLayoutWord(image, 4, uint16_t(system.right));
    SetLayoutWord(image, 6, uint16_t(system.bottom));
    SetLayoutWord(image, 8, uint16_t(system.mestart));
    SetLayoutWord(image, at.staveflag, system.staveflag);
    SetLayoutWord(image, at.mend, uint16_t(system.mend));
    // The stretch passes through single precision, as plug-ins keep it.
    const int32_t percent = RoundHalfAway(double(float(StoredHorzPercent(system) / 100.0)) * 100.0);
    if (at.percentLong)
        SetLayoutLong(image, at.horzPercent, uint32_t(percent));
    else
        SetLayoutWord(image, at.horzPercent, uint16_t(percent));
    SetLayoutWord(image, at.ssysPercent, uint16_t(system.ssysPercent));
    SetLayoutWord(image, 20, uint16_t(system.betweenSystems));
    if (at.staffHeight >= 0) {
        const int32_t height = EngineStaffHeight(system);
        // The newer tag gives the full height, the older one a quarter of it: 6144 goes out as
        // 1536. SystemFromImage multiplies by 4 to match.
        SetLayoutWord(image, at.staffHeight, uint16_t(newerTag ? height : RoundHalfAway(height * 16.0 / 64.0)));
    }
    if (at.extraStart >= 0) {
        SetLayoutWord(image, at.extraStart, uint16_t(system.extraStartSystemSpace));
        SetLayoutWord(image, at.extraEnd, uint16_t(system.extraEndSystemSpace));
    }
}

void SystemFromImage(const uint8_t* image, uint32_t bytes, bool newerTag, StaffSystemSpec& system)
{
    const SystemLayout at = SystemLayoutOf(bytes);
    system.top = LayoutSignedWord(image, 0);
    system.left = LayoutSignedWord(image, 2);
    system.right = LayoutSignedWord(image, 4);
    system.bottom = LayoutSignedWord(image, 6);
    system.mestart = LayoutSignedWord(image, 8);
    system.staveflag = LayoutWord(image, at.staveflag);
    system.mend = LayoutSignedWord(image, at.mend);
    // A word-sized percent is read as signed and widened, so it keeps its sign in the 32-bit value
    // that is split into halves below.
    const int32_t percent = at.percentLong ? int32_t(LayoutLong(image, at.horzPercent))
                                           : int32_t(LayoutSignedWord(image, at.horzPercent));
    const int32_t stored = RoundHalfAway(double(percent) / 100.0 * 100.0);
    system.horzPercentHigh = uint16_t(uint32_t(stored) >> 16);
    system.horzPercentLow = uint16_t(uint32_t(stored) & 0xFFFF);
    system.ssysPercent = LayoutSignedWord(image, at.ssysPercent);
    system.betweenSystems = LayoutSignedWord(image, 20);
    // For a layout without a height or extra spacing, the system keeps the values it came in with.
    // The caller therefore decides whether those are stored values or defaults.
    if (at.staffHeight >= 0) {
        const int32_t height = LayoutSignedWord(image, at.staffHeight);
        system.SetScaling(newerTag ? height : height * 4);
    }
    if (at.extraStart >= 0) {
        system.extraStartSystemSpace = LayoutSignedWord(image, at.extraStart);
        system.extraEndSystemSpace = LayoutSignedWord(image, at.extraEnd);
    }
}

// The version decides the layout and `newerTag` the unit of the staff height. The answer reports
// whether the system was stored, not whether the buffer took the whole layout.
bool LoadSystem(const uint8_t* key, void* buffer, uint32_t* size, uint32_t version, bool newerTag)
{
    const uint32_t bytes = SystemBytes(version);
    const int16_t number = int16_t(Number(key));
    if (!buffer) {
        *size = bytes;
        return SystemSpecExists(number);
    }
    StaffSystemSpec system;
    const bool found = system.Load(number);
    uint8_t image[kSystemBytes];
    SystemImage(system, bytes, newerTag, version, image);
    PutLayoutCut(buffer, size, image, bytes);
    return found;
}

// Systems take as many bytes as the caller gives, the rest read as zero.
bool SaveSystem(const uint8_t* key, const void* buffer, uint32_t size, uint32_t version, bool newerTag)
{
    if (!buffer)
        return false;
    const uint32_t bytes = SystemBytes(version);
    const int16_t number = int16_t(Number(key));
    StaffSystemSpec system;
    // Both older layouts lack fields, so the stored system is loaded to keep them. The newest
    // layout covers the fields this code exchanges and starts from a fresh system.
    if (version < kSystemNewestVersion)
        system.Load(number);
    // Zero-filled, so that fields beyond a short buffer read as 0 and are stored as 0, even where
    // the loaded system had another value.
    uint8_t image[kSystemBytes] = {};
    std::memcpy(image, buffer, size < bytes ? size : bytes);
    SystemFromImage(image, bytes, newerTag, system);
    system.Save(number);
    return true;
}

// Refuses keys with a positive incident. For 0xFFFF a new system number is taken and written into
// the key, which the save then uses.
bool CreateSystem(uint8_t* key, const void* buffer, uint32_t size, uint32_t version, bool newerTag)
{
    if (Incident(key) > 0)
        return false;
    if (Number(key) == kNewNumber) {
        const int16_t number = NewSystemNum(1);
        if (number <= 0)
            return false;
        SetLayoutWord(key, 0, uint16_t(number));
    }
    return SaveSystem(key, buffer, size, version, newerTag);
}

bool DeleteSystem(const uint8_t* key, uint32_t)
{
    const int16_t number = int16_t(Number(key));
    // Tested first so that the answer tells whether there was a system to delete.
    if (!SystemSpecExists(number))
        return false;
    DeleteStaffSystem(number);
    return true;
}

bool StepSystem(uint8_t* key, uint32_t, bool forward)
{
    int16_t number = int16_t(Number(key));
    if (!(forward ? NextSystemNum(&number) : PrevSystemNum(&number)))
        return false;
    SetLayoutWord(key, 0, uint16_t(number));
    SetLayoutWord(key, 2, 0);
    return true;
}

// Newer tag: the caller's version goes through, so it may use any of the three layouts, with
// heights in full units.
bool LoadNewerSystem(const uint8_t* key, void* buffer, uint32_t* size, uint32_t version)
{
    return LoadSystem(key, buffer, size, version, true);
}
bool SaveNewerSystem(const uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    return SaveSystem(key, buffer, size, version, true);
}
bool CreateNewerSystem(uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    return CreateSystem(key, buffer, size, version, true);
}
// The older tag always speaks the 24-byte layout.
bool LoadOlderSystem(const uint8_t* key, void* buffer, uint32_t* size, uint32_t)
{
    return LoadSystem(key, buffer, size, kSystemOlderTagVersion, false);
}
bool SaveOlderSystem(const uint8_t* key, const void* buffer, uint32_t size, uint32_t)
{
    return SaveSystem(key, buffer, size, kSystemOlderTagVersion, false);
}
bool CreateOlderSystem(uint8_t* key, const void* buffer, uint32_t size, uint32_t)
{
    return CreateSystem(key, buffer, size, kSystemOlderTagVersion, false);
}
// Stepping does not depend on the layout; the version handed on goes unused in StepSystem.
bool StepOlderSystem(uint8_t* key, uint32_t, bool forward)
{
    return StepSystem(key, kSystemOlderTagVersion, forward);
}

// ---- Instruments-used slots -------------------------------------------------------------

constexpr uint32_t kSlotBytes = 24;
// Bytes 12-23 are neither written nor read.
constexpr uint32_t kSlotUsedBytes = 12;

// The key holds the list number and the slot within it. The staff number goes to byte 0 and the
// separation to byte 8; bytes 4-7 go out as 0.
bool LoadSlot(const uint8_t* key, void* buffer, uint32_t* size, uint32_t)
{
    const uint16_t list = Number(key);
    const int16_t slot = Incident(key);
    if (!buffer) {
        *size = kSlotBytes;
        return InstSlotExists(list, slot);
    }
    INSTUSED used;
    const bool found = used.Load(list, slot);
    uint8_t image[kSlotUsedBytes] = {};
    SetLayoutWord(image, 0, uint16_t(used.inst));
    SetLayoutLong(image, 8, uint32_t(used.separ));
    // PutLayout checks and updates this copy, so a buffer of 12 bytes is enough to succeed, while
    // the caller is still told the full 24.
    uint32_t capacity = *size;
    const bool whole = PutLayout(buffer, &capacity, image, kSlotUsedBytes);
    *size = kSlotBytes;
    return whole && found;
}

// Inside a part, only a staff the score has may take a slot.
bool StaffInScore(int16_t staff)
{
    if (GetCurrentRecordPartID() == 0)
        return true;
    // The lookup depends on the global part number, so that is set to 0, the score, for the
    // search. It has to be put back before returning, or later record access would go to the wrong
    // part.
    const uint16_t part = CurrentPartID;
    CurrentPartID = 0;
    const bool found = GetSlotFromInst(kAllStavesIUList, staff) != 0;
    CurrentPartID = part;
    return found;
}

bool SaveSlot(const uint8_t* key, const void* buffer, uint32_t size, uint32_t)
{
    // Without a buffer a slot with default values is saved, and the staff test is passed over.
    // Bytes 12-23 are not needed, so a 12-byte buffer is accepted.
    INSTUSED used;
    if (buffer) {
        if (size < kSlotUsedBytes)
            return false;
        used.inst = LayoutSignedWord(buffer, 0);
        used.separ = int32_t(LayoutLong(buffer, 8));
        if (!StaffInScore(used.inst))
            return false;
    }
    used.Save(Number(key), Incident(key), false);
    return true;
}

// The list must be named: 0xFFFF is refused here, as this kind has no number to hand out.
bool CreateSlot(uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    if (Number(key) == kNewNumber)
        return false;
    return SaveSlot(key, buffer, size, version);
}

bool DeleteSlot(const uint8_t* key, uint32_t)
{
    return DeleteInstSlot(Number(key), Incident(key), false);
}

// Moves from list to list, not from slot to slot, and leaves the slot number in the key as it was.
bool StepSlotList(uint8_t* key, uint32_t, bool forward)
{
    uint16_t list = Number(key);
    if (!(forward ? NextInstListId(&list) : PrevInstListId(&list)))
        return false;
    SetLayoutWord(key, 0, list);
    return true;
}

// ---- Measure records -------------------------------------------------------------

constexpr uint32_t kMeasureNewestVersion = 0x0A000000;
constexpr uint32_t kMeasureBytes = 26;
constexpr uint32_t kMeasureOlderBytes = 24;
// The measure record is itself the newest layout, and the older one is its first 24 bytes. A
// change in the struct would change what plug-ins see, hence the check.
static_assert(sizeof(MeasSpecData) == kMeasureBytes);

uint32_t MeasureBytes(uint32_t version)
{
    return version < kMeasureNewestVersion ? kMeasureOlderBytes : kMeasureBytes;
}

bool LoadMeasure(const uint8_t* key, void* buffer, uint32_t* size, uint32_t version)
{
    const uint32_t bytes = MeasureBytes(version);
    const int16_t measure = int16_t(Number(key));
    if (!buffer) {
        *size = bytes;
        return IsValidMeasure(measure);
    }
    MSPEC spec;
    const bool found = spec.Load(measure);
    uint8_t image[kMeasureBytes];
    std::memcpy(image, &spec.record, kMeasureBytes);
    // The whole record is in the image, and `bytes` cuts off the last two for older versions.
    return PutLayout(buffer, size, image, bytes) && found;
}

// Compares beats, beat unit and the two composite flags. The other bits of auxflag do not count,
// so changing them alone does not cause a rebuild.
bool SameTimeSignature(const MeasSpecData& a, const MeasSpecData& b)
{
    constexpr uint16_t composite = kAuxflagCompositeTop | kAuxflagCompositeBottom;
    return a.beats == b.beats && a.divBeat == b.divBeat && (a.auxflag & composite) == (b.auxflag & composite);
}

void StoreMeasure(int16_t measure, const MeasSpecData& record)
{
    MSPEC spec;
    spec.Load(measure);
    // Compared before the record is overwritten two lines on. The rebuild waits until after the
    // save and is skipped when the time signature is unchanged.
    const bool sameTime = SameTimeSignature(spec.record, record);
    spec.record = record;
    spec.measure = uint16_t(measure);
    spec.Save();
    if (!sameTime)
        RebuildScratchStaffFrames(measure, measure);
}

bool SaveMeasure(const uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    const uint32_t bytes = MeasureBytes(version);
    if (!LayoutReadable(buffer, size, bytes))
        return false;
    MSPEC stored;
    // Held as a 32-bit value from an unsigned word, so that 0xFFFF (append one) can be told apart
    // from -1 and numbers above 32767 can be refused.
    int32_t measure = Number(key);
    if (measure == kNewNumber) {
        measure = AppendMeasures(1, true, 0);
    } else if (measure == 0 || measure > INT16_MAX) {
        return false;
    }
    if (measure <= 0)
        return false;
    stored.Load(measure);
    // Starts from the stored record, so the last two bytes, which the older layout lacks, are kept
    // when 24 bytes are copied over it.
    MeasSpecData record = stored.record;
    std::memcpy(&record, buffer, bytes);
    // A measure past the end: those before it are appended too, each with
    // the caller's record. One append and one rebuild of the scratch
    // frames serve them all.
    if (!IsValidMeasure(measure)) {
        // With 10 measures and a key of 13, three are missing: they are appended from 11 on, and
        // 11, 12 and 13 each get the caller's record.
        const int32_t missing = measure - GetMeasureCount();
        const int16_t first = AppendMeasures(int16_t(missing), true, 0);
        if (first <= 0 || !IsValidMeasure(measure))
            return false;
        // The 32-bit counter lets the loop end even at measure 32767, where a 16-bit one would
        // overflow.
        for (int32_t m = first; m <= measure; ++m) {
            MSPEC appended;
            appended.record = record;
            appended.measure = uint16_t(m);
            appended.Save();
        }
        RebuildScratchStaffFrames(first, int16_t(measure));
        return true;
    }
    StoreMeasure(int16_t(measure), record);
    return true;
}

bool CreateMeasure(uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    // The size is checked before anything is appended, so a refused create does not lengthen the
    // score.
    if (Incident(key) > 0 || (buffer && size < MeasureBytes(version)))
        return false;
    if (Number(key) == kNewNumber) {
        const int16_t measure = AppendMeasures(1, true, 0);
        if (measure <= 0)
            return false;
        // With the real number in the key, the save below finds an existing measure. Left at
        // 0xFFFF, it would append a second one.
        SetLayoutWord(key, 0, uint16_t(measure));
    }
    // Without a buffer the new measure keeps the record it was made with.
    if (!buffer)
        return IsValidMeasure(int16_t(Number(key)));
    return SaveMeasure(key, buffer, size, version);
}

bool DeleteMeasure(const uint8_t* key, uint32_t)
{
    return DeleteMeasureSpec(int16_t(Number(key)));
}

bool StepMeasure(uint8_t* key, uint32_t, bool forward)
{
    // Measures are numbered without gaps, so stepping is plain arithmetic: forward from 0 tries
    // measure 1, and backward from 1 fails.
    const int32_t measure = int32_t(int16_t(Number(key))) + (forward ? 1 : -1);
    if (forward ? !IsValidMeasure(measure) : measure <= 0)
        return false;
    SetLayoutWord(key, 0, uint16_t(measure));
    return true;
}

// ---- Frame holders ----------------------------------------------------------------------

constexpr uint32_t kHolderPointerVersion = 0x09000000;
constexpr uint32_t kHolderBytes = 10;
constexpr uint32_t kHolderOlderBytes = 12;
// The layers a plug-in's frame array holds.
constexpr int32_t kPlugInLayers = kFrameHolderLayers;

uint32_t HolderBytes(uint32_t version)
{
    return version < kHolderPointerVersion ? kHolderOlderBytes : kHolderBytes;
}

// The plug-in's frame array, when the address names a live block that
// holds every layer; null otherwise.
int16_t* PlugInFrames(uint32_t address)
{
    void* block = LowHeapPointer(address);
    // The block's size is compared with the room all layers need, so callers can copy the full
    // array without a check of their own.
    if (!address || LowHeapBlockSize(block) < sizeof(int16_t) * size_t(kPlugInLayers))
        return nullptr;
    return static_cast<int16_t*>(block);
}

bool LoadHolder(const uint8_t* key, void* buffer, uint32_t* size, uint32_t version)
{
    const uint32_t bytes = HolderBytes(version);
    const uint16_t staff = Number(key);
    const uint16_t measure = LayoutWord(key, 2);
    if (!buffer) {
        *size = bytes;
        return GFHOLDExists(staff, measure);
    }
    int16_t* frames = nullptr;
    // In this layout the buffer is input as well as output: the caller must have put the array's
    // address at byte 6 before loading. The size test comes first because those bytes are read
    // here.
    if (bytes == kHolderBytes) {
        frames = *size >= kHolderBytes ? PlugInFrames(LayoutLong(buffer, 6)) : nullptr;
        if (!frames) {
            *size = bytes;
            return false;
        }
    }
    GFHOLD holder;
    const bool found = holder.Load(staff, measure);
    uint8_t image[kHolderOlderBytes] = {};
    SetLayoutWord(image, 0, uint16_t(holder.clef));
    SetLayoutWord(image, 2, holder.flag);
    // `frames` is set only for the 10-byte layout, so it also tells which layout is being written.
    if (frames) {
        SetLayoutWord(image, 4, uint16_t(holder.clefPercent));
        // The caller's address is copied into the image, because PutLayout overwrites the whole
        // layout and would otherwise replace it with 0.
        SetLayoutLong(image, 6, LayoutLong(buffer, 6));
        std::memcpy(frames, holder.frames, sizeof(int16_t) * size_t(kPlugInLayers));
    } else {
        std::memcpy(image + 4, holder.frames, sizeof holder.frames);
    }
    return PutLayout(buffer, size, image, bytes) && found;
}

bool SaveHolder(const uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    const uint32_t bytes = HolderBytes(version);
    const uint16_t staff = Number(key);
    const uint16_t measure = LayoutWord(key, 2);
    GFHOLD holder;
    // The address layout describes the whole holder and starts from a fresh one; without a buffer
    // the holder is saved with its defaults.
    if (bytes == kHolderBytes) {
        if (buffer) {
            if (size < kHolderBytes)
                return false;
            const int16_t* frames = PlugInFrames(LayoutLong(buffer, 6));
            if (!frames)
                return false;
            holder.clef = LayoutSignedWord(buffer, 0);
            holder.flag = LayoutWord(buffer, 2);
            holder.clefPercent = LayoutSignedWord(buffer, 4);
            std::memcpy(holder.frames, frames, sizeof(int16_t) * size_t(kPlugInLayers));
        }
    } else {
        if (!LayoutReadable(buffer, size, kHolderOlderBytes))
            return false;
        // The older layout has no place for the clef percent, so the stored holder is loaded first
        // to keep it.
        holder.Load(staff, measure);
        holder.clef = LayoutSignedWord(buffer, 0);
        holder.flag = LayoutWord(buffer, 2);
        std::memcpy(holder.frames, static_cast<const uint8_t*>(buffer) + 4, sizeof holder.frames);
    }
    holder.Save(staff, measure);
    return true;
}

bool CreateHolder(uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    // Staff and measure must both be given, since no number is handed out for either. The third
    // key word may be 0 or negative.
    if (Number(key) == kNewNumber || LayoutWord(key, 2) == kNewNumber || LayoutSignedWord(key, 4) > 0)
        return false;
    return SaveHolder(key, buffer, size, version);
}

bool DeleteHolder(const uint8_t* key, uint32_t)
{
    return DeleteGFHOLD(Number(key), LayoutWord(key, 2));
}

// The holder's key is staff and measure together, and the step may change both. The third word is
// reset to 0.
bool StepHolder(uint8_t* key, uint32_t, bool forward)
{
    uint16_t staff = Number(key);
    uint16_t measure = LayoutWord(key, 2);
    if (!(forward ? NextGFHOLD(&staff, &measure) : PrevGFHOLD(&staff, &measure)))
        return false;
    SetLayoutWord(key, 0, staff);
    SetLayoutWord(key, 2, measure);
    SetLayoutWord(key, 4, 0);
    return true;
}

}  // namespace edata_staff

// The slots are load, save, create, delete and step, in that order.
const RecordConverter kStaffSpecConverter{edata_staff::LoadStaffSpec, edata_staff::SaveStaffSpec,
                                          edata_staff::CreateStaffSpec, edata_staff::DeleteStaffSpec,
                                          edata_staff::StepStaffSpec};
// Only loads: the other exports answer 0.
const RecordConverter kStaffAtPositionConverter{edata_staff::LoadStaffAtPosition, nullptr, nullptr, nullptr, nullptr};
// Stepping without a buffer moves the key and answers 0.
const RecordConverter kStaffStyleConverter{edata_staff::LoadStaffStyle,
                                           edata_staff::SaveStaffStyle,
                                           edata_staff::CreateStaffStyle,
                                           edata_staff::DeleteStaffStyleDefinition,
                                           edata_staff::StepStaffStyle,
                                           0,
                                           false};
// Shares delete and step with the newer style converter, because both work on the same stored
// styles and differ just in the exchanged bytes.
const RecordConverter kOlderStaffStyleConverter{edata_staff::LoadOlderStaffStyle,
                                                edata_staff::SaveOlderStaffStyle,
                                                edata_staff::CreateOlderStaffStyle,
                                                edata_staff::DeleteStaffStyleDefinition,
                                                edata_staff::StepStaffStyle,
                                                0,
                                                false};
const RecordConverter kStaffSystemConverter{edata_staff::LoadNewerSystem, edata_staff::SaveNewerSystem, edata_staff::CreateNewerSystem, edata_staff::DeleteSystem,
                                            edata_staff::StepSystem};
// Deleting is common to both system tags, since it needs the system's number and no layout.
const RecordConverter kOlderStaffSystemConverter{edata_staff::LoadOlderSystem, edata_staff::SaveOlderSystem, edata_staff::CreateOlderSystem, edata_staff::DeleteSystem,
                                                 edata_staff::StepOlderSystem};
const RecordConverter kInstrumentUsedConverter{edata_staff::LoadSlot, edata_staff::SaveSlot, edata_staff::CreateSlot, edata_staff::DeleteSlot, edata_staff::StepSlotList};
const RecordConverter kMeasureSpecConverter{edata_staff::LoadMeasure, edata_staff::SaveMeasure, edata_staff::CreateMeasure, edata_staff::DeleteMeasure, edata_staff::StepMeasure};
const RecordConverter kFrameHolderConverter{edata_staff::LoadHolder, edata_staff::SaveHolder, edata_staff::CreateHolder, edata_staff::DeleteHolder, edata_staff::StepHolder};
