/*
 * Turns captured audio into note messages for the host. The tracker gathers the first channel into
 * fixed windows, estimates the period of each loud enough window, decides which note sounds and
 * reports only the difference from the window before. The clap detector works on level alone,
 * switching one fixed note on and off over short slices. Both carry state from block to block, so
 * blocks must arrive in time order, and SetInstrument resets that state.
 */
#include "auvex/pitch_rec_wave_in.h"

#include <algorithm>
#include <cmath>

#include "auvex/pitch_rec_host.h"
#include "auvex/pitch_rec_instrument_table.h"

namespace zaLib {

namespace {

constexpr int32_t kMaxMarks = 20;
constexpr int32_t kMaxClusters = 19;

// Interval sums of nearly equal length, in samples. The mean is a whole number, so the exact
// average is sum over count; a count of 0 marks a cluster merged into another.
struct Cluster {
    int32_t count = 0;
    int32_t sum = 0;
    int32_t mean = 0;
    int32_t hits = 0;
};

}  // namespace

int64_t TrackerSamplesToMs(int64_t samples, float rate)
{
    return rate > 0.0f ? int64_t(std::llround(double(samples) * 1000.0 / double(rate))) : 0;
}

// Puts the reference A at 6900 with 100 cents per semitone, so 261.63 Hz against 440 gives 6000.
// The negated comparisons also send NaN to the 0 result.
int32_t CentsOfFrequency(float frequency, float referenceA)
{
    if (!(frequency > 1e-10f) || !(referenceA > 0.0f))
        return 0;
    return 6900 + int32_t(std::lround(1200.0 * std::log2(double(frequency) / double(referenceA))));
}

// Adding 50 before the split rounds to the nearest note and leaves a bend of -50 to 49: 6940 cents
// give note 69 and bend 40, 6960 give note 70 and bend -40.
void NoteOfFrequency(float frequency, float referenceA, int32_t& note, int32_t& bend)
{
    const int32_t cents = CentsOfFrequency(frequency, referenceA);
    note = (cents + 50) / 100;
    bend = (cents + 50) % 100 - 50;
}

// For id 4 the hold threshold is half the onset threshold, so a decaying note lasts below the
// level needed to start one.
TrackerConstants TrackerConstantsFor(int32_t instrumentId)
{
    TrackerConstants c;
    if (instrumentId == 4) {
        c.dominantFactor = c.otherFactor = 0.9f;
        c.onsetThreshold = 0.11f;
        c.holdThreshold = 0.055f;
    }
    return c;
}

// Scales 512 samples at 44100 Hz to the given rate, rounding down: 48000 Hz gives 557.
int32_t TrackerHop(float sampleRate)
{
    return int32_t(sampleRate * 512.0f / 44100.0f);
}

// Takes the frequency an octave below the lowest note, but never less than 22.05 Hz; a missing
// record counts as note 0.
float TrackerLowestFrequency(const InstrumentRecord* record)
{
    const int32_t low = record ? record->LowNote() : 0;
    if (low < 13)
        return 22.05f;
    return std::max(22.05f, float(440.0 * std::pow(2.0, double(low - 12 - 69) / 12.0)));
}

// Finds the period from the distances between matching extremes of the waveform, then lets sums of
// neighbouring distances vote on it. Count and sum are returned separately so that the caller can
// form a fractional average; both are 0 on failure.
bool EstimatePeriod(const float* x, int32_t length, float dominantFactor, float otherFactor, int32_t& count,
                    int32_t& sum)
{
    count = sum = 0;
    if (length < 3)
        return false;
    float maxAll = x[0], minAll = x[0];
    for (int32_t i = 1; i < length; ++i) {
        maxAll = std::max(maxAll, x[i]);
        minAll = std::min(minAll, x[i]);
    }
    // The side with the larger swing supplies the marks and is held to the dominant factor.
    const bool positive = maxAll > -minAll;
    const float posLevel = maxAll * (positive ? dominantFactor : otherFactor);
    const float negLevel = minAll * (positive ? otherFactor : dominantFactor);

    int32_t markIndex[kMaxMarks];
    int32_t interval[kMaxMarks];
    int32_t marks = 0;
    // Samples within -1 to 1 replace both starting values at once, so each stretch finds its own
    // extremes.
    float hi = -2.0f, lo = 2.0f;
    int32_t extreme = length - 2;
    for (int32_t i = length - 2; i >= 1 && marks < kMaxMarks; --i) {
        if (x[i] > hi) {
            hi = x[i];
            if (positive)
                extreme = i;
        }
        if (x[i] < lo) {
            lo = x[i];
            if (!positive)
                extreme = i;
        }
        // Walking backwards, a stretch ends at a rising zero crossing only once it has reached
        // both levels. A small ripple that crosses zero earlier leaves the stretch open and makes
        // no mark.
        if (x[i - 1] < 0.0f && x[i] >= 0.0f && hi >= posLevel && lo <= negLevel) {
            markIndex[marks] = extreme;
            interval[marks] = marks == 0 ? 0 : markIndex[marks - 1] - extreme;
            ++marks;
            hi = -2.0f;
            lo = 2.0f;
        }
    }

    Cluster clusters[kMaxClusters];
    int32_t used = 0;
    // One period may hold several marks, so sums of s neighbouring distances are tried too. With
    // nine marks spaced 60, 40, 60, 40 and so on, s = 1 gives clusters 60 (count 4) and 40 (count
    // 3), both without hits, while s = 2 gives 100 with count 3 and 6 hits.
    for (int32_t s = 1; s <= marks / 2; ++s) {
        if (marks - s <= 1)
            continue;
        // The bound leaves at least one later distance to check a candidate against.
        for (int32_t r = 1; r < marks - s; r += s) {
            int32_t p = 0;
            for (int32_t k = r; k < r + s; ++k)
                p += interval[k];
            int32_t found = -1;
            for (int32_t c = 0; c < used; ++c) {
                if (std::abs(p - clusters[c].mean) <= std::max(1, clusters[c].mean * 10 / 100)) {
                    found = c;
                    break;
                }
            }
            if (found < 0) {
                if (used == kMaxClusters)
                    continue;
                found = used++;
                clusters[found] = Cluster{1, p, p, 0};
            } else {
                Cluster& c = clusters[found];
                ++c.count;
                c.sum += p;
                c.mean = c.sum / c.count;
            }
            Cluster& c = clusters[found];
            int32_t running = 0;
            // Follows the later distances to see whether the cluster's mean repeats. Each sum
            // within a tenth, or one sample, is a hit and starts the next sum; overshooting ends
            // the check.
            for (int32_t k = r + s; k < marks && c.mean > 0; ++k) {
                running += interval[k];
                if (std::abs(running - c.mean) <= std::max(1, c.mean / 10)) {
                    ++c.hits;
                    running = 0;
                } else if (running >= c.mean) {
                    break;
                }
            }
        }
    }
    // Means move as candidates join, so two clusters can end up within a tenth of each other; the
    // later one is folded into the earlier.
    for (int32_t a = 0; a < used; ++a) {
        if (clusters[a].count == 0)
            continue;
        for (int32_t b = a + 1; b < used; ++b) {
            if (clusters[b].count == 0 || std::abs(clusters[b].mean - clusters[a].mean) > clusters[a].mean / 10)
                continue;
            clusters[a].count += clusters[b].count;
            clusters[a].sum += clusters[b].sum;
            clusters[a].hits += clusters[b].hits;
            clusters[a].mean = clusters[a].sum / clusters[a].count;
            clusters[b] = Cluster{};
        }
    }
    int32_t chosen = -1;
    for (int32_t c = 0; c < used; ++c) {
        if (clusters[c].count == 0)
            continue;
        if (chosen < 0) {
            chosen = c;
            continue;
        }
        // A lead of more than 2 in count wins outright; otherwise more hits decide, and a tie
        // keeps the earlier cluster. In the example above, 100 beats 60 by 6 hits to 0 although
        // its count is one lower.
        const int32_t diff = clusters[c].count - clusters[chosen].count;
        if ((std::abs(diff) > 2 && diff > 0) || (std::abs(diff) <= 2 && clusters[c].hits > clusters[chosen].hits))
            chosen = c;
    }
    // One candidate proves no repetition. Two need at least four marks in the window.
    if (chosen < 0 || clusters[chosen].count < 2 || clusters[chosen].sum <= 0)
        return false;
    count = clusters[chosen].count;
    sum = clusters[chosen].sum;
    return true;
}

// ---- The tracker ---------------------------------------------------------------

PitchRecWaveIn::PitchRecWaveIn(PitchRecHost* owner) : PitchRecAnalyze(owner)
{
    buffer.assign(size_t(window), 0.0f);
}

PitchRecWaveIn::~PitchRecWaveIn()
{
    PitchRecAnalyze::Reset();
}

bool PitchRecWaveIn::SetInstrument(const InstrumentRecord* record)
{
    const int32_t id = record ? record->id : 0;
    // Repeating the same id keeps the partial window, notes and history. haveInstrument lets the
    // first call through even for id 0.
    if (haveInstrument && id == instrumentId)
        return false;
    hop = TrackerHop(sampleRate);
    window = 3 * hop;
    // Low notes need a longer stretch to show repeats. At 44100 Hz the window is 1536 samples,
    // doubled to 3072 when the lowest note is 51 or below.
    if (TrackerLowestFrequency(record) < 80.0f)
        window *= 2;
    buffer.assign(size_t(std::max(window, 1)), 0.0f);
    fill = 0;
    current = NoteFrame();
    previous = NoteFrame();
    std::fill(std::begin(frequencyHistory), std::end(frequencyHistory), 0.0f);
    std::fill(std::begin(octaveHistory), std::end(octaveHistory), 0.0f);
    constants = TrackerConstantsFor(id);
    threshold1 = constants.onsetThreshold;
    threshold2 = constants.holdThreshold;
    haveInstrument = true;
    return PitchRecAnalyze::SetInstrument(record);
}

bool PitchRecWaveIn::Start()
{
    // Drops a partial window so that samples from before a stop are not joined to later ones.
    fill = 0;
    return PitchRecAnalyze::Start();
}

bool PitchRecWaveIn::Stop()
{
    return PitchRecAnalyze::Stop();
}

void PitchRecWaveIn::ProcessBuffer(const AudioBufferSet& block)
{
    if (!running || block.GetChannelCount() < 1 || window <= 0)
        return;
    const SampleBuffer& first = block.GetChannel(0);
    const float* samples = first.GetData();
    const int32_t frames = std::min(block.validFrames, first.GetCount());
    if (!samples || frames <= 0)
        return;
    // Dates the first sample already held: 441 samples waiting at 44100 Hz put the start 10 ms
    // before this block. Setting it anew per block keeps rounding errors from adding up.
    windowStart = int64_t(block.timeStamp) - TrackerSamplesToMs(fill, block.sampleRate);
    int32_t at = 0;
    while (at < frames) {
        const int32_t take = std::min(window - fill, frames - at);
        std::copy(samples + at, samples + at + take, buffer.begin() + fill);
        fill += take;
        at += take;
        if (fill == window) {
            AnalyseWindow();
            fill = 0;
            windowStart += TrackerSamplesToMs(window, sampleRate);
        }
    }
}

// Moves the current frame to previous before judging the new window, since DecideNote and Report
// compare the two. The confirmation count is carried over because it spans windows. Report runs
// even for a quiet window, which is how a note gets ended.
void PitchRecWaveIn::AnalyseWindow()
{
    previous = current;
    const int32_t keptCount = current.count;
    current = NoteFrame();
    current.count = keptCount;
    current.time = uint32_t(windowStart);
    float peak = 0.0f;
    for (int32_t i = 0; i < window; ++i)
        peak = std::max(peak, std::fabs(buffer[size_t(i)]));
    current.peak = peak;
    const float threshold =
        previous.soundingNote == kNoNote ? constants.onsetThreshold : constants.holdThreshold;
    if (peak >= threshold) {
        // Stays 0, the window's start, when the level passes only the lower hold threshold.
        int32_t onset = 0;
        for (int32_t i = 0; i < window; ++i) {
            if (std::fabs(buffer[size_t(i)]) >= constants.onsetThreshold) {
                onset = i;
                break;
            }
        }
        current.time = uint32_t(windowStart + TrackerSamplesToMs(onset, sampleRate));
        int32_t count = 0, sum = 0;
        if (EstimatePeriod(buffer.data(), window, constants.dominantFactor, constants.otherFactor, count, sum)) {
            // With count 3 and sum 300 at 44100 Hz this gives 441 Hz.
            current.frequency = float(count) * sampleRate / float(sum);
            current.period = float(sum) / float(count);
            DecideNote();
            // A different note arriving while the peak falls below two thirds of the last one is
            // taken as decay: the old note ends and no new one starts. A fall from 0.6 to 0.39
            // qualifies.
            if (previous.soundingNote != kNoNote && previous.soundingNote != current.soundingNote &&
                3.0f * current.peak < 2.0f * previous.peak)
                current.note = current.soundingNote = kNoNote;
        }
    }
    Report();
}

void PitchRecWaveIn::DecideNote()
{
    const float referenceA = host ? host->GetReferenceA() : 440.0f;
    NoteOfFrequency(current.frequency, referenceA, current.note, current.bend);
    const bool voice = host && host->GetVoiceMode() != 0;
    if (!voice) {
        // A new note must appear in two windows running; a single stray window keeps the old one
        // sounding.
        current.soundingNote = current.note == previous.note ? current.note : previous.soundingNote;
        return;
    }
    if (previous.soundingNote != kNoNote) {
        for (int32_t i = 5; i > 0; --i) {
            frequencyHistory[i] = frequencyHistory[i - 1];
            octaveHistory[i] = octaveHistory[i - 1];
        }
        frequencyHistory[0] = current.frequency;
        // Distance in octaves from the last frequency: 220 to 440 Hz gives 1.0001. The small
        // addition tells a repeated pitch from the 0 of a missing predecessor.
        octaveHistory[0] = frequencyHistory[1] > 0.0f
                               ? float(std::fabs(std::log2(current.frequency / frequencyHistory[1]))) + 0.0001f
                               : 0.0f;
        float largest = 0.0f;
        bool octaveJump = false;
        for (int32_t a = 0; a <= historyDepth; ++a) {
            if (octaveHistory[a] > changeLimit)
                octaveJump = true;
            for (int32_t b = a + 1; b <= historyDepth; ++b)
                if (frequencyHistory[a] > 0.0f && frequencyHistory[b] > 0.0f)
                    largest = std::max(largest, std::fabs(frequencyHistory[a] - frequencyHistory[b]));
        }
        // While a voice note sounds, only windows that match it raise the count. Until the count
        // reaches confirmations, other notes are ignored and the old bend is kept. After that a
        // real jump, wide in Hz and in octaves, changes the note and restarts the count.
        if (current.note == previous.soundingNote) {
            ++current.count;
            current.soundingNote = current.note;
        } else if (current.count < confirmations) {
            current.soundingNote = previous.soundingNote;
            current.bend = previous.bend;
        } else if (largest > jumpFraction * current.frequency && octaveJump) {
            current.soundingNote = current.note;
            current.count = 0;
            std::fill(std::begin(frequencyHistory), std::end(frequencyHistory), 0.0f);
            std::fill(std::begin(octaveHistory), std::end(octaveHistory), 0.0f);
        } else {
            // A drift without a jump becomes bend on the held note: note 62 with bend 10 over a
            // sounding 60 gives 210.
            current.bend += (current.note - previous.soundingNote) * 100;
            current.soundingNote = previous.soundingNote;
        }
        return;
    }
    // With nothing sounding, equal notes in successive windows raise the count and a different one
    // resets it; the note starts once the count is reached.
    if (current.count >= confirmations) {
        current.soundingNote = current.note;
        std::fill(std::begin(frequencyHistory), std::end(frequencyHistory), 0.0f);
        std::fill(std::begin(octaveHistory), std::end(octaveHistory), 0.0f);
    } else {
        current.count = current.note == previous.note ? current.count + 1 : 0;
    }
}

// Sends only changes, in a fixed order: the old note's end, then the bend, then the new note, so
// that the new note begins already bent.
void PitchRecWaveIn::Report()
{
    if (!host)
        return;
    const int32_t channel = PitchRecHost::kAnalyserChannel;
    const int32_t time = int32_t(current.time);
    if (previous.soundingNote != kNoNote && previous.soundingNote != current.soundingNote)
        host->PushMessage(time, channel, 0x80, previous.soundingNote, 64);
    // A new note carries its bend as well as a changed one.
    const bool bendChanged = current.bend != previous.bend || current.soundingNote != previous.soundingNote;
    if (host->GetPitchBendFlag() && current.soundingNote != kNoNote && bendChanged) {
        // Centres the bend on 8192 and splits it into two 7-bit halves: 50 gives 8242, sent as 50
        // and 64.
        const int32_t w = std::clamp(current.bend + 8192, 0, 16383);
        host->PushMessage(time, channel, 0xE0, w & 0x7F, w >> 7);
    }
    if (current.soundingNote != kNoNote && current.soundingNote != previous.soundingNote)
        host->PushMessage(time, channel, 0x90, current.soundingNote,
                          std::clamp(int32_t(std::lround(current.peak * 127.0f)), 0, 127));
}

// ---- The clap detector -----------------------------------------------------------

PitchRecWaveIn_Clap::PitchRecWaveIn_Clap(PitchRecHost* owner) : PitchRecAnalyze(owner) {}

bool PitchRecWaveIn_Clap::SetInstrument(const InstrumentRecord* record)
{
    piece = Clap();
    sounding = Clap();
    return PitchRecAnalyze::SetInstrument(record);
}

void PitchRecWaveIn_Clap::ProcessBuffer(const AudioBufferSet& block)
{
    if (!running || block.GetChannelCount() < 1)
        return;
    const SampleBuffer& first = block.GetChannel(0);
    const float* samples = first.GetData();
    const int32_t frames = std::min(block.validFrames, first.GetCount());
    // About 1/86 second, 512 samples at 44100 Hz. Slices start afresh with the block, so its last
    // one may be shorter.
    const int32_t length = int32_t(sampleRate / 86.0f);
    if (!samples || frames <= 0 || length <= 0)
        return;
    const int32_t channel = PitchRecHost::kAnalyserChannel;
    for (int32_t start = 0; start < frames; start += length) {
        const int32_t end = std::min(frames, start + length);
        piece = Clap();
        for (int32_t i = start; i < end; ++i) {
            const float v = std::fabs(samples[i]);
            if (v >= threshold && v > piece.peak) {
                // The time is that of the first sample to reach the threshold; louder ones after
                // it raise only the peak.
                if (piece.peak == 0.0f)
                    piece.time = int64_t(block.timeStamp) + TrackerSamplesToMs(i, sampleRate);
                piece.peak = v;
            }
        }
        // A nonzero peak in sounding means the note is on. Further loud slices send nothing, and
        // the first slice without a sample at the threshold ends the note, dated at that slice's
        // start.
        if (sounding.peak == 0.0f && piece.peak > 0.0f) {
            sounding = piece;
            if (host)
                host->PushMessage(int32_t(piece.time), channel, 0x90, 69,
                                  std::clamp(int32_t(std::lround(piece.peak * 127.0f)), 0, 127));
        } else if (sounding.peak > 0.0f && piece.peak == 0.0f) {
            sounding = Clap();
            if (host)
                host->PushMessage(int32_t(int64_t(block.timeStamp) + TrackerSamplesToMs(start, sampleRate)), channel, 0x80,
                                  69, 64);
        }
    }
}

}  // namespace zaLib
