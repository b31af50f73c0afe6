// Track setup files: the staff setups of a MIDI import kept on disk, so a
// setup made for one file can be used for the next. A setup file is a
// document container with block 12 holding, per setup, its staff index
// (16 bits) and the 1188-byte stored part; an older form has no container,
// only a 32-bit record count and the records. Files from the big-endian
// platform carry a pad byte after every 5-byte note-table row.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class MidiFile;
class VELMARFILE;

constexpr uint16_t kTrackSetupBlock = 12;
constexpr int32_t kTrackSetupRecordSize = 2 + 1188;
constexpr int32_t kTrackSetupSaveFileKind = 129;
constexpr int32_t kTrackSetupOpenFileKind = 108;
// A record count of the container-less form above this is byte-swapped.
constexpr uint32_t kTrackSetupMaxPlainCount = 0x7FFF;

// Writes every existing setup into a new file at the file's path. 0, or
// the file layer's status (the partly written file is then deleted).
int32_t WriteTrackSetupFile(const MidiFile& midi, VELMARFILE& file);
// Replaces the setups by those of the file at the file's path. 0, the
// file layer's status, -12 for a file of another kind (setups kept) or
// -23 for a block whose records overrun it.
int32_t ReadTrackSetupFile(MidiFile& midi, VELMARFILE& file);

// The Save and Open dialogs around the two; errors are reported, and the
// answer is true only when the file was written or read whole.
bool SaveTrackSetupFile(HWND parent, const MidiFile& midi);
bool LoadTrackSetupFile(HWND parent, MidiFile& midi);
