// The font tests ask for fonts by face, height, weight, slant, character set
// and escapement; every other field of the logical font stays 0.
#pragma once

#include <cstring>

#include "win32/wingdi.h"

inline HFONT MakeLogicalFont(const char* face, LONG height, LONG weight = FW_NORMAL, BYTE italic = 0,
                             BYTE charSet = ANSI_CHARSET, LONG escapement = 0)
{
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfEscapement = escapement;
    font.lfOrientation = escapement;
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfCharSet = charSet;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&font);
}
