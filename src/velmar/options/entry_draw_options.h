// The document options that drawing an entry's noteheads, rests and stems
// reads beyond the stem, beam and music-character options: ledger lines,
// rest shifts and rest dots, stem lift, rest stemlets, slash-notehead stem
// shifts, grace slashes, the notehead lifts and the highlight switches.
//
// So far: the values start at the defaults of a new document and the load
// reads those the option records hold; the option pages take them over when
// they arrive. The highlight switches and the warning colour are settings of
// the program, not of a document: the load leaves them alone. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct EntryDrawOptions {
    // Ledger lines (record 58 word 5; record 15 words 2 and 3).
    int16_t ledgerLineWidth = 224;     // 1/64 VVPU; 0 draws no ledger lines
    int16_t ledgerLeftExtension = 6;   // VVPU
    int16_t ledgerRightExtension = 6;  // VVPU

    // Rests (records 58 words 0-2, 55 words 3-4, 24 word 4).
    int16_t drop8thRest = 0;  // VVPU
    int16_t drop16thRest = 0;
    int16_t drop32ndRest = 0;
    int16_t drop64thRest = -24;
    int16_t drop128thRest = -48;
    int16_t flaggedRestExtraWidth = 0;  // VVPU

    // Dots (record 21 word 4, record 82 words 0-1, record 35 words 0-1,
    // record 41 word 0).
    uint16_t symDot = '.';
    int16_t restDotSpace = 8;        // VVPU
    int16_t restDotVertAdjust = -2;  // VVPU
    int16_t dotSpace = 8;            // VVPU
    int16_t flagDotSpace = 0;        // VVPU after the flag of some short notes
    uint8_t dotSwitch = 1;           // kept with the document, not yet read by the drawing

    // Stems (record 79 words 0-1, record 17 word 2, record 57 words 3-4).
    int32_t defStemLift = 256;         // 1/64 VVPU
    int16_t restStemletLength = 18;    // VVPU
    int16_t halfSlashStemOffset = 0;   // VVPU
    int16_t slashStemOffset = -12;     // VVPU
    int16_t quartSlashLift = 0;        // VVPU, the quarter slash notehead (record 57 word 5)

    // Grace notes (record 58 word 4, record 78 word 1, record 37 word 0).
    uint8_t slashGraceNotes = 1;
    int16_t graceSlashWidth = 224;  // 1/64 VVPU
    int16_t graceNoteSize = 50;     // percent

    // Notehead lifts (VVPU): of character 221, and of the slash noteheads by
    // duration class (8192 and longer, 4096-8191, 2048-4095, below 2048).
    int16_t lift221 = 0;
    int16_t slashLifts[4] = {};

    // Program settings.
    uint8_t partDifferenceColoring = 0;  // notes that differ from the score are coloured in a part
    COLORREF warningColour = 0x000000FF;  // red: percussion notes of no known type, marked frets
};

extern EntryDrawOptions DocEntryDrawOptions;

// Every document value back to its default (the program settings kept).
void ResetEntryDrawOptions();
// Reads the values from the current document's option records; a missing
// record keeps them.
void LoadEntryDrawOptions();
// Writes the dot options back into their option records, keeping the other
// words of those records.
void SaveEntryDrawDotOptions();
