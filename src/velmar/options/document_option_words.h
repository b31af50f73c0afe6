// Document-option words that no option group of their own keeps: the
// playback tempo of the transport (record 53 word 3, its beat unit in record
// 27 word 1), the swing (record 50 word 0), the playback start and stop of records 51 and
// 61, the chord-playback switch in record 90, the
// layer block and the layer and page-layout words of record 141 (cmpers 9 and
// 10). They are globals of the current document like the other options, and
// the document-option save and load move them with the rest.
#pragma once

#include <cstdint>

// The transport's tempo: beats per minute in record 53 word 3 (a stored 0
// keeps 96), the beat unit in VDU in record 27 word 1 (the low 16 bits; a
// stored 0, or a missing record, loads as 1024). The swing in VDU is record
// 50 word 0.
constexpr int16_t kDefaultDocumentTempo = 96;
constexpr int32_t kDefaultDocumentTempoBeatUnit = 1024;

// Record 141 under cmper 9: twelve 32-bit values (48 bytes), all 0 by default.
constexpr uint16_t kLayerOptionsTag = 141;
constexpr uint16_t kLayerBlockCmper = 9;
constexpr uint16_t kLayerWordsCmper = 10;
constexpr int32_t kLayerBlockValues = 12;
extern int32_t LayerBlock141[kLayerBlockValues];

// Record 141 under cmper 10: word 0 the base key velocity of playback routes
// (the transport's BaseKeyVelocity, 64), word 2 the page-layout tool's flag
// word, word 4 the show-only-the-current-layer switch (kept by the layer
// state itself).
extern uint16_t LayoutToolFlags141;
constexpr uint16_t kNoNegativeMarginsFlag = 0x8000;
constexpr uint16_t kPageMarginScopeMask = 0x000C;
constexpr int32_t kPageMarginScopeShift = 2;

// Bit 15 of the page-layout flag word: margins may not go below zero.
bool GetNoNegativeMarginsFlag();
// Bits 2-3: 0 the current page, 1 all pages, 2 left or right pages, 3 a page
// range. The setter keeps the other bits; values outside 0 to 3 are masked.
int32_t GetPageMarginScope();
void SetPageMarginScope(int32_t scope);

// Record 90 word 5 holds the chord-playback switch: 1 off, 2 on; a stored 0
// plays chords.
constexpr int16_t kChordPlaybackStoredOff = 1;
constexpr int16_t kChordPlaybackStoredOn = 2;

// Records 51 and 61 hold where playback starts and stops: record 51 words 0
// and 2 the measures (a stored start measure of 0 loads as 1; a missing
// record 51 leaves the stop at the end of the score), record 61 words 0-1 and
// 2-3 the positions in those measures (32-bit, high word first) and words 4
// and 5 two playback switches (both 1). Words 3 to 5 of record 51 belong to
// the chord options.
extern int16_t PlaybackOption61e;
extern int16_t PlaybackOption61f;

// Option record 111 incidence 1 word 4: the document is a worksheet (off in
// a new document and in files that lack the word).
extern bool WorksheetFlag;

// The defaults of a new document. The page-layout flags keep their other bits:
// only the no-negative-margins bit is set and the scope cleared.
void ResetDocumentOptionWords();
// Each record present replaces what it holds; a missing one keeps the defaults.
void LoadDocumentOptionWords();
// Writes the words into their records, keeping the words of each record that
// belong to other groups.
void SaveDocumentOptionWords();
