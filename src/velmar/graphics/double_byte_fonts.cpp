#include "velmar/graphics/double_byte_fonts.h"

#include "win32/winbase.h"

// Until documents carry a font table with character sets, every font is an
// 8-bit font of the program's code page.
bool IsDoubleByteFont(int)
{
    return false;
}

unsigned GetFontCodePage(int)
{
    return GetACP();
}
