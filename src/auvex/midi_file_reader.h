// Reading a Standard MIDI File into tracks of the library's MIDI events:
// one ZevTrack per track of the file, every time rescaled from the file's
// division to the resolution asked for (ticks per quarter note). Chunks are
// found with the chunk layer in big-endian order, by their stated lengths
// (MIDI files have no pad bytes), chunks of other ids skipped; each track's bytes are
// taken into memory once and decoded there, so no number, text or SysEx
// block reads past the end of its track.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace zaLib {

class zaFile;
class ZevTrack;

// The division a file of division 0 is read at.
constexpr int32_t kMidiDefaultDivision = 480;
// The tempo a tempo event of 0 microseconds a quarter note stands for.
constexpr uint32_t kMidiDefaultQuarterMicroseconds = 500000;

// Opens the (closed) file for reading and appends one track per file track,
// numbered from 0; closes it again. False only when it cannot be opened; a
// missing or short header chunk gives no tracks. A resolution of 0 or less
// keeps the file's own division, so no time is rounded; `used` (when given)
// receives the resolution the times were read at.
bool ReadMidiFileTracks(zaFile& file, std::vector<std::unique_ptr<ZevTrack>>& tracks, int32_t resolution,
                        uint32_t headerChunkId, uint32_t trackChunkId, int32_t* used = nullptr);

}  // namespace zaLib
