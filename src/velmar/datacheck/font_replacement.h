// Document-wide font changes: replacing every font setting that matches a
// search font, and rescaling (or filling in missing) font sizes. A change is
// described by four FONTSPECs: find, match mask (which parts must equal
// find's), replace and apply mask (which parts are taken from replace).
#pragma once

#include <cstdint>
#include <vector>

#include <string>

#include "velmar/records/fontspec.h"

struct FontCommandResolver;

// Fill-in mode of the rescaling: sizes of 0 get a default, others stay.
constexpr int16_t kRescaleFillIn = -1;

// Request handed to the font changes of styled texts.
struct FontChangeRequest {
    FontChangeRequest();
    FONTSPEC find;
    FONTSPEC replace;
    FONTSPEC matchMask;
    FONTSPEC applyMask;
    int32_t kind;  // 2 replace, 4 rescale
    int16_t numerator;
    int16_t denominator;
};
constexpr int32_t kFontChangeReplace = 2;
constexpr int32_t kFontChangeRescale = 4;

// s * n / d rounded half away from zero; s when d is 0.
int16_t RescaleSize(int16_t size, int16_t numerator, int16_t denominator);
bool FontSpecMatches(const FONTSPEC& element, const FONTSPEC& find, const FONTSPEC& matchMask, bool compareSize);
bool MatchAndReplaceFontSpec(FONTSPEC* element, const FONTSPEC& find, const FONTSPEC& replace,
                             const FONTSPEC& matchMask, const FONTSPEC& applyMask);
bool MatchAndRescaleFontSpec(FONTSPEC* element, const FONTSPEC& find, const FONTSPEC& replace,
                             const FONTSPEC& matchMask, const FONTSPEC& applyMask, int16_t numerator,
                             int16_t denominator);

// Both answer true. The walks reach the staves and staff styles, the
// document-option tables (default fonts, the accidental inserts of texts by
// font and effects, clefs drawn in a font of their own), the shapes' set-font
// instructions (when asked),
// the stem connections (replacing only), the styled texts and the records
// of ReplaceRecordFonts and, when replacing, the marking categories.
bool ReplaceFonts(const FONTSPEC& find, const FONTSPEC& replace, bool withShapes, const FONTSPEC& matchMask,
                  const FONTSPEC& applyMask);
bool RescaleFontSizes(const FONTSPEC& find, bool withShapes, const FONTSPEC& matchMask, int16_t numerator,
                      int16_t denominator);
// The substitution the document upgrade asks for: RescaleFontSizes with the
// source as find, the target as match mask and the two values as numerator
// and denominator (-1, -1 fills in missing sizes).
bool SubstituteFont(bool withShapes, const FONTSPEC& source, const FONTSPEC& target, int16_t numerator,
                    int16_t denominator);

bool ReplaceDocumentTableFonts(const FONTSPEC& find, const FONTSPEC& replace, const FONTSPEC& matchMask,
                               const FONTSPEC& applyMask);
bool RescaleDocumentTableFontSizes(const FONTSPEC& find, const FONTSPEC& matchMask, int16_t numerator,
                                   int16_t denominator);
bool ReplaceTextFonts(const FontChangeRequest& request);
// Text repeat definitions, staves, staff styles, articulations, chord
// suffixes, old-style fretboard glyphs, measure-number regions and custom
// lines drawn as a character (a size above 255 is stored as 255 in the
// byte-packed ones), and the symbol font of each key format when replacing.
bool ReplaceRecordFonts(const FONTSPEC& find, const FONTSPEC& replace, const FONTSPEC& matchMask,
                        const FONTSPEC& applyMask);
bool RescaleRecordFontSizes(const FONTSPEC& find, const FONTSPEC& matchMask, int16_t numerator, int16_t denominator);
// Set-font instructions of every stored shape; fill-in gives size 0 the size 12.
bool ReplaceShapeFonts(const FONTSPEC& find, const FONTSPEC& replace, const FONTSPEC& matchMask,
                       const FONTSPEC& applyMask);
bool RescaleShapeFontSizes(const FONTSPEC& find, const FONTSPEC& matchMask, int16_t numerator, int16_t denominator);
// The three fonts of every marking category; a changed category is stored
// and its expressions take the change. True when any category changed.
bool ReplaceMarkingCategoryFonts(const FONTSPEC& find, const FONTSPEC& replace, const FONTSPEC& matchMask,
                                 const FONTSPEC& applyMask);
// Marks the font numbers the shapes' set-font instructions name.
void MarkShapeFonts(std::vector<bool>& used);
// Marks the font numbers every record walk above and the marking
// categories name.
void MarkRecordFonts(std::vector<bool>& used);
// Entries of the old font (every entry with a match mask whose font word is
// 0) move to the new font, unless an apply mask without a font word is given.
void ReplaceStemConnectionFonts(int16_t oldFont, int16_t newFont, const FONTSPEC* matchMask,
                                const FONTSPEC* applyMask);
// The per-text step of both text walks.
void ChangeFontsInText(uint16_t kind, uint16_t number, const FontChangeRequest& request);
// Whether the text holds a legacy font command (a caret and the byte of a
// font command), and whether it holds the name, A to Z folded as font names
// compare: a command can find a font only through its number or its name.
bool HoldsLegacyFontCommand(const char* text);
bool ContainsFontName(const char* text, const char* name);
// That step on a text held apart, its named font commands resolved by
// `resolver`: true when a command matched, `result` then holding the text
// as the step would store it (it may equal the original).
bool ChangeFontCommands(const std::string& original, const FontChangeRequest& request,
                        const FontCommandResolver& resolver, std::string& result);

// Every document table, record, shape and stem connection that names `font`
// or `other` comes to name `font`, each stored once where it names either:
// what moving the references of `font` to `other` and then those of `other`
// back (two ReplaceFonts walks by number alone) leaves of them. The marking
// categories and the texts are not visited.
void ReturnFontReferences(int16_t font, int16_t other);
// Whether a marking category names either font.
bool MarkingCategoriesNameFont(int16_t font, int16_t other);
