// The document options that the things drawn around an entry read: the
// column layout of accidentals, and how lyric syllables, verse numbers, word
// extensions and hyphens are drawn.
//
// So far: the values start at their defaults and
// LoadEntryAttachmentOptions reads the option records that hold them; the
// option pages take them over when they arrive. UI thread only.
#pragma once

#include <cstdint>

struct EntryAttachmentOptions {
    // ---- Accidentals ----
    int16_t acciColumnClearance = 6;    // staff steps between two accidentals of one column
    bool crossLayerAccidentals = true;  // the layers' accidentals at one time share columns
    int16_t acciNoteSpace = 8;          // VVPU from the noteheads to the first column
    int16_t acciAcciSpace = 8;          // VVPU from one column's left edge to the next column

    // ---- Lyrics ----
    bool showVerseNumbers = false;
    bool showChorusNumbers = false;
    bool showSectionNumbers = false;
    // 0: each text at its own first syllable; 1: every text of a kind at the
    // first syllable of any of them; other: only the kind's very first text.
    int16_t verseNumberMode = 1;
    bool smartWordExtensions = true;  // drawn as smart shapes, not by the lyric drawer
    bool smartHyphens = true;
    bool underscoreOnlyWordExtensions = false;  // word extensions only after an underscore
    int16_t wordExtAdjustX = 4;       // VVPU
    int16_t wordExtAdjustY = 1;       // VVPU
    int16_t wordExtLineWidth = 224;   // 1/64 VVPU
    int32_t maxHyphenGap = 144;       // VVPU
    bool textMeasureFlag = true;
};

EntryAttachmentOptions& GetEntryAttachmentOptions();
// Every value back to its default.
void ResetEntryAttachmentOptions();
// Reads the values from the current document's option records (other
// records with cmper -2); a missing record keeps the values it would set.
// A stored space of 0 reads as the default 8.
void LoadEntryAttachmentOptions();
