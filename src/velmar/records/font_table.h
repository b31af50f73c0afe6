// The font table of the current document: per font number (other record 144,
// the number as cmper) a 12-byte FONTINFO at incident 0 and the font's name as
// a text over incidents 1 and on. Texts and every other record refer to fonts
// by these small numbers; -1 means no font, 0 is the music font.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

class OtherRecClassicMgr;

constexpr uint16_t kFontTableTag = 144;
// Names are handled in buffers of this size (at most 96 characters).
constexpr int32_t kFontNameBufferSize = 97;
// New fonts get numbers below this.
constexpr int16_t kFontNumberLimit = 255;
// The undo name of an edit that adds a font.
constexpr int32_t kAddFontUndoId = IDS_ADD_FONT_UNDO;

// Encoding word: the high 4 bits the kind, the low 12 bits the code.
enum : uint16_t {
    kEncodingKindMask = 0xF000,
    kEncodingCodeMask = 0x0FFF,
    kEncodingKindScript = 0x1000,   // a script code, from documents of the other platform
    kEncodingKindCharSet = 0x2000,  // a Windows character set
};

// Pitch word after RefreshFromFont.
enum : uint16_t {
    kFontPitchFixed = 1,
    kFontPitchVariable = 2,
};

struct FONTINFO {
    // All zero with the default character set as encoding.
    FONTINFO();
    explicit FONTINFO(const char* name);

    bool Load(int16_t font);
    bool LoadFromManager(int16_t font, OtherRecClassicMgr* manager);
    // Clears word 2, stores incident 0 and forgets the cached definition.
    void Save(int16_t font);
    void SetEncoding(uint16_t encoding, bool flag);
    uint16_t GetCharSet() const;
    uint16_t GetEncodingKind() const { return encoding & kEncodingKindMask; }
    uint16_t GetEncodingCode() const { return encoding & kEncodingCodeMask; }
    void SetEncodingCode(uint16_t code);
    // Replaces every incident of the number by this definition and the name.
    void Define(int16_t font, const char* name);
    // Takes the character set and pitch of the realised font; only for fonts
    // of the default character set.
    bool RefreshFromFont(int16_t font);
    void RefreshAndSave(int16_t font);
    // The number of a font with this name and a compatible encoding, defining
    // one (as an undoable edit) when there is none; -1 for an empty name or a
    // full table.
    int16_t FindOrAddName(const char* name, int16_t hint);

    uint16_t encoding;        // word 0
    uint16_t pitchAndFamily;  // word 1
    uint16_t reserved;        // word 2: cleared by every Save
    uint16_t spare[3];        // words 3-5
};
static_assert(sizeof(FONTINFO) == 12);

bool FontExists(int16_t font);
int32_t CountFontDefinitions();
// The highest font number in use; -1 without fonts.
int16_t GetHighestFontNum();
// With a buffer: the name into it (through the manager when given), true when
// one was read. Without: whether the font exists.
bool FontNumToName(int16_t font, char* buffer, int32_t size, OtherRecClassicMgr* manager);
// False when the definition is missing; else true, or with a buffer whether
// the name was read.
bool LoadFontInfoAndName(FONTINFO* info, int16_t font, char* buffer, int32_t size);
// The first number >= first (signed) whose name equals `name`, ignoring case.
int16_t FindFontNumByName(const char* name, int16_t first);
int16_t FontNameToNumIfPresent(const char* name, int16_t first);
// How many fonts numbered 1 or higher carry the name; `last` the last found.
int32_t CountFontsWithName(const char* name, int16_t* last);
int16_t FindFontNumByNameAndEncoding(const FONTINFO& info, const char* name, int16_t first);
bool EncodingsCompatible(uint16_t a, uint16_t b);
// The font's number, defining a new font when missing; -1 for an empty name
// or when no number below 255 is free.
int16_t FontNameToNum(const char* name, int16_t first);
int16_t FindOrAddFontName(const char* name, int16_t hint);
void DefineFont(int16_t font, const char* name);
uint16_t GetCharSetOfEncoding(uint16_t encoding);
uint16_t MakeEncoding(uint16_t charSet);

// Font names compare ignoring the case of ASCII letters; the prefix form
// compares over the prefix's length.
bool FontNamesEqual(const char* a, const char* b);
bool FontNameStartsWith(const char* name, const char* prefix);
