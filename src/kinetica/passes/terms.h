// The term dictionary and what the passes ask of it: whether a marking's
// text belongs to a category of the multilingual dictionary (string 202,
// categories by "|", words by ":"), after normalising the text by option
// bits, with the intensity words "poco" and "molto" reported; the
// music-font character classes of turn symbols and accidentals; and the
// hidden "KN:" text-expression definitions through which playback commands
// reach the host, found again in the document or made.
#pragma once

#include <cstdint>

#include "kinetica/model/kn_string.h"

namespace kinetica {

// The dictionary's string and its categories used by name.
constexpr int32_t kTermDictionaryString = 202;
constexpr int16_t kTermCategoryCount = 47;
constexpr int16_t kTermAccelerando = 1;
constexpr int16_t kTermRitardando = 2;
constexpr int16_t kTermCrescendo = 3;
constexpr int16_t kTermDiminuendo = 4;
constexpr int16_t kTermPedalDown = 10;
constexpr int16_t kTermGradual = 27;
constexpr int16_t kTermMolto = 28;
constexpr int16_t kTermPoco = 29;
constexpr int16_t kTermTurnSymbols = 30;
constexpr int32_t kTermMaxWords = 31;
constexpr int32_t kTermMaxRemovedWords = 15;

// Matching options; the case and whole-word bits are the text flags of
// KnString's replacement.
constexpr uint32_t kTermExact = 0x4000;
constexpr uint32_t kTermNoSpaces = 0x8000;
constexpr uint32_t kTermNoStops = 0x10000;
constexpr uint32_t kTermNoBrackets = 0x20000;
constexpr uint32_t kTermNoGradualWords = 0x40000;
constexpr uint32_t kTermNoSymbols = 0x80000;
constexpr uint32_t kTermIntensity = 0x100000;
constexpr uint32_t kTermShapeRecord = 0x400000;
constexpr uint32_t kTermTurnTest = 0x800000;
constexpr uint32_t kTermKeepCase = 0x10000000;
constexpr uint32_t kTermWholeWords = 0x20000000;

// Word `word` (1-based) of category `category`, its character escapes
// ("<167>") decoded; empty past the end. The dictionary is read once.
KnString TermWord(int16_t category, int32_t word);

// True when the normalised text matches a word of the category (or passes
// the turn-symbol test). On a match with an intensity word found the text
// becomes "molto" or "poco" ("poco" when both were found).
bool MatchTerm(KnString& text, int16_t category, uint32_t options);

// A smart shape's text (or, with kTermShapeRecord, its record) against a
// category; on a match with an intensity word the shape number becomes -2
// ("poco") or -1 ("molto").
bool ShapeTextMatchesTerm(int16_t* shapeNumber, int16_t category, uint32_t options);

bool IsTurnSymbolChar(char c);
bool IsNaturalChar(char c);
bool IsSharpChar(char c);
bool IsFlatChar(char c);
bool IsDoubleSharpChar(char c);
bool IsDoubleFlatChar(char c);
bool IsAccidentalSymbol(char c);

// Command letters of the playback commands.
constexpr char kCommandVelocity = '>';
constexpr char kCommandProgram = 'Q';
constexpr char kCommandProgram0 = 'R';
constexpr char kCommandProgram32 = 'S';
constexpr char kCommandProgramX2 = 'U';
constexpr char kCommandSwing = 'V';
constexpr char kCommandKeySwitch = 'W';
constexpr char kCommandChannel = 'X';
constexpr char kCommandTempo = 'g';
constexpr uint16_t kNoDefinition = 0xFFFF;

// The text a command's definition carries and its playback type.
KnString CommandText(char letter, int16_t value, bool off);
int16_t CommandPlaybackType(char letter, int16_t value);

// The number of the document's definition for the command, found again
// (this run's cache first, then the document) or made; kNoDefinition when
// the host cannot make one.
uint16_t MakeCommandExpression(char letter, int16_t value, int16_t parameter, int16_t pass, bool off);

}  // namespace kinetica
