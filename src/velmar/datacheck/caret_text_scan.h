// A scanner over caret-command text for the walks of this folder: it splits a
// text into runs of plain characters and caret commands, and tells which
// commands change the font (and to which font number) and which insert a
// file-information string.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CaretTextPiece {
    enum Kind : uint8_t { kPlain, kCommand };
    Kind kind = kPlain;
    int32_t start = 0;
    int32_t length = 0;
    // For a font command: the font it selects (-1 when its name is not in
    // the document's font table), the name and encoding it carries, and
    // whether it is the named form.
    bool fontCommand = false;
    int16_t font = -1;
    bool named = false;
    std::string fontName;
    int32_t encoding = -1;  // -1 when the command carries none, or a number past 65535
    int32_t fontKind = 0;   // 0 ^font, 1 ^fontTxt, 2 ^fontMus, 3 ^fontNum
    // The two-letter code of an insert command, 0 for anything else.
    uint16_t insertCode = 0;
};

// How a named font command finds its font: from its name and encoding (-1
// when it carries none), as ResolveFontCommand does against the table.
struct FontCommandResolver {
    int16_t (*resolve)(const std::string& name, int32_t encoding, const void* context) = nullptr;
    const void* context = nullptr;
};

// The resolver of the table as it is (ResolveFontCommand).
FontCommandResolver TableFontCommandResolver();

// The pieces in order; their lengths add up to the text's length.
std::vector<CaretTextPiece> ScanCaretText(const char* text);
// The same, the named font commands resolved by `resolver`.
std::vector<CaretTextPiece> ScanCaretText(const char* text, const FontCommandResolver& resolver);
// The font number a font command names, without adding fonts: "Font0" is 0;
// with an encoding, the font of that name and a compatible encoding; without,
// the highest-numbered font of the name. -1 when none.
int16_t ResolveFontCommand(const std::string& name, int32_t encoding);
// ResolveFontCommand as it answers once the definition of `font` holds the
// encoding word `encoding` instead of its own, the rest of the table as it is.
int16_t ResolveFontCommandWithEncoding(const std::string& name, int32_t commandEncoding, int16_t font,
                                       uint16_t encoding);
