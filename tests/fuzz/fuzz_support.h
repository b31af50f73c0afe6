// What every fuzz harness shares: a private folder per process (in memory
// where the machine has a memory file system) for the
// files an input is written to (and for the temporary and settings files the
// engine makes while reading), the resource library, and an empty current
// document to read into that is closed again after each input, so that one
// input leaves nothing behind for the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class VELMARFILE;

namespace stv_fuzz {

// Once per process: makes the private folder and points the temporary
// folder (TMPDIR) and the settings folder (STV_CONFIG_HOME) into it, loads
// the resource library and keeps message boxes silent. Safe to call again.
void PrepareProcess();

// The private folder, with a trailing slash.
const std::string& ProcessFolder();

// Writes the bytes to the file of that name in the private folder and
// answers its path; an empty path when it cannot be written.
std::string WriteInputFile(const char* name, const uint8_t* data, size_t size);
// The same, then the engine's file object for it, open for reading; false
// when the file cannot be written or opened.
bool OpenInputFile(const char* name, const uint8_t* data, size_t size, VELMARFILE& file);

// Called with the scratch document still current just before it closes:
// a test-only program reads there what an input left in it (null, the
// default: nothing is called).
using ScratchDocumentCloseObserver = void (*)();
void SetScratchDocumentCloseObserver(ScratchDocumentCloseObserver observer);

// A new current document for one input, made as the shell makes one before
// opening a file (with undo recording off); the process stops with a message when none can be made.
// Closing it deletes the graphic and preset files it kept and forgets the
// message boxes shown.
class ScratchDocument {
public:
    ScratchDocument();
    ~ScratchDocument();
    ScratchDocument(const ScratchDocument&) = delete;
    ScratchDocument& operator=(const ScratchDocument&) = delete;

    bool IsOpen() const { return document > 0; }

private:
    int32_t document = 0;
};

// Undo recording off while it lives, as the program's open road keeps it for
// a whole read: for harnesses that hand a file to a reader directly.
class UndoRecordingOff {
public:
    UndoRecordingOff();
    ~UndoRecordingOff();
    UndoRecordingOff(const UndoRecordingOff&) = delete;
    UndoRecordingOff& operator=(const UndoRecordingOff&) = delete;

private:
    int32_t saved;
};

}  // namespace stv_fuzz
