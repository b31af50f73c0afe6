#include "fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include <unistd.h>

#include "velmar/util/app_globals.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/file_list.h"
#include "velmar/db/record_access_files.h"
#include "velmar/options/default_font_table.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace stv_fuzz {

namespace {

std::string& Folder()
{
    static std::string folder;
    return folder;
}

// The default-font table as the process started. Kept here, not as the
// program's own defaults: those the open road would restore for a document
// without a table, and the harnesses keep none, so such a document keeps the
// table its read left.
FONTSPEC (&StartFonts())[kDefaultFontCount]
{
    static FONTSPEC fonts[kDefaultFontCount] = {};
    return fonts;
}

ScratchDocumentCloseObserver g_closeObserver = nullptr;

// The private folder goes when the process ends, with whatever the engine
// left in it.
void RemoveFolder()
{
    std::error_code ignored;
    if (!Folder().empty())
        std::filesystem::remove_all(Folder(), ignored);
}

}  // namespace

void PrepareProcess()
{
    if (!Folder().empty())
        return;
    // In memory where the machine has a memory file system: the engine
    // writes, reads and deletes files (the input, its temporary and settings
    // files) for every input, which on a disk costs more than the reading.
    const char* base = access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/stv_fuzz_XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("stv_fuzz: no private folder");
        std::abort();
    }
    Folder() = pattern + "/";
    std::atexit(RemoveFolder);
    const std::string settings = Folder() + "settings";
    std::filesystem::create_directories(settings);
    setenv("TMPDIR", Folder().c_str(), 1);
    setenv("STV_CONFIG_HOME", settings.c_str(), 1);
    if (!LoadResourceLibrary()) {
        std::fprintf(stderr, "stv_fuzz: the resource library does not load\n");
        std::abort();
    }
    StvSetMessageBoxObserver(nullptr, nullptr);
    // The default-font table is a program global: an open fills it from the
    // document and nothing empties it again, and a document without a table
    // of its own (or a file that is refused) is left with the one before it.
    // Kept as the process starts, it is what every input begins from.
    std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(StartFonts()));
}

void SetScratchDocumentCloseObserver(ScratchDocumentCloseObserver observer)
{
    g_closeObserver = observer;
}

const std::string& ProcessFolder()
{
    PrepareProcess();
    return Folder();
}

std::string WriteInputFile(const char* name, const uint8_t* data, size_t size)
{
    const std::string path = ProcessFolder() + name;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return std::string();
    const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
    if (std::fclose(out) != 0 || !written)
        return std::string();
    return path;
}

bool OpenInputFile(const char* name, const uint8_t* data, size_t size, VELMARFILE& file)
{
    const std::string path = WriteInputFile(name, data, size);
    if (path.empty())
        return false;
    file.SetPathFrom(path.c_str());
    return file.Open(kFileOpenRead) == 0;
}

ScratchDocument::ScratchDocument()
{
    PrepareProcess();
    StvClearMessageBoxLog();
    StvClearMessageBoxScript();
    // As the first input of a fresh process finds it, whatever the input
    // before this one opened.
    std::copy(std::begin(StartFonts()), std::end(StartFonts()), std::begin(DefaultFonts));
    {
        // Made as the program's open makes the document it reads into: with
        // undo recording off, so that no history of its default records is kept.
        const UndoRecordingOff undoOff;
        document = NewDocument();
    }
    // Without its document every input would run as nothing at all: a run
    // that goes on like that finds nothing and says nothing, so it stops here.
    if (document <= 0) {
        std::fprintf(stderr, "fuzz harness: no scratch document could be made (answer %d)\n", int(document));
        std::abort();
    }
}

ScratchDocument::~ScratchDocument()
{
    if (document > 0) {
        SetCurrentDocument(int16_t(document));
        if (g_closeObserver)
            g_closeObserver();
        // The close deletes the document's own kept copies itself; only the
        // files its lists merely name are deleted here.
        VELMARFILE kept;
        uint16_t id = 0;
        while (NextGraphicFile(&kept, &id)) {
            if (!IsKeptFileOf(kept.GetPath(), int16_t(document)))
                kept.Delete();
        }
        id = 0;
        while (NextPresetFile(&kept, &id)) {
            if (!IsKeptFileOf(kept.GetPath(), int16_t(document)))
                kept.Delete();
        }
        CloseDocument(int16_t(document));
    }
    StvClearMessageBoxLog();
    StvClearMessageBoxScript();
}

UndoRecordingOff::UndoRecordingOff() : saved(UndoRecordingState)
{
    UndoRecordingState = kUndoRecordingDisabled;
}

UndoRecordingOff::~UndoRecordingOff()
{
    UndoRecordingState = saved;
}

}  // namespace stv_fuzz
