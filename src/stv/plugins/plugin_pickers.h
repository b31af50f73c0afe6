// The host's pickers, font table, caret-command parsing, lyric syllables,
// note names and text encoding for plug-ins. Pickers answer from the
// choosers the program's dialogs already take (the shell's grids, or a
// test's script).
#pragma once

#include <cstdint>

#include "velmar/plugins/host_api.h"
#include "win32/wintypes.h"

struct TEXTSTYLE;

// A plug-in's text style: font, size and effects, then the colour, tracking,
// baseline shift and superscript words (22 bytes, packed).
constexpr int32_t kPlugInTextStyleBytes = 22;
// The caller's style, or the default style of the raw-text kind when none is
// given or its size is below 1.
TEXTSTYLE PlugInTextStyleIn(const void* style, int16_t kind);
void PlugInTextStyleOut(const TEXTSTYLE& style, void* out);

// The definition pickers of SX_SelectionDialog.
enum : int16_t {
    kPlugInPickArticulation = 1,
    kPlugInPickNothing = 2,
    kPlugInPickShape = 3,
    kPlugInPickTextExpression = 4,
    kPlugInPickTextExpressionToo = 5,
    kPlugInPickExecShape = 6,
    kPlugInPickWithoutPicker = 7,
};

extern "C" {
STVHOST_API int16_t SX_FontDialog(HWND owner, void* font, const char* title, int16_t leaveOutSize,
                                  int16_t leaveOutStyle, uint32_t version);
STVHOST_API int16_t SX_SymbolDialog(HWND owner, uint8_t* character, const void* font, uint32_t version);
STVHOST_API int16_t SX_SelectionDialog(HWND owner, int16_t kind, int16_t* id, int16_t* changed, uint32_t version);
STVHOST_API int16_t SX_SelectExpressionDialog(HWND owner, int16_t* id, int16_t* changed, int16_t* isText,
                                              uint32_t version);
// `name` holds 256 characters.
STVHOST_API int16_t SX_FontNumToName(int16_t font, char* name, uint32_t version);
STVHOST_API int16_t SX_FontNameToNum(const char* name, uint32_t version);
STVHOST_API int16_t SX_SetDefaultMusicFont(int16_t font, int16_t size, int16_t effects, uint32_t version);
STVHOST_API const char* SX_GetSyllable(const char* text, int16_t steps, int16_t kind, void* style, uint32_t version);
STVHOST_API const char* SX_ParseCaretCommand(const char* text, int16_t* literal, int16_t kind, void* style,
                                             uint32_t version);
STVHOST_API int16_t SX_SyllableInfo(uint16_t lyricTag, int16_t lyric, int16_t syllable, char* text,
                                    int16_t capacity, int16_t* length, void* style, int16_t* hyphen,
                                    int32_t* width, uint32_t version);
// The text of a rehearsal mark of the text expression at the measure (the
// number 0: the mark's own number there); nothing is placed.
STVHOST_API int16_t SX_AutoRehearsalInsert(uint16_t expression, int16_t measure, int16_t number, char* text,
                                           int16_t capacity, uint32_t version);
// The text's characters after its first are the help topic's number.
STVHOST_API void SX_OpenHelpItem(const char* text, uint32_t version);
// `text` holds at least 8 characters. The octave option is the middle-C
// numbering of the text (0: C4, 12: C5, -12: C3 for key 60; any other value
// the program's option); a spelling option of 0 spells black keys as the
// program does ("C#" ... "Bb"), any other value with flats ("Db", "Eb",
// "Gb", "Ab", "Bb").
STVHOST_API void SX_MidiNoteToString(int16_t key, char* text, int16_t octaveOption, uint16_t spelling,
                                     uint32_t version);
STVHOST_API int16_t SX_StringToMidiNote(const char* text, uint32_t version);
STVHOST_API int32_t SX_GetTextEncoding(uint32_t version);
}
