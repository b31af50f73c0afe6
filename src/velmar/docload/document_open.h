// The engine's road from a file on disk to a filled record database. The
// shell makes a new, empty document current and hands the file to
// OpenDocumentFile, which opens it, detects its kind, lets the reader of that
// kind fill the current document (each reader runs the upgrade of older
// documents itself), and then loads the document options and checks the
// music font. A failure is reported once, here; the caller closes the
// half-filled document.
#pragma once

#include <cstdint>

#include "velmar/midifile/midi_file.h"
#include "win32/wintypes.h"

class VELMARFILE;

// The open road. The kind read comes back through `kind`; the notice flags
// go to the readers and the upgrade unchanged; with `skipRefresh` the font
// annotations and the instrument list are not rebuilt. The file is closed on
// every path. Undo recording is off for the whole open, the option rounds
// after the read included. The status: 0, or the code reported.
int32_t OpenDocumentFile(HWND owner, VELMARFILE& file, int32_t* kind, bool showNotice, bool waitForOk,
                         bool skipRefresh);
// Detects and reads an open file into the current document with undo
// recording disabled; reports nothing. Upper-case transport files (-30),
// standard MIDI files (-31) and lesson files (-32) are refused unread; kinds
// without a reader here are left unread with status 0.
int32_t ReadDocumentFile(HWND owner, VELMARFILE& file, int32_t* kind, bool showNotice, bool waitForOk);
// The kinds the open road delivers as documents (a kind read without a
// reader, or kind 8, is not among them).
bool IsOpenableKind(int32_t kind);
// The default file read into the current document for a file import to
// start from (SetImportDefaultFileReader); anything else it is (a MIDI file)
// or a read that fails part way leaves the document empty, for a new
// document's content to fill.
MidiFile::StartDocument ReadDefaultFileForImport();
// When the current document's default music font is not installed and is
// not the program's own music font, offers to replace it by the preferred
// music font of the settings. The font definition is stored at once; the
// smart shape options that follow the font are changed in memory only, for
// the caller's save of the document options (the open road's, right after).
void CheckDocumentFontsAfterLoad();
