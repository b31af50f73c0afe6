// Metatools: a keyboard key ("0"-"9", "A"-"Z") bound to one ready-made
// choice of a marking tool. Each binding is an other record of its kind's
// tag whose cmper is the key's character code; incident 0 holds it (the
// chord and tuplet kinds use several incidents). Saving or deleting a
// binding is one undoable edit of its own.
//
// The per-kind searches and deletes keep the bindings in step with their
// definitions when the dialogs, library import or the upgrade renumber,
// exchange or drop definitions. The keyboard routes into metatools are off
// in this program: every caller passes the enable switch off.
#pragma once

#include <cstdint>

#include "velmar/chords/chord_assign.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/tuplet_def.h"

struct TM_KEYDOWN_DATA;
struct TM_MOUSECLICK_DATA;
struct MidiExportOptions;

constexpr uint16_t kMetaArticTag = 165;
constexpr uint16_t kMetaChordTag = 166;
constexpr uint16_t kMetaClefTag = 167;
constexpr uint16_t kMetaDynamTag = 168;
constexpr uint16_t kMetaKeySigTag = 169;
constexpr uint16_t kMetaRepeatTag = 170;
constexpr uint16_t kMetaShapeTag = 171;
constexpr uint16_t kMetaStaffStyleTag = 172;
constexpr uint16_t kMetaTimeSigTag = 173;
constexpr uint16_t kMetaTupletTag = 174;
constexpr int32_t kMetaTupletBytes = 30;
// The bytes of a chord that a chord binding keeps (the percentages and the
// reserved word are not stored).
constexpr int32_t kMetaChordBytes = 24;

class METATOOL {
public:
    virtual ~METATOOL() = default;
    virtual bool Load(uint16_t key) = 0;
    virtual bool Save(uint16_t key) const = 0;
};

// The kinds whose binding is six words in incident 0.
class MetatoolWords : public METATOOL {
public:
    int16_t words[6] = {};

    bool Load(uint16_t key) override;
    bool Save(uint16_t key) const override;

protected:
    MetatoolWords(uint16_t tag, int32_t undoNew, int32_t undoChange) : tag(tag), undoNew(undoNew), undoChange(undoChange)
    {
    }

private:
    uint16_t tag;
    int32_t undoNew;
    int32_t undoChange;
};

// Word 0: articulation definition id.
class METAARTIC : public MetatoolWords {
public:
    explicit METAARTIC(int16_t id = 0) : MetatoolWords(kMetaArticTag, 5920, 5921) { words[0] = id; }
};
// Word 0: clef number.
class METACLEF : public MetatoolWords {
public:
    explicit METACLEF(int16_t clef = 0) : MetatoolWords(kMetaClefTag, 5944, 5945) { words[0] = clef; }
};
// Word 0: expression definition id; word 1: 1 for a text expression, 0 for
// a shape expression.
class METADYNAM : public MetatoolWords {
public:
    explicit METADYNAM(int16_t id = 0, uint8_t isText = 0) : MetatoolWords(kMetaDynamTag, 5926, 5927)
    {
        words[0] = id;
        words[1] = isText;
    }
};
// Word 0: text repeat definition id.
class METAREPEAT : public MetatoolWords {
public:
    explicit METAREPEAT(int16_t id = 0) : MetatoolWords(kMetaRepeatTag, 5929, 5930) { words[0] = id; }
};
// Word 0: staff style id.
class METASTAFFSTYLE : public MetatoolWords {
public:
    explicit METASTAFFSTYLE(int16_t id = 0) : MetatoolWords(kMetaStaffStyleTag, 5941, 5942) { words[0] = id; }
};
// Word 0: smart-shape kind 1..19; word 1: line style id (glissando, tab
// bend curve, tab slide and custom line kinds). A smart-shape binding is
// never stored: Save does nothing.
class METASHAPE : public MetatoolWords {
public:
    explicit METASHAPE(int16_t kind = 0) : MetatoolWords(kMetaShapeTag, 0, 0) { words[0] = kind; }
    bool Save(uint16_t key) const override;
};
// Key word, transposition choice, two option flags (the second on by
// default). A failed Load restores the defaults.
class METAKEYSIG : public MetatoolWords {
public:
    explicit METAKEYSIG(int16_t key = 0) : MetatoolWords(kMetaKeySigTag, 5932, 5933)
    {
        words[0] = key;
        words[3] = 1;
    }
    bool Load(uint16_t key) override;
};

// Bytes 0-23 of a chord assignment over incidents 0 and 1. The chord
// starts from the chord defaults (or a copy); the two words after it are
// never stored.
class METACHORD : public METATOOL {
public:
    ChordAssign chord;
    int16_t spare[2] = {};

    METACHORD() = default;
    explicit METACHORD(const ChordAssign& assign) : chord(assign) {}
    // True only when both incidents were read; the percentages and the
    // reserved word stay as they were.
    bool Load(uint16_t key) override;
    bool Save(uint16_t key) const override;
};

// The 30 bytes of a tuplet definition over incidents 0-2.
class METATUPLET : public METATOOL {
public:
    TupletDef definition;

    METATUPLET() = default;
    explicit METATUPLET(const TupletDef& def) : definition(def) {}
    // True only when all 30 bytes were read.
    bool Load(uint16_t key) override;
    bool Save(uint16_t key) const override;
};

// Two time signatures, in the order the time signature dialog edits them;
// both start as copies of the default 4/4. A failed Load restores both.
class METATIMESIG : public METATOOL {
public:
    TIMESIG first;
    TIMESIG second;

    METATIMESIG();
    bool Load(uint16_t key) override;
    bool Save(uint16_t key) const override;
};

// ---- Deleting a key's binding of one kind (one undoable edit each) ----
void DeleteArticMetatool(uint16_t key);
void DeleteChordMetatool(uint16_t key);
void DeleteClefMetatool(uint16_t key);
void DeleteExprMetatool(uint16_t key);
void DeleteKeySigMetatool(uint16_t key);
void DeleteRepeatMetatool(uint16_t key);
void DeleteStaffStyleMetatool(uint16_t key);
// Also deletes the composite lists of both time signatures.
void DeleteTimeSigMetatool(uint16_t key);
void DeleteTupletMetatool(uint16_t key);

// ---- Searches: the next key after `startKey` (0: from the first) whose
// binding matches; 0 when none ----
uint16_t FindArticMetatool(int16_t id, uint16_t startKey);
uint16_t FindClefMetatool(int16_t clef, uint16_t startKey);
uint16_t FindRepeatMetatool(int16_t id, uint16_t startKey);
uint16_t FindStaffStyleMetatool(int16_t id, uint16_t startKey);
uint16_t FindExprMetatool(int16_t id, bool isText, uint16_t startKey);
uint16_t FindKeySigMetatool(int16_t keyWord, int16_t transposition, bool flag1, bool flag2, uint16_t startKey);
uint16_t FindTimeSigMetatool(const TIMESIG& first, const TIMESIG& second, uint16_t startKey);
uint16_t FindTupletMetatool(const TupletDef& def, uint16_t startKey);
// Compares the bytes a chord binding keeps.
uint16_t FindChordMetatool(const ChordAssign& chord, uint16_t startKey);
// Word 1 must match as well for the glissando, tab bend curve, tab slide and
// custom line tools.
uint16_t FindSmartShapeMetatool(uint32_t toolId, int16_t lineStyle, uint16_t startKey);

// Advance `key` to the next key with a binding of the kind; false and key 0
// at the end.
bool NextArticMetatoolKey(uint16_t& key);
bool NextExprMetatoolKey(uint16_t& key);
bool NextChordMetatoolKey(uint16_t& key);

// The fifteen words of both definitions equal, in order.
bool IsSameTupletDef(const TupletDef& a, const TupletDef& b);

// ---- Chord bindings following suffix and diagram changes ----
void SwapChordMetatoolSuffixes(int16_t suffixA, int16_t suffixB);
void DeleteChordMetatoolsOfSuffix(int16_t suffix);
// Among the bindings of the suffix, diagram numbers (fbData bits 0-14) a
// and b are exchanged; bit 15 stays.
void SwapChordMetatoolFretboards(int16_t suffix, uint16_t diagramA, uint16_t diagramB);
void DeleteChordMetatoolsOfFretboard(int16_t suffix, uint16_t diagram);

// ---- Smart-shape bindings (never stored, so both change nothing) ----
void SwapSmartShapeMetatoolStyles(int16_t styleA, int16_t styleB);
void DeleteSmartShapeMetatoolsOfStyle(int16_t style);
// Deleting a smart-shape binding: nothing is stored, so nothing goes (false).
bool DeleteSmartShapeMetatool(uint16_t key);

// Smart-shape kinds 1..19 and the tool ids they select; 0 for other values.
uint32_t SmartShapeToolOfMetatoolKind(int16_t kind);
int16_t MetatoolKindOfSmartShapeTool(uint32_t toolId);
// The sub-tools whose bindings name a line style (word 1).
bool MetaShapeToolHasLineStyle(uint32_t toolId);

// ---- Keys of keystrokes and clicks ----
// The metatool key of a keystroke ("0"-"9" also from the keypad, "A"-"Z"),
// 0 for any other key and always 0 with `enabled` off.
uint16_t MetatoolKeyFromMessage(const TM_KEYDOWN_DATA& message, bool enabled);
// Defining a binding: shift held, no control. Always false here, the key
// translation being asked with the enable switch off.
bool IsMetatoolKeystroke(const TM_KEYDOWN_DATA& message);
// Applying a binding: no modifier.
bool IsMetatoolKeystrokeEx(const TM_KEYDOWN_DATA& message, bool enabled);
// The key held during a click, only while the program runs non-interactive.
uint16_t MetatoolKeyFromKeyState(const TM_MOUSECLICK_DATA& click);

// ---- Program options of MIDI-file export and playback start ----
uint8_t GetMidiExportMarkerOption();
void SetMidiExportMarkerOption(uint8_t on);
uint8_t GetMidiExportConfirmOption();
void SetMidiExportConfirmOption(uint8_t on);
int32_t GetMidiExportFormat();
void SetMidiExportFormat(int32_t format);
uint8_t GetPlaybackStartOption();
void SetPlaybackStartOption(uint8_t on);
// Fills the export options (forced: format 1, no markers) with the
// document's playback bit; the confirmation step's answer, true here.
bool GetMidiExportOptions(void* owner, MidiExportOptions* out, bool forced);
