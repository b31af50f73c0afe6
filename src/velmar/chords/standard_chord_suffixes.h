// The chord suffixes a document offers before anyone has designed one: a
// score that holds no chord suffix gets the common ones, written as the
// chord analysis names them and played with their chord tones, so that a
// typed "A7" or "Em" is a chord at once rather than a question.
#pragma once

#include <cstdint>

// Stores the standard set in the current document when it holds no chord
// suffix; answers the number of suffixes stored (0 when the document had
// some already or a store failed).
int32_t AddStandardChordSuffixesIfNone();
