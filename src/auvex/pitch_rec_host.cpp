/*
 * Joins a sound input to one analyser at a time and hands on the messages that come back. Each
 * captured block is written to the wave file while audio recording is on, then given to the
 * analyser; each pushed message is written to the MIDI file while that recording is on, then
 * queued for PopMessage(). analyserLock is held for reading while the analyser is used and for
 * writing while it is replaced. The two recordings have their own locks, which the capture and
 * message paths only try, so a busy file costs a recorded block or event instead of a wait.
 */
#include "auvex/pitch_rec_host.h"

#include <cmath>

#include "auvex/pitch_rec_instrument_table.h"
#include "zalib/ini_store.h"
#include "zalib/system_utilities.h"

using zaLib::ReadLocked;
using zaLib::WriteLocked;

PitchRecHost::PitchRecHost(zaLib::SoundIn* in) : input(in), factory(MakePitchRecAnalyser)
{
    trackHeader.id = zaLib::MakeChunkId('M', 'T', 'r', 'k');
    trackHeader.flags = 1;
    if (input)
        input->captureClients.Add(CaptureCallback, this);
}

PitchRecHost::~PitchRecHost()
{
    // The callback carries a bare pointer to this object, so it is removed before the analyser and
    // the files go.
    if (input) {
        input->Stop();
        input->captureClients.Remove(CaptureCallback, this);
    }
    {
        WriteLocked hold(analyserLock);
        analyser.reset();
    }
    SetAudioRecording(false);
    SetMidiRecording(false);
}

bool PitchRecHost::Initialize(float rate)
{
    SetEnabled(false);
    if (!input)
        return false;
    input->Close();
    if (!input->Open(rate))
        return true;
    sampleRate = rate;
    audioHasFile = audioRecording = false;
    midiLock.Lock();
    midiHasFile = midiRecording = false;
    bendRange = 16384;
    midiChunks.reset();
    midiLock.Unlock();
    WriteLocked hold(analyserLock);
    // Reset together with the analyser: with the old number left, SelectMethod() would return
    // early for that method and build nothing.
    method = PitchRecMethods::kNone;
    analyser.reset();
    return true;
}

bool PitchRecHost::SetEnabled(bool on)
{
    ReadLocked hold(analyserLock);
    if (!analyser)
        return false;
    // The analyser's answer is passed on only when the state changes. False can also mean that it
    // was already in the wanted state.
    if (on && !analyser->IsRunning())
        return analyser->Start();
    if (!on && analyser->IsRunning())
        return analyser->Stop();
    return false;
}

bool PitchRecHost::IsEnabled()
{
    ReadLocked hold(analyserLock);
    // A worker still finishing counts as enabled, so this can stay true for a while after a stop.
    return analyser && (analyser->IsRunning() || analyser->IsBusy());
}

bool PitchRecHost::IsBusy()
{
    ReadLocked hold(analyserLock);
    return analyser && analyser->IsBusy();
}

void PitchRecHost::SelectMethod(int32_t number)
{
    if (number == method)
        return;
    WriteLocked hold(analyserLock);
    // The old analyser is destroyed before the factory runs, so the two never exist side by side.
    analyser.reset();
    analyser.reset(factory ? factory(number, this) : nullptr);
    // The host keeps the option because a new analyser starts with its own default.
    if (analyser)
        analyser->SetOption(option);
    method = number;
}

void PitchRecHost::SetInstrument(const InstrumentRecord* record)
{
    ReadLocked hold(analyserLock);
    if (!analyser)
        return;
    analyser->SetInstrument(record);
    instrumentId = record ? record->id : 0;
}

void PitchRecHost::SetSettingsFolder(const zaLib::zaFile& folder)
{
    settingsFolder = folder;
    hasSettingsFolder = true;
}

void PitchRecHost::SetAnalyserFactory(AnalyserFactory made)
{
    factory = made;
}

bool PitchRecHost::SettingsFile(zaLib::zaFile& file)
{
    zaLib::zaFile folder;
    // A folder that was set replaces the common one; the two are not searched in turn.
    if (hasSettingsFolder) {
        folder = settingsFolder;
    } else {
        zaLib::zaFile common;
        if (!zaLib::GetSpecialFolder(common, zaLib::kSpecialFolderCommonData))
            return false;
        zaLib::zaFile a(common, "Tessitron");
        zaLib::zaFile b(a, "Tutorix 10");
        zaLib::zaFile c(b, "Components");
        folder = zaLib::zaFile(c, "Assessment");
    }
    if (!folder.IsValid())
        return false;
    file = zaLib::zaFile(folder, "IRCAMLib.dat");
    return file.IsValid() && file.IsFile();
}

int32_t PitchRecHost::MethodForCategory(int32_t category, bool& voice)
{
    // These stand when the file or a key is absent. The file is read anew on each call, so an edit
    // takes effect at the next choice of instrument.
    int32_t general = 0, vocal = 0, strings = 2, perc = 4, clap = 5;
    zaLib::zaFile file;
    if (SettingsFile(file)) {
        zaLib::IniStore store(file);
        store.Load();
        const zaLib::CharString section("PitchRec");
        general = store.GetIntValue(section, zaLib::CharString("IAPitchRecMethod"), general);
        vocal = store.GetIntValue(section, zaLib::CharString("VocalPitchRecMethod"), vocal);
        strings = store.GetIntValue(section, zaLib::CharString("StringPitchRecMethod"), strings);
        perc = store.GetIntValue(section, zaLib::CharString("PercPitchRecMethod"), perc);
        clap = store.GetIntValue(section, zaLib::CharString("ClapPitchRecMethod"), clap);
    }
    voice = false;
    switch (category) {
    case PitchRecInstruments::kCategoryVoice:
    case PitchRecInstruments::kCategoryLowVoice:
        voice = true;
        return vocal;
    case PitchRecInstruments::kCategoryStrings:
        return strings;
    case PitchRecInstruments::kCategoryPercussion:
        return perc;
    case PitchRecInstruments::kCategoryClapping:
        return clap;
    default:
        return general;
    }
}

void PitchRecHost::ChooseInstrument(const InstrumentRecord* record)
{
    bool voice = false;
    const int32_t chosen = MethodForCategory(record ? record->category : PitchRecInstruments::kCategoryNone, voice);
    // Asked before the stop, which would change the answer. SetInstrument() has to follow
    // SelectMethod(), since a newly made analyser has not been given the record.
    const bool wasEnabled = IsEnabled();
    SetEnabled(false);
    SelectMethod(chosen);
    SetInstrument(record);
    voiceMode = voice ? 1 : 0;
    if (wasEnabled)
        SetEnabled(true);
}

int32_t PitchRecHost::CaptureCallback(uintptr_t event, void* context)
{
    // The event value is the address of the buffer set; 0 means there is nothing to deliver.
    if (event && context)
        static_cast<PitchRecHost*>(context)->OnCapturedBuffer(*reinterpret_cast<const AudioBufferSet*>(event));
    return 0;
}

void PitchRecHost::OnCapturedBuffer(const AudioBufferSet& buffer)
{
    if (audioHasFile && audioRecording && audioLock.TryLock()) {
        // Tested again under the lock, because recording may have stopped since the first look.
        if (audioRecording)
            audioFile.WriteFrames(buffer, buffer.validFrames);
        audioLock.Unlock();
    }
    // Held through the whole call, so the analyser cannot be replaced in the middle of a block.
    ReadLocked hold(analyserLock);
    if (analyser)
        analyser->ProcessBuffer(buffer);
}

bool PitchRecHost::SetAudioRecordFile(const zaLib::zaFile* file)
{
    // Must come before audioHasFile can turn false: SetAudioRecording() returns early without a
    // file and would leave the old one open.
    SetAudioRecording(false);
    audioLock.Lock();
    if (file && file->IsValid()) {
        audioPath = *file;
        audioHasFile = true;
    } else {
        audioHasFile = false;
    }
    audioLock.Unlock();
    return true;
}

bool PitchRecHost::SetAudioRecording(bool on)
{
    if (!audioHasFile)
        return audioRecording;
    audioLock.Lock();
    bool result = false;
    if (audioRecording) {
        if (!on) {
            audioRecording = false;
            audioFile.Close();
            result = false;
        } else {
            result = true;
        }
    } else if (on) {
        audioFile = audioPath;
        const float rate = input ? input->GetSampleRate() : sampleRate;
        if (audioFile.Create(zaLib::AUDIOFILE_WAVE, 2, rate, 0x1002)) {
            audioFile.SetWriteBehind(true, 32768);
            audioRecording = true;
        }
        result = audioRecording;
    }
    audioLock.Unlock();
    return result;
}

bool PitchRecHost::SetMidiRecordFile(const zaLib::zaFile* file)
{
    SetMidiRecording(false);
    midiLock.Lock();
    if (file && file->IsValid()) {
        midiPath = *file;
        midiHasFile = true;
    } else {
        midiHasFile = false;
    }
    midiLock.Unlock();
    return true;
}

bool PitchRecHost::SetMidiRecording(bool on)
{
    if (!midiHasFile)
        return midiRecording;
    midiLock.Lock();
    bool result = false;
    if (midiRecording) {
        if (on) {
            result = true;
        } else {
            // The end-of-track event, with a delta of 0, which a MIDI track must have last.
            const uint8_t end[3] = {0xFF, 0x2F, 0x00};
            midiChunks->WriteVarLen(0);
            midiChunks->Write(end, 3);
            midiChunks->Ascend(&trackHeader, 0);
            // The chunk writer works on midiPath, so it is released before the file closes.
            midiChunks.reset();
            midiPath.Close();
            midiRecording = false;
        }
    } else if (on) {
        if (midiPath.Create()) {
            trackHeader = zaLib::ChunkInfo();
            trackHeader.id = zaLib::MakeChunkId('M', 'T', 'r', 'k');
            trackHeader.flags = 1;
            // 0 stands for no event yet; PushMessage() then takes the first event's time as its
            // base.
            previousEventTime = 0;
            midiChunks = std::make_unique<zaLib::ChunkFile>(midiPath);
            zaLib::ChunkInfo header;
            header.id = zaLib::MakeChunkId('M', 'T', 'h', 'd');
            bool ok = midiChunks->CreateChunk(&header, 1) == zaLib::kChunkOk;
            if (ok) {
                // Format 1, one track, 480 ticks to the quarter note. No tempo is written, so the
                // MIDI default of 500 ms a quarter applies, which gives the 0.96 ticks per
                // millisecond used in PushMessage().
                midiChunks->WriteWord(1);
                midiChunks->WriteWord(1);
                midiChunks->WriteWord(480);
                ok = midiChunks->Ascend(&header, 0) == zaLib::kChunkOk;
            }
            ok = ok && midiChunks->CreateChunk(&trackHeader, 1) == zaLib::kChunkOk;
            midiRecording = ok;
            // midiHasFile stays set after a failure, so recording can be tried again with the same
            // path.
            if (!ok) {
                midiChunks.reset();
                midiPath.Close();
            }
        }
        result = midiRecording;
    }
    midiLock.Unlock();
    return result;
}

bool PitchRecHost::SetPitchBendRange(int32_t range)
{
    // 16384 means that bends are recorded unscaled. Small and negative ranges become 1, which
    // keeps the divisor in PushMessage() above zero.
    if (range == 0 || range > 16383)
        bendRange = 16384;
    else if (range < 2)
        bendRange = 1;
    else
        bendRange = range;
    return true;
}

bool PitchRecHost::PushMessage(int32_t time, int32_t channel, int32_t status, int32_t data1, int32_t data2)
{
    if (midiRecording && midiLock.TryLock()) {
        if (midiRecording && midiChunks) {
            if (previousEventTime == 0)
                previousEventTime = time;
            if (status == 0xE0 && bendRange < 16384) {
                const int32_t v = (data2 & 0x7F) << 7 | (data1 & 0x7F);
                // Stretches the distance from the centre by 16384 / bendRange. With a range of
                // 200, a bend of 8222 is 30 above the centre, becomes 2457 and is written as
                // 10649; 100 above would reach 16384, so the next line holds it at 16383.
                int32_t w = int32_t((int64_t(v - 8192) << 14) / bendRange) + 8192;
                w = w < 0 ? 0 : (w > 16383 ? 16383 : w);
                data1 = w & 0x7F;
                data2 = (w >> 7) & 0x7F;
            }
            // 250 ms become 240 ticks. An event stamped earlier than the one before it gets a
            // delta of 0, as the format has no negative ones.
            const double ticks = double(int64_t(time) - previousEventTime) * 0.96;
            const int64_t delta = int64_t(std::llround(ticks));
            midiChunks->WriteVarLen(uint32_t(delta < 0 ? 0 : delta));
            const uint8_t bytes[3] = {uint8_t((channel & 0x0F) | status), uint8_t(data1), uint8_t(data2)};
            midiChunks->Write(bytes, 3);
            previousEventTime = time;
        }
        midiLock.Unlock();
    }
    // A message takes two entries, its time and a packed word, pushed under one lock so that a
    // reader never meets half a pair.
    WriteLocked hold(queueLock);
    queue.push_back(time);
    // Channel 0, status 0x90, note 69 and velocity 100 pack to 0x00904564.
    queue.push_back(int32_t(uint32_t(channel & 0xFF) << 24 | uint32_t(status & 0xFF) << 16 |
                            uint32_t(data1 & 0xFF) << 8 | uint32_t(data2 & 0xFF)));
    return true;
}

bool PitchRecHost::PopMessage(int32_t& time, int32_t& channel, int32_t& status, int32_t& data1, int32_t& data2)
{
    // Popping changes the queue, so the consumer excludes the producer fully.
    WriteLocked hold(queueLock);
    // On an empty queue the outputs keep their values.
    if (queue.size() < 2)
        return false;
    time = queue.front();
    queue.pop_front();
    // Unsigned, so that the shift for the channel brings in no sign bits.
    const uint32_t word = uint32_t(queue.front());
    queue.pop_front();
    channel = int32_t(word >> 24);
    status = int32_t((word >> 16) & 0xFF);
    data1 = int32_t((word >> 8) & 0xFF);
    data2 = int32_t(word & 0xFF);
    return true;
}
