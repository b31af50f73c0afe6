// One Notexio conversion: the converter's reader or writer class is made,
// given the host window and the options the file dialogs chose last, and
// handed the file path; while it runs it reads and writes the score through
// Pdk's natives. The dialogs' choices stay for every later conversion, also
// for the host's own open command, which comes without a dialog.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

namespace notexio {

constexpr int32_t kXmlPathSize = 1024;

constexpr const char* kReaderClassName = "com/brevanti/staviotools/StavioFromXml";
constexpr const char* kWriterClassName = "com/brevanti/staviotools/StavioToXml";

// The x87 word the Java side runs with: 53-bit precision, rounding to the
// nearest value, every exception masked.
constexpr unsigned int kJavaFloatControlWord = 0x027F;

struct DialogChoices {
    uint32_t importFilterIndex = 1;
    uint32_t exportFilterIndex = 1;
    bool openCompressed = false;
    bool saveCompressed = false;
    bool saveAsVersion11 = false;
    bool saveAsVersion10 = false;
};

DialogChoices& Choices();

// 1 when the reader read the file into the current document, else 0; only
// the flag's low byte counts.
int32_t ImportXml(HWND window, const char* path, int32_t flag);
// 1 when the writer wrote the current document to the file, else 0.
int32_t ExportXml(HWND window, const char* path, int32_t flag);

// The open and save dialogs over a buffer of kXmlPathSize characters; false
// when cancelled, the choices then unchanged.
bool ChooseXmlFileToOpen(char* path);
bool ChooseXmlFileToSave(char* path);
// The default export name (no extension) into a buffer of kXmlPathSize.
void GetExportTitleFromHostWindow(char* title);
// The default extension a dialog gets for its preselected filter.
const char* DefaultXmlExtension(uint32_t filterIndex);

}  // namespace notexio
