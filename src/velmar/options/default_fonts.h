// The fonts every document starts from: the standard fonts of the program
// settings, which each document's font table holds under its own numbers, and
// the document's default-font table (DefaultFonts, one FONTSPEC per kind of
// item) filled for a new document around its music font.
#pragma once

#include <cstdint>

// Font numbers of the standard fonts in the current document; -1 when not
// defined. Set by InitStandardFonts, which runs when a document is read,
// created or upgraded and when the default fonts change; each document keeps
// its own while another is current (StandardFontsFollowDocument).
extern int16_t SystemFont;
extern int16_t SerifFont;
extern int16_t SansSerifFont;
// The face name of the sans-serif font: its setting in section "Settings",
// else the string-table default.
void GetSansSerifFaceName(char* name, int size);
extern int16_t FretboardFont;
extern int16_t FretboardSize;  // points
extern int16_t LabelFont;
extern int16_t MenuFont;
extern int16_t MenuFontSize;  // points
// The first font numbered 1 or higher with the music font's name; -1 when none.
extern int16_t MusicFontTwin;

// The standard font numbers as one value: made, it holds what the globals
// hold now; PutBack makes them the globals again; Forget leaves none
// resolved (-1, sizes 0), as before any document resolved them.
struct StandardFontNumbers {
    int16_t system = SystemFont;
    int16_t serif = SerifFont;
    int16_t sansSerif = SansSerifFont;
    int16_t fretboard = FretboardFont;
    int16_t fretboardSize = FretboardSize;
    int16_t label = LabelFont;
    int16_t menu = MenuFont;
    int16_t menuSize = MenuFontSize;
    int16_t musicTwin = MusicFontTwin;

    static void Forget();
    void PutBack() const;
};

// Sets the globals from the current document's table, defining the
// standard fonts the program may hand to the score (serif, sans-serif,
// fretboard, label) when the table lacks them; the system and menu fonts,
// which only the program's own windows draw with, are found but never
// added. Answers the number of font definitions added.
int32_t InitStandardFonts();
// The globals are numbers of the current document's table, kept with it
// while another document is current: leaving `left` (0: no document) for
// `entered` keeps those of the one left and brings back those of the one
// entered, or none (-1, sizes 0) for a document that never resolved them.
// The record database calls these as documents change and close.
void StandardFontsFollowDocument(int16_t left, int16_t entered);
void ForgetStandardFontsOfDocument(int16_t document);
// The fonts of a new document: the music font from the settings (default
// "Cambrel", 24 points), the smart-shape defaults that go with it, the
// standard fonts and the default-font table.
void InitDefaultFonts();

// The program-wide table as start-up filled it (kept once the program has
// filled it), which a document read without a table of its own starts from,
// so that it never takes over the fonts of the document opened before it.
// Restore answers false, leaving the table alone, when nothing was kept;
// Forget drops what was kept.
void KeepProgramDefaultFonts();
bool RestoreProgramDefaultFonts();
void ForgetProgramDefaultFonts();

// For the document just read, whose options do not carry default fonts: the
// music font (the number entry 0 names) is defined, from the settings, when
// the document lacks it, and text and fretboard entries that name no font of
// the document take its serif and fretboard fonts. Entries naming fonts the
// document has are left alone. Answers the number of changes made.
int32_t CompleteDefaultFontsForDocument();

// Entry N of the default-font table as separate words; entries outside the
// table leave the outputs alone (get) or are ignored (set).
void GetDefaultFontSpec(int32_t entry, int16_t* font, int16_t* size, uint16_t* effects);
void SetDefaultFontSpec(int32_t entry, int16_t font, int16_t size, uint16_t effects);
