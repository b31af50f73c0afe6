// What the font sources of the graphics stand-in share beyond gdi_internal.h:
// the loaded face, its kind and character sets, and the fontconfig set-up.
// Internal to the platform layer.
#pragma once

#include "win32/gdi_internal.h"

#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo_font_face cairo_font_face_t;

namespace stvgdi {

// How a face's outlines are stored, which decides what its font data is.
enum class FaceFormat {
    TrueType,  // sfnt with 'glyf' outlines
    OpenTypeCff,  // sfnt with PostScript outlines
    Type1,  // a PostScript Type 1 font program
    Other,
};

struct FaceEntry {
    FT_Face face = nullptr;
    cairo_font_face_t* cairoFace = nullptr;
    std::string file;
    int unitsPerEm = 2048;
    int winAscent = 0;
    int winDescent = 0;
    int hheaAscent = 0;
    int hheaDescent = 0;  // negative below the baseline
    int lineGap = 0;
    int averageWidth = 0;
    int maxAdvance = 0;
    int underlinePosition = 0;  // centre of the stroke, negative below the baseline
    int underlineThickness = 0;
    int strikeoutPosition = 0;  // top of the stroke above the baseline
    int strikeoutSize = 0;
    int weight = FW_NORMAL;
    BYTE pitchAndFamily = 0;
    // The face's own style. Fontconfig's answer cannot tell: it reports
    // the weight and slant it would synthesize.
    bool bold = false;
    bool italic = false;
    FaceFormat format = FaceFormat::Other;
    // A symbol face maps its characters from 0xF000 + byte code and realizes
    // in the symbol character set whatever set was asked for.
    bool symbol = false;
    // The OS/2 Unicode ranges and code-page ranges (a face without them gets
    // the ranges its character map implies).
    DWORD unicodeRanges[4] = {0, 0, 0, 0};
    DWORD codePageRanges[2] = {0, 0};
    // The Type 1 program as Printer Font Binary segments, made on first use.
    std::vector<unsigned char> pfb;
    // Each load of a face gets a number of its own: a face loaded after
    // another was unloaded may take its address, never its number.
    unsigned long long loadNumber = 0;
};

// Prepares fontconfig once per process and adds the "fonts" folder beside
// the running program, which holds the fonts the program ships (the music
// font among them). False when fontconfig cannot start.
bool ReadyFontconfig();

// Whether fontconfig lists a font of that family under one of its names
// (ignoring case); false when fontconfig cannot be used.
bool FamilyListed(const char* family);

// The face of a font file, loaded once; null when FreeType cannot read it.
// The caller holds FontLock().
FaceEntry* LoadFaceFile(const std::string& file, int index);
// Whether the face of a font file is loaded. The caller holds FontLock().
bool FaceFileLoaded(const std::string& file, int index);
// Unloads a face that nothing but a look at its metrics has used (no
// realized font, Cairo drawing or resolution holds it): its sizes, its
// Cairo face and the FreeType face with the file it maps. The caller holds
// FontLock().
void UnloadFaceFile(FaceEntry* face);

// The face realized at `height` (as lfHeight), without synthesized styles.
// The caller holds FontLock().
RealizedFont* SizedFace(FaceEntry* face, LONG height);

// The character set a font realizes in: the symbol set for a symbol face,
// the ANSI set for the default one, else the set asked for.
BYTE RealizedCharSet(const FontObject& object, const RealizedFont& font);

// The UTF-16 units an 8-bit text stands for in a font: a symbol-set font
// takes each byte as the code 0xF000 + byte, any other the 8-bit code page.
std::u16string UnitsOfBytes(const FontObject* object, const RealizedFont* font, std::string_view bytes);

// The glyph of one character of a face: for a symbol face a character below
// 0x100 is tried as 0xF000 + character too. 0 when the face has none.
uint32_t GlyphOfCharacter(const FaceEntry& face, uint32_t character);

// A Type 1 font program (a PFB file, or one piece with a binary or
// hexadecimal encrypted part) as Printer Font Binary segments; false when
// the data is neither.
bool Type1ToPfb(const unsigned char* data, size_t size, std::vector<unsigned char>& out);

// The ink of one glyph at the font's size, unhinted: its left and right
// edges in whole pixels from the pen position. False when it cannot load.
// Takes the font lock.
bool GlyphInk(RealizedFont& font, uint32_t glyph, int& left, int& right);

// The 8-bit form of text metrics (characters cut to the first 256 codes).
void NarrowTextMetrics(const TEXTMETRICW& wide, TEXTMETRICA& narrow);

// A family name cut to what a face name field holds (31 UTF-16 units), and
// the installed family a name of that full length is the cut form of ("" for
// none). The caller holds FontLock().
std::string CutFaceName(const std::string& family);
std::string FamilyOfCutName(const std::string& cut);

// The Windows character sets a face serves, in ascending order of their
// code-page bits, and the name Windows gives the script of a set.
std::vector<BYTE> CharSetsOfFace(const FaceEntry& face);
const char* ScriptNameOfCharSet(BYTE charSet);

}  // namespace stvgdi
