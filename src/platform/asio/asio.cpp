// The host functions over the loaded driver, the driver collection, and the
// "ALSA" driver: the sound card's "default" PCM with the channels it
// offers, in the first of Int32LSB, Float32LSB and Int16LSB it takes; its
// buffer switch runs on a thread of its own that writes each half-buffer
// after the host has filled it.
#include "asio/asio.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// Handed out by reference so that CreateAsioDriverList and DeleteAsioDriverList can replace the
// one pointer the other functions read.
AsioDriverList*& DriverListPointer()
{
    static AsioDriverList* list = nullptr;
    return list;
}

// Null in two cases, no collection made yet or none of its drivers loaded; the host functions turn
// both into ASE_NotPresent.
AsioDriver* Loaded()
{
    AsioDriverList* list = DriverListPointer();
    return list ? list->Current() : nullptr;
}

constexpr int32_t kAlsaBufferFrames = 512;
constexpr int32_t kAlsaMaxChannels = 32;

// The calls build on each other: Init opens the card and settles format, channels and rate,
// CreateBuffers takes the host's callbacks and hands out memory, and Start runs the worker over
// both. The worker reads storage, callbacks and the format without a lock, so DisposeBuffers joins
// it before touching the buffers.
class AlsaAsioDriver : public AsioDriver {
public:
    ~AlsaAsioDriver() override
    {
        // The worker has to be joined before the PCM it writes to is closed, and before the thread
        // member is destroyed, which ends the process if it is still joinable.
        Stop();
        DisposeBuffers();
        if (pcm)
            snd_pcm_close(pcm);
    }

    ASIOError Init(ASIODriverInfo* info) override
    {
        // A second Init keeps the PCM already open; after a failed one pcm is null again, so the
        // next call retries.
        if (!pcm && !OpenPcm())
            return ASE_NotPresent;
        if (info) {
            info->asioVersion = 2;
            info->driverVersion = 1;
            std::strncpy(info->name, "ALSA", sizeof info->name - 1);
            info->errorMessage[0] = 0;
        }
        return ASE_OK;
    }
    ASIOError Start() override
    {
        // bufferSwitch is null until CreateBuffers has copied the host's callbacks, so starting
        // before that is refused, as is a second Start.
        if (!pcm || !callbacks.bufferSwitch || running.load())
            return ASE_InvalidMode;
        // Set before the thread exists, because Run leaves its loop as soon as it reads false.
        running = true;
        worker = std::thread([this] { Run(); });
        return ASE_OK;
    }
    ASIOError Stop() override
    {
        // The exchange lets one call do the join, so repeated stops do no harm. It waits for the
        // block in progress, and must not be called from within bufferSwitch, where the worker
        // would be joining itself.
        if (running.exchange(false) && worker.joinable())
            worker.join();
        // Throws away what is still queued; done after the join, so no write follows it.
        if (pcm)
            snd_pcm_drop(pcm);
        return ASE_OK;
    }
    ASIOError GetChannels(int32_t* inputs, int32_t* outputs) override
    {
        if (!pcm)
            return ASE_NotPresent;
        if (inputs)
            *inputs = 0;
        if (outputs)
            *outputs = channels;
        return ASE_OK;
    }
    ASIOError GetLatencies(int32_t* input, int32_t* output) override
    {
        if (input)
            *input = 0;
        // Two blocks of 512, thus 1024 frames, whatever the rate.
        if (output)
            *output = kAlsaBufferFrames * 2;
        return ASE_OK;
    }
    // Equal minimum, maximum and preferred sizes with granularity 0 offer the host the single size
    // 512.
    ASIOError GetBufferSize(int32_t* minSize, int32_t* maxSize, int32_t* preferred, int32_t* granularity) override
    {
        *minSize = *maxSize = *preferred = kAlsaBufferFrames;
        *granularity = 0;
        return ASE_OK;
    }
    // Compared exactly: 48000.0 passes, 96000.0 gives ASE_NoClock.
    ASIOError CanSampleRate(ASIOSampleRate r) override { return r == 44100.0 || r == 48000.0 ? ASE_OK : ASE_NoClock; }
    ASIOError GetSampleRate(ASIOSampleRate* r) override
    {
        *r = rate;
        return ASE_OK;
    }
    ASIOError SetSampleRate(ASIOSampleRate r) override
    {
        if (CanSampleRate(r) != ASE_OK)
            return ASE_NoClock;
        // Stored first because Configure reads the wish from this field, then overwrites it with
        // the rate the card settled on.
        rate = r;
        return pcm && Configure() ? ASE_OK : ASE_HWMalfunction;
    }
    ASIOError GetChannelInfo(ASIOChannelInfo* info) override
    {
        if (!info || info->isInput || info->channel < 0 || info->channel >= channels)
            return ASE_InvalidParameter;
        // Answers for the driver as a whole: once buffers are made, an output that got none is
        // reported active too.
        info->isActive = buffersMade ? ASIOTrue : ASIOFalse;
        info->channelGroup = 0;
        info->type = sampleType;
        // Names count from one, so channel 0 is "Out 1".
        std::snprintf(info->name, sizeof info->name, "Out %d", int(info->channel + 1));
        return ASE_OK;
    }
    ASIOError CreateBuffers(ASIOBufferInfo* infos, int32_t count, int32_t frames,
                            const ASIOCallbacks* given) override
    {
        if (!pcm || !given || frames <= 0)
            return ASE_InvalidMode;
        // Stops the worker before the vectors it reads are reallocated, and drops buffers of
        // channels that are not asked for again.
        DisposeBuffers();
        blockFrames = frames;
        for (int32_t i = 0; i < count; ++i) {
            if (infos[i].isInput || infos[i].channelNum < 0 || infos[i].channelNum >= channels)
                return ASE_InvalidParameter;
            for (int half = 0; half < 2; ++half) {
                // Zero bytes are silence in all three sample formats. With 512 frames of 4 bytes,
                // each half of a channel takes 2048 bytes.
                storage[half][size_t(infos[i].channelNum)].assign(size_t(frames) * BytesPerSample(), 0);
                // The host keeps these raw pointers; they hold until the next CreateBuffers or
                // DisposeBuffers, as nothing else resizes the vectors.
                infos[i].buffers[half] = storage[half][size_t(infos[i].channelNum)].data();
            }
        }
        // Copied, so the host's structure need not outlive the call.
        callbacks = *given;
        buffersMade = true;
        return ASE_OK;
    }
    ASIOError DisposeBuffers() override
    {
        Stop();
        for (auto& half : storage)
            for (auto& channel : half)
                channel.clear();
        buffersMade = false;
        return ASE_OK;
    }
    ASIOError GetSamplePosition(ASIOSamples* position, ASIOTimeStamp* stamp) override
    {
        const uint64_t done = framesDone.load();
        // The 64-bit values are split into two 32-bit words, the high one first. A clock of 5
        // seconds is 5000000000 ns, which gives hi 1 and lo 705032704.
        position->hi = uint32_t(done >> 32);
        position->lo = uint32_t(done);
        timespec now{};
        // The monotonic clock does not jump when the wall clock is set.
        clock_gettime(CLOCK_MONOTONIC, &now);
        const uint64_t ns = uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
        stamp->hi = uint32_t(ns >> 32);
        stamp->lo = uint32_t(ns);
        return ASE_OK;
    }
    // The refusal tells the host that its notice is not used: the worker writes the block as soon
    // as bufferSwitch returns.
    ASIOError OutputReady() override { return ASE_NotPresent; }

private:
    // Int32 and Float32 samples both take 4 bytes.
    size_t BytesPerSample() const { return sampleType == ASIOSTInt16LSB ? 2 : 4; }

    bool OpenPcm()
    {
        // Mode 0 opens the PCM blocking, which is what paces the loop in Run.
        if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
            pcm = nullptr;
            return false;
        }
        if (!Configure()) {
            snd_pcm_close(pcm);
            // Init and the destructor take a non-null pcm for an open one, so a closed handle must
            // not stay here.
            pcm = nullptr;
            return false;
        }
        return true;
    }

    // Starts from everything the card can do and narrows it setting by setting; nothing reaches
    // the card until the last call installs the result. Used on opening and again for each rate
    // change.
    bool Configure()
    {
        snd_pcm_hw_params_t* params = nullptr;
        // Stack memory that goes away with this function, so there is nothing to free on the early
        // returns.
        snd_pcm_hw_params_alloca(&params);
        if (snd_pcm_hw_params_any(pcm, params) < 0)
            return false;
        snd_pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED);
        const std::pair<snd_pcm_format_t, ASIOSampleType> formats[] = {
            {SND_PCM_FORMAT_S32_LE, ASIOSTInt32LSB},
            {SND_PCM_FORMAT_FLOAT_LE, ASIOSTFloat32LSB},
            {SND_PCM_FORMAT_S16_LE, ASIOSTInt16LSB},
        };
        bool formatSet = false;
        // The order of the table is the preference: the first format the card accepts wins and
        // decides sampleType, and with it the sample size used everywhere else.
        for (const auto& f : formats) {
            if (snd_pcm_hw_params_test_format(pcm, params, f.first) == 0 &&
                snd_pcm_hw_params_set_format(pcm, params, f.first) == 0) {
                sampleType = f.second;
                formatSet = true;
                break;
            }
        }
        if (!formatSet)
            return false;
        // Stereo is a wish; the nearest count the card has is written back into the variable.
        unsigned wanted = 2;
        if (snd_pcm_hw_params_set_channels_near(pcm, params, &wanted) < 0 || wanted == 0)
            return false;
        channels = int32_t(wanted > kAlsaMaxChannels ? kAlsaMaxChannels : wanted);
        unsigned r = unsigned(rate);
        if (snd_pcm_hw_params_set_rate_near(pcm, params, &r, nullptr) < 0)
            return false;
        rate = double(r);
        snd_pcm_uframes_t period = kAlsaBufferFrames;
        // The results of the period and buffer requests are not checked, as they are only
        // preferences; the card may choose sizes near 512 and 2048 frames.
        snd_pcm_hw_params_set_period_size_near(pcm, params, &period, nullptr);
        snd_pcm_uframes_t buffer = kAlsaBufferFrames * 4;
        snd_pcm_hw_params_set_buffer_size_near(pcm, params, &buffer);
        return snd_pcm_hw_params(pcm, params) >= 0;
    }

    void Run()
    {
        // Starts as zeros, and channels without a buffer are skipped below, so their places in
        // each frame stay silent.
        std::vector<uint8_t> interleaved(size_t(blockFrames) * size_t(channels) * BytesPerSample());
        int32_t half = 0;
        snd_pcm_prepare(pcm);
        const size_t bytes = BytesPerSample();
        while (running.load()) {
            // The host fills this half during the call, so it has to return before the samples are
            // copied.
            callbacks.bufferSwitch(half, ASIOTrue);
            for (int32_t c = 0; c < channels; ++c) {
                const std::vector<uint8_t>& source = storage[half][size_t(c)];
                if (source.empty())
                    continue;
                // Spreads the channel's samples over the frames. With 2 channels of 4 bytes, frame
                // 3 of channel 1 goes to byte (3 * 2 + 1) * 4 = 28.
                for (int32_t f = 0; f < blockFrames; ++f)
                    std::memcpy(&interleaved[(size_t(f) * size_t(channels) + size_t(c)) * bytes],
                                &source[size_t(f) * bytes], bytes);
            }
            // Blocks until the card has room, so the loop needs no timer.
            snd_pcm_sframes_t written = snd_pcm_writei(pcm, interleaved.data(), snd_pcm_uframes_t(blockFrames));
            // Brings the PCM back after an underrun or a suspend so that the next write can
            // succeed; the 1 keeps the library from printing a message.
            if (written < 0)
                snd_pcm_recover(pcm, int(written), 1);
            framesDone += uint64_t(blockFrames);
            half ^= 1;
        }
    }

    snd_pcm_t* pcm = nullptr;
    int32_t channels = 2;
    ASIOSampleType sampleType = ASIOSTInt16LSB;
    ASIOSampleRate rate = 44100.0;
    int32_t blockFrames = kAlsaBufferFrames;
    // Indexed by half, then channel; an empty vector marks a channel the host made no buffer for.
    std::vector<uint8_t> storage[2][kAlsaMaxChannels];
    bool buffersMade = false;
    ASIOCallbacks callbacks;
    std::atomic<bool> running{false};
    // Atomic because the worker advances it while GetSamplePosition may read it from another
    // thread.
    std::atomic<uint64_t> framesDone{0};
    std::thread worker;
};

}  // namespace

void AsioDriverList::Register(const std::string& name, AsioDriverFactory factory)
{
    for (Entry& entry : entries) {
        if (entry.name == name) {
            // Affects later loads only; a driver already made by the old factory stays loaded.
            entry.factory = std::move(factory);
            return;
        }
    }
    entries.push_back({name, std::move(factory)});
}

void AsioDriverList::Unregister(const std::string& name)
{
    // The loaded driver goes along with its registration.
    if (currentName == name)
        RemoveCurrentDriver();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name == name) {
            entries.erase(entries.begin() + long(i));
            // One match is enough, since Register keeps names unique.
            return;
        }
    }
}

bool AsioDriverList::GetDriverName(int32_t index, char* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return false;
    buffer[0] = 0;
    if (index < 0 || index >= GetDriverCount())
        return false;
    // Cuts long names: "ALSA" into 4 bytes gives "ALS" and the terminator.
    std::snprintf(buffer, size_t(size), "%s", entries[size_t(index)].name.c_str());
    return true;
}

bool AsioDriverList::LoadDriver(const char* name)
{
    // Done before the name is looked up, so a failed load leaves no driver loaded. Loading does
    // not call Init; that is left to ASIOInit.
    RemoveCurrentDriver();
    if (!name)
        return false;
    for (const Entry& entry : entries) {
        if (entry.name == name) {
            // An empty std::function would throw when called, hence the test.
            AsioDriver* made = entry.factory ? entry.factory() : nullptr;
            if (!made)
                return false;
            current.reset(made);
            currentName = entry.name;
            return true;
        }
    }
    return false;
}

void AsioDriverList::RemoveCurrentDriver()
{
    current.reset();
    currentName.clear();
}

bool AsioDriverList::GetCurrentDriverName(char* buffer) const
{
    if (!buffer)
        return false;
    buffer[0] = 0;
    if (!current)
        return false;
    // The buffer must have room for 32 bytes; longer names are cut to 31 characters.
    std::snprintf(buffer, 32, "%s", currentName.c_str());
    return true;
}

AsioDriverList* GetAsioDriverList()
{
    return DriverListPointer();
}

AsioDriverList* CreateAsioDriverList()
{
    AsioDriverList*& list = DriverListPointer();
    if (!list) {
        list = new AsioDriverList;
        list->Register("ALSA", [] { return new AlsaAsioDriver; });
    }
    return list;
}

void DeleteAsioDriverList()
{
    AsioDriverList*& list = DriverListPointer();
    // The collection owns the loaded driver, so its destructor runs here too. The pointer is then
    // cleared so that the host functions answer ASE_NotPresent and a new collection can be made.
    delete list;
    list = nullptr;
}

// Declares a local variable and returns, so it must be the last thing in a function body and can
// stand there only once.
#define STV_ASIO_FORWARD(call)               \
    AsioDriver* driver = Loaded();           \
    return driver ? driver->call : ASE_NotPresent

ASIOError ASIOInit(ASIODriverInfo* info) { STV_ASIO_FORWARD(Init(info)); }
// Frees the buffers but leaves the driver loaded; unloading is up to the collection.
ASIOError ASIOExit() { STV_ASIO_FORWARD(DisposeBuffers()); }
ASIOError ASIOStart() { STV_ASIO_FORWARD(Start()); }
ASIOError ASIOStop() { STV_ASIO_FORWARD(Stop()); }
ASIOError ASIOGetChannels(int32_t* inputs, int32_t* outputs) { STV_ASIO_FORWARD(GetChannels(inputs, outputs)); }
ASIOError ASIOGetLatencies(int32_t* input, int32_t* output) { STV_ASIO_FORWARD(GetLatencies(input, output)); }
ASIOError ASIOGetBufferSize(int32_t* minSize, int32_t* maxSize, int32_t* preferred, int32_t* granularity)
{
    STV_ASIO_FORWARD(GetBufferSize(minSize, maxSize, preferred, granularity));
}
ASIOError ASIOCanSampleRate(ASIOSampleRate rate) { STV_ASIO_FORWARD(CanSampleRate(rate)); }
ASIOError ASIOGetSampleRate(ASIOSampleRate* rate) { STV_ASIO_FORWARD(GetSampleRate(rate)); }
ASIOError ASIOSetSampleRate(ASIOSampleRate rate) { STV_ASIO_FORWARD(SetSampleRate(rate)); }
ASIOError ASIOGetChannelInfo(ASIOChannelInfo* info) { STV_ASIO_FORWARD(GetChannelInfo(info)); }
ASIOError ASIOCreateBuffers(ASIOBufferInfo* infos, int32_t count, int32_t frames, const ASIOCallbacks* callbacks)
{
    STV_ASIO_FORWARD(CreateBuffers(infos, count, frames, callbacks));
}
ASIOError ASIODisposeBuffers() { STV_ASIO_FORWARD(DisposeBuffers()); }
ASIOError ASIOGetSamplePosition(ASIOSamples* position, ASIOTimeStamp* stamp)
{
    STV_ASIO_FORWARD(GetSamplePosition(position, stamp));
}
ASIOError ASIOOutputReady() { STV_ASIO_FORWARD(OutputReady()); }
