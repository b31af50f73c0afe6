// FretInstrument: a fretted instrument of the document (other record 149):
// its strings with their open-string keys, its frets, a name and, for a
// diatonic instrument, which semitone positions carry a fret. An object is a
// working copy: its id is 0 until it is loaded or saved, and copies never
// carry the id.
//
// The fields of the record's five header incidences come first, as one
// 60-byte block, so they can be read and written whole; then the string
// list and the derived data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmar/util/stvlist.h"
#include "resources/resource_ids.h"

class KeySpec;
class TENTRY;
class VELMARFILE;

constexpr int32_t kFretInstrumentNameSize = 48;  // 47 characters and a terminator
constexpr int32_t kMaxFretStrings = 24;
constexpr int32_t kMaxFrets = 63;
constexpr int32_t kFretInstrumentHeaderIncidences = 5;
// Resource text of a new instrument's name.
constexpr int kDefaultFretInstrumentNameId = IDS_DEFAULT_FRET_INSTRUMENT_NAME;

#pragma pack(push, 1)

// One string: the MIDI key of the open string, and a second byte that is
// kept, copied and compared but never set. New strings are zero.
struct SCStringData {
    uint8_t key = 0;
    uint8_t second = 0;

    bool operator==(const SCStringData& other) const = default;
};
static_assert(sizeof(SCStringData) == 2);

// Header incidences 0-4 of record 149.
struct FretInstrumentRec {
    uint16_t diatonicStepsLo = 0;  // bit k-1: a fret k semitones above the nut (k = 1..16)
    uint16_t diatonicStepsHi = 0;  // bit k-17 (k = 17..32)
    uint16_t noOfFrets = 0;        // 0..63
    uint16_t noOfStrings = 0;      // 1..24
    int16_t rapidClef = 0;
    int16_t reserved = 0;          // always stored as 0
    char name[kFretInstrumentNameSize] = {};
};
static_assert(sizeof(FretInstrumentRec) == 60);
static_assert(offsetof(FretInstrumentRec, name) == 12);

#pragma pack(pop)

class FretInstrument {
public:
    // The default instrument: six strings tuned E4 B3 G3 D3 A2 E2, 20 frets,
    // chromatic, named by the resource text (empty, with the overflow
    // reported, when that does not fit); id 0.
    FretInstrument();
    // Words 0-4 (the reserved word becomes 0), the name, the strings and the
    // incidence counts; id 0 and the fret table invalid.
    FretInstrument(const FretInstrument& other);
    // The same copy onto this instrument; nothing for itself.
    FretInstrument& operator=(const FretInstrument& other);
    ~FretInstrument() = default;

    // Words 0-4, the names (byte for byte) and the strings (count, then both
    // bytes of each); the reserved word and the id do not count.
    bool operator==(const FretInstrument& other) const;
    bool operator!=(const FretInstrument& other) const { return !(*this == other); }

    // Both diatonic masks and the clef word 0 (data taken over from a
    // library or an older document starts chromatic).
    void Clear();
    // The name into the buffer when it fits with its terminator; else the
    // overflow is reported and nothing is copied. False then.
    bool GetName(char* buffer, size_t size) const;

    // Destroys the string list (the instrument then has no strings).
    void ReleaseStrings();

    // Record incidences that s strings take: six strings per incidence.
    static int16_t StringIncidencesFor(int32_t strings);

    // ---- Pitches of strings and frets (fret_instrument_pitch.cpp) ----
    // The open key of string k (1-based); 0 outside 1..noOfStrings.
    int16_t GetStringPitch(int32_t k) const;
    // Semitones of fret n from the nut: n itself on a chromatic instrument
    // (both masks 0) and for n <= 0; on a diatonic one the fret table's entry
    // (built on first use), 0 past fret 63.
    int16_t FretToSemitones(int32_t n);
    // The fret at `d` semitones from the nut: d itself on a chromatic
    // instrument and for d <= 0 (exact); on a diatonic one the fret at that
    // distance (exact), else the fret just below it (not exact); past fret 63
    // fret 0, exact. `exact` may be null.
    int16_t SemitonesToFret(int32_t d, bool* exact);
    // The semitone distance of each fret 1..63 of a diatonic instrument.
    void BuildFretTable();
    // Sets the masks from a step text (see DiatonicStepsFromText); the fret
    // table is rebuilt on its next use. False when the text was refused.
    bool SetDiatonicStepsFromText(const char* text);
    bool IsChromatic() const { return rec.diatonicStepsLo == 0 && rec.diatonicStepsHi == 0; }

    // ---- Tablature strings and frets (fret_instrument_tab.cpp) ----
    // Chooses a string and a fret for every note of the entry, highest slot
    // first: strings fixed by the notes' tablature alterations are kept
    // (unless `reassign`), the others go to a free string whose fret keeps
    // the hand within reach of the frets already used, the lowest fret
    // winning. Frets count from the capo; none below `lowestFret` is chosen
    // unless no string qualifies. With `reassign` the entry's alterations
    // are replaced by the choices and its note-details flag is set. The
    // entry's tablature items (when it has them) receive string and fret,
    // flagged invalid for a negative, too high or inexact fret. False, and
    // nothing changed, for an instrument of no or more than 24 strings.
    bool AssignStringsAndFrets(TENTRY& entry, const KeySpec* keySpec, uint16_t lowestFret, bool reassign,
                               uint16_t capoFret);

    // ---- Stored instruments (fret_instrument_load.cpp) ----
    // The instrument stored under the id (see Load).
    explicit FretInstrument(uint16_t instrumentId);
    // Reads record 149 of the id: the header incidences (at most five, as
    // many as the record has), then the strings from the incidences after
    // them. The default instrument when a header incidence cannot be read;
    // the id is kept either way.
    void Load(uint16_t instrumentId);

    // ---- Library and clip files (fret_instrument_library.cpp) ----
    // The packet body in the file's byte order: the 60 header bytes, then
    // two bytes per string. A string count outside 1..24 is refused before
    // any string is read (kFretInstrumentBadStrings). 0 or the first file
    // error; the header words are left in the file's order (SwapHeaderWords).
    int32_t ReadFromLibrary(VELMARFILE& file);
    int32_t WriteToLibrary(VELMARFILE& file) const;
    // Swaps the six header words in place; the name and strings are bytes.
    void SwapHeaderWords();

    // ---- Editing and saving (fret_instrument_save.cpp) ----
    // noOfStrings = n (above 24: 24); the string list grows with zeroed
    // strings or loses strings from its end.
    void SetNumStrings(int32_t n);
    // noOfFrets = n (above 63: 63).
    void SetNumFrets(int32_t n);
    // Byte 0 of string k (1-based); nothing outside the list.
    void SetStringPitch(int32_t k, uint8_t key);
    // At most 47 characters.
    void SetName(const char* text);
    // Writes record 149: the five header incidences, then six strings per
    // incidence, and deletes every incidence after them. Id 0: nothing
    // without create, else a new id is taken first. False when nothing was
    // written.
    bool Save(bool create);
    bool SaveAs(uint16_t instrumentId, bool create);

    FretInstrumentRec rec;
    STVLIST<SCStringData> strings;
    uint16_t id = 0;
    int16_t headerIncidences = kFretInstrumentHeaderIncidences;
    int16_t stringIncidences = 0;
    uint8_t fretTableValid = 0;
    int16_t fretTable[kMaxFrets] = {};  // semitones of frets 1..63 of a diatonic instrument

private:
    void CopyFrom(const FretInstrument& other);
};

// Strings held by one incidence of a fret instrument record.
constexpr int32_t kStringsPerIncidence = 6;
// What a library read answers for a damaged string count.
constexpr int32_t kFretInstrumentBadStrings = -3;
// The longest diatonic step text.
constexpr int32_t kDiatonicStepTextLimit = 255;

// The fixed-size texts of the fret records (instrument, group and style
// names, the fret-number text): a longer text is cut to what the field holds
// with its terminator; reading copies only when the text and its terminator
// fit the buffer, else reports the overflow and copies nothing (false).
void SetFretRecordText(char* field, size_t fieldSize, const char* text);
bool GetFretRecordText(const char* field, size_t fieldSize, char* buffer, size_t size);

// The masks as the step text of the diatonic dialog: for each marked
// semitone position 1..32, the steps since the previous one ("2,2,1,...");
// empty for a chromatic instrument. Copied when it fits the buffer, else
// the overflow is reported and nothing is copied (false).
bool DiatonicStepsToText(uint16_t stepsLo, uint16_t stepsHi, char* buffer, size_t size);
// Reads a step text: pieces separated by commas, each added to a running
// position. A piece of 0 or less, or a position past 32, refuses the text
// and leaves the masks (false). Only 1s (or nothing) give a chromatic
// instrument (both masks 0).
bool DiatonicStepsFromText(uint16_t& stepsLo, uint16_t& stepsHi, const char* text);

// Resource text of the question before deleting an instrument in use.
constexpr int kDeleteUsedFretInstrumentQuestionId = IDS_DELETE_USED_FRET_INSTRUMENT_QUESTION;
// Deletes the instrument: the later ones move down one id, and fret groups,
// tablature staves and tablature staff styles follow (those naming the
// deleted one take the default instrument, which becomes 1 when it was the
// deleted one). With `ask` an instrument in use goes only when the user
// agrees. False when it does not exist, when the user declines, or when its
// record could not be deleted.
bool DeleteFretInstrument(uint16_t id, bool ask);

// Whether incidence 0 of record 149 exists for the id.
bool FretInstrumentExists(uint16_t instrumentId);
// The first gap above the run of ids from 1, else the id after the highest.
uint16_t NewFretInstrumentID();
// Steps `instrumentId` to the next stored instrument (start with 0); false
// at the end.
bool FindFretInstrument(uint16_t& instrumentId);
// The first stored instrument that is chromatic and has exactly one string
// tuned to the key (compared as 16-bit values); when there is none, a new
// one of 20 frets with that string, named after the pitch, is saved. Its id.
uint16_t FindOrCreateSingleStringInstrument(uint16_t key);
// The same, under the name the staff upgrade knows it by.
inline uint16_t FindOrCreateOneStringInstrument(uint16_t key)
{
    return FindOrCreateSingleStringInstrument(key);
}
