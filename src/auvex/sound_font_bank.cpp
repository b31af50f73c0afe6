/*
 * Loads a SoundFont bank from a RIFF file into flat record lists and turns a preset, key and
 * velocity into the zones that sound. Read clears the bank, then hands each top-level list to
 * ReadInfo, ReadPresetData or ReadSamples in file order. The lists stay linked by index as in the
 * file: presets and instruments open ranges of bags, and bags open ranges of generators and
 * modulators. CollectZones walks the preset side, and calls TakeInstrument, which calls TakeSample
 * to fill each zone. The zones point into the sample array, so they must not be used after the
 * bank that owns it is cleared or read again.
 */
#include "auvex/sound_font_bank.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "zalib/chunk_file.h"
#include "zalib/za_file.h"

using zaLib::ChunkFile;
using zaLib::ChunkInfo;
using zaLib::MakeChunkId;

namespace {

// Sizes of the packed records on disk, which are decoded byte by byte instead of being overlaid
// with structs. A preset record, for instance, is a 20-byte name, three 16-bit words and three
// 32-bit words: 20 + 6 + 12 = 38.
constexpr int32_t kPresetRecordBytes = 38;
constexpr int32_t kBagRecordBytes = 4;
constexpr int32_t kModulatorRecordBytes = 10;
constexpr int32_t kGeneratorRecordBytes = 4;
constexpr int32_t kInstrumentRecordBytes = 22;
constexpr int32_t kSampleRecordBytes = 46;
constexpr int32_t kNameBytes = 20;
constexpr int32_t kSampleBlock = 4096;
constexpr int32_t kDescriptionVelocity = 64;
// Sample positions moved by one unit of a coarse address offset.
constexpr int32_t kCoarseStep = 32768;
// Full positive scale maps to exactly 1.0, so the lowest 16-bit value, -32768, lands slightly
// below -1.0.
constexpr float kSampleScale = 32767.0f;

uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

// Each byte is widened before its shift; shifting a promoted int by 24 could run into the sign
// bit.
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The chunk's data as far as the file holds it: a size past the file's end
// reads what is there and allocates no more.
std::vector<uint8_t> ReadChunkData(ChunkFile& chunks, const ChunkInfo& chunk, int32_t fileSize)
{
    const int64_t left = std::max<int64_t>(int64_t(fileSize) - chunk.dataOffset, 0);
    // A negative size counts as 0. With a file of 1000 bytes, data at 900 and a claimed size of
    // 500, left is 100 and so is wanted.
    const int64_t wanted = std::min<int64_t>(std::max(chunk.size, 0), left);
    std::vector<uint8_t> data(static_cast<size_t>(wanted));
    if (wanted > 0) {
        chunks.Seek(chunk.dataOffset);
        const int32_t got = chunks.Read(data.data(), int32_t(wanted));
        // A short read shrinks the vector and a failed one empties it, so callers can derive their
        // record count from its size.
        data.resize(size_t(std::max(got, 0)));
    }
    return data;
}

void CopyName(char (&name)[kNameBytes], const uint8_t* p)
{
    std::memcpy(name, p, kNameBytes);
}

// A name that fills all 20 bytes has no terminator, so the length must be bounded by the field.
std::string NameText(const char (&name)[kNameBytes])
{
    return std::string(name, strnlen(name, kNameBytes));
}

// Keeps an index inside a list of `size` records.
int32_t Bound(int32_t index, size_t size)
{
    // The upper limit is the size itself, not the last index, because the result may serve as the
    // end of a range.
    return std::clamp<int32_t>(index, 0, int32_t(size));
}

// The records [first record's index, next record's index) of a list that a
// record of `owners` opens; the closing record only closes. Indices outside
// the lists give an empty range.
template <typename Owner>
std::pair<int32_t, int32_t> OwnedRange(const std::vector<Owner>& owners, int32_t owner, size_t listSize,
                                       uint16_t Owner::*first)
{
    // The last record of a list has no successor to end its range, so it owns nothing. Adding 1 to
    // the owner avoids the wrap that size() - 1 would give on an empty list.
    if (owner < 0 || size_t(owner) + 1 >= owners.size())
        return {0, 0};
    const int32_t from = Bound(owners[size_t(owner)].*first, listSize);
    const int32_t to = Bound(owners[size_t(owner) + 1].*first, listSize);
    // Indices that run backwards give an empty range: 5 followed by 3 becomes {5, 5}.
    return {from, std::max(from, to)};
}

// A range packs its lowest value in the low byte and its highest in the high byte, both inclusive.
// An amount of 0x4824 accepts 36 to 72; a low byte above the high one accepts nothing.
bool InRange(int16_t amount, int32_t value)
{
    const int32_t low = uint16_t(amount) & 0xFF;
    const int32_t high = (uint16_t(amount) >> 8) & 0xFF;
    return value >= low && value <= high;
}

bool ExtensionIsSfx(const zaLib::zaFile& file)
{
    return strcasecmp(file.GetExtension().GetText(), ".sfx") == 0;
}

}  // namespace

// Empties every list before a new load, since ReadPresetData appends to what is there. The sample
// array is also asked to give its memory back, as clear() alone keeps the capacity.
void SoundFontBank::Clear()
{
    presets.clear();
    presetBags.clear();
    presetGenerators.clear();
    presetModulators.clear();
    instruments.clear();
    instrumentBags.clear();
    instrumentGenerators.clear();
    instrumentModulators.clear();
    sampleHeaders.clear();
    samples.clear();
    samples.shrink_to_fit();
    path.clear();
    info = SoundFontInfo();
}

// Returns true once a preset data or sample data list has been found, even if its contents were
// short or empty. The extension decides which form type the file must carry, so the same bytes
// under another extension can be refused.
bool SoundFontBank::Read(zaLib::zaFile& file)
{
    const uint32_t formType = ExtensionIsSfx(file) ? MakeChunkId('s', 'f', 'x', 'b') : MakeChunkId('s', 'f', 'b', 'k');
    file.SeekAbsolute(0);
    const int32_t fileSize = std::max(file.GetSize(), 0);
    ChunkFile chunks(file);
    ChunkInfo form;
    form.flags = zaLib::kChunkLittleEndian;
    form.formType = formType;
    if (chunks.Descend(&form, nullptr, zaLib::kChunkFindRiff) != zaLib::kChunkOk)
        return false;
    // Cleared only after the form is found: a file of the wrong kind leaves the loaded bank as it
    // was.
    Clear();
    bool read = false;
    for (;;) {
        ChunkInfo sub;
        sub.flags = zaLib::kChunkLittleEndian;
        if (chunks.Descend(&sub, &form, 0) != zaLib::kChunkOk)
            break;
        // Lists are taken in the order the file has them. The version that ReadInfo stores decides
        // whether ReadPresetData takes the sample headers, so the information list has to come
        // first for that test to see it.
        if (sub.id == zaLib::kChunkIdList) {
            if (sub.formType == MakeChunkId('I', 'N', 'F', 'O')) {
                ReadInfo(chunks, sub, fileSize);
            } else if (sub.formType == MakeChunkId('p', 'd', 't', 'a')) {
                ReadPresetData(chunks, sub, fileSize);
                read = true;
            } else if (sub.formType == MakeChunkId('s', 'd', 't', 'a')) {
                ReadSamples(chunks, sub, fileSize);
                read = true;
            }
        }
        // The readers stop at differing positions inside the chunk, so the position is put back to
        // its data before leaving it.
        chunks.Seek(sub.dataOffset);
        chunks.Ascend(&sub, 0);
    }
    return read;
}

void SoundFontBank::ReadInfo(ChunkFile& chunks, const ChunkInfo& list, int32_t fileSize)
{
    for (;;) {
        ChunkInfo sub;
        sub.flags = zaLib::kChunkLittleEndian;
        if (chunks.Descend(&sub, &list, 0) != zaLib::kChunkOk)
            break;
        // Stays null for the version chunks, which are read in place, and for unknown ids, which
        // are skipped. A text chunk that occurs twice keeps the later text.
        std::string* text = nullptr;
        switch (sub.id) {
        case MakeChunkId('i', 'f', 'i', 'l'):
            info.versionMajor = chunks.ReadWord();
            info.versionMinor = chunks.ReadWord();
            break;
        case MakeChunkId('i', 'v', 'e', 'r'):
            info.romVersionMajor = chunks.ReadWord();
            info.romVersionMinor = chunks.ReadWord();
            break;
        case MakeChunkId('I', 'N', 'A', 'M'): text = &info.bankName; break;
        case MakeChunkId('I', 'P', 'R', 'D'): text = &info.product; break;
        case MakeChunkId('I', 'C', 'R', 'D'): text = &info.creationDate; break;
        case MakeChunkId('I', 'E', 'N', 'G'): text = &info.engineers; break;
        case MakeChunkId('I', 'S', 'F', 'T'): text = &info.software; break;
        case MakeChunkId('I', 'C', 'O', 'P'): text = &info.copyright; break;
        case MakeChunkId('I', 'C', 'M', 'T'): text = &info.comment; break;
        case MakeChunkId('i', 'r', 'o', 'm'): text = &info.romName; break;
        case MakeChunkId('i', 's', 'n', 'g'): text = &info.soundEngine; break;
        default: break;
        }
        if (text != nullptr) {
            // The terminating byte is not read, so a text of size 0 reads
            // nothing; the text also ends at a NUL inside it.
            ChunkInfo body = sub;
            body.size = std::max(sub.size - 1, 0);
            const std::vector<uint8_t> bytes = ReadChunkData(chunks, body, fileSize);
            text->assign(bytes.begin(), std::find(bytes.begin(), bytes.end(), uint8_t(0)));
        }
        chunks.Seek(sub.dataOffset);
        chunks.Ascend(&sub, 0);
    }
    // Covers both a missing name chunk and one with an empty text.
    if (info.bankName.empty())
        info.bankName = kDefaultBankName;
}

void SoundFontBank::ReadSamples(ChunkFile& chunks, const ChunkInfo& list, int32_t fileSize)
{
    ChunkInfo smpl;
    smpl.flags = zaLib::kChunkLittleEndian;
    smpl.id = MakeChunkId('s', 'm', 'p', 'l');
    // Leaves the array empty when there is no sample chunk or not one whole 16-bit sample in it; a
    // negative size is caught here too.
    if (chunks.Descend(&smpl, &list, zaLib::kChunkFindId) != zaLib::kChunkOk || smpl.size < 2)
        return;
    // A chunk that claims more than the file holds keeps what the file has:
    // the array is sized for no more samples than can be read.
    const int64_t left = std::max<int64_t>(int64_t(fileSize) - smpl.dataOffset, 0);
    const int64_t count = std::min<int64_t>(smpl.size / 2, left / 2);
    // The array gets its full length, filled with silence, before reading. If the reads stop
    // early, the rest stays at zero and the length does not change.
    samples.assign(size_t(count), 0.0f);
    std::vector<uint8_t> block(size_t(kSampleBlock) * 2);
    int64_t done = 0;
    while (done < count) {
        // At most 4096 samples, or 8192 bytes, pass through the block at a time, so the raw data
        // is never held whole beside the float array.
        const int32_t want = int32_t(std::min<int64_t>(count - done, kSampleBlock));
        const int32_t got = chunks.Read(block.data(), want * 2);
        if (got < 2)
            break;
        for (int32_t i = 0; i + 1 < got; i += 2)
            samples[size_t(done++)] = float(int16_t(Le16(&block[size_t(i)]))) / kSampleScale;
    }
}

// Works in two steps for each chunk: the first switch picks the record size, the second decodes
// each record by the same id. A new record type needs a case in both, because the second switch
// treats whatever is left as a sample header.
void SoundFontBank::ReadPresetData(ChunkFile& chunks, const ChunkInfo& list, int32_t fileSize)
{
    for (;;) {
        ChunkInfo sub;
        sub.flags = zaLib::kChunkLittleEndian;
        if (chunks.Descend(&sub, &list, 0) != zaLib::kChunkOk)
            break;
        const uint32_t id = sub.id;
        int32_t recordBytes = 0;
        switch (id) {
        case MakeChunkId('p', 'h', 'd', 'r'): recordBytes = kPresetRecordBytes; break;
        case MakeChunkId('p', 'b', 'a', 'g'):
        case MakeChunkId('i', 'b', 'a', 'g'): recordBytes = kBagRecordBytes; break;
        case MakeChunkId('p', 'm', 'o', 'd'):
        case MakeChunkId('i', 'm', 'o', 'd'): recordBytes = kModulatorRecordBytes; break;
        case MakeChunkId('p', 'g', 'e', 'n'):
        case MakeChunkId('i', 'g', 'e', 'n'): recordBytes = kGeneratorRecordBytes; break;
        case MakeChunkId('i', 'n', 's', 't'): recordBytes = kInstrumentRecordBytes; break;
        case MakeChunkId('s', 'h', 'd', 'r'):
            // Sample headers of a version-1 file are not read: no zone of
            // such a bank can sound.
            if (info.versionMajor >= 2)
                recordBytes = kSampleRecordBytes;
            break;
        default: break;
        }
        // A size of 0 marks a chunk to skip, and also keeps the division below from dividing by
        // zero.
        if (recordBytes > 0) {
            const std::vector<uint8_t> data = ReadChunkData(chunks, sub, fileSize);
            // A partial record at the end is dropped: 100 bytes of preset headers give 2 records
            // of 38 bytes, and 24 bytes are ignored.
            const size_t count = data.size() / size_t(recordBytes);
            for (size_t r = 0; r < count; ++r) {
                const uint8_t* p = data.data() + r * size_t(recordBytes);
                switch (id) {
                case MakeChunkId('p', 'h', 'd', 'r'): {
                    SfPresetHeader h;
                    CopyName(h.name, p);
                    h.preset = Le16(p + 20);
                    h.bank = Le16(p + 22);
                    h.bagIndex = Le16(p + 24);
                    h.library = Le32(p + 26);
                    h.genre = Le32(p + 30);
                    h.morphology = Le32(p + 34);
                    presets.push_back(h);
                    break;
                }
                case MakeChunkId('p', 'b', 'a', 'g'):
                case MakeChunkId('i', 'b', 'a', 'g'): {
                    const SfBag bag{Le16(p), Le16(p + 2)};
                    (id == MakeChunkId('p', 'b', 'a', 'g') ? presetBags : instrumentBags).push_back(bag);
                    break;
                }
                case MakeChunkId('p', 'm', 'o', 'd'):
                case MakeChunkId('i', 'm', 'o', 'd'): {
                    // The initialisers follow the member order of SfModulator, which matches the
                    // disk order. ZoneModulator orders its members differently, so the two lists
                    // are not interchangeable.
                    const SfModulator m{Le16(p), Le16(p + 2), int16_t(Le16(p + 4)), Le16(p + 6), Le16(p + 8)};
                    (id == MakeChunkId('p', 'm', 'o', 'd') ? presetModulators : instrumentModulators).push_back(m);
                    break;
                }
                case MakeChunkId('p', 'g', 'e', 'n'):
                case MakeChunkId('i', 'g', 'e', 'n'): {
                    SfGenerator g;
                    g.oper = Le16(p);
                    // Folded onto one number here, so the zone code never passes GeneratorField an
                    // unknown number from the file.
                    if (g.oper > kGenLastKnown)
                        g.oper = kGenUnused;
                    g.amount = int16_t(Le16(p + 2));
                    (id == MakeChunkId('p', 'g', 'e', 'n') ? presetGenerators : instrumentGenerators).push_back(g);
                    break;
                }
                case MakeChunkId('i', 'n', 's', 't'): {
                    SfInstrument inst;
                    CopyName(inst.name, p);
                    inst.bagIndex = Le16(p + 20);
                    instruments.push_back(inst);
                    break;
                }
                default: {
                    SfSampleHeader s;
                    CopyName(s.name, p);
                    s.start = int32_t(Le32(p + 20));
                    s.end = int32_t(Le32(p + 24));
                    s.loopStart = int32_t(Le32(p + 28));
                    s.loopEnd = int32_t(Le32(p + 32));
                    s.sampleRate = float(Le32(p + 36));
                    s.ownPitch = p[40];
                    s.pitchCorrection = int8_t(p[41]);
                    s.sampleLink = Le16(p + 42);
                    s.sampleType = Le16(p + 44);
                    // ROM addresses are shifted down by a fixed offset so that they index the ROM
                    // bank's own sample array, which TakeSample selects by the same flag.
                    if (s.sampleType & kSfRomSample) {
                        // Held at the lowest address rather than wrapping
                        // round to the highest.
                        for (int32_t* address : {&s.start, &s.end, &s.loopStart, &s.loopEnd})
                            *address = int32_t(std::max<int64_t>(int64_t(*address) - kRomSampleOffset, INT32_MIN));
                    }
                    sampleHeaders.push_back(s);
                    break;
                }
                }
            }
        }
        chunks.Seek(sub.dataOffset);
        chunks.Ascend(&sub, 0);
    }
}

// The closing record is never matched, even if its numbers fit. When several presets share a bank
// and program, the first one wins.
int32_t SoundFontBank::FindPreset(int32_t bank, int32_t program) const
{
    for (size_t i = 0; i + 1 < presets.size(); ++i) {
        if (presets[i].bank == bank && presets[i].preset == program)
            return int32_t(i);
    }
    return -1;
}

// Refills the list with the zones that sound for this key and velocity and returns their number, 0
// for an invalid preset. Generators are applied in stored order, so one that follows an instrument
// generator does not affect the zones that instrument has already given.
int32_t SoundFontBank::CollectZones(const SoundFontBank* romBank, int32_t preset, int32_t key, int32_t velocity,
                                    ZoneList& zones) const
{
    zones.count = 0;
    if (preset < 0 || size_t(preset) + 1 >= presets.size())
        return 0;
    ZoneParams base;
    // Preset generators are added to the instrument's, so this layer must start from zero and not
    // from the ZoneParams defaults. The zeroed modulator entries are not read, since the list's
    // count is zero as well.
    std::memset(static_cast<void*>(&base), 0, sizeof base);
    base.sampleData = nullptr;
    const auto [firstBag, endBag] = OwnedRange(presets, preset, presetBags.size(), &SfPresetHeader::bagIndex);
    for (int32_t b = firstBag; b < endBag; ++b) {
        // Each bag starts from a copy of the base, so neither generators nor modulators leak from
        // one bag into the next unless the bag becomes the base.
        ZoneParams zone = base;
        bool abandoned = false;
        bool hadInstrument = false;
        AddBagModulators(presetBags, presetModulators, b, zone.modulators);
        const auto [firstGen, endGen] =
            OwnedRange(presetBags, b, presetGenerators.size(), &SfBag::generatorIndex);
        for (int32_t g = firstGen; g < endGen && !abandoned; ++g) {
            const SfGenerator& gen = presetGenerators[size_t(g)];
            switch (gen.oper) {
            case kGenKeyRange:
                abandoned = !InRange(gen.amount, key);
                break;
            case kGenVelRange:
                abandoned = !InRange(gen.amount, velocity);
                break;
            // Key and velocity substitutions have no effect at preset level; only TakeInstrument
            // acts on them.
            case kGenKeynum:
            case kGenVelocity:
                break;
            case kGenInstrument:
                // The index is unsigned, so a stored amount of -1 means instrument 65535. An index
                // outside the list gives no bags and adds no zones.
                TakeInstrument(romBank, uint16_t(gen.amount), zone, key, velocity, zones);
                hadInstrument = true;
                // TakeInstrument writes at zones.count without testing it first, so it must not be
                // called again once the list is full.
                if (zones.count >= ZoneList::kMaxZones)
                    return zones.count;
                break;
            default:
                GeneratorField(zone, gen.oper) = gen.amount;
                break;
            }
        }
        // A bag that names no instrument and fails no range test supplies the defaults for the
        // bags after it, wherever it stands among them.
        if (!hadInstrument && !abandoned)
            base = zone;
    }
    return zones.count;
}

// Appends a zone for each usable sample generator it reaches in the instrument's bags. Here the
// base starts from the ZoneParams defaults, because instrument generators replace values, while
// the preset's are added later in TakeSample.
void SoundFontBank::TakeInstrument(const SoundFontBank* romBank, int32_t instrument, const ZoneParams& presetZone,
                                   int32_t key, int32_t velocity, ZoneList& zones) const
{
    ZoneParams base;
    base.key = key;
    base.velocity = velocity;
    ZoneParams entry = base;
    // The global zone's modulators, which a later bag's identical ones
    // supersede.
    ModulatorList baseModulators;
    const auto [firstBag, endBag] =
        OwnedRange(instruments, instrument, instrumentBags.size(), &SfInstrument::bagIndex);
    for (int32_t b = firstBag; b < endBag; ++b) {
        bool abandoned = false;
        bool hadSample = false;
        // Unlike the entry, the modulators start afresh from the base in each bag, so those of an
        // abandoned bag are lost with it.
        ModulatorList bagModulators = baseModulators;
        AddBagModulators(instrumentBags, instrumentModulators, b, bagModulators);
        // A substituted key or velocity serves only the range tests that follow it; the entry
        // keeps the played one. With key 40 played, a substitution of 60 lets a following range of
        // 60 to 72 pass.
        int32_t k = key;
        int32_t v = velocity;
        const auto [firstGen, endGen] =
            OwnedRange(instrumentBags, b, instrumentGenerators.size(), &SfBag::generatorIndex);
        for (int32_t g = firstGen; g < endGen && !abandoned; ++g) {
            const SfGenerator& gen = instrumentGenerators[size_t(g)];
            switch (gen.oper) {
            case kGenKeynum:
                k = gen.amount;
                break;
            case kGenVelocity:
                v = gen.amount;
                break;
            case kGenKeyRange:
                abandoned = !InRange(gen.amount, k);
                break;
            case kGenVelRange:
                abandoned = !InRange(gen.amount, v);
                break;
            case kGenSampleID:
                hadSample = true;
                k = key;
                v = velocity;
                if (size_t(uint16_t(gen.amount)) >= sampleHeaders.size())
                    break;  // a sample the bank lacks: no zone
                TakeSample(romBank, uint16_t(gen.amount), presetZone, entry);
                // Compose sets the final order of precedence: default modulators, then the
                // instrument's replacing them, then the preset's amounts added.
                entry.modulators = sf_modulators::Compose(bagModulators, presetZone.modulators);
                zones.zones[zones.count++] = entry;
                if (zones.count >= ZoneList::kMaxZones)
                    return;
                // The stored zone is a copy, so the entry can be reset. Without this, the next bag
                // would inherit this bag's generators and the addresses and preset amounts that
                // TakeSample added.
                if (b + 1 < endBag)
                    entry = base;
                break;
            default:
                GeneratorField(entry, gen.oper) = gen.amount;
                break;
            }
        }
        // A bag without a sample is the base of the instrument's later bags.
        // The entry is not reset when a bag begins: what an abandoned bag
        // applied before its failing range test stays.
        if (!hadSample && !abandoned) {
            base = entry;
            baseModulators = bagModulators;
        }
    }
}

// Links between stored modulators count positions within their own bag, so FromStoredZone resolves
// them before MergeList moves them to positions in the combined list. Identical modulators already
// in the list are superseded.
void SoundFontBank::AddBagModulators(const std::vector<SfBag>& bags, const std::vector<SfModulator>& modulators,
                                     int32_t bag, ModulatorList& list) const
{
    const auto [first, end] = OwnedRange(bags, bag, modulators.size(), &SfBag::modulatorIndex);
    // The test also protects the address taken here: an empty range may begin at the end of the
    // list, where there is no element.
    if (end > first)
        sf_modulators::MergeList(list, sf_modulators::FromStoredZone(&modulators[size_t(first)], end - first), false);
}

// Completes an entry that already holds the instrument's generators. The caller must have checked
// the sample index against sampleHeaders.
void SoundFontBank::TakeSample(const SoundFontBank* romBank, int32_t sample, const ZoneParams& presetZone,
                               ZoneParams& zone) const
{
    const SfSampleHeader& h = sampleHeaders[size_t(sample)];
    zone.sampleID = sample;
    const std::vector<float>* data = &samples;
    // A ROM sample without a ROM bank gets a null pointer and a count of 0, but its zone is still
    // added to the list.
    if (h.sampleType & kSfRomSample)
        data = romBank != nullptr ? &romBank->samples : nullptr;
    zone.sampleData = data != nullptr && !data->empty() ? data->data() : nullptr;
    zone.sampleCount = data != nullptr ? int32_t(data->size()) : 0;
    // 64-bit sums, held back to 32 bits: the oscillator clamps the
    // addresses to the sample data.
    auto add = [](int32_t& field, int32_t coarse, int32_t base) {
        const int64_t sum = int64_t(field) + int64_t(coarse) * kCoarseStep + base;
        field = int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    };
    // The field already holds the instrument's fine offset. A fine offset of 10, a coarse one of 2
    // and a header start of 1000 give 10 + 65536 + 1000 = 66546. This runs before the preset
    // amounts are added, so only the instrument's coarse offsets count.
    add(zone.start, zone.startAddrsCoarseOffset, h.start);
    add(zone.end, zone.endAddrsCoarseOffset, h.end);
    add(zone.loopStart, zone.startloopAddrsCoarseOffset, h.loopStart);
    add(zone.loopEnd, zone.endloopAddrsCoarseOffset, h.loopEnd);
    // Preset generators are relative to the instrument's.
    for (int32_t g = 0; g < kGenLastKnown; ++g) {
        int32_t& field = GeneratorField(zone, g);
        // A generator the preset never set is 0 and leaves the instrument's value alone. The sum
        // is made in 64 bits and clamped, so it cannot wrap.
        field = int32_t(std::clamp<int64_t>(int64_t(field) + GeneratorField(presetZone, g), INT32_MIN, INT32_MAX));
    }
    zone.sampleRate = h.sampleRate;
    // Tested after the preset amounts are in. An override from 0 to 127 wins and leaves the
    // header's pitch correction out. Otherwise the base is in cents: an own pitch of 69 with a
    // correction of -5 gives 6905, and an own pitch of 128 or more falls back to key 60.
    if (zone.overridingRootKey >= 0 && zone.overridingRootKey <= 127) {
        zone.rootKey = zone.overridingRootKey;
        zone.pitchBase = zone.rootKey * 100;
    } else if (h.ownPitch >= 128) {
        zone.rootKey = 60;
        zone.pitchBase = 6000 - h.pitchCorrection;
    } else {
        zone.rootKey = h.ownPitch;
        zone.pitchBase = h.ownPitch * 100 - h.pitchCorrection;
    }
}

bool SoundFontBank::GetBankName(std::string& name) const
{
    name = info.bankName;
    return !name.empty();
}

// An unknown preset leaves the name untouched; a preset with a blank name empties it and also
// returns false.
bool SoundFontBank::GetPresetName(int32_t bank, int32_t program, std::string& name) const
{
    const int32_t p = FindPreset(bank, program);
    if (p < 0)
        return false;
    name = NameText(presets[size_t(p)].name);
    return !name.empty();
}

// Follows the same range tests as CollectZones and TakeInstrument, at a fixed velocity of 64, but
// stops at the first sample it reaches and builds no zones. A change to how those two choose zones
// has to be repeated here, or the text will name a sample that does not sound.
bool SoundFontBank::GetKeyDescription(int32_t bank, int32_t program, int32_t key, std::string& text) const
{
    const int32_t p = FindPreset(bank, program);
    if (p < 0)
        return false;
    const auto [firstBag, endBag] = OwnedRange(presets, p, presetBags.size(), &SfPresetHeader::bagIndex);
    for (int32_t b = firstBag; b < endBag; ++b) {
        const auto [firstGen, endGen] =
            OwnedRange(presetBags, b, presetGenerators.size(), &SfBag::generatorIndex);
        bool abandoned = false;
        for (int32_t g = firstGen; g < endGen && !abandoned; ++g) {
            const SfGenerator& gen = presetGenerators[size_t(g)];
            if (gen.oper == kGenKeyRange) {
                abandoned = !InRange(gen.amount, key);
            } else if (gen.oper == kGenVelRange) {
                abandoned = !InRange(gen.amount, kDescriptionVelocity);
            } else if (gen.oper == kGenInstrument) {
                const int32_t i = uint16_t(gen.amount);
                const auto [firstIBag, endIBag] =
                    OwnedRange(instruments, i, instrumentBags.size(), &SfInstrument::bagIndex);
                for (int32_t ib = firstIBag; ib < endIBag; ++ib) {
                    int32_t k = key;
                    int32_t v = kDescriptionVelocity;
                    const auto [firstIGen, endIGen] =
                        OwnedRange(instrumentBags, ib, instrumentGenerators.size(), &SfBag::generatorIndex);
                    // A failed range test breaks out of this loop only, so the search goes on with
                    // the instrument's next bag, where the key and velocity start again from the
                    // played ones.
                    for (int32_t ig = firstIGen; ig < endIGen; ++ig) {
                        const SfGenerator& igen = instrumentGenerators[size_t(ig)];
                        if (igen.oper == kGenKeynum) {
                            k = igen.amount;
                        } else if (igen.oper == kGenVelocity) {
                            v = igen.amount;
                        } else if (igen.oper == kGenKeyRange) {
                            if (!InRange(igen.amount, k))
                                break;
                        } else if (igen.oper == kGenVelRange) {
                            if (!InRange(igen.amount, v))
                                break;
                        } else if (igen.oper == kGenSampleID) {
                            const size_t s = uint16_t(igen.amount);
                            if (s >= sampleHeaders.size())
                                break;
                            // The instrument index needs no test of its own: OwnedRange gives bags
                            // only for an index inside the list.
                            text = NameText(instruments[size_t(i)].name) + " - " + NameText(sampleHeaders[s].name);
                            return true;
                        }
                    }
                }
            }
        }
    }
    // Nothing matched, and the caller's text is unchanged.
    return false;
}
