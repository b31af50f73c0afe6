// StavioVistel: the program's entry point. The application object starts the
// program as one instance and shows its main window on the screen (an X
// display when there is one); each document of the command line, or of
// another start's, opens through the document template into its own window
// and what was read is reported. Messages the engine shows go to standard
// error as well.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "stv/midifile/midi_file_dialogs.h"
#include "stv/shell/app_services.h"
#include "stv/shell/command_line_info.h"
#include "stv/shell/document_loading.h"
#include "stv/shell/stavio_app.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "screen/screen.h"
#include "velmar/util/platform_services.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access.h"
#include "velmar/docfile/document_open.h"
#include "velmar/midifile/midi_export.h"
#include "velmar/util/velmarfile.h"
#include "win32/windows.h"

namespace {

// An open builds a score's records in hundreds of thousands of small blocks,
// and on a virtual machine every first touch of a fresh 4 KB page of the heap
// is a costly fault: for a large score the faults took longer than reading
// the file. So the heap is asked once, here, for address room ahead of its
// needs, that room is marked for the kernel's 2 MB pages (one fault per 2 MB),
// and big blocks (the entry store, long record lists) come from it as well
// instead of from mappings of their own. Nothing is touched here: untouched
// room costs no memory. A kernel without huge pages ignores the advice.
void PrepareHeap()
{
    constexpr size_t kHugePage = size_t(2) << 20;
    constexpr size_t kHeapRoom = size_t(64) << 20;
    constexpr int kLargestHeapBlock = 32 << 20;  // the most glibc allows
    const uintptr_t start = reinterpret_cast<uintptr_t>(sbrk(0));
    if (mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock) == 0 || mallopt(M_TOP_PAD, int(kHeapRoom)) == 0)
        return;
    // One block past the heap's top makes it take the room at once (held in
    // a volatile so that the pair is not optimised away).
    void* volatile block = std::malloc(kHugePage);
    std::free(block);
    const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t first = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    const uintptr_t last = end & ~uintptr_t(kHugePage - 1);
    if (start != uintptr_t(-1) && last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// Message boxes have no screen to appear on: their texts go to standard
// error and they take their default answer.
void PrintMessageBox(const StvMessageBoxRecord* box, void*)
{
    std::fprintf(stderr, "StavioVistel: %s: %s\n", box->caption, box->text);
}

// "--export-midi out.mid": each document opened is written as a standard
// MIDI file of its performance (format 1) once it is read.
const char* g_exportMidiPath = nullptr;

// Takes "--export-midi PATH" out of the arguments; false when the path is missing.
bool TakeExportMidiArgument(int* argc, char** argv)
{
    for (int i = 1; i < *argc; ++i) {
        if (std::strcmp(argv[i], "--export-midi") != 0)
            continue;
        if (i + 1 >= *argc)
            return false;
        g_exportMidiPath = argv[i + 1];
        for (int k = i; k + 2 <= *argc; ++k)
            argv[k] = argv[k + 2];
        *argc -= 2;
        return true;
    }
    return true;
}

int ExportOpenedDocument(const char* path)
{
    const int32_t status = ExportMidiFile(g_exportMidiPath, kMidiExportFormatOne, nullptr, 0, 0);
    if (status != 0) {
        std::fprintf(stderr, "StavioVistel: %s: the MIDI file %s was not written (engine error %d)\n", path,
                     g_exportMidiPath, int(status));
        return status;
    }
    std::printf("%s: performance written to %s\n", path, g_exportMidiPath);
    return 0;
}

// Opens one document through the document template into its window (its
// title, path and changed state set from the engine row) and prints a
// summary. Answers the engine status (0 on success).
int OpenOne(const char* path)
{
    SCStvMultiDocTemplate* documents = GetStavioDocTemplate();
    if (!documents)
        return -1;
    CDocument* document = documents->OpenDocumentFile(path);
    const int32_t status = documents->LastOpenStatus();
    const int32_t kind = documents->LastOpenedKind();
    if (status != 0) {
        std::fprintf(stderr, "StavioVistel: %s: not opened (engine error %d)\n", path, int(status));
        return status;
    }
    if (kind == kNotexioFileKind) {
        std::printf("%s: file kind %d, handed to the MusicXML plug-in\n", path, int(kind));
        std::fflush(stdout);
        return 0;
    }
    if (!document) {
        std::fprintf(stderr, "StavioVistel: %s: no room for another document\n", path);
        return -1;
    }
    const eDocList& list = GetDocumentList();
    std::printf("%s: file kind %d, %d records (%d other, %d detail, %d entries, %d texts)\n", path, int(kind),
                int(CountAllRecords()), int(list.CountOtherRecords()), int(list.CurrentCountDetailRecords()),
                int(list.CountEntryRecords()), int(list.CountTextRecords()));
    std::fflush(stdout);
    if (g_exportMidiPath)
        return ExportOpenedDocument(path);
    return 0;
}

// The application's open-document operation.
int g_failures = 0;
bool OpenAndReport(const char* path)
{
    if (OpenOne(path) == 0)
        return true;
    ++g_failures;
    return false;
}

}  // namespace

// The application object exists before the entry point runs.
SCStavioApp theApp;

int main(int argc, char** argv)
{
    PrepareHeap();
    if (!TakeExportMidiArgument(&argc, argv)) {
        std::fprintf(stderr, "StavioVistel: --export-midi needs the path of the file to write\n");
        return 2;
    }
    InstallApplicationServices();
    InstallMidiFileDialogs(true);
    StvSetMessageBoxObserver(PrintMessageBox, nullptr);
    SetOpenDocumentRoad(OpenAndReport);
    // With a screen the main window stays until its user closes it. Without
    // one a run given documents reports them and ends, as printing does; one
    // without documents (or with "-x") runs until it is closed (SIGINT,
    // SIGTERM or another start's request).
    StvStartScreen();
    const bool onScreen = StvScreenIsReal();
    theApp.m_endAfterCommandLineDocuments = !onScreen;
    const int code = AfxWinMain(argc, argv);
    StvStopScreen();
    // On a screen a document that did not open was told of and the program
    // ran on; its exit code is the loop's. Without one, a document that did
    // not open or print makes the run fail.
    const bool failed = g_failures != 0 || CountCommandLinePrintFailures() != 0;
    return !failed || onScreen ? code : 1;
}
