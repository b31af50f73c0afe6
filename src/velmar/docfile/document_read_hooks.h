// The work a document reader hands to the layers above it once the records
// are in place: the upgrade of a file older than the current layout, and the
// settling of texts and fonts that stands on options, fonts and texts. The
// readers stay plain readers of the file format; the layer that loads
// documents into the program installs these from its own file, and every
// program that links the engine links that file.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class DocumentFileHeader;
class VELMARFILE;

struct DocumentReadHooks {
    // Brings the records just read up to the current layout (see
    // UpgradeDocument): 0, or a status the reader returns unchanged.
    int32_t (*upgrade)(HWND owner, VELMARFILE& file, DocumentFileHeader* header, int32_t platformCode,
                       uint8_t oldFormatFlags, const char* fileInfo, bool transport, bool showNotice,
                       bool waitForOk) = nullptr;
    // The marking categories every document has, where the file has none.
    void (*createDefaultMarkingCategories)() = nullptr;
    // Lyric texts start with their font commands.
    void (*addFontCommandsToLyrics)() = nullptr;
    // Marks the fonts of the other platform and converts the texts when the
    // header says they are not in this platform's encoding.
    void (*convertTextAfterRead)(DocumentFileHeader& header) = nullptr;
    // Checks the encodings of the font definitions read (symbol fonts of
    // the other platform marked uninterpreted).
    void (*checkFontEncodings)() = nullptr;
    // Converts the texts at open as the option flag says; the flag stored after.
    int32_t (*autoConvertTextEncoding)(int32_t flag, DocumentFileHeader* header) = nullptr;
    // The standard fonts of the document, from its font table.
    void (*initStandardFonts)() = nullptr;
};

// The installed hooks; the loading layer sets them.
DocumentReadHooks& GetDocumentReadHooks();

// The upgrade through the hook. Without an upgrade in the program no file
// can be brought up to date, and the read fails as a kind this program does
// not read (kDocumentErrorUnknownKind) instead of passing records of an
// older layout on as current.
int32_t UpgradeReadDocument(HWND owner, VELMARFILE& file, DocumentFileHeader* header, int32_t platformCode,
                            uint8_t oldFormatFlags, const char* fileInfo, bool transport, bool showNotice,
                            bool waitForOk);
// The other steps through their hooks; a step not installed does nothing
// (the text conversion then answers the flag unchanged, as with the option
// off).
void CreateDefaultMarkingCategoriesAfterRead();
void AddFontCommandsToLyricsAfterRead();
void ConvertTextsAfterRead(DocumentFileHeader& header);
void CheckFontEncodingsAfterRead();
int32_t AutoConvertTextEncodingAfterRead(int32_t flag, DocumentFileHeader* header);
void InitStandardFontsAfterRead();
