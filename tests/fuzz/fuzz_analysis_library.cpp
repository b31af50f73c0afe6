// What the outside analysis library's analysers take from outside on any
// bytes. Byte 0 bit 0 clear: the rest is the settings text ("IRCAMLib.dat"),
// read for the four methods and a few instruments, whose windows must stay
// within their bounds. Set: the rest is the library's output records, as
// fundamental-frequency and as transient records, turned into messages by
// each method, every message a MIDI message of 7-bit data.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "auvex/analysis_library_calls.h"
#include "auvex/pitch_rec_analysis_records.h"
#include "auvex/pitch_rec_instrument_table.h"
#include "zalib/ini_store.h"

namespace {

using namespace zaLib;

const int32_t kMethods[] = {kAnalysisPitchF0, kAnalysisPitchPerc2, kAnalysisTransDetect, kAnalysisFrameF0};

void CheckMessages(const std::vector<AnalysisMessage>& messages)
{
    for (const AnalysisMessage& m : messages) {
        if (m.data1 < 0 || m.data1 > 127 || m.data2 < 0 || m.data2 > 127)
            __builtin_trap();
    }
}

void ReadSettings(const uint8_t* data, size_t size)
{
    IniStore store(reinterpret_cast<const char*>(data), int32_t(size));
    for (int32_t method : kMethods) {
        AnalysisParameters kept;
        for (int32_t id : {0, 5, 49, 64}) {
            InstrumentRecord record;
            PitchRecInstruments::BuildInstrumentRecord(id, record);
            AnalysisParameters p = DefaultAnalysisParameters(method, AnalysisRangeOf(&record, 44100.0f), 44100.0f, kept);
            const std::string prefix = AnalysisSectionPrefix(method);
            ReadAnalysisParameters(store, prefix.c_str(), method, p);
            ReadAnalysisParameters(store, (prefix + "_" + std::to_string(id)).c_str(), method, p);
            DeriveAnalysisParameters(method, 44100.0f, p);
            if (p.windowSize < 0 || p.windowSize > kMostAnalysisWindow || p.windowShift < 0 ||
                (method == kAnalysisFrameF0 && p.windowShift > p.windowSize) ||
                p.firstPartials.size() != p.secondPartials.size())
                __builtin_trap();
            kept = p;
        }
    }
}

void ConvertRecords(const uint8_t* data, size_t size)
{
    using namespace AnalysisLibraryCalls;
    AnalysisParameters p;
    AnalysisConverter pitch, perc, transient, frames;
    std::vector<AnalysisMessage> out;
    int64_t t = 0;
    for (size_t at = 0; at + kF0RecordBytes <= size; at += kF0RecordBytes) {
        const F0Record r = DecodeF0Record(data + at);
        pitch.PitchF0(r, p, 1000, 440.0f, out, t);
        p.tuneFac = r.coefficient;
        perc.PitchPerc(r, p, 1000, 440.0f, out, t);
        frames.Frame(r.frequency, r.confidence, r.amplitude, p, 1000, 440.0f, out);
    }
    for (size_t at = 0; at + kTransientRecordBytes <= size; at += kTransientRecordBytes)
        transient.Transient(DecodeTransientRecord(data + at), p, 1000, out, t);
    pitch.EndNote(2000, out);
    perc.EndNote(2000, out);
    frames.EndNote(2000, out);
    CheckMessages(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    if (data[0] & 1)
        ConvertRecords(data + 1, size - 1);
    else
        ReadSettings(data + 1, size - 1);
    return 0;
}
