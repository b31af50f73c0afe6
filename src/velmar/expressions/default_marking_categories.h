// The seven built-in marking categories every document has (dynamics, tempo
// marks, tempo alterations, expressive text, technique text, rehearsal marks,
// miscellaneous): their default fonts and placement, and the pass that
// creates them in a new document, adapts their fonts to the document's music
// font family, and repairs the categories a document read from a file has.
#pragma once

#include <cstdint>

class MarkingCategory;

// Fonts the defaults name.
constexpr const char* kDefaultCategoryTextFontName = "Times New Roman";
constexpr const char* kDefaultCategoryMusicFontName = "Cambrel";
constexpr const char* kDefaultCategoryTempoFontName = "EtcherTextT";
// A music font family with text fonts of its own.
constexpr const char* kAlternateMusicFontName = "Bopline";
constexpr const char* kAlternateMusicTextFontName = "BoplineText";

// Gives a category of built-in type 1..7 the default fonts, placement,
// staff list and break setting of its type (type 7 and others: nothing).
// A font whose name the document cannot number stays unset.
void ApplyDefaultMarkingCategorySettings(MarkingCategory& category, int16_t type);

// In a document without category 1: stores the seven defaults under ids
// 1..7 and fits them to the document's music font. In a document with it:
// only tempo marks keep a number font. Then every category without a music
// font receives its type's default one; a category of an unknown type
// becomes a user-created miscellaneous category.
void CreateDefaultMarkingCategories();
