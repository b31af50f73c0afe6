// The document's default notehead characters (document-option record 20,
// words 1 to 4): what a note shows when its staff sets no notehead of its
// own for its duration.
//
// So far: the values start at their music-font defaults and
// LoadNoteheadOptions reads them from the option record; the option pages
// and the full option load and save (document_options.h) take them over when
// they arrive. UI thread only.
#pragma once

#include <cstdint>

constexpr uint16_t kDefaultSymQuartHead = 207;
constexpr uint16_t kDefaultSymHalfHead = 250;
constexpr uint16_t kDefaultSymWholeHead = 119;
constexpr uint16_t kDefaultSymDwholeHead = 87;

extern uint16_t symQuartHead;   // quarter notes and shorter
extern uint16_t symHalfHead;
extern uint16_t symWholeHead;
extern uint16_t symDwholeHead;  // double whole notes

// Every value above back to its default.
void ResetNoteheadOptions();
// Reads the four characters from the current document's option record; a
// missing record keeps them.
void LoadNoteheadOptions();
