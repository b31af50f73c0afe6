// The program's command line: file names (with wildcards) and one-letter
// switches, collected by the framework's parse into SCCommandLineInfo. A
// name that matches no file is kept apart, so that its start can say so.
#pragma once

#include <cstdint>

#include "mfc/afxwin.h"
#include "velmar/util/stvlist.h"
#include "resources/resource_ids.h"

struct CommandLineFileName {
    char path[260];
};

class SCCommandLineInfo : public CCommandLineInfo {
public:
    SCCommandLineInfo();
    ~SCCommandLineInfo() override;

    void ParseParam(const char* param, BOOL isFlag, BOOL isLast) override;
    // Appends every file that matches the pattern; the number added.
    int32_t AddCommandLineFiles(const char* pattern);
    // Copies entry `index` of the file list; false outside the list.
    bool GetFileName(int32_t index, char* buffer) const;
    int32_t CountFileNames() const { return m_files.GetCount(); }
    // The names of the command line that matched no file, as given.
    bool GetMissingFileName(int32_t index, char* buffer) const;
    int32_t CountMissingFiles() const { return m_missing.GetCount(); }

    char m_iniFileName[260];
    uint8_t m_startMidiDriver = 1;
    uint8_t m_iniPathGiven = 0;
    uint8_t m_skipFiles = 0;
    uint8_t m_loadPluginFolder = 1;
    uint8_t m_print = 0;
    uint8_t m_quietStart = 0;
    uint8_t m_printOption = 1;
    uint8_t m_switchSSeen = 0;
    int32_t m_openDialogCount = 0;
    // The linked part the print switch prints, by its place in the list of
    // parts ("-p2": the second part); 0 prints the score.
    int32_t m_printPart = 0;

private:
    STVLIST<CommandLineFileName> m_files;
    STVLIST<CommandLineFileName> m_missing;
};

// The developer flags that switches f, t and u set for the whole program.
extern bool QuitAfterUnitTests;

// The path globals of start-up: the program INI, the debug settings file
// beside it, the default-file name; the folder buffers are cleared.
void InitFolderPaths(const SCCommandLineInfo& info);
// The open-document operation of the application (until score windows
// exist: the program's open-and-report road); answers whether a document
// came back.
typedef bool (*OpenDocumentRoad)(const char* path);
void SetOpenDocumentRoad(OpenDocumentRoad road);
bool OpenDocumentByRoad(const char* path);
// The last step of start-up: the command line's documents, else the
// start-up action (program option 268).
void OpenCommandLineFiles(SCCommandLineInfo& info);
// The print switch's work for one opened document: the active window's
// score, or the linked part at that place in the list of parts, is printed
// (without the dialog when asked) and its document closed; what was printed
// where is told on standard output. A part the document does not have is an
// error told on standard error, and nothing is printed.
void PrintAndCloseActiveDocument(const char* path, bool withoutDialog, int32_t partPlace = 0);
// The linked part at a place (1 the first) in the list of parts of the
// current document; 0 when it has none there.
int16_t FindPartAtPlace(int32_t place);
// The documents of the command line that did not print.
int32_t CountCommandLinePrintFailures();
// Tells of each name of the command line that matched no file: a message
// box on a screen, a line on standard error without one. Start-up does so
// once the documents that were found are open and the splash has gone.
// The program's own command line counts them (`own`); a line another start
// handed over does not, as its start has ended.
void ReportMissingCommandLineFiles(const SCCommandLineInfo& info, bool own = true);
// The names of the program's own command line that matched no file.
int32_t CountCommandLineMissingFiles();
// The message of a name that matches no file ("The file %s could not be
// found.").
constexpr int kCommandLineFileMissingString = IDS_COMMAND_LINE_FILE_MISSING;
// Shows the common Open dialog for documents (kind 110, several files) and
// adds each chosen file to the list.
void AskForCommandLineFiles(SCCommandLineInfo& info);
