// Chord analysis: names the chord that a set of sounding keys forms. A root
// is picked among the keys by the degrees the others give it (third, fifth,
// seventh, ninth, eleventh, thirteenth, each exact, flat or sharp); root and
// bass become scale degrees of the key in effect; the rest of the chord is
// looked up among the learned chords, then among the suffixes by their
// playback keys, and, when the user agrees, a new suffix is defined and
// written out as default suffix text (m, dim7, sus, M9, 13 ...).
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/chords/chord_suffix.h"
#include "velmar/records/enote.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

class KeySpec;
struct ChordAssign;
struct EREGION;
struct LEARNEDCHORD;

// What a degree was found as; higher ranks higher, 0 is absent.
enum : uint16_t {
    kChordDegreeExact = 0x0800,
    kChordDegreeFlat = 0x0400,
    kChordDegreeSharp = 0x0200,
};
// The six degree rows, in the order they are searched and compared.
enum : int32_t {
    kChordThirdRow = 0,
    kChordFifthRow,
    kChordSeventhRow,
    kChordNinthRow,
    kChordEleventhRow,
    kChordThirteenthRow,
    kChordDegreeRows,
};
constexpr int32_t kGeneratedSuffixElements = 16;
// The unknown-chord question and its button that defines a new suffix.
constexpr int kUnknownChordDialogTemplate = 117;
constexpr int kDefineChordSuffixButton = 20;
constexpr int32_t kDefineChordSuffixUndoId = 5253;

// Names the chord of `keys` (ascending, ended by the first 0 or `keyCount`;
// `bassKey` the lowest) into exactly one of `chord` and `learned`. With a
// learned chord: its root and bass words, lookup key and interval mask.
// With a chord: root and bass words, then the suffix (a major triad leaves
// it alone); `identified` (when given) tells whether a symbol was settled.
// False with neither target, or when the user abandons the unknown-chord
// question.
bool AnalyzeChordKeys(int16_t bassKey, const int16_t* keys, int32_t keyCount, ChordAssign* chord,
                      LEARNEDCHORD* learned, const KeySpec& key, bool mayAsk, bool* identified);
bool AnalyzeChordForAssign(int16_t bassKey, const int16_t* keys, int32_t keyCount, ChordAssign& chord,
                           const KeySpec& key, bool mayAsk, bool* identified);
// The notes sounding at the region's start over its staves and shown
// layers, analysed without questions; false when none sound there.
bool AnalyzeRegionChord(const EREGION& region, ChordAssign& chord, bool* identified);

// The root search: the key of the list whose degrees (the six found values
// into `values`) rank highest; the first key when none ranks above it.
int16_t FindChordRoot(const int16_t* keys, int32_t keyCount, const KeySpec& key, uint16_t* values);

// The scale degree (0 to steps - 1) of a MIDI key in the key and its
// alteration from that degree.
int16_t KeyToScaleDegree(int16_t midiKey, int16_t* alteration, const KeySpec& key);
// The first suffix (ids from 1 while suffixes exist) whose playback keys are
// the same pitch classes as the intervals; 0 when none.
uint16_t MatchSuffixByIntervals(const int16_t* intervals, int32_t count, const KeySpec& key);
// The 16-bit interval mask of the keys above `root`: bit d - 1 for every
// distance d (within the octave) other than 0.
uint16_t ChordIntervalMask(const int16_t* keys, int32_t keyCount, int16_t root, const KeySpec& key);

// Default suffix text for the six found values (third ... thirteenth).
bool GenerateSuffixElements(const uint16_t* values, CHSUFFIX* elements, int32_t count);
// Zeroed elements in the chord suffix font (entry 14 of the font table).
void InitSuffixElements(CHSUFFIX* elements, int32_t count);
// Dialog 117: the button that closed it.
int32_t AskUnknownChord(HWND parent);

// The notes of a region's start collected for analysis.
class ChordAnalysisNoteList : public STVLIST<ENOTE> {
public:
    ChordAnalysisNoteList() = default;
    ~ChordAnalysisNoteList() override = default;

    // Every note of the note entries sounding at the region's start, staff
    // slot by slot from the top, shown layers 1 to 4.
    void CollectRegionNotes(const EREGION& region);
    // By pitch, ascending; notes equal to the next one dropped.
    void SortUnique();
};
// MIDI key order of two notes (in the shared empty key), then their spelling.
int32_t CompareNotesByPitch(const ENOTE& a, const ENOTE& b);
