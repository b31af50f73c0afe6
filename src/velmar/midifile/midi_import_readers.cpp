// What the import takes from the tracks besides the notes, measure by
// measure: time signatures, keys (read or analysed), tempo changes,
// markers, controller data, initial patches and lyrics.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "velmar/db/record_access_text.h"
#include "velmar/records/key_spec.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/midi_file_progress.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/records/tempo_records.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/playback/midi_logger.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/view/bookmark.h"
#include "resources/resource_ids.h"

namespace {

constexpr uint8_t kMetaLyric = 0x05;
constexpr uint8_t kMetaMarker = 0x06;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kMetaTimeSig = 0x58;
constexpr uint8_t kMetaKeySig = 0x59;
// The meta types handed to ScanTrack. The callbacks still test the event type themselves.
constexpr uint8_t kTimeSigMetas[] = {kMetaTimeSig, 0};
constexpr uint8_t kKeySigMetas[] = {kMetaKeySig, 0};
constexpr uint8_t kTempoMetas[] = {kMetaTempo, 0};
constexpr uint8_t kMarkerMetas[] = {kMetaMarker, 0};
constexpr uint8_t kLyricMetas[] = {kMetaLyric, 0};
// Weights by distance in semitones above a candidate tonic: 10 for the tonic itself, 8 at distance
// 7, 7 at distance 5. A zero weight neither helps nor harms the candidate.
constexpr int32_t kKeyWeights[12] = {10, 0, 2, 2, 3, 7, 0, 8, 2, 2, 0, 4};
// Indexed by the tonic's pitch class. The low byte is a signed count of sharps, so 1 at index 7 is
// one sharp and 255 at index 5 is -1, one flat.
constexpr uint16_t kMajorKeyOfTonic[12] = {0, 251, 2, 253, 4, 255, 6, 1, 252, 3, 254, 5};
constexpr int32_t kLyricTextKind = 2001;
constexpr int32_t kLyricChars = 127;
constexpr int32_t kLyricNumberLimit = 4095;
constexpr int16_t kBookmarkZoom = 100;
constexpr int32_t kBookmarkUndoText = IDS_BOOKMARK_UNDO_TEXT;

// Carries the latest suggestion from one ReadKey call to the next, so measures must be read in
// order.
uint16_t g_lastSuggestedKey = 0;

int32_t ReaderMod(int32_t a, int32_t m)
{
    // The remainder takes the sign of a in C++, so -3 % 12 is -3 and becomes 9 here.
    const int32_t r = a % m;
    return r < 0 ? r + m : r;
}

// The program changes and controllers of a staff measure, saved as MIDI
// expressions; a program change at position 0 went into the instrument
// when the import creates instruments.
class USavedMidiExpressions : public UMidiLogger {
public:
    USavedMidiExpressions(int16_t staffId, int16_t measureNumber) : staff(staffId), measure(measureNumber) {}
    // Saves the pending events but does not clear them; the caller follows with ClearPending.
    void Flush() override
    {
        const bool instruments = GetMidiImportOptions().createInstruments;
        for (int16_t i = 0; i < GetPendingCount(); ++i) {
            const MidiEventRecord& event = GetPending(i);
            if (instruments && event.IsProgramChange() && event.time == 0)
                continue;
            SaveMidiExpression(event, staff, measure, kMidiExpressionAppend);
        }
    }
    void PatchRecognised(const PatchSpec& patch) override
    {
        UMidiLogger::PatchRecognised(patch);
        if (GetPendingCount() == 0)
            return;
        // Works on a copy of the first pending event, so the patch keeps that event's time while
        // status and data are replaced. With nothing pending there is no time to save it at.
        MidiEventRecord record = GetPending(0);
        if (GetMidiImportOptions().createInstruments && record.time == 0)
            return;
        record.status = 0xC0;
        record.SetDataWords(int16_t(patch.kindProgram), int16_t(patch.bank));
        SaveMidiExpression(record, staff, measure, kMidiExpressionAppend);
    }

private:
    int16_t staff;
    int16_t measure;
};

// The patch a track starts with, kept in its cursor.
class UInitialPatches : public UMidiLogger {
public:
    UInitialPatches(int32_t trackNumber, MidiFile& file) : track(trackNumber), midi(file) {}
    void Flush() override
    {
        // Only a program change that comes first counts; otherwise the cursor keeps what it has.
        if (GetPendingCount() == 0 || !GetPending(0).IsProgramChange())
            return;
        PatchSpec patch;
        patch.Set(0, uint8_t(GetPending(0).data1), 0, 0);
        // Goes through PatchRecognised so that a plain program change and a recognised patch are
        // stored in the cursor the same way.
        PatchRecognised(patch);
    }
    void PatchRecognised(const PatchSpec& patch) override
    {
        UMidiLogger::PatchRecognised(patch);
        MidiTrackCursor* cursor = midi.GetTrackCursor(track);
        if (!cursor || track < 0 || track >= kMidiMaxTracks)
            return;
        cursor->hasInitialPatch = 1;
        cursor->initialPatch = patch;
    }

private:
    int32_t track;
    MidiFile& midi;
};

bool IsChannelMessage(const uint8_t* event)
{
    // The low nibble is the channel and is masked off. 0xB3 passes as 0xB0; note messages (0x80,
    // 0x90) and meta or system events (0xF0) do not.
    const uint8_t kind = event[0] & 0xF0;
    return kind >= 0xA0 && kind <= 0xE0;
}

}  // namespace

uint16_t& LastSuggestedImportKey()
{
    return g_lastSuggestedKey;
}

// Takes the first time signature the scan of track 0 meets. Without a usable one it answers false
// and leaves both outputs as they were, so callers pass in the values currently in force. In the
// callbacks event[1] is the meta type, event[2] the data length and the data starts at event[3];
// returning false ends the scan.
bool MidiFile::ReadTimeSignature(int32_t endTick, TIMESIG* timeSig, int16_t* thirtySeconds)
{
    bool found = false;
    ScanTrack(0, endTick, false, false, kTimeSigMetas, [&](int32_t, const uint8_t* event) {
        if (event[0] != 0xFF || event[1] != kMetaTimeSig || event[2] < 2)
            return true;
        const int32_t n = event[3];
        const int32_t power = event[4];
        // The file gives the beat as a power of two: 2 is a quarter, 4096 >> 2 = 1024. Powers from
        // 13 up would shift to nothing and count as no beat.
        const int32_t beat = power < 13 ? 4096 >> power : 0;
        // A signature that makes no beat or no measure keeps the one before.
        if (n == 0 || beat == 0)
            return false;
        // Compound signatures are stored in dotted beats: 6/8 has beat 512 and becomes 2 beats of
        // 1536. 3/8 becomes one beat of 1536, while 3/4, with beat 1024, keeps its three.
        if (n == 6 || n == 9 || n == 12 || (n == 3 && beat < 1024))
            timeSig->Set(int16_t(n / 3), int16_t(beat * 3), false, false);
        else
            timeSig->Set(int16_t(n), int16_t(beat), false, false);
        // The fourth data byte is the number of thirty-seconds in a MIDI quarter. A short event or
        // a zero leaves the caller's value.
        if (event[2] >= 4 && event[6] > 0)
            *thirtySeconds = event[6];
        found = true;
        return false;
    });
    return found;
}

// Counts pitch classes, not strikes: a foreign note struck twenty times adds one. The counters
// hold 12 entries, index 0 being C.
int32_t CountOutOfKeyClasses(uint16_t keyCode, const int32_t* counters)
{
    const KeySpec key(keyCode);
    const int32_t size = key.chromaticSteps > 0 ? key.chromaticSteps : 12;
    int32_t outside = 0;
    for (int32_t pc = 0; pc < 12; ++pc) {
        if (counters[pc] == 0)
            continue;
        const int32_t index = ReaderMod(pc - key.keyAttrs.baseMidiKey, 12);
        // A negative table entry marks a class that belongs to the key. Without a table, each
        // class that was struck counts as outside.
        if (index >= size || !key.chromaticTable || int32_t(key.chromaticTable[index]) >= 0)
            ++outside;
    }
    return outside;
}

uint16_t AnalyseKey(uint16_t keyCode, const int32_t* counters, bool firstMeasure)
{
    // After the first measure a key that covers all the struck classes is kept, even if another
    // would score higher. A measure without notes therefore never changes the key.
    if (!firstMeasure && CountOutOfKeyClasses(keyCode, counters) == 0)
        return keyCode;
    int32_t best = 0, bestScore = INT_MIN;
    for (int32_t t = 0; t < 12; ++t) {
        int32_t score = 0;
        // Strikes of C, E and G once each give tonic C 10 + 3 + 8 = 21 and tonic G 10 + 7 + 2 =
        // 19, so C wins.
        for (int32_t j = 0; j < 12; ++j)
            score += kKeyWeights[j] * counters[(t + j) % 12];
        // Strictly greater, so a tie goes to the lower pitch class, and all-zero counters give key
        // 0.
        if (score > bestScore) {
            bestScore = score;
            best = t;
        }
    }
    int32_t fewest = CountOutOfKeyClasses(kMajorKeyOfTonic[best], counters);
    // If the best-scoring key leaves notes outside, the key with the fewest outside classes is
    // taken instead. On a tie the best-scoring key stays. The result is a major key in either
    // case.
    if (fewest > 0) {
        for (int32_t t = 0; t < 12; ++t) {
            const int32_t count = CountOutOfKeyClasses(kMajorKeyOfTonic[t], counters);
            if (count < fewest) {
                fewest = count;
                best = t;
            }
        }
    }
    return kMajorKeyOfTonic[best];
}

// Answers the tick that lies count measures after startTick. timeSig and thirtySeconds are copies,
// so a signature read here does not reach the caller.
int32_t MidiFile::MeasureEndAfter(int32_t startTick, int32_t count, TIMESIG timeSig, int16_t thirtySeconds)
{
    const int16_t kept = thirtySecondsPerQuarter;
    ReadTimeSignature(startTick, &timeSig, &thirtySeconds);
    // Set only around the VduToTicks call and put back after it, so this look ahead leaves the
    // file's own value unchanged.
    thirtySecondsPerQuarter = thirtySeconds;
    const int32_t end = startTick + count * VduToTicks(timeSig.GetMeasureDuration());
    thirtySecondsPerQuarter = kept;
    return end;
}

void MidiFile::CountKeyStrikes(int32_t endTick, int32_t* counters)
{
    std::fill(counters, counters + 12, 0);
    MidiTrackKeyStrikesSweeper sweeper(counters, endTick);
    // Adds up the strikes of all tracks, up to kMidiMaxTracks, and stops as soon as a sweep
    // answers false.
    for (int32_t t = 0; t < trackCount && t < kMidiMaxTracks; ++t)
        if (!SweepTrack(sweeper, t))
            break;
}

// keyCode holds the key in force on entry and is written only when a new key is accepted. The
// answer is false only when the user does not confirm the key.
bool MidiFile::ReadKey(int32_t endTick, uint16_t* keyCode, bool firstMeasure, int16_t measure)
{
    const MidiImportOptions& options = GetMidiImportOptions();
    if (options.keyMode == kMidiKeyFromFile) {
        ScanTrack(0, endTick, false, false, kKeySigMetas, [&](int32_t, const uint8_t* event) {
            // The first usable key signature wins, and without one the key stays. Sharps or flats
            // go to the low byte and the mode to the high byte: FE 01, two flats minor, becomes
            // 0x01FE.
            if (event[0] != 0xFF || event[1] != kMetaKeySig || event[2] < 2)
                return true;
            *keyCode = uint16_t(event[3] | (event[4] << 8));
            return false;
        });
        return true;
    }
    // With a fixed key there is nothing to read, so the caller's key stands.
    if (options.keyMode != kMidiKeyAnalysed && options.keyMode != kMidiKeyAnalysedConfirmed)
        return true;
    TIMESIG timeSig(measure);
    if (timeSig.GetMeasureDuration() <= 0)
        TIMESIG::SetDefault(&timeSig);
    // The analysis looks two measures past endTick, so a key is judged on more than the notes of
    // one measure.
    const int32_t analysisEnd = MeasureEndAfter(endTick, 2, timeSig, thirtySecondsPerQuarter);
    int32_t counters[12] = {};
    CountKeyStrikes(analysisEnd, counters);
    uint16_t candidate = AnalyseKey(*keyCode, counters, firstMeasure);
    if (!firstMeasure) {
        if (candidate == *keyCode)
            return true;
        // A change needs the same suggestion in two measures running.
        if (candidate != g_lastSuggestedKey) {
            // With key 0 in force, a first suggestion of 1 is only remembered. If the next measure
            // suggests 1 again, the test above lets it through.
            g_lastSuggestedKey = candidate;
            return true;
        }
    }
    g_lastSuggestedKey = candidate;
    if (options.keyMode == kMidiKeyAnalysedConfirmed) {
        // ConfirmKey gets the address of candidate, so the key accepted below can differ from the
        // analysed one.
        const bool confirmed = GetMidiImportProgress().ConfirmKey(firstMeasure, measure, &candidate);
        // The user may have defined or changed a key format in the key
        // dialog: the keys built before are built again.
        KeyBuildsKept::Forget();
        // Tested only after the kept builds are dropped, so they are rebuilt after a refusal too.
        if (!confirmed)
            return false;
    }
    *keyCode = candidate;
    // Stored again because the confirmation may have changed the candidate.
    g_lastSuggestedKey = candidate;
    return true;
}

void AddImportTempo(int32_t position, int32_t microseconds, int16_t measure)
{
    if (microseconds <= 0)
        return;
    // Hundredths of a beat per minute, rounded: 500000 microseconds a quarter give 12000, which is
    // 120.00. The sum needs 64 bits since 6000000000 does not fit in 32.
    const int64_t hundredths = (int64_t(6000000000) + microseconds / 2) / microseconds;
    const uint32_t rate = StvMidiBinding::StvResoMIDI();
    int64_t ratio = hundredths;
    if (rate != 0) {
        const int64_t denominator = int64_t(rate) * 6000;
        // Quarters per second divided by the rate, as a fixed-point number with 26 fraction bits.
        // 12000 at a rate of 1000 gives 2 / 1000 x 2^26, rounded to 134218. With rate 0 the plain
        // hundredths are kept.
        ratio = ((hundredths << 26) + denominator / 2) / denominator;
    }
    const TempoDef record(position, int32_t(std::min<int64_t>(ratio, INT32_MAX)),
                          int16_t(std::min<uint32_t>(rate, INT16_MAX)), 0);
    InsertTempoRecord(record, measure);
}

void MidiFile::ReadTempos(int32_t startTick, int32_t endTick, int32_t* tempoOut, int16_t measure)
{
    // Shared by all tracks, so positions never step back. If track 0 ended at 1024, a tempo at 512
    // in track 1 is skipped and one at 1024 is added.
    int32_t lastPosition = INT_MIN;
    for (int32_t t = 0; t < trackCount && t < kMidiMaxTracks; ++t) {
        ScanTrack(t, endTick, false, false, kTempoMetas, [&](int32_t tick, const uint8_t* event) {
            if (event[0] != 0xFF || event[1] != kMetaTempo || event[2] < 3 || tick < startTick)
                return true;
            const int32_t position = TicksToVdu(tick - startTick);
            if (position < lastPosition)
                return true;
            // Three bytes, highest first: 07 A1 20 is 500000.
            const int32_t microseconds = (event[3] << 16) | (event[4] << 8) | event[5];
            if (microseconds == 0)
                return true;
            AddImportTempo(position, microseconds, measure);
            lastPosition = position;
            *tempoOut = microseconds;
            return true;
        });
    }
}

void MidiFile::ReadMarkers(int32_t startTick, int32_t endTick, int16_t measure)
{
    ScanTrack(0, endTick, false, false, kMarkerMetas, [&](int32_t tick, const uint8_t* event) {
        if (event[0] != 0xFF || event[1] != kMetaMarker || tick < startTick)
            return true;
        Bookmark mark;
        // The name is cut to kImportMarkerNameChars, and the terminator goes right after the
        // copied characters.
        const int32_t length = std::min<int32_t>(event[2], kImportMarkerNameChars);
        std::memcpy(mark.name, event + 3, size_t(length));
        mark.name[length] = 0;
        mark.kind = kBookmarkScrollView;
        mark.zoom = kBookmarkZoom;
        // Only the measure is kept, not the place within it.
        mark.position1 = int16_t(measure);
        uint16_t id = 1;
        Bookmark existing;
        // An id that loads is taken, so with bookmarks 1 and 2 present the marker gets 3. The
        // search starts over for each marker because the one before has been saved by then.
        while (id < 0x7FFF && existing.Load(id))
            ++id;
        (void)kBookmarkUndoText;
        mark.Save(id);
        return true;
    });
}

void MidiFile::ReadControllerData(int32_t startTick, int32_t endTick, MidiImportTrack* track, int16_t measure)
{
    // The source list ends at the first kImportEmptySource. Each source has its own logger, and
    // its data goes to the first staff of the track.
    for (int32_t i = 0; i < kMidiMaxSourceTracks && track->sourceTracks[i] != kImportEmptySource; ++i) {
        const uint8_t filter = track->channelFilters[i];
        USavedMidiExpressions logger(track->staves[0].staffId, measure);
        ScanTrack(track->sourceTracks[i], endTick, false, true, nullptr, [&](int32_t tick, const uint8_t* event) {
            if (!IsChannelMessage(event) || tick < startTick)
                return true;
            if (filter != kImportAllChannels && (event[0] & 0x0F) != filter)
                return true;
            MidiEventRecord record;
            const uint8_t kind = event[0] & 0xF0;
            // Program change and channel pressure carry one data byte, so event[2] is not part of
            // them.
            const bool twoBytes = kind != 0xC0 && kind != 0xD0;
            record.Set(TicksToVdu(tick - startTick), kind, event[1], twoBytes ? event[2] : 0);
            logger.AddEvent(record);
            return true;
        });
        // Flush reads the pending events, so it has to come before ClearPending.
        logger.Flush();
        logger.ClearPending();
    }
}

void MidiFile::ReadInitialPatches(MidiImportTrack* track)
{
    for (int32_t i = 0; i < kMidiMaxSourceTracks && track->sourceTracks[i] != kImportEmptySource; ++i) {
        const uint8_t filter = track->channelFilters[i];
        UInitialPatches logger(track->sourceTracks[i], *this);
        // End tick 1 and the test for tick 0 limit this to what stands at the very start of the
        // source track.
        ScanTrack(track->sourceTracks[i], 1, false, true, nullptr, [&](int32_t tick, const uint8_t* event) {
            if (!IsChannelMessage(event) || tick != 0)
                return true;
            if (filter != kImportAllChannels && (event[0] & 0x0F) != filter)
                return true;
            MidiEventRecord record;
            record.Set(0, uint16_t(event[0] & 0xF0), event[1], event[2]);
            logger.AddEvent(record);
            return true;
        });
        logger.Flush();
        logger.ClearPending();
    }
}

void MidiFile::ReadLyrics(int32_t endTick, MidiImportTrack* track, STVLIST<LYRICINFO>* lyrics)
{
    for (int32_t i = 0; i < kMidiMaxSourceTracks && track->sourceTracks[i] != kImportEmptySource; ++i) {
        const int32_t source = track->sourceTracks[i];
        // Text numbers start at 1: source 0 writes to text 1, source 5 to text 5.
        const int32_t number = source == 0 ? 1 : source;
        if (number > kLyricNumberLimit)
            continue;
        ScanTrack(source, endTick, false, false, kLyricMetas, [&](int32_t tick, const uint8_t* event) {
            if (event[0] != 0xFF || event[1] != kMetaLyric)
                return true;
            for (int32_t l = 0; l < lyrics->GetCount(); ++l)
                if (lyrics->GetItems()[l].tick == tick && lyrics->GetItems()[l].track == source)
                    return true;  // read already in an earlier measure's window
            std::string syllable;
            const int32_t length = std::min<int32_t>(event[2], kLyricChars);
            for (int32_t c = 0; c < length; ++c) {
                const uint8_t byte = event[3 + c];
                // Byte 0x91 is dropped, a line feed becomes a carriage return and 0x92 a plain
                // apostrophe.
                if (byte == 0x91)
                    continue;
                syllable.push_back(byte == '\n' ? char(13) : byte == 0x92 ? '\'' : char(byte));
            }
            // An event left without characters still gets a placeholder, so it keeps its place in
            // the syllable count.
            if (syllable.empty())
                syllable = std::string(1, char(202)) + " ";
            else if (syllable.size() >= 2 && syllable.back() != ' ')
                syllable += "-";
            // The text so far is copied before saving, then written back whole with the new
            // syllable at its end.
            const char* before = GetTextData(kLyricTextKind, uint16_t(number));
            std::string text = before ? before : "";
            text += syllable;
            SaveText(kLyricTextKind, uint16_t(number), text.c_str());
            LYRICINFO info;
            info.tick = tick;
            info.track = int16_t(source);
            // Counted from 1 over the whole list, not per track, so it must be set before Add.
            info.syllable = int16_t(lyrics->GetCount() + 1);
            lyrics->Add(info);
            return true;
        });
    }
}
