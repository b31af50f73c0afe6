// The echo-cancellation exports of the Auvex library, and the offline loop
// that runs the filter over a whole audio file.
#include "auvex/auvex_api.h"
#include "auvex/echo_filter_izotope_vst.h"
#include "auvex/library/auvex_trace.h"

#include <cstring>
#include <new>
#include <string>

#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/za_file.h"

// The handle is the filter itself.
struct AuvexEchoFilter : zaLib::EchoFilter_IZotopeVST {};

namespace {

using namespace AuvexTrace;

// RunFilter refuses a filter whose block size lies outside these inclusive bounds; it does so
// before touching either file, because the size becomes the frame capacity of the input buffer.
constexpr int32_t kMinBlockSize = 256;
constexpr int32_t kMaxBlockSize = 262144;
constexpr int32_t kSourceChannels = 2;

// Pulls the source through the filter until a read gives no frames. While the filter asks for
// priming, frames go in through Prime and nothing is written; otherwise each block goes through
// Process and what is ready is fetched with ReadBuffer. The traced count covers frames read,
// priming included, so it can differ from the frames written.
int32_t RunFilter(zaLib::EchoFilter& filter, const char* srcPath, const char* dstPath)
{
    const int32_t blockSize = filter.GetBlockSize();
    if (blockSize < kMinBlockSize || blockSize > kMaxBlockSize)
        return TraceResult(1, AUVEX_CANNOT_OPEN_STREAM);
    zaLib::zaFile sourceFile(srcPath);
    zaLib::AudioFile source(sourceFile);
    if (!sourceFile.IsValid() || !source.OpenRead())
        return TraceResult(1, AUVEX_CANNOT_OPEN_STREAM);
    zaLib::zaFile destinationFile(dstPath);
    // Deleting the destination would delete the source it is to be made from.
    if (std::strcmp(destinationFile.GetPath().GetText(), sourceFile.GetPath().GetText()) == 0) {
        source.Close();
        return TraceResult(1, AUVEX_CANNOT_CREATE_OUTPUTFILE);
    }
    // The order matters: the source is already open and the two paths have been compared before an
    // existing destination is removed, so a source that can't be opened leaves the old output in
    // place.
    if (destinationFile.IsValid() && destinationFile.IsFile())
        destinationFile.Delete();
    zaLib::AudioFile destination(destinationFile);
    const float rate = source.GetSampleRate();
    if (!destinationFile.IsValid() ||
        !destination.Create(source.GetKind(), source.GetChannelCount(), rate, source.GetFormatFlags())) {
        source.Close();
        return TraceResult(1, AUVEX_CANNOT_CREATE_OUTPUTFILE);
    }
    // The filter gets the file's own rate before it is set running, and the buffers use the same
    // rate.
    filter.SetSampleRate(rate);
    filter.SetRunning(true);
    int64_t processed = 0;
    AudioBufferSet input(blockSize, kSourceChannels, rate);
    for (;;) {
        if (filter.NeedsPriming()) {
            const int32_t got = source.ReadFrames(input, filter.GetLatency());
            if (got <= 0)
                break;
            processed += got;
            // Channel 1 goes in first and channel 0 second, in the same order as for Process
            // below; swapping them in one call only would feed the filter mismatched signals.
            filter.Prime(input.GetChannel(1).GetData(), input.GetChannel(0).GetData(), got);
            continue;
        }
        const int32_t got = source.ReadFrames(input, blockSize);
        if (got <= 0)
            break;
        processed += got;
        // The last read may give fewer frames than blockSize, so got is passed on and not the
        // block size. With a result of zero or less there is nothing to fetch, and the loop reads
        // on.
        const int32_t made = filter.Process(input.GetChannel(1).GetData(), input.GetChannel(0).GetData(), got);
        if (made <= 0)
            continue;
        AudioBufferSet output(made, kSourceChannels, rate);
        const int32_t taken = filter.ReadBuffer(output);
        if (taken > 0)
            destination.WriteFrames(output, taken);
    }
    filter.SetRunning(false);
    source.Close();
    destination.Close();
    TraceLine(3, "\t\tProcessed " + std::to_string(processed) + " frames\n");
    return TraceResult(3, AUVEX_SUCCESS);
}

}  // namespace

AUVEX_API AUVEX_AECHANDLE AUVEX_InitAEC(int32_t instrument)
{
    TraceEntry(3, "AUVEX_InitAEC");
    TraceArg(3, "Instrument", std::to_string(instrument));
    auto* filter = new (std::nothrow) AuvexEchoFilter;
    // Both failures share one exit: filter may be null here, and deleting null does nothing.
    if (!filter || !filter->Open(instrument)) {
        delete filter;
        TraceLine(1, std::to_string(ClockNow()) + "\tInitialize failed\n");
        return nullptr;
    }
    TraceLine(3, std::to_string(ClockNow()) + "\tInitialize successful\n");
    return filter;
}

AUVEX_API int32_t AUVEX_FreeAEC(AUVEX_AECHANDLE filter)
{
    TraceEntry(3, "AUVEX_FreeAEC");
    if (!filter)
        return Invalid();
    // Close comes before delete, and the handle must not be used afterwards.
    filter->Close();
    delete filter;
    return TraceResult(3, AUVEX_SUCCESS);
}

AUVEX_API int32_t AUVEX_SetAECParameter(AUVEX_AECHANDLE filter, int32_t id, float value)
{
    TraceEntry(3, "AUVEX_SetAECParameter");
    TraceArg(3, "param", std::to_string(id));
    TraceArg(3, "value", std::to_string(value));
    if (!filter)
        return Invalid();
    filter->SetParameter(id, value);
    return TraceResult(3, AUVEX_SUCCESS);
}

AUVEX_API int32_t AUVEX_GetAECParameter(AUVEX_AECHANDLE filter, int32_t id, float* value)
{
    TraceEntry(3, "AUVEX_GetAECParameter");
    TraceArg(3, "param", std::to_string(id));
    if (!filter || !value)
        return Invalid();
    *value = filter->GetParameter(id);
    TraceArg(3, "pValue", std::to_string(*value));
    return TraceResult(3, AUVEX_SUCCESS);
}

AUVEX_API int32_t AUVEX_PerformAEC(AUVEX_AECHANDLE filter, const char* srcPath, const char* dstPath)
{
    TraceEntry(3, "AUVEX_PerformAEC");
    TraceArg(3, "SrcPath", srcPath ? srcPath : "");
    TraceArg(3, "DstPath", dstPath ? dstPath : "");
    if (!filter || !srcPath || !dstPath)
        return Invalid();
    return RunFilter(*filter, srcPath, dstPath);
}
