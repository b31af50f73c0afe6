// The pieces that the text transport file's reader and writer share: the
// byte-by-byte token reader, the section keywords, number parsing, and the
// field codec that turns one record's bytes into a line of text fields and
// back under a field layout descriptor (the byte-order descriptor form:
// a count and one kind per field, or a first kind 0 for a text). Numbers
// travel as decimal or hexadecimal text, so a transport file reads the same
// on every byte order.
//
// The file object has no text operations of its own; the token reader and
// the line writers below take it as their first argument.
#pragma once

#include <cstdint>

#include "velmar/docfile/byte_order.h"

class VELMARFILE;

// The field kind written in hexadecimal ("$%08X"): a 32-bit number.
constexpr int32_t kLayoutHexLong = 5;

// Section kinds of a caret token, in the order in which the keywords are
// tried. 0 is the end of the file.
enum : int32_t {
    kTransportEndOfFile = 0,
    kTransportOthers = 1,   // "^others"
    kTransportDetails = 2,  // "^details"
    kTransportEntries = 3,  // "^entries"
    kTransportText = 4,     // "^text"
    kTransportLyrics = 5,   // "^lyrics"
    kTransportHeader = 6,   // "^header"
    kTransportEnd = 7,      // "^end"
    kTransportTag = 8,      // any other caret token: a record tag or a caret command
};

// The fields of an entry line after its number: previous and next entry,
// two 16-bit numbers, the flag word in hexadecimal, a 16-bit number and the
// note count; they fill the entry record from kTransportEntryHeadOffset on.
extern const SwapLayout kTransportEntryHeadLayout;
constexpr int32_t kTransportEntryHeadOffset = 4;
constexpr int32_t kTransportEntryHeadSize = 20;
// A note line: the pitch word and the note word in hexadecimal.
extern const SwapLayout kTransportEntryNoteLayout;

// Other tags that hold document state rather than content: transport files
// neither carry nor store them (the header record travels as the "^header"
// section): 1 to 14, 157, 287 and 296.
bool IsOtherTagKeptOutOfFiles(uint16_t tag);

// Tags and text pieces are read through 32 bytes: at most 31 characters and
// a terminator that always stays.
constexpr int32_t kTransportTokenSize = 32;
constexpr int32_t kTransportTokenLimit = kTransportTokenSize - 1;
// A record field is read through this many characters; the rest is dropped.
constexpr int32_t kTransportFieldTokenLimit = 64;

// What the reader keeps for one read.
struct TransportReadState {
    char token[kTransportTokenSize];  // the last caret token, zero-terminated
    int32_t kind;                     // its section kind
    VELMARFILE* file;
    int32_t lastPercent;              // the progress percentage last shown
    uint8_t tagCounter;               // 5 bits: progress is shown on every 32nd tag

    void Clear();
};

// Reads one token at the file position into `buffer` (at most `size`
// bytes). Caret mode: the token ends at white space (bytes 0-32) or at a
// caret that is not its first character, and the white space after it
// belongs to it (up to the size); a token that reaches the size ends there.
// Plain mode: white space ends the token outside double quotes, quotes are
// dropped, a backslash makes the next byte literal, a closing quote ends the
// token; bytes beyond the size are read and dropped, and the white space
// after the token is passed over. A terminator is written when the token is
// shorter than the size. With `countOnly` nothing is stored and the file is
// put back where it was; without count only and without a buffer the file
// goes back to 0. Answers 0, -4 when the token was ended by the end of the
// file (`length` then says what it holds), or another status of the file.
int32_t ReadTextToken(VELMARFILE& file, char* buffer, int32_t size, bool caretMode, bool countOnly,
                      int32_t* length);
// One plain-mode token, without count only.
int32_t ReadTransportToken(VELMARFILE& file, char* buffer, int32_t size);

// The section kind of a token: the first keyword that the token begins with,
// letter case ignored; 8 for any other token; 0 for none.
int32_t ClassifyTransportToken(const char* token);
int32_t ClassifyTransportToken(const TransportReadState& state);

// Reads a number: a run of '$' (radix 16) and '-' (negative) first, then
// digits of the radix; the first other character ends it and is not taken.
// The value is stored in `width` bytes (1, 2 or 4; cut to them) when `value`
// is given. Answers the position after the number.
const char* ParseTransportNumber(const char* text, int32_t width, void* value);

// Reads the fields of one record under `layout` into `record` (`size` bytes,
// cleared first). A text layout reads one token of at most `size` bytes;
// otherwise each field reads one token and stores it when it fits in what is
// left of the record, kinds other than 1 to 7 storing nothing. A token cut
// by the end of the file still counts; a field with no token left answers
// -4. Other read failures answer their status.
int32_t ReadTransportFields(VELMARFILE& file, const SwapLayout* layout, void* record, int32_t size);

// Writes the fields of one record (`size` bytes) under `layout`: a text as a
// quoted text of at most the count's characters (the text's length when the
// count is 0), without a trailing blank; otherwise each field in its form
// followed by a blank, moving through the record by the field's size. A
// field that would reach past the record is not written. The first failing
// write's status, else 0.
int32_t WriteFields(VELMARFILE& file, const SwapLayout* layout, const void* record, int32_t size);
// A double quote, the text up to its first zero byte or `maxLength`
// characters with each backslash and double quote escaped by a backslash,
// and a closing double quote.
int32_t WriteQuotedString(VELMARFILE& file, const char* text, int32_t maxLength);
// "^" and the two characters (high byte first), then "(number) ".
int32_t WriteTagCount(VELMARFILE& file, uint16_t code, uint16_t number);
// "^" and the two characters of the tag word, or for a tag word with bit 15
// set "^#", a letter of "vcs" by bits 12-14 and the number in bits 0-11;
// then "(first,second) ".
int32_t WriteTagPair(VELMARFILE& file, uint16_t tagWord, uint16_t first, uint16_t second);
// "^eE(number) ".
int32_t WriteEntryNumber(VELMARFILE& file, int32_t entryNumber);

// Moves the status-bar progress to `position` and, when the percentage
// changed since `*lastPercent`, shows the status text `textId` with the
// file's path and the percentage.
void UpdateTransportProgress(const VELMARFILE& file, int32_t position, int32_t textId, int32_t* lastPercent);
