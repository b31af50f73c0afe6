// Byte-text algorithms that the two 8-bit string classes share: their blocks,
// searching, tokens, file extensions and case mapping. Texts are given as a
// pointer and a length; indexes count from 0 and -1 means not found.
#pragma once

#include <cstddef>
#include <cstdint>

namespace CharText {

// String blocks live on the program's heap. A refused allocation is the
// allocator's failure (std::bad_alloc), as for the program's `new`.
unsigned char* AllocateBlock(size_t bytes);  // zero-filled
unsigned char* ResizeBlock(unsigned char* block, size_t bytes);  // contents kept
void FreeBlock(unsigned char* block);

// Whether `byte` belongs to the NUL-terminated set; a null set holds nothing,
// and the set's terminator is not one of its bytes.
bool InSet(const char* set, unsigned char byte);

// The runtime's letter-or-digit test in the "C" locale: bytes of 128 and
// above are neither.
bool IsAsciiAlnum(unsigned char byte);

// First occurrence of `find` at or after `start`; -1 for a start outside
// 0..length, a null find, or no match. An empty find matches at the start.
int32_t Find(const char* text, int32_t length, const char* find, int32_t start);
// First index at or after `start` whose byte is in the set.
int32_t FindOneOf(const char* text, int32_t length, const char* set, int32_t start);
// Last index whose byte is in the set.
int32_t ReverseFindOneOf(const char* text, int32_t length, const char* set);

// The token that starts at *index: it ends at the next delimiter or the end of
// the text, and leading blanks (byte 32) are skipped. *index moves one past
// the delimiter (length + 1 when there is none). An index outside 0..length
// gives an empty token and moves to length + 1.
struct Range {
    int32_t first;
    int32_t end;
};
Range NextToken(const char* text, int32_t length, const char* delimiters, int32_t* index);

// Where the text after the last byte of the set starts, leading blanks
// skipped; 0 when no byte of the set occurs (the whole text).
int32_t AfterLastOfStart(const char* text, int32_t length, const char* set);

// The index of the last "." when 2 to 5 bytes follow it, else -1.
int32_t FindExtension(const char* text, int32_t length);

// Byte-wise case mapping of the "C" locale (letters A-Z and a-z only).
void MakeUpper(char* text, int32_t length);
void MakeLower(char* text, int32_t length);

}  // namespace CharText
