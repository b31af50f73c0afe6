// Questions about a document font's face that do not draw with it: the name
// of its script, whether it is a double-byte face and its code page. The
// answers come from the face as the font services realise it.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

// A Windows character set and the name of its script as font enumeration
// reports it (at most 31 characters).
struct SCRIPTNAME {
    uint16_t charSet;
    char name[32];
};
static_assert(sizeof(SCRIPTNAME) == 34, "a 16-bit set and a 32-byte name");

// The script names of every character set the enumerated faces serve; one
// entry per set, growing only.
class SCRIPTNAMELIST : public STVLIST<SCRIPTNAME> {
public:
    // Appends the set with the first min(length, 31) characters of the name
    // unless the set is present already.
    void AddIfAbsent(uint16_t charSet, const char* name, int32_t length);
    // Whether the set is present; with a buffer, its name is copied (at most
    // size - 1 characters).
    bool Find(uint16_t charSet, char* buffer, int32_t size) const;
};

// The program-wide list, filled by font enumeration.
SCRIPTNAMELIST& GetScriptNameList();

// Empties the buffer; for a font whose character set is not ANSI, default or
// symbol, writes the script name of the set as enumeration named it. True
// when a name was written.
bool GetFontScriptName(int16_t font, char* buffer, int32_t size);
// Whether the font's face uses a multibyte code page; false for a font
// without definition.
bool IsDoubleByteFace(int font);
// The ANSI code page of the font's face; a negative font number (as a
// 16-bit value) asks for the current font of the screen context. The answer
// for the last font asked is remembered; 0 when the face cannot be realised.
unsigned GetFontCodePage(int font);
// Forgets the remembered code-page answer.
void ForgetFontCodePageAnswer();

// The code page of the character set of the font selected into the device
// context and whether it is a multibyte one; false when the device context
// has no font.
bool ReadFaceCodePage(HDC dc, uint32_t* codePage, bool* doubleByte);
