// Loading, saving, finding and deleting metatool bindings, the key of a
// keystroke or click, and the export and playback-start options kept beside
// them.
#include "velmar/expressions/metatools.h"

#include <cstring>

#include "velmar/options/midi_export_options.h"
#include "velmar/util/key_code_normalize.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/util/assertion_report.h"
#include "resources/resource_ids.h"

namespace {

// Undo texts of deleting a binding, per kind.
constexpr int32_t kMetaArticDeleteUndo = IDS_META_ARTIC_DELETE_UNDO;
constexpr int32_t kMetaChordDeleteUndo = IDS_META_CHORD_DELETE_UNDO;
constexpr int32_t kMetaDynamDeleteUndo = IDS_META_DYNAM_DELETE_UNDO;
constexpr int32_t kMetaRepeatDeleteUndo = IDS_META_REPEAT_DELETE_UNDO;
constexpr int32_t kMetaKeySigDeleteUndo = IDS_META_KEY_SIG_DELETE_UNDO;
constexpr int32_t kMetaTimeSigDeleteUndo = IDS_META_TIME_SIG_DELETE_UNDO;
constexpr int32_t kMetaTupletDeleteUndo = IDS_META_TUPLET_DELETE_UNDO;
constexpr int32_t kMetaStaffStyleDeleteUndo = IDS_META_STAFF_STYLE_DELETE_UNDO;
constexpr int32_t kMetaClefDeleteUndo = IDS_META_CLEF_DELETE_UNDO;

// A search key placed after every incident of the start key.
constexpr int16_t kMetatoolAfterKeyIncidents = 0x7FFF;

// One undoable edit around the store; the text tells a new binding from a
// changed one. The store is told whether the binding is held: opening the
// edit changes no record, so it still is when the store runs.
template <typename Store>
bool MetatoolSaveInEdit(uint16_t tag, uint16_t key, int32_t undoNew, int32_t undoChange, Store store)
{
    // Only incident 0 is looked at, so a key counts as bound when its first incident exists. The
    // check comes before StartUndoEdit because the undo text has to be chosen when the edit is
    // opened.
    const bool exists = OtherRecordExists(tag, key, 0);
    StartUndoEdit(exists ? undoChange : undoNew, 0, 0, nullptr, 0, nullptr);
    // The result is kept rather than returned at once, so the edit is closed even when the store
    // fails.
    const bool stored = store(exists);
    EndUndoEdit(0, 0);
    return stored;
}

// Stores six words at incident 0, creating it when it is not held.
bool MetatoolStoreWords(uint16_t tag, uint16_t key, const int16_t words[6], bool held)
{
    // Creating answers a number and saving a bool. Zero or more counts as created, a negative
    // number as failure.
    if (!held)
        return CreateOtherRecord(tag, key, words) >= 0;
    return SaveOtherRecord(tag, key, 0, words);
}

// Clears incidents 0 to 0x7FFF of the key in one call, so a chord binding with two incidents and a
// tuplet binding with three go as completely as a single-incident one.
void MetatoolDeleteInEdit(uint16_t tag, uint16_t key, int32_t undoId)
{
    StartUndoEdit(undoId, 0, 0, nullptr, 0, nullptr);
    DeleteOtherRecords(tag, key, 0, kMetatoolAfterKeyIncidents);
    EndUndoEdit(0, 0);
}

// Walks the keys of a kind after `startKey` in key order, one step per key
// whatever the number of its incidents; the first key `matches` accepts, or
// 0. The visitor loads the key itself and answers false for a failed load.
template <typename Matches>
uint16_t MetatoolFindKey(uint16_t tag, uint16_t startKey, Matches matches)
{
    // The search starts behind the last possible incident of startKey, so startKey itself is never
    // answered. With chord bindings on '1' (49) and 'A' (65), a start of 0 gives 49, a start of 49
    // gives 65 and a start of 65 gives 0.
    OtherRecKey search;
    search.Clear();
    search.tag = tag;
    search.cmp1 = startKey;
    search.incident = kMetatoolAfterKeyIncidents;
    while (search.Next(tag)) {
        const uint16_t key = search.cmp1;
        // Key 0 is passed over because 0 is the answer for "none found".
        if (key != 0 && matches(key))
            return key;
        // Next has left the search on one incident of this key. Without moving behind the rest, a
        // chord key would be offered to `matches` a second time for its incident 1.
        search.incident = kMetatoolAfterKeyIncidents;
    }
    return 0;
}

// `key` is both the cursor and the result. At the end it becomes 0, which is also the starting
// value, so a loop must stop on false or it begins again at the first key.
bool MetatoolNextKey(uint16_t tag, uint16_t& key)
{
    key = MetatoolFindKey(tag, key, [](uint16_t) { return true; });
    return key != 0;
}

// Every key holding a chord binding, collected before any of them changes.
template <typename Visit>
void MetatoolForEachChord(Visit visit)
{
    uint16_t keys[128] = {};
    int32_t count = 0;
    // The step comes before the count test, and keys beyond 128 are not visited. MetatoolKeyOfCode
    // can give only 36 different keys (ten digits, 26 letters), well below that limit.
    for (uint16_t key = 0; NextChordMetatoolKey(key) && count < 128;)
        keys[count++] = key;
    for (int32_t i = 0; i < count; ++i) {
        METACHORD meta;
        // Each binding is loaded just before its visit, not while the keys are collected. A key
        // without both chord incidents fails to load and is skipped.
        if (meta.Load(keys[i]))
            visit(keys[i], meta);
    }
}

// Drops the bit outside the diagram number, so fbData 0x8005 gives diagram 5.
uint16_t MetatoolDiagramOf(const ChordAssign& chord)
{
    return uint16_t(chord.fbData & kChordDiagramMask);
}

// The tool ids of smart-shape kinds 1..19.
constexpr uint32_t kMetaShapeTools[19] = {33207, 33206, 33203, 33211, 33209, 33213, 33201, 33202, 33205, 33210,
                                          33208, 33212, 33200, 33204, 33214, 33218, 33216, 33217, 33215};

// Whether a click or keystroke may pick a metatool at all: a virtual key of
// a digit, keypad digit or letter.
uint16_t MetatoolKeyOfCode(uint32_t code)
{
    // The code is a virtual key, not a character: 0x61 means keypad 1 here, not 'a'. Keypad digits
    // 0x60 to 0x69 move down by 0x30 onto '0' to '9', so keypad 5 (0x65) becomes 0x35, and both
    // digit rows share one binding.
    uint16_t key = uint16_t(NormalizeKeyCode(code));
    if (key >= 0x60 && key <= 0x69)
        key = uint16_t(key - 0x30);
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return key;
    return 0;
}

// Held in memory only and 0 at program start, unlike the MIDI export settings, which go through
// the program options.
uint8_t playbackStartOption = 0;

}  // namespace

// These are kinds 15, 19, 18 and 16 of kMetaShapeTools. Kind 17 (33216) lies between them in
// number but has no line style. FindSmartShapeMetatool uses this to decide whether word 1 has to
// match.
bool MetaShapeToolHasLineStyle(uint32_t toolId)
{
    return toolId == 33214 || toolId == 33215 || toolId == 33217 || toolId == 33218;
}

// ---- The six-word kinds ----

bool MetatoolWords::Load(uint16_t key)
{
    // Nothing is reset here after a failed load, so the result must be checked before the words
    // are used. METAKEYSIG adds its own reset.
    return LoadOtherRecord(tag, key, 0, words, nullptr);
}

// The tag and both undo texts were fixed by the derived class's constructor, so this one body
// serves each six-word kind that does not override it.
bool MetatoolWords::Save(uint16_t key) const
{
    return MetatoolSaveInEdit(tag, key, undoNew, undoChange, [&](bool held) { return MetatoolStoreWords(tag, key, words, held); });
}

// Hides the storing version of the base class. No edit is opened, so the zero undo ids given in
// the constructor are never used.
bool METASHAPE::Save(uint16_t) const
{
    return false;
}

bool METAKEYSIG::Load(uint16_t key)
{
    // The reset matters because the defaults are not all zero: word 3 goes back to 1. An object
    // reused for several keys therefore does not carry one key's signature over to an unbound key.
    if (MetatoolWords::Load(key))
        return true;
    *this = METAKEYSIG();
    return false;
}

// ---- Chords ----

bool METACHORD::Load(uint16_t key)
{
    uint8_t bytes[kMetaChordBytes] = {};
    // The count is in incidents of 12 bytes, not in bytes. Two give the full 24; one overwrites
    // only the first 12 bytes of the chord and still answers false, so the chord must not be used
    // after a failed load.
    const int16_t read = LoadOtherRecords(kMetaChordTag, key, 0, 2, bytes, nullptr);
    if (read > 0)
        std::memcpy(static_cast<void*>(&chord), bytes, size_t(read) * 12);
    return read == 2;
}

bool METACHORD::Save(uint16_t key) const
{
    uint8_t bytes[kMetaChordBytes];
    // Copies only the first 24 bytes of the chord, which is what leaves the percentages out of the
    // binding. Both Load and FindChordMetatool depend on the stored fields lying at the front of
    // ChordAssign.
    std::memcpy(bytes, &chord, sizeof(bytes));
    // The held flag is ignored: the array store is called the same way for a new and an existing
    // binding, unlike MetatoolStoreWords.
    return MetatoolSaveInEdit(kMetaChordTag, key, 5923, 5924, [&](bool) {
        return SaveOtherArrayData(kMetaChordTag, key, 0, bytes, sizeof(bytes), true) > 0;
    });
}

// ---- Tuplets ----

bool METATUPLET::Load(uint16_t key)
{
    uint8_t bytes[kMetaTupletBytes] = {};
    // This count is in bytes, where the chord loader counts incidents. A short read replaces only
    // the front of the definition and answers false.
    const int32_t read = LoadOtherArrayData(kMetaTupletTag, key, 0, bytes, kMetaTupletBytes, nullptr);
    std::memcpy(static_cast<void*>(&definition), bytes, size_t(read));
    return read == kMetaTupletBytes;
}

bool METATUPLET::Save(uint16_t key) const
{
    return MetatoolSaveInEdit(kMetaTupletTag, key, 5938, 5939, [&](bool) {
        return SaveOtherArrayData(kMetaTupletTag, key, 0, &definition, kMetaTupletBytes, true) > 0;
    });
}

// ---- Time signatures ----

METATIMESIG::METATIMESIG()
{
    TIMESIG standard;
    TIMESIG::SetDefault(&standard);
    first.CopyWithComposites(standard);
    second.CopyWithComposites(standard);
}

bool METATIMESIG::Load(uint16_t key)
{
    int16_t words[6] = {};
    if (!LoadOtherRecord(kMetaTimeSigTag, key, 0, words, nullptr)) {
        *this = METATIMESIG();
        return false;
    }
    // The first signature takes words 0 to 2 and the second words 3 to 5. This layout holds only
    // while a TIMESIG is no larger than three words, and Save must use the same split.
    std::memcpy(static_cast<void*>(&first), words, sizeof(TIMESIG));
    std::memcpy(static_cast<void*>(&second), words + 3, sizeof(TIMESIG));
    return true;
}

bool METATIMESIG::Save(uint16_t key) const
{
    int16_t words[6];
    // The bytes are written as they stand. Unlike the constructor, saving makes no copies of
    // composite lists.
    std::memcpy(words, &first, sizeof(TIMESIG));
    std::memcpy(words + 3, &second, sizeof(TIMESIG));
    return MetatoolSaveInEdit(kMetaTimeSigTag, key, 5935, 5936,
                              [&](bool held) { return MetatoolStoreWords(kMetaTimeSigTag, key, words, held); });
}

// ---- Deleting ----

void DeleteArticMetatool(uint16_t key)
{
    MetatoolDeleteInEdit(kMetaArticTag, key, kMetaArticDeleteUndo);
}

void DeleteChordMetatool(uint16_t key)
{
    MetatoolDeleteInEdit(kMetaChordTag, key, kMetaChordDeleteUndo);
}

void DeleteClefMetatool(uint16_t key)
{
    MetatoolDeleteInEdit(kMetaClefTag, key, kMetaClefDeleteUndo);
}

// Expression bindings are kept under the Dynam tag, for text and shape expressions alike.
void DeleteExprMetatool(uint16_t key)
{
    MetatoolDeleteInEdit(kMetaDynamTag, key, kMetaDynamDeleteUndo);
}

void DeleteKeySigMetatool(uint16_t key)
{
    MetatoolDeleteInEdit(kMetaKeySigTag, key, kMetaKeySigDeleteUndo);
}

void DeleteRepeatMetatool(uint16_t key)
{
    MetatoolDeleteInEdit(kMetaRepeatTag, key, kMetaRepeatDeleteUndo);
}

void DeleteStaffStyleMetatool(uint16_t key)
{
    MetatoolDeleteInEdit(kMetaStaffStyleTag, key, kMetaStaffStyleDeleteUndo);
}

void DeleteTimeSigMetatool(uint16_t key)
{
    // MetatoolDeleteInEdit is not used because the composite lists must go in the same edit as the
    // binding, so that one undo brings both back.
    StartUndoEdit(kMetaTimeSigDeleteUndo, 0, 0, nullptr, 0, nullptr);
    METATIMESIG meta;
    // The binding is loaded before its records are deleted, since the two signatures are needed to
    // reach their composite lists. If the load fails, only the deletion of the records remains to
    // be done.
    if (meta.Load(key)) {
        meta.first.DeleteComposites();
        meta.second.DeleteComposites();
    }
    DeleteOtherRecords(kMetaTimeSigTag, key, 0, kMetatoolAfterKeyIncidents);
    EndUndoEdit(0, 0);
}

void DeleteTupletMetatool(uint16_t key)
{
    MetatoolDeleteInEdit(kMetaTupletTag, key, kMetaTupletDeleteUndo);
}

// ---- Searching ----

uint16_t FindArticMetatool(int16_t id, uint16_t startKey)
{
    // To find every key bound to the same definition, pass each answer back as the next startKey
    // until 0 comes. The other searches work the same way.
    return MetatoolFindKey(kMetaArticTag, startKey, [&](uint16_t key) {
        METAARTIC meta;
        return meta.Load(key) && meta.words[0] == id;
    });
}

uint16_t FindClefMetatool(int16_t clef, uint16_t startKey)
{
    return MetatoolFindKey(kMetaClefTag, startKey, [&](uint16_t key) {
        METACLEF meta;
        return meta.Load(key) && meta.words[0] == clef;
    });
}

uint16_t FindRepeatMetatool(int16_t id, uint16_t startKey)
{
    return MetatoolFindKey(kMetaRepeatTag, startKey, [&](uint16_t key) {
        METAREPEAT meta;
        return meta.Load(key) && meta.words[0] == id;
    });
}

uint16_t FindStaffStyleMetatool(int16_t id, uint16_t startKey)
{
    return MetatoolFindKey(kMetaStaffStyleTag, startKey, [&](uint16_t key) {
        METASTAFFSTYLE meta;
        return meta.Load(key) && meta.words[0] == id;
    });
}

uint16_t FindExprMetatool(int16_t id, bool isText, uint16_t startKey)
{
    return MetatoolFindKey(kMetaDynamTag, startKey, [&](uint16_t key) {
        METADYNAM meta;
        // The id alone is not enough: text expression 5 and shape expression 5 are different
        // matches. Any nonzero word 1 counts as text.
        return meta.Load(key) && meta.words[0] == id && (meta.words[1] != 0) == isText;
    });
}

uint16_t FindKeySigMetatool(int16_t keyWord, int16_t transposition, bool flag1, bool flag2, uint16_t startKey)
{
    return MetatoolFindKey(kMetaKeySigTag, startKey, [&](uint16_t key) {
        METAKEYSIG meta;
        // The flags are compared as zero or nonzero, so a stored 2 matches true just as 1 does.
        return meta.Load(key) && meta.words[0] == keyWord && meta.words[1] == transposition &&
               (meta.words[2] != 0) == flag1 && (meta.words[3] != 0) == flag2;
    });
}

uint16_t FindTimeSigMetatool(const TIMESIG& first, const TIMESIG& second, uint16_t startKey)
{
    return MetatoolFindKey(kMetaTimeSigTag, startKey, [&](uint16_t key) {
        METATIMESIG meta;
        // Order counts: a binding holding the same two signatures exchanged does not match.
        return meta.Load(key) && meta.first.IsEqual(first) && meta.second.IsEqual(second);
    });
}

uint16_t FindTupletMetatool(const TupletDef& def, uint16_t startKey)
{
    return MetatoolFindKey(kMetaTupletTag, startKey, [&](uint16_t key) {
        METATUPLET meta;
        return meta.Load(key) && IsSameTupletDef(meta.definition, def);
    });
}

uint16_t FindChordMetatool(const ChordAssign& chord, uint16_t startKey)
{
    // Only the stored bytes take part: the percentages of a binding are not
    // kept, so comparing them would miss a chord drawn at another size.
    return MetatoolFindKey(kMetaChordTag, startKey, [&](uint16_t key) {
        METACHORD meta;
        return meta.Load(key) && std::memcmp(&meta.chord, &chord, kMetaChordBytes) == 0;
    });
}

uint16_t FindSmartShapeMetatool(uint32_t toolId, int16_t lineStyle, uint16_t startKey)
{
    return MetatoolFindKey(kMetaShapeTag, startKey, [&](uint16_t key) {
        METASHAPE meta;
        if (!meta.Load(key) || SmartShapeToolOfMetatoolKind(meta.words[0]) != toolId)
            return false;
        // For tools without a line style, word 1 is ignored and the tool id alone decides,
        // whatever lineStyle the caller passes.
        return !MetaShapeToolHasLineStyle(toolId) || meta.words[1] == lineStyle;
    });
}

bool NextArticMetatoolKey(uint16_t& key)
{
    return MetatoolNextKey(kMetaArticTag, key);
}

bool NextExprMetatoolKey(uint16_t& key)
{
    return MetatoolNextKey(kMetaDynamTag, key);
}

bool NextChordMetatoolKey(uint16_t& key)
{
    return MetatoolNextKey(kMetaChordTag, key);
}

bool IsSameTupletDef(const TupletDef& a, const TupletDef& b)
{
    // Fifteen words are the 30 bytes a tuplet binding stores, so a definition that was saved and
    // loaded again compares equal. Anything in TupletDef beyond them takes no part.
    int16_t wordsA[15];
    int16_t wordsB[15];
    std::memcpy(wordsA, &a, sizeof(wordsA));
    std::memcpy(wordsB, &b, sizeof(wordsB));
    for (int i = 0; i < 15; ++i)
        if (wordsA[i] != wordsB[i])
            return false;
    return true;
}

// ---- Chord bindings following suffixes and diagrams ----

void SwapChordMetatoolSuffixes(int16_t suffixA, int16_t suffixB)
{
    // The second test must be an else: with two separate ifs, a suffix changed from A to B would
    // be changed straight back. For 3 and 8, a binding with 3 gets 8 and one with 8 gets 3, while
    // one with 5 returns before Save and opens no undo edit.
    MetatoolForEachChord([&](uint16_t key, METACHORD& meta) {
        if (meta.chord.suffix == suffixA)
            meta.chord.suffix = suffixB;
        else if (meta.chord.suffix == suffixB)
            meta.chord.suffix = suffixA;
        else
            return;
        meta.Save(key);
    });
}

void DeleteChordMetatoolsOfSuffix(int16_t suffix)
{
    // Each matching key is deleted through its own call, so every one opens its own edit. Deleting
    // during the visit is possible because the keys were collected beforehand.
    MetatoolForEachChord([&](uint16_t key, METACHORD& meta) {
        if (meta.chord.suffix == suffix)
            DeleteChordMetatool(key);
    });
}

void SwapChordMetatoolFretboards(int16_t suffix, uint16_t diagramA, uint16_t diagramB)
{
    MetatoolForEachChord([&](uint16_t key, METACHORD& meta) {
        // A diagram number counts only together with its suffix, so the same number under another
        // suffix is left alone.
        if (meta.chord.suffix != suffix)
            return;
        const uint16_t diagram = MetatoolDiagramOf(meta.chord);
        // The bit outside the diagram number is set aside and put back. Exchanging diagrams 2 and
        // 5, fbData 0x8002 splits into 2 and 0x8000 and becomes 0x8005.
        const uint16_t keep = uint16_t(meta.chord.fbData & ~kChordDiagramMask);
        if (diagram == (diagramA & kChordDiagramMask))
            meta.chord.fbData = uint16_t(keep | (diagramB & kChordDiagramMask));
        else if (diagram == (diagramB & kChordDiagramMask))
            meta.chord.fbData = uint16_t(keep | (diagramA & kChordDiagramMask));
        else
            return;
        meta.Save(key);
    });
}

void DeleteChordMetatoolsOfFretboard(int16_t suffix, uint16_t diagram)
{
    MetatoolForEachChord([&](uint16_t key, METACHORD& meta) {
        // The argument is masked too, so a caller may pass a whole fbData word as the diagram.
        if (meta.chord.suffix == suffix && MetatoolDiagramOf(meta.chord) == (diagram & kChordDiagramMask))
            DeleteChordMetatool(key);
    });
}

// ---- Smart shapes ----

void SwapSmartShapeMetatoolStyles(int16_t styleA, int16_t styleB)
{
    // The walk runs directly over the records, without collecting keys first. METASHAPE::Save
    // stores nothing, so only the local `meta` changes and the records stay as they are under the
    // search.
    for (uint16_t key = 0; MetatoolNextKey(kMetaShapeTag, key);) {
        METASHAPE meta;
        if (!meta.Load(key))
            continue;
        if (meta.words[1] == styleA)
            meta.words[1] = styleB;
        else if (meta.words[1] == styleB)
            meta.words[1] = styleA;
        meta.Save(key);
    }
}

void DeleteSmartShapeMetatoolsOfStyle(int16_t style)
{
    for (uint16_t key = 0; MetatoolNextKey(kMetaShapeTag, key);) {
        METASHAPE meta;
        if (meta.Load(key) && meta.words[1] == style)
            DeleteSmartShapeMetatool(key);
    }
}

bool DeleteSmartShapeMetatool(uint16_t)
{
    return false;
}

uint32_t SmartShapeToolOfMetatoolKind(int16_t kind)
{
    // The kind may come straight from a stored word, so it is checked before it is used as an
    // index. Kind 1 reads entry 0 (33207) and kind 19 reads entry 18 (33215).
    if (kind < 1 || kind > 19)
        return 0;
    return kMetaShapeTools[kind - 1];
}

int16_t MetatoolKindOfSmartShapeTool(uint32_t toolId)
{
    // The inverse of SmartShapeToolOfMetatoolKind. No tool id occurs twice in the table, so the
    // round trip is exact: 33214 gives kind 15, and kind 15 gives 33214.
    for (int16_t kind = 1; kind <= 19; ++kind)
        if (kMetaShapeTools[kind - 1] == toolId)
            return kind;
    return 0;
}

// ---- Keys of keystrokes and clicks ----

uint16_t MetatoolKeyFromMessage(const TM_KEYDOWN_DATA& message, bool enabled)
{
    if (!enabled)
        return 0;
    return MetatoolKeyOfCode(message.keyCode);
}

bool IsMetatoolKeystroke(const TM_KEYDOWN_DATA& message)
{
    // The key is asked for with the enable switch off, as every tool does.
    return message.keyCode != 0 && (message.keyCode & kVirtualKeyCodeBit) != 0 && message.shift != 0 &&
           message.control == 0 && MetatoolKeyFromMessage(message, false) != 0;
}

bool IsMetatoolKeystrokeEx(const TM_KEYDOWN_DATA& message, bool enabled)
{
    // The virtual-key bit is required because MetatoolKeyOfCode reads its argument as a virtual
    // key; a character code could be taken for a keypad digit. An unmodified 'A' key passes, while
    // the same key with shift or control does not.
    return enabled && message.keyCode != 0 && (message.keyCode & kVirtualKeyCodeBit) != 0 && message.shift == 0 &&
           message.control == 0 && MetatoolKeyFromMessage(message, enabled) != 0;
}

uint16_t MetatoolKeyFromKeyState(const TM_MOUSECLICK_DATA& click)
{
    // The run mode takes the place of the enable switch here, and modifiers are not looked at. In
    // an interactive run the answer is 0 whatever key is held.
    if (!IsNonInteractiveRun())
        return 0;
    return MetatoolKeyOfCode(click.heldKey);
}

// ---- Options ----

uint8_t GetMidiExportMarkerOption()
{
    return GetProgramOption(kOptionMidiExportMarkers);
}

void SetMidiExportMarkerOption(uint8_t on)
{
    SetProgramOption(kOptionMidiExportMarkers, on);
}

uint8_t GetMidiExportConfirmOption()
{
    return GetProgramOption(kOptionMidiExportConfirm);
}

void SetMidiExportConfirmOption(uint8_t on)
{
    SetProgramOption(kOptionMidiExportConfirm, on);
}

int32_t GetMidiExportFormat()
{
    // The stored byte is widened to 32 bits. SetMidiExportFormat turns every nonzero format into
    // 1, so a request for 2 reads back as 1.
    return GetProgramOption(kOptionMidiExportFormat);
}

void SetMidiExportFormat(int32_t format)
{
    // A standard MIDI file is written in format 0 or 1.
    SetProgramOption(kOptionMidiExportFormat, format != 0 ? 1 : 0);
}

uint8_t GetPlaybackStartOption()
{
    return playbackStartOption;
}

void SetPlaybackStartOption(uint8_t on)
{
    playbackStartOption = on;
}

bool GetMidiExportOptions(void* /*owner*/, MidiExportOptions* out, bool forced)
{
    // A null `out` is the only way to get false. The owner is not used, and the stored confirm
    // option is not consulted here.
    if (out == nullptr)
        return false;
    // A forced export ignores the stored format and marker options but does not change them, so
    // the next unforced export uses them again.
    out->format = forced ? 1 : GetMidiExportFormat();
    out->buildMarkers = forced ? 0 : int16_t(GetMidiExportMarkerOption());
    // Loading the document's playback options always sets their bit 0x10,
    // so the export always carries it.
    out->playbackBits = 0x10;
    // The confirmation step agrees in this program.
    return true;
}
