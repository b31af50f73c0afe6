// The record objects behind the record-access exports: a plug-in names a
// record by a four-character tag, an 8-byte key and its interface version;
// the factory makes one EData object for the tag and a fixed protocol of
// its operations moves the record between the engine and the plug-in's
// buffer. An object lives for one export call.
#pragma once

#include <cstdint>

// Interface-version thresholds of the record layouts.
constexpr uint32_t kEDataOldestLayoutVersion = 0x05000005;  // at or below
constexpr uint32_t kEDataPatchLayoutVersion = 0x0B000000;    // below
constexpr uint32_t kEDataPlayWordsVersion = 0x0F000000;      // below
constexpr uint32_t kEDataTupletFlagVersion = 0x0A000000;     // below

constexpr uint32_t MakeEDataTag(char a, char b, char c, char d)
{
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
           uint32_t(uint8_t(d));
}
// The multi-incident form: a family letter, a count and the two-character tag.
constexpr uint32_t MakeMultiEDataTag(char family, uint8_t count, char c, char d)
{
    return (uint32_t(uint8_t(family)) << 24) | (uint32_t(count) << 16) | (uint32_t(uint8_t(c)) << 8) |
           uint32_t(uint8_t(d));
}

// Family codes (the two prefix characters as one number).
constexpr uint16_t kEDataFamilyOther = 0x6F74;        // 'ot'
constexpr uint16_t kEDataFamilyDetail = 0x6474;       // 'dt'
constexpr uint16_t kEDataFamilyEntryDetail = 0x6564;  // 'ed'
constexpr uint16_t kEDataFamilyEntry = 0x6574;        // 'et'
constexpr uint16_t kEDataFamilyText = 0x7478;         // 'tx'
constexpr uint16_t kEDataFamilyGlobals = 0x6762;      // 'gb'
constexpr uint16_t kEDataFamilyPrefs = 0x7066;        // 'pf'

// ---- Tag classification --------------------------------------------------------

bool IsOtherDataTag(uint32_t tag);
// The other tag (1-321) of the low two characters; 0 when unknown or not an
// other tag.
uint16_t OtherDataRecordType(uint32_t tag);
bool IsDetailDataTag(uint32_t tag);
// The detail tag (1001-1110); 0 when unknown. Low characters whose 16-bit
// value is negative come back unchanged (old baseline details).
int16_t DetailDataRecordType(uint32_t tag);
bool IsTextDataTag(uint32_t tag);
// The text kind (2001-2007) of the low two characters; 0 otherwise.
int16_t TextDataKind(uint32_t tag);

// ---- Buffers ---------------------------------------------------------------------

class EDataBuf {
public:
    EDataBuf() = default;
    EDataBuf(void* data, int32_t size) : data(static_cast<uint8_t*>(data)), size(size) {}
    EDataBuf(const EDataBuf& other) { Assign(other); }
    EDataBuf& operator=(const EDataBuf& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }
    virtual ~EDataBuf() { Clear(); }

    // A deep copy of owned bytes; an alias of memory the source does not own.
    void Assign(const EDataBuf& other);
    // False when the heap refuses (the buffer is then empty).
    bool Allocate(int32_t bytes);
    void Clear();
    void Zero();
    // min(size, destination size) bytes.
    void CopyTo(EDataBuf& destination) const;

    bool owns = false;
    uint8_t* data = nullptr;
    int32_t size = 0;
};

// ---- Record ids ------------------------------------------------------------------

struct EDataId {
    uint16_t family = 0;
    int16_t tag = 0;
    uint32_t version = 0;
    uint8_t key[8] = {};

    uint16_t Word(int at) const;
    int16_t SignedWord(int at) const { return int16_t(Word(at)); }
    uint32_t Long(int at) const;
    void SetWord(int at, uint16_t value);
    void SetLong(int at, uint32_t value);
};

// ---- Objects ---------------------------------------------------------------------

class EData {
public:
    EData(uint16_t family, int16_t tag, uint32_t version, const void* key);
    virtual ~EData() = default;

    virtual bool PrepareReadBuffer(EDataBuf& plugIn, EDataBuf& engine) = 0;
    virtual bool PrepareWriteBuffer(EDataBuf& plugIn, EDataBuf& engine) = 0;
    virtual void ReleaseBuffer(EDataBuf& engine) = 0;
    virtual bool Load(EDataId& id, EDataBuf& engine) = 0;
    virtual bool Save(EDataId& id, EDataBuf& engine) = 0;
    virtual bool Delete(EDataId& id) = 0;
    virtual bool Create(EDataId& id, EDataBuf& engine, bool blank) = 0;
    virtual bool Step(EDataId& id, EDataBuf& engine, bool forward) = 0;
    virtual bool FromPlugInLayout(EDataBuf& engine, EDataBuf& plugIn);
    virtual bool ToPlugInLayout(EDataBuf& engine, EDataBuf& plugIn);
    virtual bool GetPlugInSize(EDataId& id, int32_t* size) = 0;
    virtual bool Exists(EDataId& id) = 0;
    // The generic step of the 'ot' and 'dt' families: to incident 0 of the
    // next (previous) cmper or cmper pair.
    virtual bool StepByKey(EDataId& id, EDataBuf& engine, bool forward);

    EDataId id;
};

class FixedSizeEData : public EData {
public:
    FixedSizeEData(uint16_t family, int16_t tag, uint32_t version, const void* key, int32_t recordSize);
    ~FixedSizeEData() override;
    bool PrepareReadBuffer(EDataBuf& plugIn, EDataBuf& engine) override;
    bool PrepareWriteBuffer(EDataBuf& plugIn, EDataBuf& engine) override;
    void ReleaseBuffer(EDataBuf& engine) override;
    bool GetPlugInSize(EDataId& id, int32_t* size) override;

    uint8_t* storage = nullptr;
    int32_t recordSize = 0;
};

class DynamicBufEData : public FixedSizeEData {
public:
    DynamicBufEData(uint16_t family, int16_t tag, uint32_t version, const void* key, int32_t recordSize);
    bool PrepareReadBuffer(EDataBuf& plugIn, EDataBuf& engine) override;
    void ReleaseBuffer(EDataBuf& engine) override;
};

class VariableSizeEData : public EData {
public:
    VariableSizeEData(uint16_t family, int16_t tag, uint32_t version, const void* key, int32_t unitSize);
    bool PrepareReadBuffer(EDataBuf& plugIn, EDataBuf& engine) override;
    bool PrepareWriteBuffer(EDataBuf& plugIn, EDataBuf& engine) override;
    void ReleaseBuffer(EDataBuf& engine) override;
    bool Exists(EDataId& id) override;

    int32_t unitSize = 0;
};

class OtherData : public FixedSizeEData {
public:
    OtherData(int16_t tag, uint32_t version, const void* key);
    bool Load(EDataId& id, EDataBuf& engine) override;
    bool Save(EDataId& id, EDataBuf& engine) override;
    bool Delete(EDataId& id) override;
    bool Create(EDataId& id, EDataBuf& engine, bool blank) override;
    bool Step(EDataId& id, EDataBuf& engine, bool forward) override;
    bool Exists(EDataId& id) override;
};

class ChordSuffixData : public OtherData {
public:
    using OtherData::OtherData;
    bool Create(EDataId& id, EDataBuf& engine, bool blank) override;
};

class DetailData : public FixedSizeEData {
public:
    DetailData(int16_t tag, uint32_t version, const void* key);
    bool Load(EDataId& id, EDataBuf& engine) override;
    bool Save(EDataId& id, EDataBuf& engine) override;
    bool Delete(EDataId& id) override;
    bool Create(EDataId& id, EDataBuf& engine, bool blank) override;
    bool Step(EDataId& id, EDataBuf& engine, bool forward) override;
    bool Exists(EDataId& id) override;
};

class EntryDetailData : public FixedSizeEData {
public:
    EntryDetailData(int16_t tag, uint32_t version, const void* key);
    bool Load(EDataId& id, EDataBuf& engine) override;
    bool Save(EDataId& id, EDataBuf& engine) override;
    bool Delete(EDataId& id) override;
    bool Create(EDataId& id, EDataBuf& engine, bool blank) override;
    bool Step(EDataId& id, EDataBuf& engine, bool forward) override;
    bool Exists(EDataId& id) override;
};

class EntryData : public FixedSizeEData {
public:
    EntryData(uint32_t version, const void* key);
    bool Load(EDataId& id, EDataBuf& engine) override;
    bool Save(EDataId& id, EDataBuf& engine) override;
    bool Delete(EDataId& id) override;
    bool Create(EDataId& id, EDataBuf& engine, bool blank) override;
    bool Step(EDataId& id, EDataBuf& engine, bool forward) override;
    bool Exists(EDataId& id) override;
};

class MultiInciOtherData : public DynamicBufEData {
public:
    MultiInciOtherData(int16_t tag, uint32_t version, const void* key, int32_t count);
    bool Load(EDataId& id, EDataBuf& engine) override;
    bool Save(EDataId& id, EDataBuf& engine) override;
    bool Delete(EDataId& id) override;
    bool Create(EDataId& id, EDataBuf& engine, bool blank) override;
    bool Step(EDataId& id, EDataBuf& engine, bool forward) override;
    bool Exists(EDataId& id) override;

    int32_t count = 1;
};

class MultiInciDetailData : public DynamicBufEData {
public:
    MultiInciDetailData(int16_t tag, uint32_t version, const void* key, int32_t count);
    bool Load(EDataId& id, EDataBuf& engine) override;
    bool Save(EDataId& id, EDataBuf& engine) override;
    bool Delete(EDataId& id) override;
    bool Create(EDataId& id, EDataBuf& engine, bool blank) override;
    bool Step(EDataId& id, EDataBuf& engine, bool forward) override;
    bool Exists(EDataId& id) override;

    int32_t count = 1;
};

class MultiInciEntryDetailData : public MultiInciDetailData {
public:
    using MultiInciDetailData::MultiInciDetailData;
    // Callers of the oldest layout exchange a note alteration as 10 bytes:
    // the notehead character at byte 8 and, at byte 6, the horizontal offset
    // of the note's accidental, which lives in its accidental alteration.
    bool FromPlugInLayout(EDataBuf& engine, EDataBuf& plugIn) override;
    bool ToPlugInLayout(EDataBuf& engine, EDataBuf& plugIn) override;
    bool Load(EDataId& id, EDataBuf& engine) override;
    bool Save(EDataId& id, EDataBuf& engine) override;
    bool Delete(EDataId& id) override;
    bool Create(EDataId& id, EDataBuf& engine, bool blank) override;
    bool Step(EDataId& id, EDataBuf& engine, bool forward) override;
    bool Exists(EDataId& id) override;
};

// Globals and preferences: one record each, never created, deleted or
// stepped, always there.
class GlobalsBaseEData : public FixedSizeEData {
public:
    using FixedSizeEData::FixedSizeEData;
    bool Delete(EDataId& id) override;
    bool Create(EDataId& id, EDataBuf& engine, bool blank) override;
    bool Step(EDataId& id, EDataBuf& engine, bool forward) override;
    bool Exists(EDataId& id) override;
};

class PrefsEData : public GlobalsBaseEData {
public:
    PrefsEData(uint32_t version, const void* key, int32_t recordSize);
    bool StepByKey(EDataId& id, EDataBuf& engine, bool forward) override;
};

class LayerPrefsData : public PrefsEData {
public:
    LayerPrefsData(uint32_t version, const void* key) : PrefsEData(version, key, 4) {}
    bool Load(EDataId& id, EDataBuf& engine) override;
    bool Save(EDataId& id, EDataBuf& engine) override;
};

class DefaultFontPrefsData : public PrefsEData {
public:
    DefaultFontPrefsData(uint32_t version, const void* key) : PrefsEData(version, key, 6) {}
    bool Load(EDataId& id, EDataBuf& engine) override;
    bool Save(EDataId& id, EDataBuf& engine) override;
};

// The default tuplet definition: fifteen words, kept whole as option
// record 70 over three incidents.
class TupletPrefsData : public PrefsEData {
public:
    TupletPrefsData(uint32_t version, const void* key) : PrefsEData(version, key, 30) {}
    bool Load(EDataId& id, EDataBuf& engine) override;
    bool Save(EDataId& id, EDataBuf& engine) override;
};

class ChordPrefsData : public PrefsEData {
public:
    ChordPrefsData(uint32_t version, const void* key) : PrefsEData(version, key, 11) {}
    bool Load(EDataId& id, EDataBuf& engine) override;
    bool Save(EDataId& id, EDataBuf& engine) override;
};

// The program's general preferences (held in memory, no option record).
class GeneralPrefsData : public PrefsEData {
public:
    GeneralPrefsData(uint32_t version, const void* key) : PrefsEData(version, key, 64) {}
    bool Load(EDataId& id, EDataBuf& engine) override;
    bool Save(EDataId& id, EDataBuf& engine) override;
};

// The document's music characters and their positions; Save rewrites the
// option records that exist.
class MusicCharsPrefsData : public PrefsEData {
public:
    MusicCharsPrefsData(uint32_t version, const void* key) : PrefsEData(version, key, 164) {}
    bool Load(EDataId& id, EDataBuf& engine) override;
    bool Save(EDataId& id, EDataBuf& engine) override;
};

// Sets (or clears) the entry's flag bits of the kind the id's detail tag
// belongs to.
void UpdateEntryDetailFlag(const EDataId& id, bool set);

// ---- The factory and the protocols -------------------------------------------------

// A new object for the tag, owned by the caller; null for a tag without one
// (also for a multi-incident count of 0 or 0x80 and above).
EData* NewEDataForTag(uint32_t tag, const void* key, uint32_t version);

// Texts, strings, arrays and text repeat styles (edata_texts.cpp); pages,
// staff groups, shapes, clefs and measure number regions (edata_pages.h);
// null for any other tag.
EData* NewOwnLayoutEData(uint32_t tag, const void* key, uint32_t version);

bool LoadEDataRecord(EData& data, EDataBuf& plugIn);
bool SaveEDataRecord(EData& data, EDataBuf& plugIn);
bool CreateEDataRecord(EData& data, EDataBuf& plugIn, void* key);
bool StepEDataRecord(EData& data, EDataBuf& plugIn, void* key, bool forward);
bool NextEDataRecord(EData& data, EDataBuf& plugIn, void* key);
bool PreviousEDataRecord(EData& data, EDataBuf& plugIn, void* key);
bool DeleteEDataRecord(EData& data);
