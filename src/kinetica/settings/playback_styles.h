// The document's playback style record: what to interpret (the option
// bits), four percentages, the swing and the chosen style, kept with the
// document as 36 bytes. The built-in styles, the list the style combo
// shows, and the rules every run settles the record by first.
#pragma once

#include <cstdint>

namespace kinetica {

// Record key: other record 'O',3,'k','n', cmper 1, incident 0.
constexpr int32_t kStyleRecordSize = 36;

// Option bits of the record.
constexpr uint32_t kOptionPedalMarkings = 0x00000004;
constexpr uint32_t kOptionSlurs = 0x00000008;
constexpr uint32_t kOptionHairpins = 0x00000010;
constexpr uint32_t kOptionGlissandi = 0x00000020;
constexpr uint32_t kOptionTempoChanges = 0x00000040;
constexpr uint32_t kOptionFermatas = 0x00000080;
constexpr uint32_t kOptionFinalBars = 0x00000200;
constexpr uint32_t kOptionOrnaments = 0x00008000;
constexpr uint32_t kOptionShortSyncopations = 0x00010000;
constexpr uint32_t kOptionAutoPedal = 0x00020000;
constexpr uint32_t kOptionStringHarmonics = 0x00080000;
constexpr uint32_t kOptionDottedRhythms = 0x00100000;
constexpr uint32_t kOptionDottedRhythmsLonger = 0x00200000;
constexpr uint32_t kOptionBaroqueOrnaments = 0x00400000;
constexpr uint32_t kOptionAutoExpression = 0x00800000;
constexpr uint32_t kOptionSoftenAccompaniments = 0x01000000;
constexpr uint32_t kOptionChordBalance = 0x02000000;
constexpr uint32_t kOptionSoftenBasses = 0x04000000;
constexpr uint32_t kOptionSoloDetection = 0x08000000;
constexpr uint32_t kOptionViennaWaltzFeel = 0x10000000;
constexpr uint32_t kOptionCadences = 0x20000000;
constexpr uint32_t kOptionStrumChords = 0x40000000;
constexpr uint32_t kOptionExactDiddles = 0x80000000;

// Style numbers with a meaning of their own.
constexpr int16_t kStyleNone = 0;
constexpr int16_t kStyleOff = 1;
constexpr int16_t kStyleJazz = 5;
constexpr int16_t kStyleCustom = 9;
constexpr int16_t kStyleStandard = 18;
constexpr int16_t kLastPresetStyle = 19;
// Swing values: the document's own, none, and the four kinds.
constexpr int16_t kSwingFromDocument = -1;
constexpr int16_t kSwingStandard = 1024;

// The 36-byte record, little-endian 16-bit words; the option word is the
// first two words, low half first.
struct PlaybackStyleRecord {
    uint8_t bytes[kStyleRecordSize] = {};

    uint32_t Options() const;
    int16_t RhythmicFeel() const { return Word(4); }
    int16_t RhythmicAccents() const { return Word(6); }
    int16_t Rubato() const { return Word(8); }
    int16_t FourthValue() const { return Word(10); }
    int16_t Style() const { return Word(12); }
    int16_t Swing() const { return Word(14); }
    int16_t Mood() const { return Word(16); }

    void SetOptions(uint32_t options);
    void SetRhythmicFeel(int16_t v) { SetWord(4, v); }
    void SetRhythmicAccents(int16_t v) { SetWord(6, v); }
    void SetRubato(int16_t v) { SetWord(8, v); }
    void SetFourthValue(int16_t v) { SetWord(10, v); }
    void SetStyle(int16_t v) { SetWord(12, v); }
    void SetSwing(int16_t v) { SetWord(14, v); }
    void SetMood(int16_t v) { SetWord(16, v); }

    // The 16-bit word at a byte offset (0 past the record).
    int16_t Word(int32_t offset) const;
    void SetWord(int32_t offset, int16_t value);
    // Equal on everything a style is made of: the options, the four
    // percentages, the fourth value and the swing (not the style number).
    bool SameSettings(const PlaybackStyleRecord& other) const;
};

// The built-in record of a style number; a number without one (below 0 or
// above 19) gets the Standard style's.
PlaybackStyleRecord StylePreset(int16_t style);
// The style combo's 16 entries as style numbers, behind a first entry of
// style 1 (no list entry).
constexpr int32_t kStyleListLength = 17;
int16_t StyleAtListPosition(int32_t position);
// 1 + the index of the style (-1: the current record's; 0 counts as 1) in
// the list; 1 for a style not in it.
int16_t StyleListPosition(int16_t style);

// Loads the document's record into the run state and settles its values:
// a document without one gets the Standard record, created in it (true).
// Mode 1: a record carrying its own settings (first option word not 0) is
// left as loaded (false); otherwise its style's preset is loaded (true).
// Mode 0: the custom style keeps the record, every other style loads its
// preset (true).
bool SelectPlaybackStyle(int32_t mode);
// The same rules on a record as loaded: the record in effect into `out`.
bool SettleStyleRecord(const PlaybackStyleRecord& loaded, int32_t mode, PlaybackStyleRecord& out);
// The style number the document's record held when it was last selected
// (before any preset replaced it); the Standard style when the document
// had none.
int16_t StoredStyleNumber();
// The record in effect (the one SelectPlaybackStyle settled).
PlaybackStyleRecord& CurrentStyle();

// After a custom style was stored: the first preset of the list with the
// same settings gives the record its style number, and the record is
// stored again. True when one matched.
bool AdoptMatchingPreset(PlaybackStyleRecord& record);
// The style of the first named preset (list positions 1 to 15) with the
// record's settings; 0 when none has them.
int16_t MatchingPresetStyle(const PlaybackStyleRecord& record);
// After AdoptMatchingPreset: custom settings that turned out to be the Jazz
// style give a document without swing the standard swing; a document's own
// swing is kept. True when the swing was set.
bool SettleAdoptedStyleSwing(const PlaybackStyleRecord& record);
// Stores custom settings as the document's record: the words from offset
// 20 on are all 0x8000. False when the host refused it.
bool StoreCustomStyle(PlaybackStyleRecord& record);

}  // namespace kinetica
