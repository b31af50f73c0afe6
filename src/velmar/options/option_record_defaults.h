// The program's defaults of the document's word option records (other
// records 15 to 111, cmper -2, six 16-bit words each), as a new document gets
// them: for the code that needs a record's value when the document lacks it,
// and for the save of the document options, which makes each missing record
// with these words.
#pragma once

#include <cstdint>

// The six words of incidence 0 of option record `tag` in a new document;
// false, with the words zeroed, for a record this table does not hold. Null
// is false.
bool GetDefaultOptionRecord(uint16_t tag, int16_t* words);
// The same for any incidence.
bool GetDefaultOptionIncidence(uint16_t tag, int16_t incidence, int16_t* words);
// Every record of the table in tag and incidence order.
void ForEachDefaultOptionRecord(void (*visit)(uint16_t tag, int16_t incidence, const int16_t* words, void* context),
                                void* context);

// The stored words of an option incidence (cmper -2) for a save that rewrites
// some of them: a record the document lacks gives a new document's words (or
// zeros for one the table does not hold), so the words of the other groups
// are not written as zeros. Missing incidences before it (which the record
// store would make as zeros) are made with their defaults first. True when
// the record was there.
bool PrepareOptionWordsForUpdate(uint16_t tag, int16_t incidence, int16_t* words);
