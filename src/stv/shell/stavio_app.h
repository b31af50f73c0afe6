// The program's one application object: start-up as a single instance, the
// message loop with the key pre-translation, and the shutdown order.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "mfc/afxwin.h"

class SCCommandLineInfo;
class SCStvMultiDocTemplate;

class SCStavioApp : public CWinApp {
public:
    SCStavioApp();
    ~SCStavioApp() override;

    BOOL InitInstance() override;
    int Run() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    int ExitInstance() override;
    BOOL InitApplication() override;
    // Stores the window as the thread's main window and its handle as the
    // program-wide main window.
    virtual void SetMainWindow(CWnd* window);

    // True when this process must end: another instance runs and has been
    // handed the command line.
    bool CheckSingleInstance(const char* commandLine);
    // False while another instance hands over its command line.
    bool BeginShutdown();
    void EndShutdown();
    // What would outlast the process at an end that does not come back to
    // ExitInstance (the session ending by a signal): the temporary clip
    // files and the program-wide locks.
    void ReleaseAtEnd();
    bool InitEngineAndOptions();
    bool StartPluginsAndDriver(SCCommandLineInfo& info);
    static void SetChordStyleFromLocale(int regionCode);

    SCStvMultiDocTemplate* m_documentTemplate = nullptr;
    uint8_t m_skipIdle = 0;
    uint8_t m_mode = 0;
    HANDLE m_mainMutex = nullptr;
    HANDLE m_shutdownMutex = nullptr;
    ULONG_PTR m_gdiplusToken = 0;
    // Set by a program without a screen: after the command line's documents
    // were opened the main window is closed.
    bool m_endAfterCommandLineDocuments = false;
    // Set by an export run: it works alone, neither handing its command line
    // to a running instance nor being found by later starts.
    bool m_runAlone = false;
    // Set by a program without a screen and without documents: as the first
    // instance it would only wait, so it ends at once; a later start hands
    // its command line over as ever (m_handedOver then tells so).
    bool m_nothingToDo = false;
    bool m_handedOver = false;
    // Whether the running instance took the command line handed over (it
    // drops it while a dialog of its own is open).
    bool m_handOverTaken = false;
    // Set while the movie window's movie runs, whether the window or score
    // playback started it; the MIDI driver's thread sets it when it starts
    // the movie.
    std::atomic<bool> m_movieRunning{false};

    // The start-up and exit steps taken, in order, for tests.
    const std::vector<std::string>& Steps() const { return m_steps; }

private:
    void Step(const char* name) { m_steps.emplace_back(name); }

    std::vector<std::string> m_steps;
    bool m_startFailed = false;
    bool m_gdiplusStarted = false;
};

// The chord-symbol style that SetChordStyleFromLocale chose (3 for Germany,
// else 0); the chord preferences take it when they exist.
extern int32_t ChordSymbolStyle;

bool IsWindowsNT();
bool IsWindowsNT4OrOlder();
bool IsWindowsVistaOrLater();

// The single-instance mutexes' names.
constexpr const char* kMainMutexName = "PirlVistelMutex";
// How long a run without a screen waits for a first instance that is still
// starting before it goes on alone.
constexpr unsigned kHeadlessHandOverWaitMs = 5000;
constexpr const char* kShutdownMutexName = "PirlVistelShutdownMutex";
