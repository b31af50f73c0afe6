// Library kinds that replace one of the document's option tables rather
// than add definitions: the clef definitions (option 109 with its details
// 1032 and 1033 and option 162), the font tables of options 38 and 54, and
// the layer options (163). The font numbers and shape ids inside a table are
// the library's: the table is stored as the library has it, read back, and
// remapped in a working copy, always matched against the table as read, so
// two fonts that swap numbers land right. Failures stay in the file's
// status (-28 when a font question was cancelled). UI thread only.
#pragma once

#include <cstdint>

class LIBFILE;

// The clef table's 12-byte incidents, then per clef its font, its shape,
// its details of both sets and option 162 records 0 and 1.
void WriteClefDefinitions(LIBFILE& file);
// From the current packet on, each up to the group's end packet.
void ImportClefDefinitions(LIBFILE& file);
void ImportOptionTable38(LIBFILE& file);
void ImportOptionTable54(LIBFILE& file);
// The page formats at the cursor replace the score's and the parts'.
void ImportPageFormats(LIBFILE& file);
// The page layout records (134) and page layout options at the cursor
// replace the document's; without layout options their flag byte is set.
void ImportLayoutRecords(LIBFILE& file);
// The layer options at the cursor replace the document's.
void ImportLayerOptions(LIBFILE& file);
// The document-options group: option records (tags 15 to 113) with the
// shapes, fonts, layer options and page layout options that belong to them.
// Font numbers and shape ids are remapped in working copies of the tables
// that hold them, and only the tables the group carried are written back.
// False when a font question was cancelled (-28 in the file's status).
bool ImportDocumentOptions(LIBFILE& file);

struct PAGEFORMAT;
struct PartsPAGEFORMAT;
class PAGEFORMATLIB;
class EXTRACTPARTSINFOLIB;

// A score page format from its packet: the packet's 50 bytes, then the
// percentage 100 and the staff height of a new format, then 0.
void PageFormatFromLibrary(const PAGEFORMATLIB& packet, PAGEFORMAT* out);
// The parts' page format: the score form of the packet's first 50 bytes,
// then its other 50 bytes as the parts' further words.
void PartsPageFormatFromLibrary(const EXTRACTPARTSINFOLIB& packet, PartsPAGEFORMAT* out);

constexpr int32_t kOptionFontSpecs38 = 45;
constexpr int32_t kOptionEntries54 = 128;
constexpr int32_t kPartsPageFormatWords91 = 53;
constexpr int32_t kOptionEntries92 = 5;
constexpr int32_t kLibraryClefCount = 18;

// The option tables that hold font numbers, each as read and as being
// remapped. Filling and storing are the caller's.
struct OptionFontSnapshot {
    int16_t asRead38[kOptionFontSpecs38 * 3] = {};
    int16_t working38[kOptionFontSpecs38 * 3] = {};
    int16_t asRead54[kOptionEntries54 * 6] = {};
    int16_t working54[kOptionEntries54 * 6] = {};
    int16_t asRead91[kPartsPageFormatWords91] = {};
    int16_t working91[kPartsPageFormatWords91] = {};
    int16_t asRead92[kOptionEntries92 * 9] = {};
    int16_t working92[kOptionEntries92 * 9] = {};
    int16_t asRead109[kLibraryClefCount * 9] = {};
    int16_t working109[kLibraryClefCount * 9] = {};

    // In the working table of the tag, every font number whose value as read
    // is `oldFont` becomes `newFont` (clefs only where they have their own
    // font, keeping their size and effects as read). Other tags: nothing.
    void ReplaceFont(uint16_t tag, int16_t oldFont, int16_t newFont);
};
