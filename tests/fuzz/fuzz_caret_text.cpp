// The caret command language of stored texts on any bytes, as a text read
// from a document, a clip or a plug-in reaches it: the visible text with the
// commands left out, a walk over the text command by command, and every
// command's arguments read with each of the argument readers. The text ends
// at its first zero byte, as a stored text does. No walk or reader goes past
// the terminator, the visible text is never longer than the text, and every
// step of the walk moves on.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "velmar/text/caret_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* start = text.c_str();
    const size_t length = std::strlen(start);
    const char* end = start + length;

    if (StripCaretCommands(start, size).size() > length)
        __builtin_trap();

    for (const char* at = start; *at;) {
        if (*at != '^') {
            ++at;
            continue;
        }
        const int16_t code = DecodeCaret(at);
        GetFontKindOfCode(code);
        CodeToLegacyCaretCode(LegacyCaretCodeToCode(code));
        IsTextInsertCode(code);
        ParseFontArgument(at, 0);
        ParseSizeArgument(at, 12);
        ParseEfxArgument(at, 0);
        ParseNfxArgument(at);
        ParseLongArgument(at, 0);
        ParseShortArgument(at, 0);
        uint32_t color = 0;
        ParseColorArgument(at, &color);
        ParseDateFormatArgument(at, 0);
        ParseFlagArgument(at, 0);
        ParseCountArgument(at, 0);
        if (IsLegacyShortArgument(at + 1))
            DecodeLegacyShort(at + 1);
        const char* next = SkipCaretCommand(at);
        if (next < at || next > end)
            __builtin_trap();  // a command that ends before itself or past the text
        at = next > at ? next : at + 1;
    }
    return 0;
}
