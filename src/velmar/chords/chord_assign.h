// ChordAssign: a chord symbol assigned to a staff measure (detail record
// 1104, keyed by staff and measure; chord n fills the three 10-byte
// incidences 3n to 3n+2). Its root and bass are named relative to the key in
// effect: a scale degree and a chromatic alteration. The record is shared
// bit by bit between the score and its linked parts: a part keeps its own
// positions, fretboard offsets, hidden bit and show bits once it changes
// them, and follows the score in everything else.
//
// The operations on the chords of a staff measure and of the document
// (finding, copying, moving, deleting, the sorted list) follow the class.
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

class KeySpec;
struct LEARNEDCHORD;

constexpr uint16_t kChordAssignTag = 1104;
constexpr int16_t kChordAssignIncidents = 3;
// The highest index a walk over the chords of a staff measure reaches.
constexpr int16_t kLastChordIndex = 0x7FFF;

// Fields of the root and bass words.
constexpr uint16_t kChordDegreeMask = 0x001F;
constexpr uint16_t kChordAlterationMask = 0x0F00;
constexpr int32_t kChordAlterationShift = 8;
enum : uint16_t {
    kChordPlayRoot = 0x0020,      // root word: play the root; bass word: play the bass
    kChordShowRoot = 0x0040,      // root word: show the root; bass word: show the bass
    kChordPlayTones = 0x0080,     // root word: play the suffix's chord tones
    kChordPlayFretboard = 0x1000, // root word: play the diagram's pitches
    kChordShowSuffix = 0x2000,
    kChordShowFretboard = 0x4000,
    kChordLowerCase = 0x8000,
    kChordBassPositionBits = 0x4080,  // bass word
};
// Fields of the capo word and the fretboard word.
enum : uint16_t {
    kChordCapoFretMask = 0x003F,
    kChordCapoOn = 0x0040,
    kChordHidden = 0x0080,
    kChordNoChord = 0x0100,
    kChordGlyphFretboard = 0x8000,
    kChordDiagramMask = 0x7FFF,
};
// Diagram groups of chords without a suffix.
constexpr int16_t kChordGroupUpperNoSuffix = -2;
constexpr int16_t kChordGroupLowerNoSuffix = -3;

#pragma pack(push, 2)
struct ChordAssign {
    uint16_t showPlay = 0x60E0;  // root word
    uint16_t altBass = 0;        // bass word
    int16_t suffix = 0;
    int16_t posadd = 12;  // VVPU
    int16_t lineadd = 144;  // VVPU
    uint16_t capoData = 0;
    int16_t fbPosadd = 0;
    int16_t fbLineadd = 0;
    uint16_t fbStyleID;  // the document's default fretboard style when made
    uint16_t fbData = 0;
    int32_t horzDav = 0;  // VDU from the measure's start
    int16_t chPercent = 100;
    uint16_t fbPercent = 100;
    uint16_t reserved = 0;

    ChordAssign();
    ChordAssign(const ChordAssign&) = default;
    ChordAssign& operator=(const ChordAssign&) = default;
    // Every field, the reserved word included.
    bool operator==(const ChordAssign& other) const;
    bool operator!=(const ChordAssign& other) const { return !(*this == other); }

    // Chord `index` of the staff measure: true only when all three
    // incidences loaded. `count` (when given) gets the staff measure's
    // number of chords.
    bool Load(int16_t staff, int16_t measure, int16_t index, int16_t* count = nullptr);
    // Stores the three incidences of chord `index`. In a linked part (and
    // without `scoreUpdate`) the part unlinks the position fields, the
    // fretboard offsets, the hidden bit and the show bits it changes; in the
    // score with `scoreUpdate` the parts' masks follow the moves made in the
    // score (UpdatePartMasks with value kind 0 and `maskKind`).
    bool Save(int16_t staff, int16_t measure, int16_t index, bool scoreUpdate = false, int32_t maskKind = 0) const;
    // Appends the chord after the staff measure's last one: its index, or -1.
    int16_t Create(int16_t staff, int16_t measure) const;
    // Create, then the measure's has-chords flag when it succeeded.
    int16_t CreateInMeasure(int16_t staff, int16_t measure) const;
    static bool Exists(int16_t staff, int16_t measure, int16_t index);

    // ---- Parts ----
    // The values pattern (k: value kind, t: mask kind, s: symbol, f: fretboard)
    // and the mask pattern handed to the masked store and the comparison.
    void SetPartValues(int32_t valueKind, int32_t maskKind, bool symbol, bool fretboard);
    void SetPartMask(int32_t maskKind, bool symbol, bool fretboard);
    // Hands both patterns of chord `index` to the partially shared manager's
    // masked store, with undo.
    static void UpdatePartMasks(int32_t valueKind, int16_t staff, int16_t measure, int16_t index, int32_t maskKind,
                                bool symbol, bool fretboard);
    // 1: the parts' copies differ, 2: equal, 3: no part data.
    static int32_t CompareWithParts(int16_t staff, int16_t measure, int16_t index, bool symbol, bool fretboard);

    // ---- Fields ----
    // Capo on, a nonzero capo fret and the document's use-capo option.
    bool IsCapoApplied() const;
    int16_t GetCapoFret() const { return int16_t(capoData & kChordCapoFretMask); }
    // The suffix id, or -2 (upper case) / -3 (lower case) without a suffix.
    int16_t GetDiagramGroup() const;
    bool BassDiffersFromRoot() const;
    // 1 after a slash, 2 below a line, 3 after a slash lowered, 4 as 1.
    int16_t GetBassPosition() const;
    void SetBassPosition(int16_t code);
    void SetPlayChord(bool on);
    void SetCapoOn(bool on);
    // 0 to 63; any other value leaves the word unchanged.
    void SetCapoFret(int32_t fret);
    void SetGlyphFretboard(bool on);
    // 0 to 0x7FFF, keeping the glyph bit; a value with bit 15 changes nothing.
    void SetDiagramNumber(int32_t number);
    // Byte order of the library packet: ten 16-bit words, one 32-bit word,
    // three 16-bit words.
    void SwapBytes();

    // ---- Learned chords ----
    // Root, bass, suffix and the fretboard and capo words of a learned chord;
    // posadd 12, every other field 0.
    void FromLearnedChord(const LEARNEDCHORD& learned);
    // Words 0-2, 4, 5 and 6 of the learned chord; the others are left.
    void ToLearnedChord(LEARNEDCHORD& learned) const;
    // What a learned chord names: root, bass, suffix, the fretboard word and
    // the capo word. Position, offsets, style and sizes stay, so a recognised
    // chord keeps the place and size it was made with.
    void TakeLearnedChordSymbol(const LEARNEDCHORD& learned);
    // The placement of another chord (positions, offsets, fretboard style
    // and word, sizes and the last word); root, bass, suffix and capo stay.
    void KeepPlacementFrom(const ChordAssign& other);

    // The MIDI key of the root (bass) in the key: its degree counted from
    // the tonic, altered.
    int16_t GetRootKey(const KeySpec& keySpec) const;
    int16_t GetBassKey(const KeySpec& keySpec) const;
    // The MIDI key of a scale degree (0-31) of the key, altered by a signed
    // number of semitones.
    static int16_t ScaleDegreeToKey(const KeySpec& keySpec, int16_t degree, int16_t alteration);
    // The MIDI keys the chord stands for, at most `maximum` of them (the
    // first `maximum` are cleared): its root (kept with play root), its bass
    // two octaves down, its suffix's intervals or plain triad (with play chord
    // tones or `withSuffix`) and its fretboard diagram's keys. The number
    // written; 0 without a root.
    int32_t CollectKeys(int16_t* keys, int32_t maximum, bool withSuffix, const KeySpec& keySpec) const;
    // One step of a chord's playback: a chord produces nothing of its own,
    // so its playback ends at once.
    bool PlayStep() const { return true; }
};
#pragma pack(pop)
static_assert(sizeof(ChordAssign) == 30);

// The degree (bits 0-4) and the signed 4-bit alteration (bits 8-11) of a
// root or bass word.
int16_t ChordWordDegree(uint16_t word);
int16_t ChordWordAlteration(uint16_t word);

// ---- The chords of a staff measure and of the document ----
// Whether the staff measure holds a chord (incidence 0).
bool StaffMeasureHasChords(int16_t staff, int16_t measure);
int16_t CountStaffMeasureChords(int16_t staff, int16_t measure);
// The next chord of the document after (staff, measure, index) in key order;
// all zero finds the first; false at the end.
bool FindChordAssign(int16_t& staff, int16_t& measure, int16_t& index);
bool FindPreviousChordAssign(int16_t& staff, int16_t& measure, int16_t& index);
// The next (previous) chord whose staff and measure match the nonzero
// filters; index -1 starts at the first.
bool FindChordAssignFrom(int16_t staff, int16_t measure, int16_t& index);
bool FindPreviousChordAssignFrom(int16_t staff, int16_t measure, int16_t& index);
// The destination's chords replaced by copies of the source's; nothing
// without a source. The destination's has-chords flag is set on success.
bool CopyStaffMeasureChords(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure);
// As copying, but an absent source empties the destination.
bool ReplaceStaffMeasureChords(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure);
bool MoveStaffMeasureChords(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure);
bool MoveStaffMeasureChordsReplacing(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure);
// Appends a copy of one chord to the destination: its new index, or -1.
int16_t CopyChordAssign(int16_t fromStaff, int16_t fromMeasure, int16_t index, int16_t toStaff, int16_t toMeasure);
// Later chords move down by one index.
bool DeleteChordAssign(int16_t staff, int16_t measure, int16_t index);
// DeleteChordAssign, then the has-chords flag follows MeasureHasChords.
bool DeleteChordAndUpdateMeasure(int16_t staff, int16_t measure, int16_t index);
void DeleteAllChordAssigns();
// Appends chords 0, 1, 2 ... until a load fails, then sorts them by position;
// true when at least one was loaded.
bool LoadStaffMeasureChords(int16_t staff, int16_t measure, STVLIST<ChordAssign>& list);
