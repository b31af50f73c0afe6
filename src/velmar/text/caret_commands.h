// The caret command language of stored texts: "^word(arguments)" commands,
// the older one-byte form ("^" and a byte 0x81-0xA8 with nibble argument
// bytes), the doubled caret "^^" for a literal caret, and the "#" number
// placeholder of expression and repeat texts. Every scan stops at the
// text's terminator: texts come from files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "velmar/records/caret_codes.h"
#include "velmar/text/text_style.h"

// The visible text of the first `length` bytes (to a terminator before
// them): commands left out, a doubled caret as one caret.
std::string StripCaretCommands(const char* text, size_t length);

// The code of the command at a caret (0 when the letters name none).
int16_t DecodeCaret(const char* text);
// The text after one command, nothing applied. A legacy command whose
// argument bytes are not valid answers the text unchanged: walkers then
// step one byte.
const char* SkipCaretCommand(const char* text);
// 1 ^fontTxt, 2 ^fontMus, 3 ^fontNum (named or legacy), else 0.
int32_t GetFontKindOfCode(int16_t code);
// The named code of a legacy command byte 129-168; every other value (131,
// which names nothing, and named codes) passes unchanged.
int16_t LegacyCaretCodeToCode(int16_t legacy);
// The inverse: the legacy byte of a named code; other values unchanged.
int16_t CodeToLegacyCaretCode(int16_t code);
// The inserts placed into a text as their command so that the parser
// expands them: the file-information texts, the staff names and the part
// name (legacy codes mapped first).
bool IsTextInsertCode(int16_t code);

// A blank or control byte (1-32), a hyphen, or an underscore while the
// document option makes it a syllable separator. The terminator is none.
bool IsCaretSeparatorByte(unsigned char c);

// Argument parsers; each takes the text at the caret.
int16_t ParseFontArgument(const char* text, int16_t current);
int16_t ParseSizeArgument(const char* text, int16_t current);
uint16_t ParseEfxArgument(const char* text, uint16_t current);
uint16_t ParseNfxArgument(const char* text);
int32_t ParseLongArgument(const char* text, int32_t current);
int16_t ParseShortArgument(const char* text, int16_t current);
// *color is the current colour on the way in.
void ParseColorArgument(const char* text, uint32_t* color);
int32_t ParseDateFormatArgument(const char* text, int32_t defaultValue);
uint8_t ParseFlagArgument(const char* text, uint8_t defaultValue);
int32_t ParseCountArgument(const char* text, int32_t defaultValue);

// Legacy argument bytes: each holds one nibble plus 1, most significant first.
char* EncodeLegacyShort(uint16_t value, char* out);
char* EncodeLegacyLong(uint32_t value, char* out);
uint16_t DecodeLegacyShort(const char* bytes);
uint32_t DecodeLegacyLong(const char* bytes);
// All 4 (8) bytes lie in 1-16 (never reads past a terminator).
bool IsLegacyShortArgument(const char* bytes);
bool IsLegacyLongArgument(const char* bytes);

// Command writers: the length written, 0 (and an empty buffer) when the
// command does not fit.
int32_t FormatFontCommand(int16_t font, char* out, int32_t size, int32_t fontKind);
int32_t FormatSizeCommand(int16_t pointSize, char* out, int32_t size);
int32_t FormatNfxCommand(uint16_t efx, char* out, int32_t size);
int32_t FormatBaselineCommand(int32_t shift, char* out, int32_t size);
// The printf format of a command's named form ("^size(%d)", "^title()");
// null for a code without one.
const char* GetCaretCommandFormat(int16_t code);
// "^efx(plain)" then one "^efx(name)" per named effects bit set.
int32_t FormatEfxCommands(uint16_t efx, char* out, int32_t size);

// Walks the first *length bytes of the text (terminated there) character by
// character in the font's encoding (a font with bit 15 set: the current
// font): each "##" becomes one "#" (the text and *length shrink by one);
// answers the 1-based offset of the first lone "#", 0 when there is none.
int32_t FindNumberPlaceholder(char* text, int32_t* length, int16_t font);
// The font argument that stands for the current font.
constexpr int16_t kCurrentFontNumber = -1;
