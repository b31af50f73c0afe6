// The pitch-recognition engine: the driver's one way of talking to a
// recogniser that turns microphone sound into MIDI note messages. The
// interface is abstract; the one implementation forwards to the Auvex audio
// library, loaded by file name. The engine has no lock of its own: its owner
// keeps calls from different threads apart.
#pragma once

#include <cstdint>

#include "auvex/auvex_api.h"
#include "velmar/util/ptr_list.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/wintypes.h"

namespace Tutorix {

class PitchRec {
public:
    PitchRec() = default;
    virtual ~PitchRec() = default;
    PitchRec(const PitchRec&) = delete;
    PitchRec& operator=(const PitchRec&) = delete;

    virtual bool IsRunning() { return running; }
    virtual int32_t GetMeterLevel() { return meterLevel; }
    virtual void SetTuningFrequency(int32_t) {}
    // Options no engine of this driver uses; they keep their places.
    virtual void SetAuxOption(bool, int32_t) {}
    virtual void SetReservedOptionA(int32_t) {}
    virtual void SetWaveType(int32_t) {}
    virtual void SetVoiceMode(bool) {}
    virtual void SetPitchBend(bool) {}
    virtual void SetReservedOptionB(bool) {}
    virtual void SetReservedOptionC(bool) {}
    virtual void SetReservedOptionD(int32_t) {}
    virtual void SetNoteOffThreshold(int32_t) {}
    virtual bool Open(int32_t rate)
    {
        sampleRate = rate;
        meterLevel = 0;
        return true;
    }
    virtual bool Enable(bool) { return true; }
    // The next recognised event: its time stamp on the recogniser's clock,
    // the status byte with channel and the two data bytes.
    virtual bool GetMessage(int32_t&, int32_t&, int32_t&, int32_t&) { return false; }
    virtual int32_t GetMicVolume() { return 0; }
    virtual bool SetMicVolume(int32_t) { return false; }
    virtual bool GetMicPlayThru() { return false; }
    virtual bool SetMicPlayThru(bool) { return false; }
    virtual int32_t GetMicSource() { return 0; }
    virtual bool SetMicSource(int32_t) { return false; }
    virtual CharString GetMicSourceName() { return CharString(); }
    virtual bool SetMicSourceName(CharString) { return false; }
    // Appends the capture sources' names (owned strings) to the list.
    virtual int32_t GetSources(PtrList&) { return 0; }
    // Milliseconds on the recogniser's clock, the clock of the time stamps.
    virtual int32_t GetSystemTime() { return 0; }

protected:
    int32_t sampleRate = 0;
    int32_t meterLevel = 0;
    bool running = false;
};

class PitchRecAuvex : public PitchRec {
public:
    // Loads the library; opens no recognizer.
    PitchRecAuvex();
    // Switches recognition off, frees the recognizer, unloads the library.
    ~PitchRecAuvex() override;

    bool IsRunning() override;
    int32_t GetMeterLevel() override;
    void SetTuningFrequency(int32_t hz) override;
    void SetWaveType(int32_t type) override;
    void SetVoiceMode(bool on) override;
    void SetPitchBend(bool on) override;
    void SetNoteOffThreshold(int32_t threshold) override;
    bool Open(int32_t rate) override;
    bool Enable(bool on) override;
    bool GetMessage(int32_t& timeStamp, int32_t& status, int32_t& data1, int32_t& data2) override;
    int32_t GetMicVolume() override;
    bool SetMicVolume(int32_t level) override;
    bool GetMicPlayThru() override;
    bool SetMicPlayThru(bool on) override;
    int32_t GetMicSource() override;
    bool SetMicSource(int32_t index) override;
    CharString GetMicSourceName() override;
    bool SetMicSourceName(CharString name) override;
    int32_t GetSources(PtrList& names) override;
    int32_t GetSystemTime() override;

private:
    void LoadLibrary();
    void UnloadLibrary();
    void Close();
    void Reset();
    bool SetParameter(uint32_t id, int32_t value);
    bool GetParameter(uint32_t id, int32_t& value);

    HMODULE library = nullptr;
    AUVEX_InitPitchRecProc initPitchRec = nullptr;
    AUVEX_FreePitchRecProc freePitchRec = nullptr;
    AUVEX_SetPRecParameterProc setParameter = nullptr;
    AUVEX_GetPRecParameterProc getParameter = nullptr;
    AUVEX_GetPRecSourcesProc getSources = nullptr;
    AUVEX_GetPRecMessageProc getMessage = nullptr;
    AUVEX_GetSystemTimeProc getSystemTime = nullptr;
    AUVEX_PRECHANDLE recognizer = nullptr;
    int32_t micVolume = 128;
    int32_t micSource = -1;
    bool enabled = false;
};

}  // namespace Tutorix

namespace stvmidi {

// Appends the count NUL-terminated names of a moveable block to an owning
// list, reading no further than the block; frees the block. Answers the
// names appended.
int32_t TakeNameBlock(HGLOBAL block, int32_t count, Tutorix::PtrList& names);

}  // namespace stvmidi
