// StavioVistel: the program's entry point. Until score windows exist, the
// program opens each document named on the command line the way the shell
// will (a new, empty document made current, then the engine's open road) and
// says what it read; messages the engine shows go to standard error.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "stv/shell/app_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/settings/user_level_folders.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access.h"
#include "velmar/docfile/document_open.h"
#include "velmar/docfile/standard_folders.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/util/platform_services.h"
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

// Until the start-up sequence sets the program's folders, the font
// annotations come from the default files beside the program (the shared
// copy of the annotation folder), so that the music font's bounds are known.
void ReadDefaultFontAnnotations()
{
    char programFolder[kVelmarPathSize] = {};
    GetStandardFolderPath(kStandardFolderProgram, programFolder);
    if (AllUsersDataFolderPath[0] == 0)
        std::snprintf(AllUsersDataFolderPath, kFolderPathSize, "%s", programFolder);
    if (FontAnnotationFolderPath[0] == 0) {
        char name[kFolderPathSize] = {};
        LoadResString(GetFolderNameStringId(kStandardFolderFontAnnotations), name, sizeof name);
        std::snprintf(FontAnnotationFolderPath, kFolderPathSize, "%s\\%s", programFolder, name);
    }
    LoadFontAnnotations();
}

}  // namespace

int main(int argc, char** argv)
{
    PrepareHeap();
    InstallApplicationServices();
    if (!LoadResourceLibrary()) {
        std::fprintf(stderr, "StavioVistel: engine error -505: Cannot load Resource DLL %s\n",
                     kResourceLibraryName);
        return 1;
    }
    StvSetMessageBoxObserver(PrintMessageBox, nullptr);
    ReadDefaultFontAnnotations();
    if (argc < 2)
        std::fprintf(stderr, "StavioVistel: name the score files to open.\n");
    int failures = 0;
    for (int i = 1; i < argc; ++i)
        if (OpenOne(argv[i]) != 0)
            ++failures;
    FreeResourceLibrary();
    return failures == 0 ? 0 : 2;
}
