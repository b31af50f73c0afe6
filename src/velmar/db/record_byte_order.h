// The layout descriptors that say which bytes of a record payload form 16-
// and 32-bit numbers, and the walks that reverse them for a record that
// travels in the other byte order.
#pragma once

#include <cstdint>

#include "velmar/util/byte_swap.h"

// Layout codes of a descriptor, one per field of an incident's payload.
enum : int32_t {
    kLayoutText = 0,         // as first code: the payload is text
    kLayoutByte = 1,         // one byte, left as it is
    kLayoutWord = 2,         // 16-bit number, reversed
    kLayoutExchangedWord = 3,  // 16-bit number kept byte-exchanged
    kLayoutLong = 4,         // 32-bit number, reversed
    kLayoutTwoChars = 6,     // two characters, left as they are
    kLayoutTenChars = 7,     // ten characters, left as they are
    kLayoutSpecial = -1,     // the tag's own routine
};

// A layout descriptor: a count and up to twelve codes.
struct SwapLayout {
    int16_t count;
    int32_t codes[12];
};

// The descriptors in use. Other payloads are 12 bytes, detail payloads 10;
// the names spell what is reversed (W a 16-bit number, L a 32-bit number, a
// digit a run of bytes left as they are).
extern const SwapLayout kSwapLayoutSixWords;
extern const SwapLayout kSwapLayoutFiveWords;
extern const SwapLayout kSwapLayoutOtherText;
extern const SwapLayout kSwapLayoutDetailText;
extern const SwapLayout kSwapLayoutOtherBytes;
extern const SwapLayout kSwapLayoutDetailBytes;
extern const SwapLayout kSwapLayoutExchangedWords;
extern const SwapLayout kSwapLayoutSpecial;
extern const SwapLayout kSwapLayoutLLWW;
extern const SwapLayout kSwapLayoutLLL;
extern const SwapLayout kSwapLayoutWWWLW;
extern const SwapLayout kSwapLayoutLWWWW;
extern const SwapLayout kSwapLayoutWLLW;
extern const SwapLayout kSwapLayoutWWWWL;
extern const SwapLayout kSwapLayoutWWWWW2;
extern const SwapLayout kSwapLayout10W;
extern const SwapLayout kSwapLayoutWLWL;
extern const SwapLayout kSwapLayoutWW8;
extern const SwapLayout kSwapLayoutLL22;
extern const SwapLayout kSwapLayoutL8;
extern const SwapLayout kSwapLayoutLWWW;
extern const SwapLayout kSwapLayoutWLWW;
extern const SwapLayout kSwapLayoutW8;
extern const SwapLayout kSwapLayoutLWL;
extern const SwapLayout kSwapLayoutLLW;

// Walks a descriptor over one 12-byte other payload, and over its unlink mask
// at the same positions when one is given: code 0 ends the walk, 1 passes a
// byte, 2 reverses a 16-bit number, 4 a 32-bit number, 6 passes two bytes and
// 7 ten; any other code changes nothing and does not move. The walk stops
// after the descriptor's count or at the payload's end and never touches a
// byte beyond it. Answers false when the descriptor asks for the tag's own
// routine (code -1), which is then the caller's to run.
bool SwapOtherPayload(const SwapLayout* layout, uint8_t* payload, uint8_t* mask);
// The same over one 10-byte detail payload, where only codes 0, 1, 2 and 4
// act: the skips of two and ten bytes belong to other payloads.
void SwapDetailPayload(const SwapLayout* layout, uint8_t* payload, uint8_t* mask);

// The descriptor of an other tag's 12-byte payload. Versions are compared as
// unsigned words (older-than is an unsigned comparison).
const SwapLayout* GetOtherSwapLayout(uint16_t tag, uint16_t cmper, int16_t incident, int32_t fileVersion,
                                     int32_t applicationVersion);
// The descriptor of a detail tag's 10-byte payload.
const SwapLayout* GetDetailSwapLayout(uint16_t tag, int16_t incident, int32_t fileVersion,
                                      int32_t applicationVersion);
