// Keeping a document's font table sound: marking fonts of the other platform
// that the symbol-font list names as uninterpreted (so the text conversion
// leaves their characters alone), moving every reference from one font number
// to another, dropping definitions, merging duplicates and re-measuring
// definitions after loading.
#pragma once

#include <cstdint>
#include <vector>
#include "resources/resource_ids.h"

struct DataCheckState;

// Encoding word of a font of the other platform that this program leaves
// uninterpreted.
constexpr uint16_t kEncodingMacUninterpreted = 0x1FFF;
constexpr uint16_t kEncodingMacRoman = 0x1000;
constexpr int32_t kSymbolFontUndoId = IDS_SYMBOL_FONT_UNDO;
constexpr int32_t kCleanUpFontsStatusString = IDS_CLEAN_UP_FONTS_STATUS;

// Marks every Roman font of the other platform whose name is a listed symbol
// font as uninterpreted. With checkUninterpreted, an uninterpreted font the
// list does not name sets *foundUnlisted (and the list is read again on next
// use). Inside an undoable edit when withUndo. True when any font changed.
bool MarkSymbolFontsOnLoad(bool checkUninterpreted, int32_t undoFlags, bool withUndo, bool* foundUnlisted);
// The name the document readers and the upgrade use for it.
bool CheckFontDefinitionEncodings(bool checkUninterpreted, int32_t undoFlags, bool withUndo,
                                  bool* foundUnlisted);

// Brings the fonts of the other platform in line with the symbol-font list
// after a conversion at open, converting the texts of a font whose marking
// changed (forward from Mac Roman, or back to it). Inside one undoable edit.
void ReconvertSymbolFonts(int32_t undoFlags);
// The name the document readers use for it.
void RunFontSubstitutionPass(int32_t undoFlags);

// Gives the font the encoding word `to` when it has `from`, keeping its
// number and absorbing any other font of the same name that had `to`.
void ChangeFontEncoding(int16_t font, uint16_t from, uint16_t to);

// Every reference to the old number (document font tables, stem
// connections, font commands of texts) becomes the new number.
void ReplaceFontNumber(int16_t oldFont, int16_t newFont);
// Deletes the definition and the name of the font.
void DeleteFontDefinition(int16_t font);

// Merges fonts of equal name (ignoring case) and character set into the
// first of them and deletes fonts nothing uses; font 0 is kept. 0, or the
// cancel status of the progress dialog.
int32_t CleanUpFontTable(DataCheckState* state);
int32_t CleanUpFontTableQuietly();
// Whether a document table (default fonts, accidental inserts, clefs with a
// font of their own), a stem connection, a staff, a shape or a styled text
// names the font (other records are not searched yet).
bool IsFontInUse(int16_t font);
// Marks the font of every set-font instruction of the stored shapes (the
// marks MarkShapeFonts makes), reading each shape once.
void MarkStoredShapeFonts(std::vector<bool>& used);
// Measures every font again; a font whose character set changed joins an
// earlier font of the same name and a compatible encoding.
void RefreshFontDefinitions();

// The list of symbol fonts (one name a line in the file the resource library
// names), read on first use.
bool IsSymbolFontName(const char* name);
bool IsKnownSymbolFont(const char* name);
void LoadSymbolFontList();
void ClearSymbolFontList();
// Writes the default names, one a line, to the default list file beside the
// user's list; true when written.
bool CreateDefaultSymbolFontsFile();
// The default list replaces the user's file, and the next query reads it.
bool DoRestoreDefaultSymbolFontsCommand();
// Replaces the in-memory list (tests, and callers that hold the names).
void SetSymbolFontList(const char* const* names, int32_t count);
