// Installs the work the document readers hand up once the records are in
// place: the upgrade of older documents and the settling of texts and fonts;
// and the reading of the default file a MIDI file import starts from.
// The engine's link names this file's anchor, so every program and test that
// reads documents has these steps, however it reaches the readers.
#include "velmar/datacheck/font_table_upkeep.h"
#include "velmar/datacheck/text_encoding.h"
#include "velmar/docfile/document_read_hooks.h"
#include "velmar/docload/document_open.h"
#include "velmar/docload/document_upgrade.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/expressions/default_marking_categories.h"
#include "velmar/options/default_fonts.h"

namespace {

const bool g_readHooksInstalled = [] {
    DocumentReadHooks& hooks = GetDocumentReadHooks();
    hooks.upgrade = UpgradeDocument;
    hooks.createDefaultMarkingCategories = [] { CreateDefaultMarkingCategories(); };
    hooks.addFontCommandsToLyrics = [] { AddFontCommandsToLyrics(); };
    hooks.convertTextAfterRead = [](DocumentFileHeader& header) { ConvertDocumentTextAfterRead(header); };
    hooks.checkFontEncodings = [] { CheckFontDefinitionEncodings(true, 0, false, nullptr); };
    hooks.autoConvertTextEncoding = AutoConvertTextEncodingOnOpen;
    hooks.initStandardFonts = [] { InitStandardFonts(); };
    SetImportDefaultFileReader(ReadDefaultFileForImport);
    return true;
}();

}  // namespace

// Named by the engine's link (src/CMakeLists.txt), so that the linker keeps
// this file wherever the engine is linked.
extern "C" bool VelmarDocumentReadStepsInstalled()
{
    return g_readHooksInstalled;
}
