// DclExplode: the decompressor for record sections kept in the PKWare Data
// Compression Library "implode" format. Input is pulled and output pushed
// through two callbacks, so the caller lends no buffers; output reaches the
// write callback in blocks of exactly 4096 bytes, the last one shorter.
#pragma once

#include <cstdint>

// Answers the number of bytes available at *bytes; 0 ends the input.
typedef unsigned (*DclReadProc)(void* user, const unsigned char** bytes);
// Takes `count` bytes; 0 accepts them, anything else stops the decoding.
typedef int (*DclWriteProc)(void* user, const unsigned char* bytes, unsigned count);

// Results of DclExplode.
constexpr int kDclOk = 0;                   // the end code was read, all output delivered
constexpr int kDclOutputRefused = 1;        // the write callback refused data (or is null)
constexpr int kDclInputEnded = 2;           // the input ended before the end code (or no read callback)
constexpr int kDclBadLiteralCoding = -1;    // first byte not 0 (raw literals) or 1 (coded literals)
constexpr int kDclBadDictionarySize = -2;   // second byte not 4, 5 or 6
constexpr int kDclDistanceTooFar = -3;      // a copy reaches before the first byte written
constexpr int kDclInvalidCode = -4;         // bits that match no code of the fixed tables

// The size of the output window and of every output block but the last.
constexpr unsigned kDclWindowSize = 4096;

// Decompresses one stream. Whatever was decoded before a failure (other than
// a refusal by the write callback) is still delivered.
int DclExplode(DclReadProc read, void* readUser, DclWriteProc write, void* writeUser);

// ---- Fixed code tables ------------------------------------------------------
// The format's code-length lists: each byte is a code length (low four bits)
// and a repeat count minus one (high four bits).
constexpr int kDclLiteralSymbols = 256;
constexpr int kDclLengthSymbols = 16;
constexpr int kDclDistanceSymbols = 64;
constexpr int kDclMaxCodeBits = 13;
extern const uint8_t kDclLiteralCodeLengths[98];
extern const uint8_t kDclLengthCodeLengths[6];
extern const uint8_t kDclDistanceCodeLengths[7];
// Copy lengths: the base of each length symbol and its count of extra bits.
extern const int16_t kDclLengthBase[kDclLengthSymbols];
extern const uint8_t kDclLengthExtraBits[kDclLengthSymbols];
// The copy length that ends the stream.
constexpr int kDclEndLength = 519;

// A canonical code: how many codes have each length 1..13 (index 0 counts
// the symbols without a code) and the symbols with a code, shortest code
// first and, within a length, in symbol order.
struct DclHuffmanTable {
    int16_t count[kDclMaxCodeBits + 1];
    int16_t symbol[kDclLiteralSymbols];
};

constexpr int kDclTableComplete = 0;
constexpr int kDclTableIncomplete = 1;     // some bit patterns match no symbol
constexpr int kDclTableEmpty = 2;          // no symbol has a code
constexpr int kDclTableOverSubscribed = -1;
constexpr int kDclTableBadList = -2;       // null arguments, a list for more symbols than asked, or a
                                           // code length above kDclMaxCodeBits

// Builds `table` for `symbolCount` symbols (at most 256) from a code-length
// list; symbols past the list's end get no code.
int DclBuildHuffmanTable(const uint8_t* list, int listSize, int symbolCount, DclHuffmanTable* table);
