// Single words of the document's word option records (cmper -2, six 16-bit
// words an incidence) for the option pages whose options no option group
// holds in memory yet: the record is their only home, so a page reads and
// writes it directly, inside the page's undo step.
#pragma once

#include <cstdint>

struct OptionWordAt {
    uint16_t tag;
    int16_t incidence;
    int word;
};

// The document's word; a new document's word when the document lacks the
// record.
int16_t LoadOptionWord(OptionWordAt at);
// Writes the word, the record's other words kept. Nothing is written when
// the stored word already holds the value.
void StoreOptionWord(OptionWordAt at, int16_t value);
