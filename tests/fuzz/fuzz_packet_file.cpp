// A saved performance (packet file) on any bytes, in both forms: the
// container with its channel, patch and packet blocks, and the older form
// with its 128-byte header of channels and programs. Read as the MIDI file
// export reads a play run, every packet in turn to the end mark, then placed
// silently as playing from a position does. Byte 0: bit 0 the file's tables
// used, bit 1 tempo scaling, bit 2 the older form counted in milliseconds
// (the user's answer); the rest is the file. Every walk ends: a packet is
// never handed out more often than the file has bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "velmar/midifile/midi_export.h"
#include "velmar/options/playback_options.h"
#include "velmar/playback/packet_file_play.h"
#include "velmar/playback/play_outputs.h"
#include "velmar/playback/play_packet.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace {

// The playback option bit that plays a packet file with its own tables.
constexpr uint32_t kUseFileTables = 0x0008;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    if (size < 1)
        return 0;
    const uint8_t options = data[0];
    const std::string path = stv_fuzz::WriteInputFile("performance.perf", data + 1, size - 1);
    if (path.empty())
        return 0;
    const int answer = (options & 4) ? IDYES : IDNO;
    StvClearMessageBoxScript();
    StvPushMessageBoxAnswer(answer);

    VELMARFILE run(path.c_str());
    size_t handed = 0;
    const int32_t result = ForEachPlayRunPacket(run, [&](const PLAYPACKET&) {
        if (++handed > size)
            __builtin_trap();  // the walk does not move on through the file
        return 0;
    });
    (void)result;

    StvClearMessageBoxScript();
    StvPushMessageBoxAnswer(answer);
    uint32_t flags = 0;
    if (options & 1)
        flags |= kUseFileTables;
    if (options & 2)
        flags |= kPlaybackTempoScaling;
    VELMARFILE placed(path.c_str());
    PlayPacketFileTo(placed, 0, kPacketFileEnd - 1, flags);
    StopPacketFileNotes();
    ClosePacketFilePlay(placed);
    StvClearMessageBoxScript();
    StvClearMessageBoxLog();
    return 0;
}
