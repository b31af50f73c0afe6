// The program's defaults of single document-option records (other record N,
// cmper -2, six 16-bit words), as a new document gets them: for the code that
// needs a record's value when the document lacks it.
//
// So far: the records the document upgrade reads in place of missing
// ones (20: notehead and natural characters; 21: accidental, dot and flag
// characters).
#pragma once

#include <cstdint>

// The six words of option record `tag` in a new document; false, with the
// words zeroed, for a record this table does not hold. Null is false.
bool GetDefaultOptionRecord(uint16_t tag, int16_t* words);
