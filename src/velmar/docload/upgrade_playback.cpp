// Conversion steps for the playback records of documents of the 2003-2009
// layouts: the interpretation options, staff and instrument channel
// assignments, channel patch flags and the stored state of the
// virtual-instrument host and its plug-ins.
#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "velmar/db/record_access_files.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_late_steps.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/output_channel.h"
#include "velmar/options/playback_options.h"
#include "velmar/util/stvlist.h"
#include "velmar/util/velmarfile.h"

bool PlaybackInterpretationSwitch = true;

namespace {

constexpr uint16_t kChannelPlaySpecTag = 124;
constexpr uint16_t kOldChannelTableTag = 142;
constexpr uint16_t kInterpretationOptionsTag = 158;
constexpr uint16_t kStaffPlaySpecTag = 230;
constexpr uint16_t kPluginStateTag = 275;
constexpr uint16_t kPluginPresetTag = 276;
constexpr uint16_t kHostStateTag = 278;
constexpr int32_t kOtherIncidentBytes = 12;
constexpr int32_t kPluginBlobChunkBytes = 12 * 32767;
constexpr int32_t kHostStateBytes = 528;
constexpr uint16_t kHostStateNewCmper = 100;

#pragma pack(push, 1)
// The stored staff play spec: six entries of four words, primary at byte 0,
// secondary at 8, the four layer entries from 16 on.
struct StaffPlaySpecEntryWords {
    int16_t route = -1;       // channel id; -1 none
    int16_t levelValue = 101;
    uint16_t levelFlags = 0;
    uint16_t entryFlags = 0;  // bit 0 patch flag A, bit 1 patch flag B
};
struct StaffPlaySpecWords {
    StaffPlaySpecEntryWords primary;
    StaffPlaySpecEntryWords secondary;
    StaffPlaySpecEntryWords layers[4];
};
#pragma pack(pop)
static_assert(sizeof(StaffPlaySpecWords) == 48);

// The entry of a selector: 0-3 the layers, 4 the primary, 5 the secondary.
StaffPlaySpecEntryWords& PlaybackUpgradeEntry(StaffPlaySpecWords& spec, int which)
{
    if (which == 4)
        return spec.primary;
    if (which == 5)
        return spec.secondary;
    return spec.layers[which];
}

// The cmper of a plug-in blob's chunk k (0 the first).
uint16_t PlaybackUpgradeChunkCmper(uint16_t cmper, int32_t k)
{
    return k == 0 ? cmper : uint16_t(cmper * 5000 + 1000 + k);
}

// The bytes a blob's chunks hold in the record.
int64_t PlaybackUpgradeStoredBlobBytes(uint16_t tag, uint16_t cmper)
{
    int64_t total = 0;
    for (int32_t k = 0;; ++k) {
        const int16_t incidents = CountOtherIncidents(tag, PlaybackUpgradeChunkCmper(cmper, k));
        if (incidents <= 0)
            break;
        total += int64_t(incidents) * kOtherIncidentBytes;
        if (int64_t(incidents) * kOtherIncidentBytes < kPluginBlobChunkBytes)
            break;
    }
    return total;
}

int32_t PlaybackUpgradeLoadBlob(uint16_t tag, uint16_t cmper, uint8_t* buffer, int32_t length)
{
    int32_t read = 0;
    for (int32_t k = 0; read < length; ++k) {
        const int32_t want = std::min(length - read, kPluginBlobChunkBytes);
        const int32_t got = LoadOtherArrayData(tag, PlaybackUpgradeChunkCmper(cmper, k), 0, buffer + read, want, nullptr);
        read += got;
        if (got < want)
            break;
    }
    return read;
}

void PlaybackUpgradeStoreBlob(uint16_t tag, uint16_t cmper, const uint8_t* bytes, int32_t length)
{
    int32_t written = 0;
    for (int32_t k = 0; written < length || k == 0; ++k) {
        const int32_t part = std::min(length - written, kPluginBlobChunkBytes);
        SaveOtherArrayData(tag, PlaybackUpgradeChunkCmper(cmper, k), 0, bytes + written, part, true);
        written += part;
    }
}

// The blob of a preset key: its length word and bytes, when it is there,
// fits what the record holds and is not empty.
bool PlaybackUpgradeLoadPreset(uint16_t key, std::vector<uint8_t>& blob)
{
    uint32_t length = 0;
    if (LoadOtherArrayData(kPluginPresetTag, key, 0, &length, 4, nullptr) < 4 || length == 0)
        return false;
    const int64_t stored = int64_t(CountOtherIncidents(kPluginPresetTag, key)) * kOtherIncidentBytes;
    if (!PluginBlobLengthFits(length, stored))
        return false;
    std::vector<uint8_t> bytes(size_t(length) + 4);
    if (LoadOtherArrayData(kPluginPresetTag, key, 0, bytes.data(), int32_t(bytes.size()), nullptr) <
        int32_t(bytes.size()))
        return false;
    blob.assign(bytes.begin() + 4, bytes.end());
    return true;
}

// The preset's file: its key as a 16-bit value, the 32-bit length and the
// bytes, kept with the document under the key.
void PlaybackUpgradeKeepPreset(uint16_t fileKey, const std::vector<uint8_t>& blob)
{
    VELMARFILE file;
    if (file.CreateTempFile() != 0)
        return;
    if (file.Open(kFileOpenWrite) == 0) {
        const uint32_t length = uint32_t(blob.size());
        bool ok = file.Write(&fileKey, 2) == 0 && file.Write(&length, 4) == 0;
        ok = ok && (blob.empty() || file.Write(blob.data(), int32_t(blob.size())) == 0);
        file.Close();
        if (ok)
            AddPresetFileToDocument(&file, false);
    }
    file.Delete();
}

void PlaybackUpgradeConvertPreset(uint16_t key)
{
    std::vector<uint8_t> blob;
    if (!PlaybackUpgradeLoadPreset(key, blob))
        return;
    PlaybackUpgradeKeepPreset(key == 0 ? uint16_t(100) : key, blob);
    DeleteOtherRecords(kPluginPresetTag, key, 0, 0x7FFF);
}

}  // namespace

bool PluginBlobLengthFits(uint32_t length, int64_t storedBytes)
{
    // L + 4 must not overflow and the record must hold the whole blob.
    if (uint64_t(length) + 4 > uint64_t(std::numeric_limits<int32_t>::max()))
        return false;
    return int64_t(length) + 4 <= storedBytes;
}

void CreateInterpretationOptions()
{
    StepUpgradeProgress();
    uint8_t record[36] = {};
    int16_t style = 1;
    if (PlaybackInterpretationSwitch) {
        OptionWords option50;
        LoadUpgradeOption(50, option50);
        style = option50.w[0] > 0 ? 5 : 18;
    }
    std::memcpy(record + 12, &style, 2);
    SaveOtherArrayData(kInterpretationOptionsTag, 1, 0, record, sizeof record, true);
}

void UpgradeStaffPlaySpecs()
{
    StepUpgradeProgress();
    for (uint16_t staff = 1; OtherRecordExists(kStaffPlaySpecTag, staff, 0); ++staff) {
        int16_t old[7] = {};
        LoadOtherArrayData(kStaffPlaySpecTag, staff, 0, old, sizeof old, nullptr);
        StaffPlaySpecWords spec;
        const uint16_t flags = uint16_t(old[6]);
        auto set = [&](int which, int16_t channel, int bitA) {
            StaffPlaySpecEntryWords& e = PlaybackUpgradeEntry(spec, which);
            e.route = channel;
            e.entryFlags = uint16_t(((flags >> bitA) & 1u) | (((flags >> (bitA + 1)) & 1u) << 1));
        };
        set(4, old[4], 12);
        set(5, old[5], 14);
        for (int layer = 0; layer < 4; ++layer)
            set(layer, old[layer], layer * 2);
        SaveOtherArrayData(kStaffPlaySpecTag, staff, 0, &spec, sizeof spec, true);
        if (staff == 0xFFFF)
            break;
    }
}

void UpgradeInstPlayChannel(int16_t instrument)
{
    StepUpgradeProgress();
    OUTPUTCHANNEL record;
    if (!LoadOtherRecord(kOutputChannelTag, uint16_t(instrument), 0, &record, nullptr))
        return;
    const uint16_t bits = uint16_t(record.channel) & 0x3FFFu;
    const int16_t channel = bits == 0x3FFF ? int16_t(-1) : int16_t(bits);
    record.channel = channel;
    PatchSpec pair;
    if (channel >= 0) {
        int16_t table[6] = {};
        if (LoadOtherRecord(kOldChannelTableTag, 0, int16_t(channel / 3), table, nullptr)) {
            const int at = 2 * (channel % 3);
            pair.kindProgram = table[at];
            pair.bank = table[at + 1];
        }
    }
    record.patch = pair;
    SaveOtherRecord(kOutputChannelTag, uint16_t(instrument), 0, &record);
}

void UpgradeInstPlayChannels()
{
    StepUpgradeProgress();
    for (int16_t instrument = 1; instrument <= 64; ++instrument)
        UpgradeInstPlayChannel(instrument);
    DeleteAllOtherRecordsOfTag(kOldChannelTableTag);
}

void ReadPlaybackOptions()
{
    StepUpgradeProgress();
    // Reading the options settles their in-memory defaults (sync mode, the
    // patches switch) for this document; the step writes no record, and
    // playback reads them afresh from their records whenever it needs them.
    PlaybackOptions options;
    options.Load();
}

void ClearChannelPatchFlag()
{
    StepUpgradeProgress();
    // A channel, then three 10-byte patch entries each ending in its flag
    // word: the third entry's flag word is at byte 30.
    constexpr int32_t kSpecBytes = 32;
    constexpr int32_t kThirdFlagsAt = 30;
    // Only channels the record list holds can have a spec: the list is read
    // once, and each step stores into its own channel alone.
    STVLIST<uint16_t> held;
    CollectOtherCmpers(kChannelPlaySpecTag, 0, 127, held);
    for (int32_t i = 0; i < held.GetCount(); ++i) {
        const uint16_t channel = held.GetItems()[i];
        if (!OtherRecordExists(kChannelPlaySpecTag, channel, 0))
            continue;
        uint8_t spec[kSpecBytes] = {};
        const int32_t read = LoadOtherArrayData(kChannelPlaySpecTag, channel, 0, spec, kSpecBytes, nullptr);
        if (read < kSpecBytes)
            continue;
        spec[kThirdFlagsAt] = uint8_t(spec[kThirdFlagsAt] & ~0x01u);
        SaveOtherArrayData(kChannelPlaySpecTag, channel, 0, spec, kSpecBytes, false);
    }
}

void SwapPluginStateBlobs(int32_t platformCode)
{
    StepUpgradeProgress();
    if (platformCode != 2)
        return;
    for (uint16_t cmper = 0; cmper <= 8; ++cmper) {
        if (!OtherRecordExists(kPluginStateTag, cmper, 0))
            continue;
        uint32_t head = 0;
        LoadOtherArrayData(kPluginStateTag, cmper, 0, &head, 4, nullptr);
        const uint32_t length = (head >> 16) | (head << 16);
        // A length the record cannot hold is damage: the blob stays as it is.
        if (!PluginBlobLengthFits(length, PlaybackUpgradeStoredBlobBytes(kPluginStateTag, cmper)))
            continue;
        const int32_t total = int32_t(length) + 4;
        const int32_t asked = (total + 11) / 12 * 12;
        std::vector<uint8_t> buffer(size_t(asked), 0);
        PlaybackUpgradeLoadBlob(kPluginStateTag, cmper, buffer.data(), asked);
        for (int32_t i = 0; i + 1 < total; i += 2)
            std::swap(buffer[size_t(i)], buffer[size_t(i) + 1]);
        std::memcpy(buffer.data(), &length, 4);
        PlaybackUpgradeStoreBlob(kPluginStateTag, cmper, buffer.data(), total);
    }
}

void ConvertPluginPresetBlobs()
{
    StepUpgradeProgress();
    PlaybackUpgradeConvertPreset(0);
    uint8_t state[4 + kHostStateBytes] = {};
    const int32_t read = LoadOtherArrayData(kHostStateTag, 0, 0, state, sizeof state, nullptr);
    if (read >= 4) {
        uint32_t length = 0;
        std::memcpy(&length, state, 4);
        if (length == kHostStateBytes && read == int32_t(sizeof state)) {
            SaveOtherArrayData(kHostStateTag, kHostStateNewCmper, 0, state, sizeof state, true);
            DeleteOtherRecords(kHostStateTag, 0, 0, 0x7FFF);
        }
    }
    for (uint16_t i = 0; i <= 7; ++i) {
        PlaybackUpgradeConvertPreset(uint16_t(i + 1));
        PlaybackUpgradeConvertPreset(uint16_t(i + 51));
    }
}
