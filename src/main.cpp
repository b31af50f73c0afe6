// StavioVistel: the program's entry point. Until score windows exist, the
// program opens each document named on the command line the way the shell
// will (a new, empty document made current, then the engine's open road) and
// says what it read; messages the engine shows go to standard error.
#include <cstdio>

#include "stv/shell/app_globals.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access.h"
#include "velmar/docfile/document_open.h"
#include "velmar/util/velmarfile.h"
#include "win32/windows.h"

namespace {

// Message boxes have no screen to appear on: their texts go to standard
// error and they take their default answer.
void PrintMessageBox(const StvMessageBoxRecord* box, void*)
{
    std::fprintf(stderr, "StavioVistel: %s: %s\n", box->caption, box->text);
}

// Opens one document into a new current document and prints a summary.
// Answers the engine status (0 on success).
int OpenOne(const char* path)
{
    const int32_t document = NewDocument();
    if (document <= 0) {
        std::fprintf(stderr, "StavioVistel: %s: no room for another document\n", path);
        return -1;
    }
    VELMARFILE file;
    file.SetPathFrom(path);
    int32_t kind = 0;
    const int32_t status = OpenDocumentFile(nullptr, file, &kind, false, false, false);
    if (status != 0) {
        std::fprintf(stderr, "StavioVistel: %s: not opened (engine error %d)\n", path, int(status));
        CloseDocument(int16_t(document));
        return status;
    }
    const eDocList& documents = GetDocumentList();
    std::printf("%s: file kind %d, %d records (%d other, %d detail, %d entries, %d texts)\n", path, int(kind),
                int(CountAllRecords()), int(documents.CountOtherRecords()),
                int(documents.CurrentCountDetailRecords()), int(documents.CountEntryRecords()),
                int(documents.CountTextRecords()));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!LoadResourceLibrary()) {
        std::fprintf(stderr, "StavioVistel: engine error -505: Cannot load Resource DLL %s\n",
                     kResourceLibraryName);
        return 1;
    }
    StvSetMessageBoxObserver(PrintMessageBox, nullptr);
    if (argc < 2)
        std::fprintf(stderr, "StavioVistel: name the score files to open.\n");
    int failures = 0;
    for (int i = 1; i < argc; ++i)
        if (OpenOne(argv[i]) != 0)
            ++failures;
    FreeResourceLibrary();
    return failures == 0 ? 0 : 2;
}
