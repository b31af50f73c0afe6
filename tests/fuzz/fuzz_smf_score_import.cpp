// A standard MIDI file of any bytes opened as a score: the measure loop of
// the import with its readers of time signatures, keys, tempo, markers,
// controller data and lyrics, the note collection over barlines, the split
// between staves, the quantiser and the saved entries, in a new document.
// The last byte chooses options: bit 0 analysed keys, bit 1 rounding
// instead of the beat grid, bit 2 a second voice, bit 3 one import track
// per channel, bit 4 the same bytes imported once more as the partner's
// accompaniment data into the first two measures (bit 5: onto new staves),
// bit 6 the same bytes once more into a region of the first staff's first
// two measures, as a plug-in hands MIDI data to a selection (bit 7: with
// the piano split). Each of these two imports runs inside one undoable
// edit, as the program runs them when a plug-in hands it MIDI data: the
// road a user's import takes, not one undo step per record changed.
// The import is not cut short: a file whose one event lies far off makes
// every measure up to it, within the import's own limits, and the time an
// input may take is the fuzzer's per-input bound (an import that crawls is
// a finding, not something to hide).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "stv/midifile/plugin_midi_data.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/mspec.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/midi_file_bounds.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/records/eregion.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/frame_record.h"
#include "velmar/layout/iulist.h"
#include "win32/winuser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 14)
        return 0;
    stv_fuzz::ScratchDocument document;
    if (!document.IsOpen())
        return 0;
    const std::string path = stv_fuzz::WriteInputFile("smf_score_import.mid", data, size);
    if (path.empty())
        return 0;
    StvClearMessageBoxLog();
    const uint8_t options = size > 0 ? data[size - 1] : 0;
    MidiImportOptions& import = GetMidiImportOptions();
    const MidiImportOptions keptImport = import;
    QuantizeSettings& quantize = GetQuantizeSettings();
    const QuantizeSettings keptQuantize = quantize;
    import.keyMode = (options & 1) ? kMidiKeyAnalysed : kMidiKeyFromFile;
    import.trackSetupMode = (options & 8) ? kMidiSetupPerChannel : kMidiSetupAutomatic;
    quantize.fqMode = (options & 2) ? 0 : 2;
    quantize.noVoice2 = (options & 4) == 0;
    int32_t result = 0;
    int64_t leastCounted = -1;
    {
        // The program opens a MIDI file as it opens any document, with undo
        // recording off for the whole read.
        const stv_fuzz::UndoRecordingOff undoOff;
        MidiFile file(path.c_str());
        result = file.Read();
        leastCounted = file.LeastImportFramesCounted();
    }
    if (result == 1) {
        // The weighing before the import reads the events as the import
        // does: the measures it counts are the measures the import makes,
        // give or take the last one and notes rounded over a barline. Two
        // readings that part on a damaged byte would let a few bytes make
        // thousands of measures the weighing never saw.
        MidiFileBounds bounds;
        if (CheckMidiFileBounds(data, size, &bounds) != 0 || GetMeasureCount() > 2 * bounds.measures + 2)
            __builtin_trap();
    }
    if (result == 1 && GetMeasureCount() > 0) {
        // The frames the import counts as sure before its first measure are
        // never more than a file that fits takes: its early refusal never
        // turns away a file that fits. The count the import made is the one
        // its refusal went by; without one the file is counted afresh.
        if (leastCounted >= 0) {
            if (leastCounted > CountOtherCmpers(kFrameRecordTag, 1, false))
                __builtin_trap();
        } else if (MidiFile counted(path.c_str()); counted.Open(kFileOpenRead) == 0 && counted.ReadHeader()) {
            counted.AutoSetupTracks(counted.trackCount, import.trackSetupMode == kMidiSetupPerChannel, true);
            TIMESIG start;
            TIMESIG::SetDefault(&start);
            if (counted.CountLeastImportFrames(start, INT64_MAX) > CountOtherCmpers(kFrameRecordTag, 1, false))
                __builtin_trap();
        }
    }
    if ((options & 16) && result == 1 && GetMeasureCount() > 0) {
        const MiBACPart parts[kMiBACPartCount] = {{1, kMiBACPartNotes}, {1, kMiBACPartSlashes}, {0, kMiBACPartNotes}};
        const EREGION region(kScoreIUList, 1, 1, 0, 1, GetMeasureCount() > 1 ? 2 : 1, 4096);
        MiBACMidiFile partner(path.c_str(), region, (options & 32) != 0, parts);
        // The plug-in's road: the whole import is one undoable step.
        StartUndoEdit(kPartnerMidiDataUndoText, 0, 0, nullptr, 0, nullptr);
        const int32_t answer = partner.Read();
        EndUndoEdit(0, 0);
        if (answer != 0 && answer != 1)
            __builtin_trap();
    }
    if ((options & 64) && result == 1 && GetMeasureCount() > 0) {
        // The same bytes into a region of the score, as a plug-in hands MIDI
        // data to the selection: no staff or measure is made.
        const int32_t measures = GetMeasureCount();
        const EREGION region(kScoreIUList, 1, 1, 0, 1, measures > 1 ? 2 : 1, 4096);
        ClipMidiFile clip(path.c_str(), region, (options & 128) != 0, false);
        if (clip.Open(kFileOpenRead) == 0) {
            StartUndoEdit(kPlugInMidiDataUndoText, 0, 0, nullptr, 0, nullptr);
            const int32_t answer = clip.Read();
            EndUndoEdit(0, 0);
            clip.Close();
            if (answer != 0 && answer != 1)
                __builtin_trap();
        }
        if (GetMeasureCount() != measures)
            __builtin_trap();  // an import into a region makes no measure
    }
    import = keptImport;
    quantize = keptQuantize;
    if (result != 0 && result != 1)
        __builtin_trap();
    if (GetMeasureCount() > kMidiImportMaxMeasures)
        __builtin_trap();  // the import keeps to its own limit
    return 0;
}
