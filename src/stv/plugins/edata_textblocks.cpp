// Text blocks, smart shapes and the records attached to entries or to
// measure positions (tuplets, articulations, chord symbols, lyrics) in the
// layouts plug-ins of each interface version know.
#include <cstring>

#include "stv/plugins/edata.h"
#include "stv/plugins/record_converter_kinds.h"
#include "stv/plugins/plugin_records.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_range_deletion.h"
#include "velmar/chords/entry_chord.h"
#include "velmar/db/old_detail_tags.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/text/raw_text.h"
#include "velmar/records/text_block.h"

namespace {

// From this interface version on, the layout is 26 bytes and ends with the block's text tag at
// byte 24. Before it, the layout is 48 bytes and carries no tag.
constexpr uint32_t kTextBlockTagWordVersion = 0x09000000;
// From this version on a chord key is staff, measure and index. Below it the first four bytes are
// an entry number and the index counts chord symbols at that entry's position.
constexpr uint32_t kChordPositionKeyVersion = 0x0F000000;
constexpr uint32_t kLyricTenWordsVersion = 0x10000000;
// In a key this value asks Create to pick a free number. The Save paths refuse it, so Create has
// to replace it in the key first.
constexpr uint16_t kNewTextOrShapeNumber = 0xFFFF;
// These 12 words, 24 bytes, are copied straight between TEXTBLOCK and both layouts. The front of
// TEXTBLOCK must therefore keep the order plug-ins know.
constexpr int32_t kTextBlockWords = 12;
constexpr uint32_t kTextBlockBytes = 26;
constexpr uint32_t kOlderTextBlockBytes = 48;
constexpr uint32_t kTupletBytes = 30;
constexpr int kTupletEntryFieldWord = 4;
constexpr uint32_t kArticulationBytes = 10;
constexpr uint32_t kChordBytes = 30;
constexpr uint32_t kOlderChordBytes = 20;
constexpr uint32_t kLyricBytes = 20;
constexpr uint32_t kOlderLyricBytes = 10;

// ---- Text blocks ---------------------------------------------------------------

uint32_t TextBlockBytes(uint32_t version)
{
    return version >= kTextBlockTagWordVersion ? kTextBlockBytes : kOlderTextBlockBytes;
}

// The size is reported before anything can fail, so a size query learns it even for a missing
// block. Without a buffer the result tells whether the block exists, and just incident 0 counts as
// existing.
bool LoadTextBlock(EDataCall& call)
{
    const uint32_t bytes = TextBlockBytes(call.version);
    call.ReportSize(bytes);
    const uint16_t number = call.Word(0);
    if (!call.buffer)
        return call.SignedWord(2) == 0 && TextBlockExists(number);
    TEXTBLOCK block;
    const bool found = block.Load(number);
    // The array has the longer form's size and starts as zeros. An older plug-in therefore gets 24
    // bytes of the block followed by 24 zero bytes.
    uint8_t layout[kOlderTextBlockBytes] = {};
    std::memcpy(layout, &block, kTextBlockWords * 2);
    if (bytes == kTextBlockBytes) {
        const uint16_t kind = block.GetRawTextKind();
        // Kinds 2001 to 2007 have a tag a plug-in can know; for any other kind the word is 0. Kind
        // 2003 is translated, while 2008 gives 0 without calling RawTextKindToTag.
        SetLayoutWord(layout, 24, uint16_t(int16_t(kind >= 2001 && kind <= 2007 ? RawTextKindToTag(kind) : 0)));
    }
    // Deliver stands first so that the layout is handed over even when no block was found. The
    // caller then gets the content of a block that was not loaded, together with a false result.
    return call.Deliver(layout, bytes) && found;
}

// Serves both Save and Create. The number is read from the key, so Create must have stored the new
// number there before calling.
bool SaveTextBlock(EDataCall& call)
{
    const uint32_t bytes = TextBlockBytes(call.version);
    const uint16_t number = call.Word(0);
    // Number 0 names no block: the engine would store the record as a new one.
    if (number == 0 || number == kNewTextOrShapeNumber || !call.Holds(bytes))
        return false;
    TEXTBLOCK block;
    // Without a buffer that Holds has let pass, the block is stored as its constructor left it.
    if (call.buffer) {
        std::memcpy(static_cast<void*>(&block), call.buffer, kTextBlockWords * 2);
        // The older form has no tag word, so its blocks are stored as plain text block text. Byte
        // 24 of an older buffer is not read as a tag, because there it belongs to something else.
        block.textTag = bytes == kTextBlockBytes ? RawTextTagToKind(LayoutWord(call.buffer, 24)) : kTextBlockTextTag;
    }
    block.Save(number);
    return true;
}

// Returns 0 when there is no block in that direction, which ends the plug-in's walk.
uint16_t NextTextBlockOf(uint16_t number, bool forward)
{
    return forward ? FindTextBlock(number) : FindPreviousTextBlock(number);
}

}  // namespace

bool TextBlockRecords(EDataCall& call)
{
    switch (call.operation) {
    case EDataExport::Load:
        return LoadTextBlock(call);
    case EDataExport::Save:
        return SaveTextBlock(call);
    case EDataExport::Create: {
        // An incident above 0 is refused, while 0 and negative values pass. The buffer is checked
        // before a number is taken, so a buffer that is too small uses up no number.
        if (call.SignedWord(2) > 0 || !call.Holds(TextBlockBytes(call.version)))
            return false;
        if (call.Word(0) == kNewTextOrShapeNumber) {
            const uint16_t number = NewTextBlockID();
            if (number == 0)
                return false;
            // SaveTextBlock takes the number from the key and refuses 0xFFFF, so the new number
            // has to be written before the call. The key also carries it back to the plug-in.
            call.SetWord(0, number);
        }
        return SaveTextBlock(call);
    }
    case EDataExport::Delete:
        return DeleteTextBlock(call.Word(0));
    case EDataExport::Previous:
    case EDataExport::Next: {
        const uint16_t number = NextTextBlockOf(call.Word(0), call.Forward());
        if (number == 0)
            return false;
        call.SetWord(0, number);
        // LoadTextBlock answers an existence query with true just for incident 0, so whatever the
        // caller left in this word is cleared before the load.
        call.SetWord(2, 0);
        return call.LoadAfterStep(LoadTextBlock);
    }
    }
    return false;
}

// ---- Smart shapes ------------------------------------------------------------------

namespace {

// Plug-ins written before shapes ended on lyrics know the first 84 bytes.
uint32_t SmartShapeBytes(uint32_t version)
{
    // The version decides how much of SmartShapeData crosses the interface. Load, Save and Create
    // all ask here, so that they agree on the size.
    return uint32_t(version < kPlugInLyricShapesVersion ? kSmartShapeForm84Bytes : kSmartShapeBytes);
}

// The size goes out before the incident is checked, so a refused key still learns it. Unlike a
// text block, a shape that cannot be loaded delivers nothing.
bool LoadSmartShape(EDataCall& call)
{
    const uint32_t bytes = SmartShapeBytes(call.version);
    call.ReportSize(bytes);
    if (call.SignedWord(2) != 0)
        return false;
    const uint16_t number = call.Word(0);
    if (!call.buffer)
        return SmartShapeExists(number);
    SMARTSHAPE shape;
    if (!shape.Load(number))
        return false;
    // The lyric tags are turned into the older numbers in a copy, which leaves the loaded shape
    // with the engine's own tags. For the 84-byte form just the front of this copy is passed on.
    SmartShapeData out = shape;
    out.startLyricTag = uint16_t(NewDetailTagToOld(shape.startLyricTag));
    out.endLyricTag = uint16_t(NewDetailTagToOld(shape.endLyricTag));
    return call.Deliver(&out, bytes);
}

bool SaveSmartShape(EDataCall& call)
{
    const uint32_t bytes = SmartShapeBytes(call.version);
    const uint16_t number = call.Word(0);
    // Number 0 and the "new" number name no stored shape, and a shape has no incident but 0.
    // Create comes through here too, after it has put a real number in the key.
    if (call.SignedWord(2) != 0 || number == 0 || number == kNewTextOrShapeNumber || !call.Holds(bytes))
        return false;
    SMARTSHAPE shape;
    if (call.buffer) {
        // A plug-in that knows only the shorter form leaves the lyric ends of
        // the stored shape as they are.
        shape.Load(number);
        // The result of Load is not checked, because for a number Create has just taken there is
        // nothing stored yet. The plug-in's bytes are then laid over whatever the shape holds.
        SmartShapeData in = shape;
        std::memcpy(static_cast<void*>(&in), call.buffer, bytes);
        // In the full form the tags come from the plug-in and are older numbers. In the 84-byte
        // form they are still the stored engine tags, and converting those would run them through
        // the translation a second time.
        if (bytes == uint32_t(kSmartShapeBytes)) {
            in.startLyricTag = OldDetailTagToNew(int16_t(in.startLyricTag));
            in.endLyricTag = OldDetailTagToNew(int16_t(in.endLyricTag));
        }
        // Assigning through the base class replaces the plug-in visible data and leaves the other
        // members of SMARTSHAPE as they were loaded.
        static_cast<SmartShapeData&>(shape) = in;
    }
    shape.Save(number, false, 0);
    return true;
}

}  // namespace

bool SmartShapeRecords(EDataCall& call)
{
    switch (call.operation) {
    case EDataExport::Load:
        return LoadSmartShape(call);
    case EDataExport::Save:
        return SaveSmartShape(call);
    case EDataExport::Create:
        if (call.SignedWord(2) != 0 || !call.Holds(SmartShapeBytes(call.version)))
            return false;
        // A key with a number of its own is used as given, so Create can also write a shape under
        // a number the plug-in chose.
        if (call.Word(0) == kNewTextOrShapeNumber) {
            const uint16_t number = NewSmartShapeID();
            if (number == 0)
                return false;
            call.SetWord(0, number);
        }
        return SaveSmartShape(call);
    case EDataExport::Delete:
        return DeleteSmartShape(call.Word(0));
    case EDataExport::Previous:
    case EDataExport::Next: {
        // The search moves a local number, so the key stays as it was when no further shape
        // exists. The key's second word is not reset here, and LoadSmartShape accepts nothing but
        // 0 in it.
        uint16_t number = call.Word(0);
        if (!(call.Forward() ? FindSmartShape(&number) : FindPreviousSmartShape(&number)))
            return false;
        call.SetWord(0, number);
        return call.LoadAfterStep(LoadSmartShape);
    }
    }
    return false;
}

// ---- Tuplets -----------------------------------------------------------------------

namespace {

// Lays the caller's 30 bytes over a newly constructed tuplet; without a buffer the constructor's
// values remain. Save and Create share it, so both treat the flag word alike.
TupletDef TupletFromCaller(const EDataCall& call)
{
    TupletDef def;
    if (call.buffer)
        std::memcpy(static_cast<void*>(&def), call.buffer, kTupletBytes);
    // In an older layout the word at byte 8 is not a flag. Taking it over would turn the plug-in's
    // entry field into tuplet flags.
    if (call.version < kEDataTupletFlagVersion)
        def.tuplFlag = 0;
    return def;
}

bool LoadTuplet(EDataCall& call)
{
    call.ReportSize(kTupletBytes);
    const int32_t entry = call.Long(0);
    const int16_t index = call.SignedWord(4);
    // A query without a buffer is answered by existence alone, and no tuplet is loaded.
    if (!call.buffer)
        return TupletExists(entry, index);
    TupletDef def;
    if (!def.Load(entry, index, nullptr))
        return false;
    // Older plug-ins knew an entry field there, which nothing supplies now.
    if (call.version < kEDataTupletFlagVersion)
        def.tuplFlag = 0;
    return call.Deliver(&def, kTupletBytes);
}

}  // namespace

bool TupletRecords(EDataCall& call)
{
    const int32_t entry = call.Long(0);
    const int16_t index = call.SignedWord(4);
    // The older entry field was word 4, that is byte 8. If a member were added or moved in
    // TupletDef ahead of tuplFlag, clearing the flag would no longer clear that word, and this
    // stops the build.
    static_assert(offsetof(TupletDef, tuplFlag) == kTupletEntryFieldWord * 2);
    switch (call.operation) {
    case EDataExport::Load:
        return LoadTuplet(call);
    case EDataExport::Save:
        if (index < 0 || !call.Holds(kTupletBytes))
            return false;
        TupletFromCaller(call).Save(entry, index, false, 0);
        return true;
    case EDataExport::Create: {
        if (entry == 0 || !call.Holds(kTupletBytes))
            return false;
        // The index in the caller's key is ignored here: the engine picks one and it goes back in
        // the key. A negative result means no tuplet was made, and the key stays unchanged.
        const int16_t created = TupletFromCaller(call).CreateForEntry(entry);
        if (created < 0)
            return false;
        call.SetWord(4, uint16_t(created));
        return true;
    }
    case EDataExport::Delete:
        return DeleteEntryTuplet(entry, index);
    case EDataExport::Previous:
    case EDataExport::Next: {
        // The step works on copies, so a failed search at either end leaves the caller's key as it
        // was.
        int32_t steppedEntry = entry;
        int16_t steppedIndex = index;
        if (!(call.Forward() ? NextTupletKey(&steppedEntry, &steppedIndex)
                             : PreviousTupletKey(&steppedEntry, &steppedIndex)))
            return false;
        call.SetLong(0, steppedEntry);
        call.SetWord(4, uint16_t(steppedIndex));
        return call.LoadAfterStep(LoadTuplet);
    }
    }
    return false;
}

// ---- Articulation assignments ---------------------------------------------------------

namespace {

bool LoadArticulation(EDataCall& call)
{
    call.ReportSize(kArticulationBytes);
    const int32_t entry = call.Long(0);
    const int16_t index = call.SignedWord(4);
    // A negative index asks for a new assignment when saving, so it cannot name an existing one.
    if (!call.buffer)
        return index >= 0 && ArticAssignExists(entry, index);
    ArticAssign assign;
    if (!assign.Load(entry, index))
        return false;
    return call.Deliver(&assign, kArticulationBytes);
}

// Serves Save and Create alike: the sign of the index decides, not the operation. With index -1
// either call adds an assignment to the entry, and with index 2 either one writes assignment 2.
bool SaveArticulation(EDataCall& call)
{
    const int32_t entry = call.Long(0);
    const int16_t index = call.SignedWord(4);
    if (entry == 0 || !call.Holds(kArticulationBytes))
        return false;
    // The flags and the reserved words are not in the layout: a stored
    // assignment keeps its own.
    ArticAssign assign;
    if (index >= 0)
        assign.Load(entry, index);
    // Without a buffer the ten layout bytes are cleared, while what lies behind them in a stored
    // assignment is kept.
    if (call.buffer)
        std::memcpy(static_cast<void*>(&assign), call.buffer, kArticulationBytes);
    else
        std::memset(static_cast<void*>(&assign), 0, kArticulationBytes);
    if (index < 0)
        assign.Create(entry);
    else
        assign.SaveForPart(entry, index, false);
    return true;
}

}  // namespace

bool ArticulationRecords(EDataCall& call)
{
    switch (call.operation) {
    case EDataExport::Load:
        return LoadArticulation(call);
    case EDataExport::Save:
    case EDataExport::Create:
        return SaveArticulation(call);
    case EDataExport::Delete:
        return DeleteArticAssign(call.Long(0), call.SignedWord(4));
    case EDataExport::Previous:
    case EDataExport::Next: {
        // NextArticAssign and PreviousArticAssign move both values, so a step can pass from one
        // entry to another. The key is written back before LoadArticulation reads it again.
        int32_t entry = call.Long(0);
        int16_t index = call.SignedWord(4);
        if (!(call.Forward() ? NextArticAssign(entry, index) : PreviousArticAssign(entry, index)))
            return false;
        call.SetLong(0, entry);
        call.SetWord(4, uint16_t(index));
        return call.LoadAfterStep(LoadArticulation);
    }
    }
    return false;
}

// ---- Chord symbols ----------------------------------------------------------------------

namespace {

// Where the plug-in layout's words come from in the engine record (by word).
constexpr int kChordLayoutWords[10] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 5};

// The first ten words are reordered by the table. Layout word 5, at byte 10, comes from engine
// word 6, and engine word 5 goes to layout word 9, at byte 18.
void ChordToLayout(const ChordAssign& chord, uint8_t layout[kChordBytes])
{
    uint16_t words[15];
    std::memcpy(words, &chord, sizeof(words));
    for (int i = 0; i < 10; ++i)
        SetLayoutWord(layout, 2 * i, uint16_t(int16_t(words[kChordLayoutWords[i]])));
    // The position starts at byte 20, just where the older 20-byte layout ends. Older plug-ins
    // therefore get the ten reordered words without position or scales.
    std::memcpy(layout + 20, &chord.horzDav, 4);
    SetLayoutWord(layout, 24, uint16_t(chord.chPercent));
    SetLayoutWord(layout, 26, uint16_t(int16_t(chord.fbPercent)));
    SetLayoutWord(layout, 28, 0);
}

// The reverse of ChordToLayout, using the same table so that the two cannot drift apart. It starts
// from a constructed chord, so engine words the layout does not supply keep their initial values.
// The layout's last word is not read.
ChordAssign ChordFromLayout(const uint8_t* layout)
{
    ChordAssign chord;
    uint16_t words[15];
    std::memcpy(words, &chord, sizeof(words));
    for (int i = 0; i < 10; ++i)
        words[kChordLayoutWords[i]] = LayoutWord(layout, 2 * i);
    // The words go back before the named fields are set. In the other order this copy would put
    // the initial values back over any of those fields that lie in the first 30 bytes.
    std::memcpy(&chord, words, sizeof(words));
    std::memcpy(&chord.horzDav, layout + 20, 4);
    chord.chPercent = LayoutSignedWord(layout, 24);
    chord.fbPercent = LayoutWord(layout, 26);
    return chord;
}

// The index of the n-th chord symbol at the entry's position in its staff
// measure, counting in incident order; -1 when there are not that many.
int16_t ChordIncidentForEntry(int16_t n, const EntryPlace& place)
{
    if (n < 0)
        return -1;
    int16_t index = -1;
    int16_t seen = 0;
    // The index is both the search position and the result: it starts before the first incident,
    // and the search moves it on with each hit.
    while (FindChordAssignFrom(place.staff, place.measure, index)) {
        ChordAssign chord;
        if (!chord.Load(place.staff, place.measure, index) || chord.horzDav != place.elapsed)
            continue;
        // Chords at other positions are skipped without being counted. With chords at 0, 1024 and
        // 1024 and the entry at 1024, n = 0 gives the second incident and n = 1 the third.
        if (seen++ == n)
            return index;
    }
    return -1;
}

bool LoadChord(EDataCall& call)
{
    const bool current = call.version >= kChordPositionKeyVersion;
    const uint32_t bytes = current ? kChordBytes : kOlderChordBytes;
    call.ReportSize(bytes);
    if (!call.buffer)
        return true;
    // For an older key the first two values are just the halves of the entry number. They are
    // replaced below before they are used.
    int16_t staff = call.SignedWord(0);
    int16_t measure = call.SignedWord(2);
    int16_t index = call.SignedWord(4);
    if (!current) {
        // The older key names an entry and counts the chord symbols at its
        // position.
        EntryPlace place;
        if (!LocateEntry(call.Long(0), place))
            return false;
        staff = place.staff;
        measure = place.measure;
        // The value that came in as a count at the entry's position leaves as a real incident of
        // the measure.
        index = ChordIncidentForEntry(index, place);
        if (index < 0)
            return false;
    }
    ChordAssign chord;
    if (!chord.Load(staff, measure, index))
        return false;
    uint8_t layout[kChordBytes];
    ChordToLayout(chord, layout);
    return call.Deliver(layout, bytes);
}

// The older layout is the entry chord's image: the chord the key resolves
// to (or an empty one appended at index -1) takes its words, the entry's
// position and the stored chord's two scales.
bool SaveOlderChord(EDataCall& call)
{
    if (!call.buffer || call.capacity < kOlderChordBytes)
        return false;
    EntryPlace place;
    if (!LocateEntry(call.Long(0), place))
        return false;
    // Index -1 first appends an empty chord and then loads it, so new and existing chords take the
    // same path below. Any other negative index resolves to -1 and fails.
    const int16_t asked = call.SignedWord(4);
    const int16_t index =
        asked == -1 ? ChordAssign().Create(place.staff, place.measure) : ChordIncidentForEntry(asked, place);
    if (index < 0)
        return false;
    ChordAssign chord;
    if (!chord.Load(place.staff, place.measure, index))
        return false;
    ENTRYCHORD older;
    std::memcpy(static_cast<void*>(&older), call.buffer, kOlderChordBytes);
    older.ToChordAssign(place.elapsed, chord.chPercent, chord.fbPercent, chord);
    if (!chord.Save(place.staff, place.measure, index))
        return false;
    SetChordDisplayFlag(place.measure, true);
    return true;
}

// A current key is used as it stands: index -1 appends a chord, anything else writes that
// incident. The measure is then flagged so that it shows chords.
bool SaveChord(EDataCall& call)
{
    if (call.version < kChordPositionKeyVersion)
        return SaveOlderChord(call);
    if (!call.buffer || call.capacity < kChordBytes)
        return false;
    const int16_t staff = call.SignedWord(0);
    const int16_t measure = call.SignedWord(2);
    const int16_t index = call.SignedWord(4);
    const ChordAssign chord = ChordFromLayout(call.buffer);
    if (index == -1)
        chord.Create(staff, measure);
    else
        chord.Save(staff, measure, index);
    SetChordDisplayFlag(measure, true);
    return true;
}

}  // namespace

bool ChordRecords(EDataCall& call)
{
    switch (call.operation) {
    case EDataExport::Load:
        return LoadChord(call);
    case EDataExport::Save:
        return SaveChord(call);
    // Just index -1 may create. Zero words are refused for current keys alone, because in an older
    // key they are halves of an entry number: entry 5 has one half that is 0 and is still valid.
    case EDataExport::Create:
        // A current key names a staff and a measure; an older one an entry.
        if (call.SignedWord(4) != -1 ||
            (call.version >= kChordPositionKeyVersion && (call.Word(0) == 0 || call.Word(2) == 0)))
            return false;
        return SaveChord(call);
    case EDataExport::Delete:
        return DeleteChordAssign(call.SignedWord(0), call.SignedWord(2), call.SignedWord(4));
    case EDataExport::Previous:
    case EDataExport::Next: {
        // Stepping moves through staff, measure and index, which an older key does not hold.
        if (call.version < kChordPositionKeyVersion)
            return false;
        int16_t staff = call.SignedWord(0);
        int16_t measure = call.SignedWord(2);
        int16_t index = call.SignedWord(4);
        if (!(call.Forward() ? FindChordAssign(staff, measure, index)
                             : FindPreviousChordAssign(staff, measure, index)))
            return false;
        call.SetWord(0, uint16_t(staff));
        call.SetWord(2, uint16_t(measure));
        call.SetWord(4, uint16_t(index));
        return call.LoadAfterStep(LoadChord);
    }
    }
    return false;
}

// ---- Lyric assignments ---------------------------------------------------------------------

namespace {

// The older lyric tags name the kinds the engine stores under the current ones.
uint16_t CurrentLyricTag(uint16_t tag)
{
    // Maps 1048, 1049 and 1050 to 1106, 1107 and 1108. Other tags pass unchanged, so a current tag
    // may be given here as well.
    return tag >= 1048 && tag <= 1050 ? uint16_t(tag + 58) : tag;
}

// The tag a change is made under: older plug-ins reach lyrics only by the
// older tags.
uint16_t LyricTagForChange(uint16_t tag, uint32_t version)
{
    // A result of 0 means the change is refused. An older plug-in that names 1048 gets 1106, but
    // one that names 1106 directly gets 0. Loading does not use this rule.
    if (version >= kLyricTenWordsVersion)
        return tag;
    return tag >= 1048 && tag <= 1050 ? CurrentLyricTag(tag) : uint16_t(0);
}

uint16_t LyricTagOf(const EDataCall& call)
{
    return uint16_t(DetailDataRecordType(call.tag));
}

// Without a buffer this fails instead of answering a size query, and the size is reported after a
// successful delivery.
bool LoadLyric(EDataCall& call)
{
    if (!call.buffer)
        return false;
    const uint32_t bytes = call.version >= kLyricTenWordsVersion ? kLyricBytes : kOlderLyricBytes;
    LyricAssign assign;
    if (!LoadLyricAssign(&assign, CurrentLyricTag(LyricTagOf(call)), call.Long(0), call.SignedWord(4), nullptr))
        return false;
    if (!call.Deliver(&assign, bytes))
        return false;
    call.ReportSize(bytes);
    return true;
}

bool SaveLyric(EDataCall& call)
{
    const uint16_t tag = LyricTagForChange(LyricTagOf(call), call.version);
    const bool current = call.version >= kLyricTenWordsVersion;
    const uint32_t bytes = current ? kLyricBytes : kOlderLyricBytes;
    if (tag == 0 || !call.buffer || call.capacity < bytes)
        return false;
    const int32_t entry = call.Long(0);
    const int16_t index = call.SignedWord(4);
    LyricAssign assign;
    // The older form covers the first ten bytes. The stored assignment is loaded beneath them so
    // that the rest survives the save; a negative index has nothing stored and starts from a
    // constructed one.
    if (!current) {
        LyricAssign stored;
        if (index >= 0)
            LoadLyricAssign(&stored, tag, entry, index, nullptr);
        assign = stored;
        std::memcpy(static_cast<void*>(&assign), call.buffer, kOlderLyricBytes);
        // A new horzOff makes the stored floatingHorzOff stale. If 12 is stored and the plug-in
        // sends 12, the floating value is left alone; if it sends 20, it becomes 0.
        if (assign.horzOff != stored.horzOff)
            assign.floatingHorzOff = 0;
    } else {
        std::memcpy(static_cast<void*>(&assign), call.buffer, kLyricBytes);
    }
    return SaveLyricAssign(assign, tag, entry, index, false) >= 0;
}

}  // namespace

bool LyricRecords(EDataCall& call)
{
    switch (call.operation) {
    case EDataExport::Load:
        return LoadLyric(call);
    case EDataExport::Save:
    case EDataExport::Create:
        return SaveLyric(call);
    // When the tag may not be changed by this plug-in, nothing is deleted and the call still
    // succeeds. Save and the steps fail in that case.
    case EDataExport::Delete: {
        const uint16_t tag = LyricTagForChange(LyricTagOf(call), call.version);
        if (tag != 0)
            DeleteLyricAssign(tag, call.Long(0), call.SignedWord(4));
        return true;
    }
    case EDataExport::Previous:
    case EDataExport::Next: {
        // Steps follow the rule for changes, so an older plug-in can walk the lyrics under the
        // older tags alone, though the search itself runs under the current ones.
        const uint16_t tag = LyricTagForChange(LyricTagOf(call), call.version);
        int32_t entry = call.Long(0);
        int16_t index = call.SignedWord(4);
        if (tag == 0 ||
            !(call.Forward() ? FindLyricAssign(tag, entry, index) : FindPreviousLyricAssign(tag, entry, index)))
            return false;
        call.SetLong(0, entry);
        call.SetWord(4, uint16_t(index));
        return call.LoadAfterStep(LoadLyric);
    }
    }
    return false;
}

// Each converter sets just its run function, and other members keep their defaults. A const object
// at namespace scope is private to its file unless it was declared extern before, so a header that
// shares these must be included above.
const RecordConverter kTextBlockConverter{.run = TextBlockRecords};
const RecordConverter kSmartShapeConverter{.run = SmartShapeRecords};
const RecordConverter kTupletConverter{.run = TupletRecords};
const RecordConverter kArticulationConverter{.run = ArticulationRecords};
const RecordConverter kChordConverter{.run = ChordRecords};
const RecordConverter kLyricConverter{.run = LyricRecords};
