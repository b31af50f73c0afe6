// Rehearsal marks: text expressions of a rehearsal-mark category (category
// type 6) that number themselves. The definition's `categorySpecific` word
// holds the numbering style:
//   1 repeated capital letters (A..Z, AA..ZZ, at most five letters, then '+'),
//   2 a capital letter and the cycle number (A..Z, A1..Z1, ...),
//   3 and 4 their lower-case forms,
//   5 the decimal number,
//   6 the number of that measure as the measure-number regions show it.
// Other styles give an empty text.
#pragma once

#include <cstdint>
#include <string>
#include "resources/resource_ids.h"

struct ExprDefWords;

// The category type of rehearsal marks.
constexpr int16_t kRehearsalMarkCategoryType = 6;
// Styles.
constexpr int16_t kRehearsalStyleLetters = 1;
constexpr int16_t kRehearsalStyleLetterNumber = 2;
constexpr int16_t kRehearsalStyleLowerLetters = 3;
constexpr int16_t kRehearsalStyleLowerLetterNumber = 4;
constexpr int16_t kRehearsalStyleNumbers = 5;
constexpr int16_t kRehearsalStyleMeasureNumber = 6;
// Strings naming the styles: styles 0 and 1 share the first one.
constexpr int kRehearsalStyleNameString = IDS_REHEARSAL_STYLE_NAME;

// The text of sequence number `number` in `style`; number 0 gives the
// style's name. Empty for styles 0 and above 6 and for negative numbers.
void GetRehearsalMarkText(std::string& out, int16_t style, int32_t number);
// The name of a style (strings 9300..9305); empty above 6.
std::string GetRehearsalStyleName(int16_t style);
// The sequence number a typed text stands for: blanks and control
// characters dropped, case ignored. 1 for an empty text, a style outside
// 1..5 or a text that does not start the way the style writes.
int32_t ParseRehearsalMarkText(int16_t style, const char* text);

// The definition's category is of the rehearsal-mark type.
bool IsRehearsalMarkDef(const ExprDefWords& definition);
// `categorySpecific` of a rehearsal-mark definition, 0 for any other.
int16_t GetRehearsalStyle(const ExprDefWords& definition);
bool HasRehearsalStyle(const ExprDefWords& definition);
// Stores the style; definitions of other categories are left alone (false).
bool SetRehearsalStyle(ExprDefWords& definition, int16_t style);
// The name of the definition's style; empty for a definition that is not a
// rehearsal mark.
std::string GetDefinitionStyleName(const ExprDefWords& definition);
