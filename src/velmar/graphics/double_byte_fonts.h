// Questions about a document font's face that do not draw with it: the name
// of its script, whether it is a double-byte face and its code page. The
// answers come from the face as the font services realise it.
#pragma once

#include <cstdint>

#include "velmar/graphics/script_name_list.h"
#include "win32/wintypes.h"

// Empties the buffer; for a font whose character set is not ANSI, default or
// symbol, writes the script name of the set as enumeration named it. True
// when a name was written.
bool GetFontScriptName(int16_t font, char* buffer, int32_t size);
// Whether the font's face uses a multibyte code page; false for a font
// without definition.
bool IsDoubleByteFace(int font);

// While one is alive, IsDoubleByteFace answers a font it has already
// answered from memory instead of realising the face again. For a pass that
// neither changes nor deletes a font definition and keeps its device while
// it lives (adding a definition is fine: a new number is asked afresh); a
// restyle of many texts asks about the same few fonts for every font
// command. The outermost one keeps the answers, and they go with it.
class DoubleByteFaceAnswersKept {
public:
    DoubleByteFaceAnswersKept();
    ~DoubleByteFaceAnswersKept();
    DoubleByteFaceAnswersKept(const DoubleByteFaceAnswersKept&) = delete;
    DoubleByteFaceAnswersKept& operator=(const DoubleByteFaceAnswersKept&) = delete;

private:
    bool outermost;
};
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
