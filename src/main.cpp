// StavioVistel: the program's entry point. The GNU forms of the command line
// (--help, --version, the export options) are answered first; then the
// application object starts the program as one instance and shows its main
// window on the screen (an X display when there is one); each document of
// the command line, or of another start's, opens through the document
// template into its own window and what was opened is told on standard
// output. Messages the engine shows go to standard error as well.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "stv/midifile/audio_file_export.h"
#include "stv/midifile/midi_file_dialogs.h"
#include "stv/pagetools/page_picture_export.h"
#include "stv/shell/app_services.h"
#include "stv/shell/command_line_info.h"
#include "stv/shell/command_line_options.h"
#include "velmar/docload/document_loading.h"
#include "stv/shell/opened_document_summary.h"
#include "stv/shell/stavio_app.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "stv/vihost/audio_driver_engine.h"
#include "screen/screen.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "velmar/db/document_switching.h"
#include "velmar/docload/document_open.h"
#include "velmar/layout/page_spec.h"
#include "velmar/midifile/midi_export.h"
#include "velmar/midifile/midi_file.h"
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
// error and they take their default answer. A caption that is the program's
// own name is left out, as the line starts with it.
void PrintMessageBox(const StvMessageBoxRecord* box, void*)
{
    const char* caption = box->caption;
    if (!*caption || std::strncmp(caption, "Stavio Vistel", 13) == 0)
        std::fprintf(stderr, "StavioVistel: %s\n", box->text);
    else
        std::fprintf(stderr, "StavioVistel: %s: %s\n", caption, box->text);
}

// "--export-midi OUT": the document opened is written as a standard MIDI
// file of its performance (format 1) once it is read.
std::string g_exportMidiPath;

int ExportOpenedDocument(const char* path)
{
    const int32_t status = ExportMidiFile(g_exportMidiPath.c_str(), kMidiExportFormatOne, nullptr, 0, 0);
    if (status != 0) {
        // The export has said which file it did not write and why; only a
        // run broken off says nothing itself.
        if (status == kMidiExportCancelled)
            std::fprintf(stderr, "StavioVistel: %s: the MIDI file %s was not written: the export was broken off\n",
                         path, g_exportMidiPath.c_str());
        return status;
    }
    std::printf("%s: performance written to %s\n", path, g_exportMidiPath.c_str());
    std::fflush(stdout);
    return 0;
}

// "--export-audio OUT": the document opened, or the MIDI file given, is
// rendered into the audio file OUT (its kind from OUT's extension) at 44100
// Hz, 16 bits, stereo.
std::string g_exportAudioPath;

int ReportAudioExport(const char* path, int32_t result)
{
    if (result != kAudioExportWritten) {
        std::fprintf(stderr, "StavioVistel: %s: the audio file %s was not written: %s\n", path,
                     g_exportAudioPath.c_str(), AudioExportProblem(result).c_str());
        return result == 0 ? -1 : result;
    }
    std::printf("%s: audio written to %s\n", path, g_exportAudioPath.c_str());
    std::fflush(stdout);
    return 0;
}

// "--export-pages OUT": each page of the document opened is written as a
// picture file, its kind from OUT's extension.
std::string g_exportPagesPath;
constexpr int32_t kCommandLinePictureResolution = 300;

int ExportOpenedPages(const char* path)
{
    const PagePictureExport result = ExportPagesAsPictures(g_exportPagesPath, kCommandLinePictureResolution, false);
    if (!result.problem.empty()) {
        std::fprintf(stderr, "StavioVistel: %s: the pages were not written: %s\n", path, result.problem.c_str());
        return -1;
    }
    const int16_t pages = GetPageCount();
    if (pages == 1)
        std::printf("%s: page written to %s\n", path, PagePicturePath(g_exportPagesPath, 1, 1).c_str());
    else
        std::printf("%s: %d pages written to %s ... %s\n", path, int(pages),
                    PagePicturePath(g_exportPagesPath, 1, pages).c_str(),
                    PagePicturePath(g_exportPagesPath, pages, pages).c_str());
    std::fflush(stdout);
    return 0;
}

// Documents opened from a file cut short, as far as it could be read: they
// are printed and exported all the same, and a run that ends by itself fails.
int g_cutShort = 0;

// Opens one document through the document template into its window (its
// title, path and changed state set from the engine row) and says what was
// opened. Answers the engine status (0 on success).
int OpenOne(const char* path)
{
    SCStvMultiDocTemplate* documents = GetStavioDocTemplate();
    if (!documents)
        return -1;
    const int32_t cutBefore = CountCutShortImports();
    CDocument* document = documents->OpenDocumentFile(path);
    const int32_t status = documents->LastOpenStatus();
    const int32_t kind = documents->LastOpenedKind();
    if (status != 0) {
        // The engine's message said why.
        std::fprintf(stderr, "StavioVistel: %s: not opened\n", path);
        return status;
    }
    if (kind == kNotexioFileKind) {
        std::printf("%s: handed to the MusicXML plug-in\n", path);
        std::fflush(stdout);
        return 0;
    }
    if (!document) {
        std::fprintf(stderr, "StavioVistel: %s: no room for another document\n", path);
        return -1;
    }
    std::printf("%s: opened %s\n", path, DescribeOpenedDocument(kind).c_str());
    std::fflush(stdout);
    // The warning of the reader said where the file is cut.
    if (CountCutShortImports() != cutBefore)
        ++g_cutShort;
    if (!g_exportMidiPath.empty())
        return ExportOpenedDocument(path);
    if (!g_exportAudioPath.empty())
        return ReportAudioExport(path, ExportAudioFromCurrentScore(g_exportAudioPath, AudioExportSettings(), false));
    if (!g_exportPagesPath.empty())
        return ExportOpenedPages(path);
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

// The framework's arguments: the program's name and the items the GNU forms
// left.
std::vector<char*> FrameworkArguments(char* program, std::vector<std::string>& items)
{
    std::vector<char*> arguments{program};
    for (std::string& item : items)
        arguments.push_back(item.data());
    arguments.push_back(nullptr);
    return arguments;
}

// Why the program has no screen, in a few words.
std::string WhyNoDisplay()
{
    const char* headless = std::getenv("STV_HEADLESS");
    if (headless && std::strcmp(headless, "1") == 0)
        return "STV_HEADLESS=1";
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return "DISPLAY is not set";
    return std::string("the display ") + display + " could not be opened";
}

int UsageError(const std::string& error)
{
    std::fprintf(stderr, "StavioVistel: %s\n%s\nTry 'StavioVistel --help' for more.\n", error.c_str(),
                 CommandLineUsageLine());
    return 2;
}

}  // namespace

// The application object exists before the entry point runs.
SCStavioApp theApp;

int main(int argc, char** argv)
{
    PrepareHeap();
    CommandLineOptions options = ReadCommandLineOptions(std::vector<std::string>(argv + 1, argv + argc));
    switch (options.action) {
    case CommandLineAction::kHelp: std::fputs(CommandLineHelpText().c_str(), stdout); return 0;
    case CommandLineAction::kVersion: std::printf("%s\n", CommandLineVersionText().c_str()); return 0;
    case CommandLineAction::kUsageError: return UsageError(options.error);
    case CommandLineAction::kRun: break;
    }
    std::vector<char*> arguments = FrameworkArguments(argv[0], options.items);
    const int count = int(arguments.size()) - 1;
    // The switches and scores as the program will read them.
    SCCommandLineInfo given;
    AfxParseCommandLineText(AfxCommandLineFromArgs(count, arguments.data()).c_str(), given);
    const std::string exportProblem = CheckExportScores(options, given);
    if (!exportProblem.empty())
        return UsageError(exportProblem);
    g_exportMidiPath = options.exportMidiPath;
    g_exportAudioPath = options.exportAudioPath;
    if (!g_exportAudioPath.empty() && AudioKindOfPath(g_exportAudioPath) < 0)
        return UsageError("option '--export-audio' writes .wav, .aif, .aiff or .mp3 files: " + g_exportAudioPath);
    g_exportPagesPath = options.exportPagesPath;
    if (!g_exportPagesPath.empty() && PictureKindOfPath(g_exportPagesPath) < 0)
        return UsageError("option '--export-pages' writes .eps, .png, .tif or .jpg files: " + g_exportPagesPath);
    const bool exporting = !g_exportMidiPath.empty() || !g_exportAudioPath.empty() || !g_exportPagesPath.empty();
    InstallApplicationServices();
    // The instrument slots of an audio export are the user's settings, read
    // without the MIDI driver.
    if (!g_exportAudioPath.empty())
        UseDriverSettingsFileWithoutDriver();
    StvSetMessageBoxObserver(PrintMessageBox, nullptr);
    // A MIDI file is rendered as it stands, without being made a score; one
    // cut short is said to be, and rendered as far as it goes unless nothing
    // of its music came before the cut.
    char given0[sizeof(CommandLineFileName::path)] = {};
    if (!g_exportAudioPath.empty() && given.GetFileName(0, given0) && IsMidiFilePath(given0)) {
        // The run ends before the program's start-up: the words come from
        // the resource library all the same.
        LoadResourceLibrary();
        const int32_t cut = ReportMidiFileCut(given0);
        if (cut < 0) {
            std::fprintf(stderr, "StavioVistel: %s: the audio file %s was not written\n", given0,
                         g_exportAudioPath.c_str());
            return 1;
        }
        const int rendered = ReportAudioExport(
            given0, ExportAudioFromMidiFile(given0, g_exportAudioPath, AudioExportSettings(), false));
        return rendered == 0 && cut == 0 ? 0 : 1;
    }
    InstallMidiFileDialogs(true);
    SetOpenDocumentRoad(OpenAndReport);
    // With a screen the main window stays until its user closes it. Without
    // one a run given documents reports them and ends, as printing does; one
    // without documents hands its command line to a running instance or,
    // being the first, has nothing to show and ends at once, unless "-x"
    // asks it to run on until it is closed (SIGINT, SIGTERM or another
    // start's request). An export works without a screen and alone.
    if (!exporting)
        StvStartScreen();
    const bool onScreen = StvScreenIsReal();
    const bool namesDocuments = given.CountFileNames() + given.CountMissingFiles() > 0;
    theApp.m_nothingToDo = !onScreen && !namesDocuments && !given.m_skipFiles;
    theApp.m_endAfterCommandLineDocuments = !onScreen;
    theApp.m_runAlone = exporting;
    const int code = AfxWinMain(count, arguments.data());
    StvStopScreen();
    if (theApp.m_nothingToDo && !theApp.m_handedOver) {
        std::fprintf(stderr,
                     "StavioVistel: no display (%s) and no score given: the program would only wait for later "
                     "starts to hand it their scores, which -x asks for.\n"
                     "Give a score to open, or -p and a score to print it to PDF.\n",
                     WhyNoDisplay().c_str());
        return 2;
    }
    // The command line went to the program already running, which opens
    // (and prints) its documents and tells of them itself.
    if (theApp.m_handedOver) {
        if (!theApp.m_handOverTaken) {
            std::fprintf(stderr, "StavioVistel: the program already running did not take this command line "
                                 "(a dialog of its own is open, or its window is gone); nothing was done.\n");
            return 1;
        }
        std::printf("StavioVistel: handed over to the program already running.\n");
        return 0;
    }
    // On a screen a document that did not open was told of and the program
    // ran on; its exit code is the loop's. A run that ends by itself
    // (without a screen, or printing) fails when a document was missing, was
    // cut short or did not open, print or export.
    const bool failed = g_failures != 0 || g_cutShort != 0 || CountCommandLinePrintFailures() != 0 ||
                        CountCommandLineMissingFiles() != 0;
    const bool endsByItself = !onScreen || given.m_print;
    return failed && endsByItself ? 1 : code;
}
