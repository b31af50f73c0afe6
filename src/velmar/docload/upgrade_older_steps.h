// Pieces of the conversion steps for older documents that the library import
// and the tests reach on their own: the per-record forms of option and chord
// conversions.
#pragma once

#include <cstdint>

struct OldOptionHolder;
struct OldTieSettings;

// The option records 42-49 of an older library, one record at a time: record
// 42 decides (word 5 set) whether words 4 of the records 42-49 that follow
// it are cleared; word 5 of record 42 is cleared. Answers that decision.
bool UpgradeOptionRecord42To49OnLoad(uint16_t tag, int16_t words[6]);

// Chord words of older files: the first two words of a record (root with
// 0x2000, bass masked), and the two key words of a chord record.
void UpgradeChordWordPair(int16_t words[2]);
void UpgradeChordKeyWords(uint16_t* cmp1, uint16_t* cmp2);

// The seventeen old tie-setting words in the order the holder keeps them.
OldTieSettings TieSettingsOf(const OldOptionHolder& holder);
