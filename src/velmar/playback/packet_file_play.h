// Saved performances played again: a packet file's per-route channel and
// patch tables read and the run prepared from them (the MIDI file export
// turns a packet file into a MIDI file this way), and a packet file played
// through the MIDI driver, as master clock or slaved to an external clock,
// until the user stops it.
//
// A container packet file holds the channel table in block 6 (pairs of
// 16-bit route, virtual channel), the patch table in block 7 (route, patch
// word 0, patch word 1, an unread word) and the packets in block 8. The
// older form has a 128-byte header: the channels of routes 0..63 (each below
// 64), then their programs (each below 128), then its packet records.
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/patch_spec.h"
#include "velmar/records/measure_position.h"
#include "resources/resource_ids.h"

class VELMARFILE;
struct PlaybackOptions;

// Engine errors of a packet file.
constexpr int32_t kPacketFileOutputError = -200;  // the source did not open, or the file has no packet
constexpr int32_t kPacketFileTablesError = -176;  // a container without exactly its two table blocks
// Units per second of a packet file's positions: the container's, and the
// older form's two possible bases (the user says which).
constexpr int32_t kPacketFileTimeBase = 1000;
constexpr int32_t kOlderPacketFileTimeBase = 4661;

// The placement time that packet-file play records when its run begins; a
// restart of the cursor that follows playback counts the music from there.
extern int32_t PlaybackRestartOffset;
// The question whether an older packet file counts in milliseconds.
constexpr int kPacketFileTimeBaseQuestion = IDS_PACKET_FILE_TIME_BASE_QUESTION;
constexpr int32_t kPacketFileRoutes = 128;

// Reads the file's tables and prepares the run from them (with useTables),
// through the packet-source output. 0, or an engine error (the output is
// closed then).
int32_t OpenPacketFile(VELMARFILE& file, bool useTables, bool tempoScaling, bool keepTempo);
// Prepares the run's play specs (from the tables with useTables), resets its
// start time, offset and counters and the placement's tempo scaling; true
// when the source has a first packet.
bool PreparePacketFilePlay(VELMARFILE& file, bool useTables, bool tempoScaling);
int32_t GetPacketFileTimeBase();
// The tables the last open read (128 entries each).
const int16_t* GetPacketFileChannelTable();
const PatchSpec* GetPacketFilePatchTable();

// Opens the file and places its packets silently (nothing is sent) up to
// `toTime`, times reduced by `fromTime`; `flags` are playback option bits
// (0x0008 use the file's tables, 0x0020 tempo scaling). False when it could
// not be opened or a transmit failed.
bool PlayPacketFileTo(VELMARFILE& file, int32_t fromTime, int32_t toTime, uint32_t flags);
// Closes the packet-source output and the file.
bool ClosePacketFilePlay(VELMARFILE& file);
// Ends the run's placing and sends note-offs for every route.
void StopPacketFileNotes();

// Plays the file through the driver from `start` until its end or the
// user's break; in sync modes 2 and 4 an external clock starts, moves and
// stops it (Song Position Pointer and Start relocate, Stop silences) and
// only the break ends it. Sync modes 1 and 9 send MIDI Start and Stop.
// With deleteAfter the file is deleted afterwards. True when it played
// without an error.
bool PlayPacketFile(VELMARFILE& file, const MeasPos& start, const PlaybackOptions& options, bool deleteAfter,
                    bool sendPrograms, bool keepTempo, bool killFlag);
