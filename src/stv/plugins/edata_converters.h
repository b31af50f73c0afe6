// The record kinds whose plug-in layouts differ from the engine's records:
// each kind answers the six record exports through one function over the
// call. The caller's buffer is never written past its capacity: a load into
// a buffer shorter than the layout answers 0 and writes nothing but the
// size, and a save or create from a shorter buffer answers 0.
#pragma once

#include <cstdint>

enum class EDataExport { Load, Save, Create, Delete, Previous, Next };

struct EDataCall {
    EDataExport operation = EDataExport::Load;
    uint32_t tag = 0;
    uint8_t* key = nullptr;      // 8 bytes
    uint8_t* buffer = nullptr;   // may be null
    uint32_t capacity = 0;       // the caller's buffer size
    uint32_t* size = nullptr;    // loads: the layout's size is written here
    uint32_t version = 0;

    uint16_t Word(int at) const;
    int16_t SignedWord(int at) const { return int16_t(Word(at)); }
    int32_t Long(int at) const;
    void SetWord(int at, uint16_t value);
    void SetLong(int at, int32_t value);
    // An entry number kept in the key as a detail pair: the high word first.
    int32_t EntryOfPair() const { return int32_t((uint32_t(Word(0)) << 16) | Word(2)); }

    bool IsLoad() const { return operation == EDataExport::Load; }
    bool IsStep() const { return operation == EDataExport::Previous || operation == EDataExport::Next; }
    bool Forward() const { return operation == EDataExport::Next; }

    // Writes the layout's size for a load.
    void ReportSize(uint32_t bytes) const;
    // Hands `bytes` of a loaded layout to the caller: false (nothing
    // written) when the buffer is null or shorter than the layout.
    bool Deliver(const void* layout, uint32_t bytes) const;
    // Whether a save or create may read `bytes` of layout: a null buffer
    // passes (the kind then stores its defaults), a shorter one does not.
    bool Holds(uint32_t bytes) const { return !buffer || capacity >= bytes; }
    // A step's tail: with a buffer the kind's load of the new key runs.
    bool LoadAfterStep(bool (*load)(EDataCall&));
};

using EDataConverter = bool (*)(EDataCall& call);

// A 16-bit or 32-bit field of a plug-in layout, at any byte offset.
int16_t GetLayoutWord(const uint8_t* at);
void PutLayoutWord(uint8_t* at, int16_t value);
int32_t GetLayoutLong(const uint8_t* at);
void PutLayoutLong(uint8_t* at, int32_t value);

// The record-key searches of the current part, moving the call's key; false,
// the key unchanged, at the end. To incident 0 of the next (previous) cmper:
bool StepOtherCmper(EDataCall& call, uint16_t tag);
// To the next (previous) incident, over cmpers (key: cmper, incident):
bool StepOtherIncident(EDataCall& call, uint16_t tag);
// Detail keys (cmp1, cmp2, incident), incident by incident:
bool StepDetailIncident(EDataCall& call, uint16_t tag);

// The kinds (one function each; the tag and version select the layout).
bool TextBlockRecords(EDataCall& call);
bool SmartShapeRecords(EDataCall& call);
bool TupletRecords(EDataCall& call);
bool ArticulationRecords(EDataCall& call);
bool ChordRecords(EDataCall& call);
bool LyricRecords(EDataCall& call);
bool ChannelPlayRecords(EDataCall& call);
bool PlayInstRecords(EDataCall& call);
bool MidiExpressionRecords(EDataCall& call);
bool PerformanceRecords(EDataCall& call);
bool KeyFormatRecords(EDataCall& call);
bool KeyMapRecords(EDataCall& call);
