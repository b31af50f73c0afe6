/*
 * Prepares what the analysis library is given and turns what it answers into channel messages.
 * Parameters pass through a fixed order of steps: a frequency range from the instrument, the
 * method's defaults for that range, values read from the settings, and last the derived values,
 * which need the settings already in place. On the way back, raw bytes are decoded into records,
 * and the converter judges each record against the same parameters. The converter's one piece of
 * state is the sounding note, which decides whether an estimate starts a note or only bends the
 * one that sounds. Nothing here takes a lock.
 */
#include "auvex/pitch_rec_analysis_records.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "auvex/analysis_library_calls.h"
#include "auvex/pitch_rec_instrument_table.h"
#include "auvex/pitch_rec_wave_in.h"
#include "zalib/ini_store.h"

namespace zaLib {

namespace {

using namespace AnalysisLibraryCalls;

// Record times beyond this many seconds are no times (a damaged record).
constexpr double kLongestRecordSeconds = 1.0e7;

// Ties a settings key to the parameter it fills. Exactly one of the two member pointers is set,
// and a reader tests `integer` first to learn the type.
struct Key {
    const char* name;
    int32_t AnalysisParameters::*integer;
    double AnalysisParameters::*real;
};

#define STV_INT_KEY(name, member) Key{name, &AnalysisParameters::member, nullptr}
#define STV_REAL_KEY(name, member) Key{name, nullptr, &AnalysisParameters::member}

// The tables are built once, on the first call, and handed out by reference. A method without a
// table gets the empty one, so reading its parameters changes nothing.
const std::vector<Key>& KeysOf(int32_t method)
{
    static const std::vector<Key> pitchF0 = {
        STV_INT_KEY("windowSize", windowSize),     STV_INT_KEY("fftOver", fftOver),
        STV_REAL_KEY("oversamp", oversamp),        STV_INT_KEY("type", type),
        STV_REAL_KEY("minF0", minF0),              STV_REAL_KEY("maxF0", maxF0),
        STV_REAL_KEY("maxAnaFreq", maxAnaFreq),    STV_REAL_KEY("noiseLevel", noiseLevel),
        STV_REAL_KEY("weiSpecMatch", weiSpecMatch), STV_REAL_KEY("weiEnvDif", weiEnvDif),
        STV_REAL_KEY("centerOfGravityNorm", centerOfGravityNorm), STV_REAL_KEY("Confidence", confidence),
        STV_REAL_KEY("AmplConfidence", amplConfidence), STV_REAL_KEY("CoefConfidence", coefConfidence),
        STV_REAL_KEY("AmplOffConfidence", amplOffConfidence), STV_REAL_KEY("CoefOffConfidence", coefOffConfidence)};
    // Frame() tests only confidence and amplOffConfidence, so the three other limits of the table
    // above have no key here.
    static const std::vector<Key> frameF0 = {
        STV_INT_KEY("windowShift", windowShift),   STV_INT_KEY("fftSize", fftSize),
        STV_INT_KEY("windowSize", windowSize),     STV_INT_KEY("type", type),
        STV_REAL_KEY("minF0", minF0),              STV_REAL_KEY("maxF0", maxF0),
        STV_REAL_KEY("maxAnaFreq", maxAnaFreq),    STV_REAL_KEY("noiseLevel", noiseLevel),
        STV_REAL_KEY("weiSpecMatch", weiSpecMatch), STV_REAL_KEY("weiEnvDif", weiEnvDif),
        STV_REAL_KEY("Confidence", confidence),    STV_REAL_KEY("AmplOffConfidence", amplOffConfidence)};
    static const std::vector<Key> transDetect = {
        STV_INT_KEY("windowSize", windowSize),         STV_INT_KEY("fftOver", fftOver),
        STV_REAL_KEY("oversamp", oversamp),            STV_REAL_KEY("startThresh", startThresh),
        STV_REAL_KEY("minConf", minConf),              STV_REAL_KEY("minAttStrength", minAttStrength),
        STV_REAL_KEY("minOff", minOff),                STV_REAL_KEY("lowFreq", lowFreq),
        STV_REAL_KEY("highFreq", highFreq),            STV_INT_KEY("numpeaks", numpeaks),
        STV_INT_KEY("mode", mode),                     STV_INT_KEY("evmode", evmode),
        STV_REAL_KEY("minLevel", minLevel),            STV_REAL_KEY("Confidence", confidence)};
    // There is no Confidence key, because PitchPerc() judges a record's level by amplConfidence
    // alone.
    static const std::vector<Key> pitchPerc2 = {
        STV_INT_KEY("fftOver", fftOver),               STV_REAL_KEY("oversamp", oversamp),
        STV_REAL_KEY("startThresh", startThresh),      STV_REAL_KEY("minConf", minConf),
        STV_REAL_KEY("minAttStrength", minAttStrength), STV_REAL_KEY("minOff", minOff),
        STV_REAL_KEY("lowFreq", lowFreq),              STV_REAL_KEY("highFreq", highFreq),
        STV_INT_KEY("numpeaks", numpeaks),             STV_INT_KEY("mode", mode),
        STV_INT_KEY("evmode", evmode),                 STV_REAL_KEY("hoff", hoff),
        STV_REAL_KEY("minLevel", minLevel),            STV_REAL_KEY("histLen", histLen),
        STV_REAL_KEY("evExpo", evExpo),                STV_REAL_KEY("durFac", durFac),
        STV_REAL_KEY("minF0", minF0),                  STV_REAL_KEY("maxF0", maxF0),
        STV_REAL_KEY("anaFreq", anaFreq),              STV_REAL_KEY("avdur", avdur),
        STV_REAL_KEY("avtoff", avtoff),                STV_REAL_KEY("attenuateFac", attenuateFac),
        STV_REAL_KEY("bandW", bandW),                  STV_REAL_KEY("comp", comp),
        STV_REAL_KEY("tuneFac", tuneFac),              STV_REAL_KEY("AmplConfidence", amplConfidence),
        STV_INT_KEY("PitchPercMethod", pitchPercMethod), STV_INT_KEY("windowSize", windowSize)};
    static const std::vector<Key> none;
    switch (method) {
    case kAnalysisPitchF0: return pitchF0;
    case kAnalysisFrameF0: return frameF0;
    case kAnalysisTransDetect: return transDetect;
    case kAnalysisPitchPerc2: return pitchPerc2;
    default: return none;
    }
}

#undef STV_INT_KEY
#undef STV_REAL_KEY

template <typename T>
T ReadAt(const uint8_t* bytes, int32_t at)
{
    // The layout is little-endian, as this platform is.
    T value{};
    // Copied rather than read through a cast pointer, since a field's offset need not be aligned
    // for T.
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}

float Finite(float value)
{
    // NaN would slip through a clamp and give no defined integer, so it and the infinities become
    // 0 first.
    return std::isfinite(value) ? value : 0.0f;
}

int32_t Velocity(float level, float scale)
{
    // Clamping comes before rounding so that the integer conversion is always in range: with scale
    // 64, level 0.5 gives 32 and level 3.0 gives 192, held at 127.
    return int32_t(std::lround(std::clamp(Finite(level) * scale, 0.0f, 127.0f)));
}

// The cents of a frequency that gives a MIDI note; -1 for none.
int32_t CentsOfNote(float frequency, float referenceA)
{
    // Written as a negated comparison and placed before the conversion, so that CentsOfFrequency
    // gets only positive, finite values.
    if (!std::isfinite(frequency) || !(frequency > 0.0f) || frequency > 100000.0f)
        return -1;
    const int32_t cents = CentsOfFrequency(frequency, referenceA);
    // Rounds to the nearest semitone: 6949 cents is note 69, 6950 is note 70.
    const int32_t note = (cents + 50) / 100;
    // The sign of `cents` needs its own test, because the division truncates towards zero: -20
    // cents would come out as note 0 and pass. The highest value accepted is 12749.
    return cents >= 0 && note >= 0 && note <= 127 ? cents : -1;
}

bool RecordTime(double seconds, int64_t startTime, int64_t& t)
{
    // On failure `t` is left as it was. The limit also keeps the milliseconds far inside 64 bits.
    if (!std::isfinite(seconds) || std::fabs(seconds) > kLongestRecordSeconds)
        return false;
    // With a start time of 5000, a record at 1.5 seconds lands at 6500.
    t = startTime + int64_t(std::llround(seconds * 1000.0));
    return true;
}

}  // namespace

// Widens the instrument's notes by an octave at both ends. Notes 40 to 64 become 28 to 76, which
// is about 41.2 Hz to 659.3 Hz, and twice the upper end, about 1318.5 Hz, is analysed.
AnalysisRange AnalysisRangeOf(const InstrumentRecord* record, float sampleRate)
{
    AnalysisRange range;
    // As the trackers' lowest frequency, in double precision for the library.
    const int32_t low = record ? record->LowNote() : 0;
    // The 22.05 floor decides up to low note 29; from 30 on (about 23.1 Hz after the octave) the
    // note itself counts.
    range.lowest = low < 13 ? 22.05 : std::max(22.05, 440.0 * std::pow(2.0, double(low - 12 - 69) / 12.0));
    const int32_t high = std::min((record ? record->HighNote() : 0) + 12, 127);
    range.highest = std::min(4410.0, 440.0 * std::pow(2.0, double(high - 69) / 12.0));
    // Half the sample rate is the cap because a sampled signal holds no frequency above it.
    range.highestAnalysed = std::min(2.0 * range.highest, double(sampleRate) / 2.0);
    return range;
}

AnalysisParameters DefaultAnalysisParameters(int32_t method, const AnalysisRange& range, float sampleRate,
                                             const AnalysisParameters& previous)
{
    // Starts from the struct's own initial values, so nothing but tuneFac survives from the
    // previous instrument. Methods 2 and 7 keep a windowSize of 0, which
    // DeriveAnalysisParameters() takes as the request to compute one.
    AnalysisParameters p;
    p.tuneFac = previous.tuneFac;
    p.minF0 = range.lowest;
    p.maxF0 = range.highest;
    p.maxAnaFreq = range.highestAnalysed;
    switch (method) {
    case kAnalysisFrameF0:
        // Keeps the shift equal in time at any rate: 512 samples at 44100, 557 at 48000.
        p.windowShift = int32_t(sampleRate * 512.0f / 44100.0f);
        break;
    case kAnalysisTransDetect:
        p.windowSize = 6000;
        p.oversamp = 24.0;
        p.startThresh = 1.2;
        p.minConf = 1.6;
        p.minAttStrength = 0.15;
        p.minOff = 0.15;
        p.lowFreq = 0.0;
        p.highFreq = 550.0;
        p.numpeaks = 4;
        p.mode = 5;
        p.evmode = 1;
        p.minLevel = 0.022;
        break;
    case kAnalysisPitchPerc2:
        p.oversamp = 24.0;
        p.startThresh = 2.7;
        p.minConf = 2.7;
        p.minAttStrength = 0.8;
        p.minOff = 0.11;
        p.lowFreq = 85.5;
        p.highFreq = 9500.0;
        p.numpeaks = 26;
        p.mode = 5;
        p.evmode = 0;
        p.hoff = 0.2;
        p.minLevel = 0.01;
        p.histLen = 8.4;
        p.evExpo = 0.6;
        p.durFac = 1.2;
        // These two replace the instrument's range set above, so the record's notes do not move
        // this method's limits.
        p.minF0 = 500.0;
        p.maxF0 = 4500.0;
        p.anaFreq = 6000.0;
        p.avdur = 0.2;
        p.avtoff = 0.007;
        p.attenuateFac = 0.35;
        p.bandW = 0.15;
        p.comp = 0.05;
        p.amplConfidence = 0.25;
        p.pitchPercMethod = 2;
        p.windowSize = 6000;
        break;
    default:
        break;
    }
    return p;
}

const char* AnalysisSectionPrefix(int32_t method)
{
    // Methods 2 and 7 share a prefix; what separates them is the key table that KeysOf() picks by
    // method.
    switch (method) {
    case kAnalysisPitchF0:
    case kAnalysisFrameF0:
        return "f0_PitchF0";
    case kAnalysisTransDetect:
        return "f0_TransDetect";
    case kAnalysisPitchPerc2:
        return "f0_PitchPerc2";
    default:
        return "";
    }
}

// Since the present value serves as the default, calls can be layered: a second call with another
// section changes only the keys found there.
void ReadAnalysisParameters(const IniStore& store, const char* section, int32_t method, AnalysisParameters& p)
{
    const CharString name(section);
    for (const Key& key : KeysOf(method)) {
        const CharString keyName(key.name);
        // Real values pass through float, so even a default is rounded on its way in: 0.7 is
        // handed over as about 0.69999999.
        if (key.integer)
            p.*key.integer = store.GetIntValue(name, keyName, p.*key.integer);
        else
            p.*key.real = double(store.GetFloatValue(name, keyName, float(p.*key.real)));
    }
    // The list is text and fits neither pointer of a Key, so it is read apart. It stays text until
    // DeriveAnalysisParameters() parses it.
    if (method == kAnalysisPitchPerc2)
        p.partialList = store.GetValue(name, CharString("partialList"), CharString(p.partialList.c_str())).GetText();
}

void DeriveAnalysisParameters(int32_t method, float sampleRate, AnalysisParameters& p)
{
    // Three and a half periods of the lowest frequency: 22.05 Hz at 44100 gives 7000 samples. A
    // minF0 of 0 or less would spoil the division, so the window then stays 0.
    if ((method == kAnalysisPitchF0 || method == kAnalysisFrameF0) && p.windowSize == 0 && p.minF0 > 0.0) {
        const double window = std::round(3.5 * double(sampleRate) / p.minF0);
        // Clamped while still a double, since casting a value beyond int32_t is undefined: a minF0
        // of 0.00001 at 44100 would ask for about 1.5e10.
        p.windowSize = int32_t(std::clamp(window, 0.0, double(kMostAnalysisWindow)));
    }
    // A settings file's window never asks for more memory than a long one.
    p.windowSize = std::clamp(p.windowSize, 0, kMostAnalysisWindow);
    // Has to follow the window's clamp, as the window is the upper bound here: a shift of 512 with
    // a window of 400 becomes 400.
    if (method == kAnalysisFrameF0)
        p.windowShift = std::clamp(p.windowShift, 0, p.windowSize);
    if (method == kAnalysisPitchPerc2)
        ParsePartialList(p.partialList, p.firstPartials, p.secondPartials);
}

// Both lists are emptied first, so parsing again does not pile up entries, and they grow together,
// so equal indexes belong to one pair. "1,0.5/2/3,0.25" gives 1 and 3 in `first`, 0.5 and 0.25 in
// `second`; the lone "2" has no comma and is passed over.
void ParsePartialList(const std::string& text, std::vector<double>& first, std::vector<double>& second)
{
    first.clear();
    second.clear();
    size_t start = 0;
    // An empty last piece still gets its round; the loop ends because `start` then becomes size +
    // 1.
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string pair = text.substr(start, end - start);
        const size_t comma = pair.find(',');
        if (comma != std::string::npos) {
            const std::string a = pair.substr(0, comma);
            const std::string b = pair.substr(comma + 1);
            char* endA = nullptr;
            char* endB = nullptr;
            const double x = std::strtod(a.c_str(), &endA);
            const double y = std::strtod(b.c_str(), &endB);
            // strtod leaves the end pointer at the start when it finds no number, so ",5" is
            // dropped. Text after a number is ignored: "2x,1" counts as 2 and 1.
            if (endA != a.c_str() && endB != b.c_str()) {
                first.push_back(x);
                second.push_back(y);
            }
        }
        start = end + 1;
    }
}

// The caller must supply the whole record, as no length is passed. Values are taken as they stand;
// the converter deals with a non-zero flag or a NaN.
F0Record DecodeF0Record(const uint8_t* bytes)
{
    F0Record r;
    r.flag = ReadAt<int32_t>(bytes, kF0FlagAt);
    r.time = ReadAt<double>(bytes, kF0TimeAt);
    r.frequency = ReadAt<float>(bytes, kF0FrequencyAt);
    r.confidence = ReadAt<float>(bytes, kF0ConfidenceAt);
    r.amplitude = ReadAt<float>(bytes, kF0AmplitudeAt);
    r.coefficient = ReadAt<float>(bytes, kF0CoefficientAt);
    return r;
}

TransientRecord DecodeTransientRecord(const uint8_t* bytes)
{
    TransientRecord r;
    r.flag = ReadAt<int32_t>(bytes, kTransientFlagAt);
    r.time = ReadAt<double>(bytes, kTransientTimeAt);
    r.confidence = ReadAt<float>(bytes, kTransientConfidenceAt);
    r.strength = ReadAt<float>(bytes, kTransientStrengthAt);
    return r;
}

void AnalysisConverter::Sound(int32_t cents, int32_t velocity, int64_t t, std::vector<AnalysisMessage>& out)
{
    // A sounding note stays the reference however far the pitch moves, until EndNote() clears it.
    const int32_t note = sounding != kNoNote ? sounding : (cents + 50) / 100;
    // Volume and bend go out ahead of the note-on, so that the note starts at its level and pitch.
    out.push_back({t, 0xB0, 7, velocity});
    // One bend unit stands for one cent around the centre 8192. At 6930 cents a new note 69 gets
    // 8222, sent as 30 and 64; if the pitch then rises to 7130, the note stays 69 and the bend is
    // 8422. The clamp matters for long glides, which can leave the 14-bit range.
    const int32_t w = std::clamp(cents + 8192 - note * 100, 0, 16383);
    out.push_back({t, 0xE0, w & 0x7F, w >> 7});
    if (sounding == kNoNote) {
        out.push_back({t, 0x90, note, velocity});
        sounding = note;
    }
}

void AnalysisConverter::EndNote(int64_t time, std::vector<AnalysisMessage>& out)
{
    // Lets callers end a note without asking whether one sounds.
    if (sounding == kNoNote)
        return;
    out.push_back({time, 0x80, sounding, 64});
    sounding = kNoNote;
}

bool AnalysisConverter::PitchF0(const F0Record& r, const AnalysisParameters& p, int64_t startTime,
                                float referenceA, std::vector<AnalysisMessage>& out, int64_t& t)
{
    if (r.flag != 0 || !RecordTime(r.time, startTime, t))
        return false;
    const float amplitude = Finite(r.amplitude);
    const float coefficient = Finite(r.coefficient);
    const int32_t cents = CentsOfNote(r.frequency, referenceA);
    // Starting takes all limits at once, ending takes only one of the lower ones, and between them
    // nothing is sent. With the initial limits, coefficient 0.5 and amplitude 0.2 hold a sounding
    // note but start none. The record still counts as taken.
    if (cents >= 0 && Finite(r.confidence) >= p.confidence && coefficient >= p.coefConfidence &&
        amplitude >= p.amplConfidence)
        Sound(cents, Velocity(amplitude, 64.0f), t, out);
    else if (coefficient < p.coefOffConfidence || amplitude < p.amplOffConfidence)
        EndNote(t, out);
    return true;
}

bool AnalysisConverter::PitchPerc(const F0Record& r, const AnalysisParameters& p, int64_t startTime,
                                  float referenceA, std::vector<AnalysisMessage>& out, int64_t& t)
{
    if (r.flag != 0 || !RecordTime(r.time, startTime, t))
        return false;
    float frequency = r.frequency;
    // Tuned before the range check, so a frequency the factor moves out of the MIDI range starts
    // no note.
    if (p.pitchPercMethod >= 2 && p.tuneFac != 1.0)
        frequency = float(double(frequency) * p.tuneFac);
    // Each taken record ends the old note, even one too weak to start another. Without this,
    // Sound() would only bend the old note instead of striking again.
    EndNote(t, out);
    const float amplitude = Finite(r.amplitude);
    const int32_t cents = CentsOfNote(frequency, referenceA);
    if (cents >= 0 && amplitude >= p.amplConfidence)
        Sound(cents, Velocity(amplitude, 64.0f), t, out);
    return true;
}

bool AnalysisConverter::Transient(const TransientRecord& r, const AnalysisParameters& p, int64_t startTime,
                                  std::vector<AnalysisMessage>& out, int64_t& t)
{
    // Unlike in PitchF0(), a record below the confidence limit is refused outright, and `t` is not
    // set.
    if (r.flag != 0 || !(Finite(r.confidence) >= p.confidence) || !RecordTime(r.time, startTime, t))
        return false;
    // The scale is 127 here, against 64 for amplitudes: strength 0.5 gives 64.
    const int32_t v = Velocity(r.strength, 127.0f);
    out.push_back({t, 0xB0, 7, v});
    out.push_back({t, 0xE0, 0, 64});
    out.push_back({t, 0x90, 69, v});
    // The end is queued at once and `sounding` is not touched. Messages can therefore be out of
    // time order: after transients at 1000 and 1010, the end at 1030 stands before the second
    // start.
    out.push_back({t + kTransientLengthMs, 0x80, 69, 64});
    return true;
}

void AnalysisConverter::Frame(float frequency, float confidence, float peak, const AnalysisParameters& p,
                              int64_t time, float referenceA, std::vector<AnalysisMessage>& out)
{
    const int32_t cents = CentsOfNote(frequency, referenceA);
    // The peak does not gate a confident estimate: a peak of 0.05 still sounds, with velocity 3.
    // It can end the note only when the estimate fails.
    if (cents >= 0 && Finite(confidence) >= p.confidence)
        Sound(cents, Velocity(peak, 64.0f), time, out);
    else if (Finite(peak) < p.amplOffConfidence)
        EndNote(time, out);
}

}  // namespace zaLib
