// Single facts the passes read from the document, each one small walk over
// the host's record interface, each with a neutral answer when a record is
// missing.
#pragma once

#include <cstdint>

#include "kinetica/model/kn_string.h"
#include "stv/plugins/plugin_interface.h"

namespace kinetica {

// Record keys as the host reads them: other records (cmper, incident),
// detail records (cmper 1, cmper 2, incident), entry details (entry
// number, incident).
struct OtherKey {
    int16_t cmper = 0;
    int16_t incident = 0;
    int16_t unused[2] = {};
};
struct DetailKey {
    int16_t cmper1 = 0;
    int16_t cmper2 = 0;
    int16_t incident = 0;
    int16_t unused = 0;
};
struct EntryDetailKey {
    int32_t entry = 0;
    int16_t incident = 0;
    int16_t unused = 0;
};
static_assert(sizeof(OtherKey) == 8 && sizeof(DetailKey) == 8 && sizeof(EntryDetailKey) == 8);

constexpr int16_t kDocumentOptionCmper = -2;  // 0xFFFE

struct FrameHolder {
    int16_t words[3] = {};
    int16_t frames[4] = {};
};

// The 16-bit word at a byte offset of a record image.
int16_t RecordWord(const uint8_t* bytes, int32_t offset);

int16_t StaffCount();
// Staff groups of the region's staff list (1 to 255): the name of the
// smallest group of at most four staves around the slot that has one
// (empty when none); and the bracket kind of the widest (or, with
// `smallest`, the narrowest) group around the slot, with its slots and name
// (0 when none).
KnString GroupNameForStaff(int16_t slot, const stvabi::STVREGION& region);
int16_t GroupForStaff(int16_t slot, int16_t* firstSlot, int16_t* lastSlot, KnString* name,
                      const stvabi::STVREGION& region, bool smallest);
// The six-word items of a word chain, in order, up to the item whose first
// word is 0.
struct WordChainItem {
    int16_t words[6] = {};
};
int32_t ReadWordChain(int16_t number, WordChainItem* items, int32_t capacity);
int16_t FrameHolderWord(int16_t measure, int16_t staff);
bool LoadFrameHolder(int16_t measure, int16_t staff, FrameHolder* out);
// The staff's MIDI channel (from 0); -1 when a record is missing.
int16_t StaffChannel(int16_t slot, int16_t* word2, int16_t* word3, bool* noEntryInUse);
bool SetStaffChannelValue(int16_t slot, int16_t value);
bool TextOfRecord(int32_t number, KnString* out, uint32_t textTag);
bool TextBlockText(int32_t block, KnString* out, uint32_t textTag);
// The words of a staff's record the passes read: the clef (low byte of the
// clef word) as the staff's notation style, flag word A (0x200 tablature,
// 0x2000 percussion), the transposition word as stored and the numbers of
// the full and abbreviated name blocks. False, everything 0, for staff 0 or
// a staff without a record.
struct StaffRecordWords {
    int16_t notationStyle = 0;
    uint16_t flags = 0;
    uint16_t transposition = 0;
    int16_t fullNameBlock = 0;
    int16_t abbreviatedNameBlock = 0;
};
bool LoadStaffRecordWords(int16_t staff, StaffRecordWords* out);
KnString StaffNameText(int16_t slot, bool full);
bool LoadMeasureSpec(int16_t measure, uint8_t out[26]);
// The weighted sum of a shape's bytes (each byte, 1 for a zero byte, times
// its place from 1) that tells drawn symbols apart; 0 when the shape is
// missing or too short to be one.
int32_t ShapeSignature(int16_t shape);
int16_t MeasureRepeatKind(int16_t measure);
// The height of an expression definition (its 'SODT' record image) above
// its staff: its own offset (word 13), measured from the document's
// expression baseline above (kind 0) or below (kind 1) the staff when word
// 12 places it against one; a missing baseline counts as 0.
int16_t KeyWordForEntry(const uint8_t* definition);
bool MeasureHasForwardRepeat(int16_t measure);
// The measure playback jumps to from the end of `measure`: a backward
// repeat's own target when it names one, else the nearest forward repeat
// at or before it (the first measure when there is none); then a text
// repeat's target, then where an ending's next ending starts. 0 when the
// measure jumps nowhere; `ignoreBackward` passes over its backward repeat.
int16_t RepeatTargetMeasure(int16_t measure, bool ignoreBackward);
int16_t EntryDetailWord(int32_t entry, int16_t incident);
bool SetEntryDetailWords(int32_t entry, int16_t incident, const int16_t words[4]);
// Places expression definition `definition` in a measure: note-attached
// as a 'SODY' assignment, else measure-attached as an 'otDY' one; the
// measure is marked as holding expressions. The host's create answer; 0
// for definition 0.
int16_t InsertExpression(int16_t definition, int16_t measure, int32_t position, int16_t staff, int16_t offset,
                         uint16_t flags, bool noteAttached);
bool CreateMidiExpressionRecord(const DetailKey& key, const uint8_t data[10]);
int16_t DocumentSwing();
bool SetDocumentSwing(int16_t value);
int16_t DocumentOptionWord();
// One 16-bit word of a document-option record 'ot' + two digits; 0 when
// the record cannot be loaded.
int16_t DocumentOptionRecordWord(char digit1, char digit2, int32_t word);
// The playback end measure of the document's playback options (0x7FFF:
// to the end).
int16_t PlaybackEndMeasure();
KnString DocumentPathName();

}  // namespace kinetica
