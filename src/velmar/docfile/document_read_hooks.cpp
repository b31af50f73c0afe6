/*
 * Keeps one table of function pointers for the whole program and gives the document reader a
 * guarded call for each of them. The wrappers fetch their pointer at the moment of the call, so a
 * hook installed or replaced later takes effect from the next call on.
 */
#include "velmar/docfile/document_read_hooks.h"

#include "velmar/docfile/file_kind.h"

DocumentReadHooks& GetDocumentReadHooks()
{
    // Built on the first call with null pointers throughout, so code that installs hooks while
    // other static objects are still being set up finds a live table.
    static DocumentReadHooks hooks;
    return hooks;
}

int32_t UpgradeReadDocument(HWND owner, VELMARFILE& file, DocumentFileHeader* header, int32_t platformCode,
                            uint8_t oldFormatFlags, const char* fileInfo, bool transport, bool showNotice,
                            bool waitForOk)
{
    // Without this test a program with no upgrade installed would call through a null pointer.
    const auto upgrade = GetDocumentReadHooks().upgrade;
    if (!upgrade)
        return kDocumentErrorUnknownKind;
    return upgrade(owner, file, header, platformCode, oldFormatFlags, fileInfo, transport, showNotice, waitForOk);
}

void CreateDefaultMarkingCategoriesAfterRead()
{
    if (const auto step = GetDocumentReadHooks().createDefaultMarkingCategories)
        step();
}

void AddFontCommandsToLyricsAfterRead()
{
    if (const auto step = GetDocumentReadHooks().addFontCommandsToLyrics)
        step();
}

void ConvertTextsAfterRead(DocumentFileHeader& header)
{
    if (const auto step = GetDocumentReadHooks().convertTextAfterRead)
        step(header);
}

void CheckFontEncodingsAfterRead()
{
    if (const auto step = GetDocumentReadHooks().checkFontEncodings)
        step();
}

int32_t AutoConvertTextEncodingAfterRead(int32_t flag, DocumentFileHeader* header)
{
    const auto step = GetDocumentReadHooks().autoConvertTextEncoding;
    return step ? step(flag, header) : flag;
}

void InitStandardFontsAfterRead()
{
    if (const auto step = GetDocumentReadHooks().initStandardFonts)
        step();
}
