/*
 * Gathers the first channel's samples until a window is full, estimates its pitch and turns
 * agreeing windows into note and bend messages on the host. ProcessBuffer hands each full window
 * to StepWindow, which gates on loudness and passes loud windows to Analyse; results go through
 * Decide, which weighs them against a ring of recent frames, to Report, where the messages are
 * pushed. StepWindow and Analyse answer how far the buffer slides. The sounding voice feeds back
 * into this path: it lowers the gate and favours its own period. SetInstrument sizes the window
 * and pitch range and clears the history.
 */
#include "auvex/pitch_rec_wave_in2.h"

#include <algorithm>
#include <cmath>

#include "auvex/pitch_rec_host.h"
#include "auvex/pitch_rec_instrument_table.h"

namespace zaLib {

namespace {

constexpr int32_t kMaxMarks = 20;
constexpr int32_t kMaxClusters = 19;

// Candidate periods that agree within the tolerance: how many were found, their sum and mean, and
// in `hits` how often the intervals after them added up to the mean again.
struct Cluster {
    int32_t count = 0;
    float sum = 0.0f;
    float mean = 0.0f;
    int32_t hits = 0;
};

NoteFrame ClearedFrame(int64_t time)
{
    NoteFrame f;
    f.time = uint32_t(time);
    return f;
}

}  // namespace

PitchRecWaveIn2::PitchRecWaveIn2(PitchRecHost* owner) : PitchRecAnalyze(owner)
{
    hop = std::max(1, TrackerHop(sampleRate));
    longestGap = 2 * hop;
    // Twice the longest window (8 hops), so there is room for new samples whenever less than a
    // window is waiting.
    buffer.assign(size_t(16 * hop), 0.0f);
}

PitchRecWaveIn2::~PitchRecWaveIn2()
{
    PitchRecAnalyze::Reset();
}

bool PitchRecWaveIn2::SetInstrument(const InstrumentRecord* record)
{
    const int32_t id = record ? record->id : 0;
    // The same instrument again changes nothing and answers false, so a sounding note and its
    // history survive.
    if (haveInstrument && id == instrumentId)
        return false;
    hop = std::max(1, TrackerHop(sampleRate));
    longestGap = 2 * hop;
    frameSize = 4 * hop;
    lowest = TrackerLowestFrequency(record);
    const int32_t high = std::min((record ? record->HighNote() : 127) + 12, 127);
    // An octave above the instrument's top note, held to note 127 and 4410 Hz: a top note of 69
    // gives note 81, 880 Hz.
    highest = std::min(4410.0f, float(440.0 * std::pow(2.0, double(high - 69) / 12.0)));
    window = 4 * hop;
    // A cluster needs two periods with an interval after them, so four marks. At 50 Hz and 44100
    // Hz three periods take 2646 samples, more than four hops of 512 but less than eight.
    if (lowest < 80.0f)
        window *= 2;
    buffer.assign(size_t(16 * hop), 0.0f);
    fill = 0;
    voice = NoteFrame();
    secondVoice = NoteFrame();
    confirmations = 0;
    lastBend = 0;
    for (NoteFrame& f : ring)
        f = NoteFrame();
    constants = TrackerConstantsFor(id);
    threshold1 = constants.onsetThreshold;
    threshold2 = constants.holdThreshold;
    haveInstrument = true;
    return PitchRecAnalyze::SetInstrument(record);
}

bool PitchRecWaveIn2::Start()
{
    fill = 0;
    return PitchRecAnalyze::Start();
}

void PitchRecWaveIn2::ProcessBuffer(const AudioBufferSet& block)
{
    if (!running || block.GetChannelCount() < 1 || window <= 0)
        return;
    const SampleBuffer& first = block.GetChannel(0);
    const float* samples = first.GetData();
    const int32_t frames = std::min(block.validFrames, first.GetCount());
    if (!samples || frames <= 0)
        return;
    // The time of the buffer's front sample: the block's time less what the waiting samples last.
    // Setting it afresh for each block keeps the rounding of the steps below from adding up.
    windowStart = int64_t(block.timeStamp) - TrackerSamplesToMs(fill, block.sampleRate);
    const int32_t capacity = int32_t(buffer.size());
    int32_t at = 0;
    while (at < frames) {
        const int32_t take = std::min(capacity - fill, frames - at);
        std::copy(samples + at, samples + at + take, buffer.begin() + fill);
        fill += take;
        at += take;
        while (fill >= window) {
            NoteFrame frame = ClearedFrame(windowStart);
            // At least one sample must go, or the loop would not end, and no more than the buffer
            // holds.
            const int32_t advance = std::clamp(StepWindow(frame), 1, fill);
            std::copy(buffer.begin() + advance, buffer.begin() + fill, buffer.begin());
            fill -= advance;
            windowStart += TrackerSamplesToMs(advance, sampleRate);
        }
    }
}

int32_t PitchRecWaveIn2::StepWindow(NoteFrame& frame)
{
    const int32_t scan = std::min(longestGap, window);
    float peak = 0.0f;
    int32_t start = 0;
    for (int32_t i = 0; i < scan; ++i) {
        peak = std::max(peak, std::fabs(buffer[size_t(i)]));
        // The last upward crossing before the running peak passes the hold threshold, so the
        // analysis starts just ahead of an attack.
        if (i > 0 && buffer[size_t(i - 1)] < 0.0f && buffer[size_t(i)] >= 0.0f && peak <= constants.holdThreshold)
            start = i;
    }
    frame.peak = peak;
    if (peak >= constants.onsetThreshold || (Sounding() && peak >= constants.holdThreshold))
        return Analyse(start, frame);
    Decide(frame);
    return hop;
}

// Measures the period from the window's upward zero crossings, starting at sample `a`. Distances
// between marks are grouped into clusters, and the best cluster within the range gives the pitch.
// A window without a clear period reaches no Decide and leaves the ring as it was.
int32_t PitchRecWaveIn2::Analyse(int32_t a, NoteFrame& frame)
{
    const float* x = buffer.data() + a;
    const int32_t w = window - a;
    const int32_t segments = std::max(1, w / hop);
    float posLevel[16], negLevel[16], segPeak[16];
    int32_t limit = w;
    for (int32_t k = 0; k < segments && k < 16; ++k) {
        float mx = x[k * hop], mn = x[k * hop];
        for (int32_t i = k * hop; i < std::min(w, (k + 1) * hop); ++i) {
            mx = std::max(mx, x[i]);
            mn = std::min(mn, x[i]);
        }
        const bool positive = mx > -mn;
        segPeak[k] = std::max(mx, -mn);
        // The larger side of the wave gets the stricter factor. With the default factors, a
        // segment between -0.4 and 0.6 has levels of about 0.4 and -0.2.
        posLevel[k] = mx * (positive ? constants.dominantFactor : constants.otherFactor);
        negLevel[k] = mn * (positive ? constants.otherFactor : constants.dominantFactor);
        // Compared with the segment two hops earlier, a change of more than a third counts: from
        // 0.6, above 0.8 is an attack and below 0.4 a decay. A later decay only shortens the
        // stretch that is scanned for marks.
        if (k >= 2 && limit == w) {
            const float earlier = segPeak[k - 2];
            if (segPeak[k] - earlier > earlier / 3.0f)
                return 2 * hop;  // a new attack: look again from it
            if (earlier - segPeak[k] > earlier / 3.0f) {
                if (k == 2) {
                    NoteFrame silent = ClearedFrame(frame.time);
                    // With voice mode off a frame is reported only when the next one agrees, so it
                    // takes two silent frames to end the note here.
                    Decide(silent);
                    Decide(silent);
                    return 4 * hop;
                }
                limit = k * hop;
            }
        }
    }
    float marks[kMaxMarks];
    float interval[kMaxMarks];
    int32_t count = 0;
    // Outside the range of full-scale samples, so the first sample after a mark replaces both.
    float hi = -2.0f, lo = 2.0f;
    int32_t scanEnd = limit;
    for (int32_t i = 1; i < limit && count < kMaxMarks; ++i) {
        hi = std::max(hi, x[i]);
        lo = std::min(lo, x[i]);
        if (!(x[i - 1] < 0.0f && x[i] >= 0.0f))
            continue;
        const int32_t seg = std::min(i / hop, std::min(segments, 16) - 1);
        // Since the last mark the wave must have reached both levels of this segment; smaller
        // ripples through zero leave no mark.
        if (lo > negLevel[seg] || hi < posLevel[seg])
            continue;
        // The crossing on the straight line between the two samples: -0.1 followed by 0.3 puts it
        // at i - 0.75. The test above makes the divisor positive.
        const float position = float(i) - x[i] / (x[i] - x[i - 1]);
        const float gap = count == 0 ? position : position - marks[count - 1];
        if (gap > float(longestGap)) {
            scanEnd = i;
            break;
        }
        marks[count] = position;
        interval[count] = count == 0 ? 0.0f : gap;
        ++count;
        hi = -2.0f;
        lo = 2.0f;
    }

    Cluster clusters[kMaxClusters];
    int32_t used = 0;
    // A period may span several marks, so sums of s neighbouring intervals are tried. Intervals of
    // 40, 60, 40, 60, 40, 60 give 40 three times, 60 twice and 100 twice, but only 100 repeats in
    // what follows; its hits win the choice below if all are in range.
    for (int32_t s = 1; s <= count / 2; ++s) {
        if (count - s <= 1)
            continue;
        for (int32_t r = 1; r < count - s; r += s) {
            float p = 0.0f;
            for (int32_t k = r; k < r + s; ++k)
                p += interval[k];
            int32_t found = -1;
            for (int32_t c = 0; c < used; ++c) {
                if (std::fabs(p - clusters[c].mean) <= periodTolerance * clusters[c].mean) {
                    found = c;
                    break;
                }
            }
            if (found < 0) {
                // With the table full, a period that fits no cluster is dropped, while the
                // existing clusters still grow.
                if (used == kMaxClusters)
                    continue;
                found = used++;
                clusters[found] = Cluster{1, p, p, 0};
            } else {
                Cluster& c = clusters[found];
                ++c.count;
                c.sum += p;
                c.mean = c.sum / float(c.count);
            }
            Cluster& c = clusters[found];
            float running = 0.0f;
            for (int32_t k = r + s; k < count && c.mean > 0.0f; ++k) {
                running += interval[k];
                if (std::fabs(running - c.mean) <= periodTolerance * running) {
                    ++c.hits;
                    running = 0.0f;
                } else if (running >= c.mean) {
                    break;
                }
            }
        }
    }
    // Means move as periods join, so two clusters can come to agree afterwards. The later one is
    // folded into the earlier and left with count 0, which later loops skip.
    for (int32_t a2 = 0; a2 < used; ++a2) {
        if (clusters[a2].count == 0)
            continue;
        for (int32_t b = a2 + 1; b < used; ++b) {
            if (clusters[b].count == 0 ||
                std::fabs(clusters[b].mean - clusters[a2].mean) > periodTolerance * clusters[a2].mean)
                continue;
            clusters[a2].count += clusters[b].count;
            clusters[a2].sum += clusters[b].sum;
            clusters[a2].hits += clusters[b].hits;
            clusters[a2].mean = clusters[a2].sum / float(clusters[a2].count);
            clusters[b] = Cluster{};
        }
    }
    const float shortest = sampleRate / highest;
    const float longest = sampleRate / lowest;
    // The voice keeps the frequency it was reported with at its start, so this period does not
    // follow bends.
    const float soundingPeriod = Sounding() && voice.frequency > 0.0f ? sampleRate / voice.frequency : 0.0f;
    int32_t chosen = -1;
    for (int32_t c = 0; c < used; ++c) {
        const Cluster& k = clusters[c];
        if (k.count == 0 || k.mean < shortest || k.mean > longest)
            continue;
        if (chosen < 0) {
            chosen = c;
            continue;
        }
        // A cluster at the sounding note's period wins even when it is up to two periods behind.
        // Otherwise it takes a lead of two, or more hits at nearly equal counts.
        const int32_t diff = k.count - clusters[chosen].count;
        if (std::abs(diff) <= 2 && soundingPeriod > 0.0f &&
            std::fabs(k.mean - soundingPeriod) <= periodTolerance * soundingPeriod)
            chosen = c;
        else if (diff >= 2 || (std::abs(diff) <= 1 && k.hits > clusters[chosen].hits))
            chosen = c;
    }
    if (chosen >= 0 && clusters[chosen].count >= 2) {
        frame.period = clusters[chosen].mean;
        frame.frequency = sampleRate / frame.period;
        NoteOfFrequency(frame.frequency, host ? host->GetReferenceA() : 440.0f, frame.note, frame.bend);
        Decide(frame);
    }
    return std::min(scanEnd, hop);
}

void PitchRecWaveIn2::PushRing(const NoteFrame& frame)
{
    ringIndex = (ringIndex + 1) % 6;
    ring[ringIndex] = frame;
}

// With voice mode off, a frame is reported once the next has the same note. In voice mode, small
// moves away from the sounding note become bends and only a jump starts a new note.
void PitchRecWaveIn2::Decide(NoteFrame frame)
{
    // The second voice follows every frame and reports nothing.
    secondVoice = frame;
    const NoteFrame previous = Newest();
    const bool voiceMode = host && host->GetVoiceMode() != 0;
    if (!voiceMode) {
        if (frame.note == previous.note)
            Report(previous);
        PushRing(frame);
        return;
    }
    if (frame.frequency > 0.0f && previous.note != kNoNote && previous.frequency > 0.0f) {
        // In octaves: a step of four semitones gives about 0.333 and passes the limit of 0.25, one
        // of two semitones gives 0.167 and does not.
        frame.octaveDistance = float(std::fabs(std::log2(frame.frequency / previous.frequency))) + 0.0001f;
        PushRing(frame);
        float withPitch[3];
        float distance[3];
        int32_t n = 0;
        for (int32_t back = 0; back < 6 && n < 3; ++back) {
            const NoteFrame& f = ring[(ringIndex + 6 - back) % 6];
            if (f.frequency > 0.0f) {
                withPitch[n] = f.frequency;
                distance[n] = f.octaveDistance;
                ++n;
            }
        }
        float largest = 0.0f;
        bool jump = false;
        for (int32_t i = 0; i < n; ++i) {
            jump = jump || distance[i] > changeLimit;
            for (int32_t j = i + 1; j < n; ++j)
                largest = std::max(largest, std::fabs(withPitch[i] - withPitch[j]));
        }
        if (Sounding() && frame.note != voice.note) {
            // A young note is held: the differing frame only confirms it, since Report finds the
            // voice's own note and starts nothing.
            if (confirmations < confirmationsNeeded) {
                Report(voice);
                return;
            }
            // No jump among the last three pitched frames, so the note is expressed as a bend:
            // note 62 at 10 cents over a sounding 60 becomes 60 with 210. The ring already holds
            // the unfolded frame.
            if (!(largest > jumpFraction * frame.frequency) || !jump) {
                frame.bend += (frame.note - voice.note) * 100;
                frame.note = voice.note;
            }
        }
        Report(frame);
        return;
    }
    // Silence after a pitch counts 0, 1, 2, so the third silent frame in a row ends the note.
    if (frame.note == previous.note)
        frame.count = previous.count + 1;
    PushRing(frame);
    if (frame.count >= confirmationsNeeded)
        Report(frame);
}

void PitchRecWaveIn2::Report(const NoteFrame& frame)
{
    if (!host)
        return;
    const int32_t channel = PitchRecHost::kAnalyserChannel;
    const int32_t time = int32_t(frame.time);
    if (Sounding() && frame.note == voice.note) {
        confirmations = std::min(confirmations + 1, confirmationsNeeded);
        if (host->GetPitchBendFlag() && frame.bend != lastBend) {
            // One step per cent around the centre 8192, sent as two 7-bit halves: 25 cents give
            // 8217, low 25 and high 64.
            const int32_t w = std::clamp(frame.bend + 8192, 0, 16383);
            host->PushMessage(time, channel, 0xE0, w & 0x7F, w >> 7);
            lastBend = frame.bend;
        }
        return;
    }
    if (!Sounding() && frame.note == kNoNote)
        return;
    // The old note is released before the new one starts, while `voice` still holds its number.
    if (Sounding())
        host->PushMessage(time, channel, 0x80, voice.note, 64);
    if (frame.note != kNoNote) {
        // Every new note carries its starting bend, whatever the bend flag says.
        const int32_t w = std::clamp(frame.bend + 8192, 0, 16383);
        host->PushMessage(time, channel, 0xE0, w & 0x7F, w >> 7);
        host->PushMessage(time, channel, 0x90, frame.note,
                          std::clamp(int32_t(std::lround(frame.peak * 127.0f)), 0, 127));
        voice = frame;
        lastBend = 0;
        confirmations = 0;
    } else {
        voice = NoteFrame();
        confirmations = 0;
    }
}

}  // namespace zaLib
