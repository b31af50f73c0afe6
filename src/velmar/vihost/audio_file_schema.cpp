/*
 * Plays audio clips on a timeline counted in track frames and adds them to the blocks a caller
 * passes in. Adding a clip probes its file, opens it for playback and writes a headerless copy at
 * the track rate, from which the waveform overviews are computed. SetPosition gives each clip its
 * state and file position; Render then counts down the preroll and lets the active clips advance
 * block by block through a scratch mix that gets the track's pan and volume. Two program-wide
 * pointers name the current tracks, and a track withdraws itself from them when destroyed.
 */
#include "velmar/vihost/audio_file_schema.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "velmar/playback/host_playback_events.h"
#include "velmar/playback/play_state.h"
#include "velmar/services/progress_services.h"
#include "win32/winuser.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"

// Written by MixInto and read by GetClipPeak. There is one pair for the whole program, so all
// tracks and clips share it.
float clipPeakLeft = 0.0f;
float clipPeakRight = 0.0f;

namespace {

// Frames copied at a time into a clip's overview copy.
constexpr int32_t kOverviewCopyFrames = 4096;
// Playback reads the clip's file ahead by this many bytes.
constexpr int32_t kClipReadAheadBytes = 32768;
// The overview copy: headerless 16-bit little-endian frames.
constexpr uint32_t kOverviewFormatFlags = zaLib::SAMPLE_LITTLE_ENDIAN | 2;

bool IsClipAudible(int32_t staff)
{
    const int16_t row = int16_t(staff);
    // This test comes first, so a row that is switched off stays silent even when it is soloed.
    // While the solo count is above zero, only soloed rows are heard.
    if (!IsStaffLayerAudible(row, 0))
        return false;
    return GetPlayState().soloCount <= 0 || IsStaffLayerSoloed(row, 0);
}

}  // namespace

// ---- A clip -------------------------------------------------------------------------

AudioFileSchema::AudioFileClip::AudioFileClip() : VolumeBehavior(1.0f, 1.0f), PanBehavior(0.0f), memoryFile("overview")
{
}

// The overview works on memoryFile, a member that is destroyed only after this body, so it still
// exists when the overview is closed.
AudioFileSchema::AudioFileClip::~AudioFileClip()
{
    if (source) {
        source->Close();
        delete source;
    }
    if (overview) {
        overview->Close();
        delete overview;
    }
}

// The new file is opened before the old one is released, so a failed allocation or open leaves the
// clip with the source it had. Running out of memory for the overview object does not fail the
// load: the clip can play, and its overview channel count is -1.
bool AudioFileSchema::AudioFileClip::Load(const zaLib::zaFile& file, float trackRate)
{
    auto* opened = new (std::nothrow) zaLib::AudioFile(file);
    if (!opened)
        return false;
    if (!opened->OpenRead()) {
        delete opened;
        return false;
    }
    if (source) {
        source->Close();
        delete source;
    }
    source = opened;
    HCURSOR previous = SetCursor(WaitCursor);
    const int32_t channels = source->GetChannelCount();
    const int32_t frames = source->GetFrameCountAt(trackRate);
    AudioBufferSet block(kOverviewCopyFrames, channels, trackRate);
    if (overview) {
        overview->Close();
        delete overview;
    }
    overview = new (std::nothrow) zaLib::AudioFile(memoryFile);
    if (overview && overview->Create(zaLib::AUDIOFILE_RAW, channels, trackRate, kOverviewFormatFlags)) {
        int32_t copied = 0;
        // Copies in pieces, so memory use does not grow with the file: 10000 frames go as 4096,
        // 4096 and 1808. A read that delivers nothing ends the loop even if the expected count was
        // not reached.
        while (copied < frames) {
            const int32_t read = source->ReadFrames(block, kOverviewCopyFrames);
            if (read < 1)
                break;
            overview->WriteFrames(block, read);
            copied += read;
        }
        overview->Close();
    }
    // The copy loop moved the source forward, so it goes back to the start before playback uses
    // it.
    source->SeekFrame(0);
    source->SetReadAhead(true, kClipReadAheadBytes);
    // Without a header the file cannot describe itself. Channels, rate and format must be the ones
    // given to Create, or the samples would be misread.
    if (overview)
        overview->OpenHeaderless(channels, trackRate, kOverviewFormatFlags);
    SetCursor(previous);
    rate = trackRate;
    total = uint32_t(std::max(source->GetFrameCountAt(trackRate), 0));
    return true;
}

// Keeps offset + length within the file. With a total of 1000, offset 800 and length 500 become
// 800 and 200, while offset 1000 leaves an empty clip at 0. The sum is taken in 64 bits because a
// 32-bit sum could wrap and pass the test.
void AudioFileSchema::AudioFileClip::ClampRange()
{
    if (uint64_t(offset) + length <= total)
        return;
    if (offset >= total) {
        offset = 0;
        length = 0;
    } else {
        length = total - offset;
    }
}

bool AudioFileSchema::AudioFileClip::SetFile(int32_t clipId, const zaLib::zaFile& file, float trackRate,
                                             uint32_t startFrame, int32_t staffRow, bool isActive)
{
    if (!Load(file, trackRate))
        return false;
    offset = 0;
    length = total;
    start = startFrame;
    staff = staffRow;
    active = isActive;
    id = clipId;
    ClampRange();
    return true;
}

// firstFrame and frameCount select a part of the file, startFrame is its place on the track. The
// fields change only after a successful load, and a range reaching past the file is cut. Playback
// state and position are not set here but by Seek.
bool AudioFileSchema::AudioFileClip::SetFileRange(int32_t clipId, const zaLib::zaFile& file, float trackRate,
                                                  uint32_t firstFrame, uint32_t frameCount, uint32_t startFrame,
                                                  int32_t staffRow, bool isActive)
{
    if (!Load(file, trackRate))
        return false;
    offset = firstFrame;
    length = frameCount;
    start = startFrame;
    staff = staffRow;
    active = isActive;
    id = clipId;
    ClampRange();
    return true;
}

// Sets state, remaining and the file position together, because Render reads on from them without
// seeking. With start 1000, length 500 and offset 200, frame 1200 gives k 200, 300 frames
// remaining and file frame 400. Frame 900 gives a waiting clip whose file stands ready at 200.
void AudioFileSchema::AudioFileClip::Seek(uint32_t frame)
{
    if (!source)
        return;
    position = frame;
    uint32_t k = 0;
    if (frame < start) {
        state = kWaiting;
        remaining = length;
    } else {
        k = frame - start;
        if (k < length) {
            state = kPlaying;
            remaining = length - k;
        } else {
            state = kDone;
            remaining = 0;
        }
    }
    source->SeekFrame(int32_t(offset + k));
}

void AudioFileSchema::AudioFileClip::Render(AudioBufferSet& block)
{
    // The full capacity counts, not the valid frames; RenderClipsInto makes its mix exactly as
    // long as the stretch to render.
    const uint32_t n = uint32_t(std::max(block.GetFrameCapacity(), 0));
    if (state == kWaiting) {
        // Frames until the clip begins. With start 1000, position 900 and a block of 512, d is 100
        // and 412 frames are left: a clip of 300 is mixed whole at frame 100 and is done, one of
        // 2000 plays on with 1588 remaining. When d equals the block length the clip keeps waiting
        // and begins at frame 0 of the next block.
        const uint32_t d = start - position;
        if (d < n) {
            const uint32_t m = n - d;
            if (m > remaining) {
                MixInto(block, d, remaining);
                state = kDone;
                remaining = 0;
            } else {
                remaining -= MixInto(block, d, m);
                state = kPlaying;
            }
        }
    } else if (state == kPlaying) {
        if (remaining < n) {
            MixInto(block, 0, remaining);
            state = kDone;
            remaining = 0;
        } else {
            remaining -= MixInto(block, 0, n);
            if (remaining == 0)
                state = kDone;
        }
    }
    // Time passes for waiting and finished clips too, so position stays in step with the track.
    position += n;
}

uint32_t AudioFileSchema::AudioFileClip::MixInto(AudioBufferSet& block, uint32_t destFrame, uint32_t frames)
{
    // Nothing to mix: no block is made and the peaks keep the last block's.
    if (!source || frames == 0)
        return 0;
    AudioBufferSet piece(int32_t(frames), block.GetChannelCount(), block.sampleRate);
    piece.validFrames = int32_t(frames);
    source->ReadFrames(piece, int32_t(frames));
    // Set again after the read so that the whole piece is mixed, whatever count the read left
    // there.
    piece.validFrames = int32_t(frames);
    // An inaudible clip is still read and then zeroed, so its file position keeps up and it can
    // become audible again in mid-clip at the right place.
    const bool audible = IsClipAudible(staff);
    PanBehavior::Apply(piece);
    if (audible)
        VolumeBehavior::Apply(piece);
    else
        piece.ZeroAll();
    // Measured after the clip's own pan and volume but before the track's. With several clips in a
    // block, the one mixed last sets the values.
    clipPeakLeft = piece.GetChannelCount() > 0 ? piece.Channel(0).Max() : 0.0f;
    clipPeakRight = piece.GetChannelCount() > 1 ? piece.Channel(1).Max() : 0.0f;
    // A negative answer becomes 0, since Render subtracts this count from an unsigned remainder.
    return uint32_t(std::max(AudioBufferSet::MixAdd(block, piece, int32_t(destFrame), 0, -1, true), 0));
}

int32_t AudioFileSchema::AudioFileClip::GetOverviewChannelCount() const
{
    return overview ? overview->GetChannelCount() : -1;
}

// Splits the window into as many points as the points buffer holds and gives each its lowest,
// highest and largest absolute sample. The caller's size of that buffer therefore sets the
// resolution; the other two are enlarged if needed, never shrunk. An early return leaves all three
// untouched. A frame count of 0 asks for everything up to the clip's end.
void AudioFileSchema::AudioFileClip::GetOverview(SampleBuffer& points, SampleBuffer& minima, SampleBuffer& maxima,
                                                 int32_t channel, uint32_t startFrame, uint32_t frames)
{
    if (!overview)
        return;
    const int32_t n = points.GetCount();
    if (n == 0)
        return;
    const uint32_t avail = startFrame < length ? length - startFrame : 0;
    if (avail == 0)
        return;
    // Frames past the clip would read past its copy: the window stops at its end.
    if (frames == 0 || frames > avail)
        frames = avail;
    if (channel < 0 || channel >= overview->GetChannelCount())
        return;
    if (minima.GetCount() < n)
        minima.Resize(n);
    if (maxima.GetCount() < n)
        maxima.Resize(n);
    const float step = float(frames) / float(n);
    const int32_t half = int32_t(step / 2.0f);
    AudioBufferSet block(int32_t(frames), overview->GetChannelCount(), overview->GetSampleRate());
    // The copy holds the whole file, not just the clip's part, so the clip's offset is added.
    overview->SeekFrame(int32_t(offset + startFrame));
    const int32_t read = std::max(overview->ReadFrames(block, int32_t(frames)), 0);
    const SampleBuffer& samples = block.Channel(channel);
    float pos = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        // Each window is centred on its point. For 1000 frames and 100 points, step is 10 and half
        // is 5: point 3 covers samples 25 to 34, and point 0, cut at the left edge, covers 0 to 4.
        const int32_t c = int32_t(std::lround(pos));
        const int32_t w = std::max(0, c - half);
        int32_t span = std::min(c + half - w, n);
        // Only frames really read may be examined; a window starting behind them gets a span of 0.
        span = std::min(span, std::max(read - w, 0));
        // A window of no samples shows silence.
        float lo = 0.0f;
        float hi = 0.0f;
        if (span > 0) {
            lo = hi = samples[w];
            for (int32_t k = 1; k < span; ++k) {
                lo = std::min(lo, samples[w + k]);
                hi = std::max(hi, samples[w + k]);
            }
        }
        minima[i] = lo;
        maxima[i] = hi;
        points[i] = std::max(std::fabs(lo), std::fabs(hi));
        pos += step;
    }
}

// ---- The track --------------------------------------------------------------------

AudioFileSchema::AudioFileSchema(float trackRate) : VolumeBehavior(1.0f, 1.0f), PanBehavior(0.0f), rate(trackRate) {}

// Only a track that is still registered clears the pointer, so destroying an old track leaves its
// successor in place. Clearing the host track also sets the host value to 0.
AudioFileSchema::~AudioFileSchema()
{
    if (GetClipPlayer() == this)
        SetClipPlayer(nullptr);
    if (GetHostAudioTrack() == this)
        SetHostAudioTrack(nullptr);
}

// Fractions of a frame are dropped: at 44100, 1 ms is 44 frames and 1500 ms are 66150. Negative
// times give 0, which avoids converting a negative number to unsigned.
uint32_t AudioFileSchema::MsToTrackFrames(int32_t ms) const
{
    const double frames = std::trunc(double(ms) * double(rate) / 1000.0);
    return frames > 0.0 ? uint32_t(frames) : 0;
}

// Opens the file through a temporary object, so an unreadable file or one with one-byte samples is
// refused before a clip is made.
int32_t AudioFileSchema::CheckClipFile(const zaLib::zaFile& file)
{
    auto* probe = new (std::nothrow) zaLib::AudioFile(file);
    if (!probe)
        return kClipNoMemory;
    int32_t answer = kClipAdded;
    if (!probe->OpenRead())
        answer = kClipUnreadable;
    else if ((probe->GetFormatFlags() & zaLib::SAMPLE_BYTES_MASK) == 1)
        answer = kClipEightBit;
    probe->Close();
    delete probe;
    return answer;
}

int32_t AudioFileSchema::AddClip(int32_t clipId, const zaLib::zaFile& file, uint32_t startFrame, int32_t staffRow,
                                 bool isActive)
{
    const int32_t check = CheckClipFile(file);
    if (check != kClipAdded)
        return check;
    std::shared_ptr<AudioFileClip> clip(new (std::nothrow) AudioFileClip());
    if (!clip)
        return kClipNoMemory;
    try {
        // If the list cannot grow, push_back leaves it unchanged and the shared pointer frees the
        // new clip. Ids are not checked for duplicates.
        clips.push_back(clip);
    } catch (const std::bad_alloc&) {
        return kClipNoMemory;
    }
    clip->SetFile(clipId, file, rate, startFrame, staffRow, isActive);
    return kClipAdded;
}

int32_t AudioFileSchema::AddClipMs(int32_t clipId, const zaLib::zaFile& file, int32_t startMs, int32_t staffRow,
                                   bool isActive)
{
    return AddClip(clipId, file, MsToTrackFrames(startMs), staffRow, isActive);
}

int32_t AudioFileSchema::AddClipRange(int32_t clipId, const zaLib::zaFile& file, uint32_t startFrame,
                                      uint32_t firstFrame, uint32_t frameCount, int32_t staffRow, bool isActive)
{
    const int32_t check = CheckClipFile(file);
    if (check != kClipAdded)
        return check;
    std::shared_ptr<AudioFileClip> clip(new (std::nothrow) AudioFileClip());
    if (!clip)
        return kClipNoMemory;
    try {
        clips.push_back(clip);
    } catch (const std::bad_alloc&) {
        return kClipNoMemory;
    }
    // SetFileRange takes the file range before the track start, the reverse of this method's
    // order. All three are uint32_t, so the compiler would not notice a swap.
    clip->SetFileRange(clipId, file, rate, firstFrame, frameCount, startFrame, staffRow, isActive);
    return kClipAdded;
}

int32_t AudioFileSchema::AddClipRangeMs(int32_t clipId, const zaLib::zaFile& file, int32_t startMs, int32_t offsetMs,
                                        int32_t lengthMs, int32_t staffRow, bool isActive)
{
    return AddClipRange(clipId, file, MsToTrackFrames(startMs), MsToTrackFrames(offsetMs), MsToTrackFrames(lengthMs),
                        staffRow, isActive);
}

// Answers the first match, so with duplicate ids the setters and RemoveClip reach only the
// earliest added clip. The index holds until the list changes.
int32_t AudioFileSchema::FindClip(int32_t clipId) const
{
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i]->id == clipId)
            return int32_t(i);
    return -1;
}

AudioFileSchema::AudioFileClip* AudioFileSchema::Find(int32_t clipId) const
{
    const int32_t index = FindClip(clipId);
    return index >= 0 ? clips[size_t(index)].get() : nullptr;
}

bool AudioFileSchema::RemoveClip(int32_t clipId)
{
    const int32_t index = FindClip(clipId);
    if (index < 0)
        return false;
    clips.erase(clips.begin() + index);
    return true;
}

void AudioFileSchema::RemoveAllClips()
{
    clips.clear();
}

// Changes only the start. A clip that is already playing or done keeps its state until the next
// SetPosition.
void AudioFileSchema::SetClipStart(int32_t clipId, uint32_t startFrame)
{
    if (AudioFileClip* clip = Find(clipId))
        clip->start = startFrame;
}

void AudioFileSchema::SetClipStartMs(int32_t clipId, int32_t ms)
{
    SetClipStart(clipId, MsToTrackFrames(ms));
}

int32_t AudioFileSchema::SetClipPan(int32_t clipId, float value)
{
    AudioFileClip* clip = Find(clipId);
    if (!clip)
        return -1;
    clip->SetPan(value);
    return 0;
}

int32_t AudioFileSchema::SetClipVolume(int32_t clipId, float value)
{
    AudioFileClip* clip = Find(clipId);
    if (!clip)
        return -1;
    clip->SetVolume(value);
    return 0;
}

void AudioFileSchema::SetClipActive(int32_t clipId, bool on)
{
    if (AudioFileClip* clip = Find(clipId))
        clip->active = on;
}

int32_t AudioFileSchema::SetAllClipsActive(bool on)
{
    for (const auto& clip : clips)
        clip->active = on;
    return GetClipCount();
}

// The answer is the number of clips on the track, not of those on the staff; the other staff
// setters do the same.
int32_t AudioFileSchema::SetStaffPan(int32_t staffRow, float value)
{
    for (const auto& clip : clips)
        if (clip->staff == staffRow)
            clip->SetPan(value);
    return GetClipCount();
}

int32_t AudioFileSchema::SetStaffVolume(int32_t staffRow, float value)
{
    for (const auto& clip : clips)
        if (clip->staff == staffRow)
            clip->SetVolume(value);
    return GetClipCount();
}

int32_t AudioFileSchema::SetStaffActive(int32_t staffRow, bool on)
{
    for (const auto& clip : clips)
        if (clip->staff == staffRow)
            clip->active = on;
    return GetClipCount();
}

// Takes effect at the next SetPosition, which loads the countdown from it.
void AudioFileSchema::SetPreroll(uint32_t frames)
{
    preroll = frames;
}

void AudioFileSchema::SetPrerollMs(int32_t ms)
{
    preroll = MsToTrackFrames(ms);
}

// Inactive clips are positioned too, so one switched on before rendering starts is in the right
// place. The frame is remembered, which makes Rewind return here and not to the track's beginning.
void AudioFileSchema::SetPosition(uint32_t frame)
{
    startPosition = frame;
    remainingPreroll = preroll;
    for (const auto& clip : clips)
        clip->Seek(frame);
}

void AudioFileSchema::SetPositionMs(int32_t ms)
{
    SetPosition(MsToTrackFrames(ms));
}

void AudioFileSchema::Rewind()
{
    SetPosition(startPosition);
}

void AudioFileSchema::RenderClipsInto(AudioBufferSet& block, int32_t at, int32_t frames)
{
    if (clips.empty() || frames <= 0)
        return;
    // The clips are gathered in a mix of their own so that the track's pan and volume do not touch
    // what the block already holds.
    AudioBufferSet mix(frames, block.GetChannelCount(), block.sampleRate);
    mix.validFrames = frames;
    for (const auto& clip : clips)
        if (clip->active)
            clip->Render(mix);
    PanBehavior::Apply(mix);
    VolumeBehavior::Apply(mix);
    AudioBufferSet::MixAdd(block, mix, at, 0, -1, true);
}

void AudioFileSchema::Render(AudioBufferSet& block)
{
    // A disabled track stands still: neither the preroll nor the clips advance.
    if (!enabled)
        return;
    const uint32_t v = uint32_t(std::max(block.validFrames, 0));
    // With a preroll of 1000 and blocks of 512, the first block leaves 488, the second gets 24
    // frames of clips from frame 488 on, and the third is filled from its start.
    if (remainingPreroll > 0 && remainingPreroll >= v) {
        remainingPreroll -= v;
        return;
    }
    if (remainingPreroll > 0) {
        // The preroll ends inside this block: the clips start at its end and
        // advance only by the frames after it.
        const uint32_t r = remainingPreroll;
        remainingPreroll = 0;
        RenderClipsInto(block, int32_t(r), int32_t(v - r));
        return;
    }
    RenderClipsInto(block, 0, int32_t(v));
}

// -1 means either that no clip has the id or that the clip has no overview.
int32_t AudioFileSchema::GetClipOverviewChannels(int32_t clipId) const
{
    const AudioFileClip* clip = Find(clipId);
    return clip ? clip->GetOverviewChannelCount() : -1;
}

void AudioFileSchema::GetClipOverview(int32_t clipId, SampleBuffer& points, SampleBuffer& minima, SampleBuffer& maxima,
                                      int32_t channel, uint32_t startFrame, uint32_t frames)
{
    if (AudioFileClip* clip = Find(clipId))
        clip->GetOverview(points, minima, maxima, channel, startFrame, frames);
}

void AudioFileSchema::GetClipOverviewMs(int32_t clipId, SampleBuffer& points, SampleBuffer& minima,
                                        SampleBuffer& maxima, int32_t channel, int32_t startMs, int32_t lengthMs)
{
    GetClipOverview(clipId, points, minima, maxima, channel, MsToTrackFrames(startMs), MsToTrackFrames(lengthMs));
}

float AudioFileSchema::GetClipPeak(int32_t channel) const
{
    return channel == 0 ? clipPeakLeft : channel == 1 ? clipPeakRight : 0.0f;
}

// ---- The program-wide tracks ----------------------------------------------------------

namespace {
// Neither track is owned here; whoever sets one remains responsible for its lifetime.
AudioFileSchema* clipPlayer = nullptr;
AudioFileSchema* hostAudioTrack = nullptr;
}  // namespace

void SetClipPlayer(AudioFileSchema* track)
{
    clipPlayer = track;
}

AudioFileSchema* GetClipPlayer()
{
    return clipPlayer;
}

void SetHostAudioTrack(AudioFileSchema* track)
{
    hostAudioTrack = track;
    // The host hears that a track came or went through its host value; it
    // keeps no pointer of its own.
    if (VirtualInstrumentHost* host = GetVirtualInstrumentHost())
        host->SetHostValue(track ? 1 : 0);
}

AudioFileSchema* GetHostAudioTrack()
{
    // The host is asked but its answer is not used; the pointer kept here is what callers get.
    if (VirtualInstrumentHost* host = GetVirtualInstrumentHost())
        host->GetHostValue();
    return hostAudioTrack;
}
