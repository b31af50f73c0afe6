/*
 * Works out the device, sample library and patch names of a MIDI channel, and tests the names
 * already held for a staff. The device comes from the host's slot record when virtual instruments
 * are in use, otherwise from the text of the driver's settings file. The library and patch come
 * from asking the sampler positions of the channel's slot in turn until one plays the channel.
 * Nothing is kept between calls, so each query loads its records or reads the file again.
 * Comparisons are made on normalised names, so the literals here must be written in that form.
 */
#include "kinetica/settings/device_detection.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/text_utils.h"
#include "kinetica/toolkit/file_access.h"
#include "win32/winbase.h"

namespace kinetica {

namespace {

constexpr uint32_t kTagInstrumentSlot = Tag4('O', '-', 'V', 'i');
constexpr uint32_t kTagVirtualInstruments = Tag4('o', 't', 'V', 'I');
constexpr int32_t kSlotRecordSize = 276;
constexpr int16_t kProgramPathKind = 12;
constexpr int32_t kDriverPorts = 8;
constexpr int32_t kSamplerPositions = 16;
constexpr int16_t kLyraPlayerKind = 3;
// The driver's settings file is read whole; anything longer is not its.
constexpr int32_t kDriverFileLimit = 1 << 20;

// Serves both as the name given when nothing better is found and as the text IsSoftSynthDevice
// looks for, so the two cannot drift apart.
const char kSoftSynth[] = "softsynth";

struct LibraryNumber {
    int32_t number;
    const char* name;
};

// SamplerLibraryName hands these names out as they stand, so a new entry must already be
// normalised. Several numbers may share a name, as 102 and 807 do, but a number listed twice would
// give its first entry.
const LibraryNumber kLibraries[] = {
    {10, "bandstand"},
    {11, "akoustikpiano"},
    {12, "elektrikpiano"},
    {101, "vellacordesoloviolin"},
    {102, "staviosampleon"},
    {107, "dandeansolostrings"},
    {116, "marlequincello"},
    {117, "bluthnerdigitalmodeone"},
    {796, "sampleonjazzkbnd"},
    {797, "bigfishlondonsolostrings"},
    {798, "bigfishfirstcallhorns"},
    {799, "spxsampleonstudioensemble"},
    {801, "virtualdrumline25"},
    {802, "bestservicegalaxyii"},
    {803, "sampleonmarchingband"},
    {804, "sampleongeneralmidi"},
    {807, "staviosampleon"},
    {840, "xsample"},
    {904, "xsample"},
};

KnString Normalised(const char* text)
{
    KnString s(text);
    NormaliseName(s);
    return s;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Where the value of key `name` + `port` begins: after the key, blanks, "="
// and blanks, the key standing at the start of a line. -1 when absent. The
// driver writes "key=value"; hand-edited files may put blanks around "=".
int32_t ValueOfKey(const char* text, int32_t length, const char* name, int32_t port)
{
    // Room for 15 characters and the terminator; "OutBase" or "OutName" with a port from 1 to 8
    // takes 8. A longer key would be cut and then match the wrong lines.
    char key[16];
    std::snprintf(key, sizeof key, "%s%d", name, int(port));
    const int32_t keyLength = int32_t(std::strlen(key));
    int32_t lineStart = 0;
    while (lineStart < length) {
        int32_t i = lineStart;
        while (i < length && IsBlank(text[i]))
            ++i;
        // The length test comes first so that the comparison never reads past the text. The case
        // of the key must match.
        if (i + keyLength <= length && std::memcmp(text + i, key, size_t(keyLength)) == 0) {
            int32_t j = i + keyLength;
            while (j < length && IsBlank(text[j]))
                ++j;
            // Requiring "=" after the key keeps port 1 from matching "OutBase10=": the character
            // after "OutBase1" is then "0", and the line is passed over.
            if (j < length && text[j] == '=') {
                ++j;
                while (j < length && IsBlank(text[j]))
                    ++j;
                // This may equal the length when the value is empty, so callers must test it
                // against the length before reading.
                return j;
            }
        }
        while (lineStart < length && text[lineStart] != '\n')
            ++lineStart;
        // Steps over the line feed; on a last line without one this goes one past the length,
        // which still ends the loop.
        ++lineStart;
    }
    return -1;
}

// The decimal number at `at`; false when there is none.
bool NumberAt(const char* text, int32_t length, int32_t at, int32_t* out)
{
    bool negative = false;
    if (at < length && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    int64_t value = 0;
    bool any = false;
    // Stopping once the value reaches 100000 bounds the result at 999999, so it fits 32 bits
    // however many digits follow: "1234567" is read as 123456.
    while (at < length && text[at] >= '0' && text[at] <= '9' && value < 100000) {
        value = value * 10 + (text[at] - '0');
        any = true;
        ++at;
    }
    *out = int32_t(negative ? -value : value);
    return any;
}

// The driver's settings file beside the running program, found by its name
// without regard to case as the program's own files are.
std::vector<char> ReadDriverSettings()
{
    std::vector<char> text;
    char program[260] = {};
    GetStavioPath(kProgramPathKind, program);
    program[sizeof program - 1] = '\0';
    const int32_t programLength = int32_t(std::strlen(program));
    const int32_t nameLength = RunningExecutableName().Length();
    if (programLength == 0 || nameLength > programLength)
        return text;
    // Takes the program's name off the end of its path by length. "C:\Stavio\Stavio.exe" has 20
    // characters and the name 10, which leaves "C:\Stavio\"; the loop then drops the separator,
    // because the pattern below adds its own.
    int32_t cut = programLength - nameLength;
    while (cut > 0 && (program[cut - 1] == '\\' || program[cut - 1] == '/'))
        --cut;
    const KnString folder = KnString(program).Left(cut);
    if (folder.IsEmpty())
        return text;

    KnString pattern = folder.Plus("\\Stvmidi.ini");
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA(pattern.CStr(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return text;
    FindClose(search);
    found.cFileName[sizeof found.cFileName - 1] = '\0';

    HANDLE handle = INVALID_HANDLE_VALUE;
    const int32_t size = OpenFileWithFlags(&handle, folder.CStr(), KnString(found.cFileName), 0);
    // Covers a failed open, an empty file and one above the limit alike; the caller gets an empty
    // text, which DriverDeviceName answers with "softsynth".
    if (size <= 0 || size > kDriverFileLimit) {
        CloseFileHandle(handle);
        return text;
    }
    text.resize(size_t(size));
    const int32_t read = ReadFileAt(handle, text.data(), size, 0);
    CloseFileHandle(handle);
    // A short read keeps just the bytes that arrived, and a failed one leaves the text empty.
    text.resize(size_t(read > 0 ? read : 0));
    return text;
}

// Lets callers pass null for a name they do not want.
void Assign(KnString* out, const char* text)
{
    if (out)
        *out = text;
}

// Asks one position of the slot for a Lyra player on the channel. The outputs are written after
// both tests pass, so a position that does not match leaves them as they were.
bool QueryLyra(int16_t slot, int16_t position, int16_t channel, KnString* library, KnString* patch)
{
    int16_t kind = 0;
    // Starts at a value that no channel from 0 up can equal, so a query that fills in nothing
    // counts as no match.
    int16_t played = -1;
    int16_t number1 = 0;
    int16_t number2 = 0;
    char texts[4][512] = {};
    char* const names[4] = {texts[0], texts[1], texts[2], texts[3]};
    const int16_t capacities[4] = {64, 64, 64, 512};
    QueryLyraSlot(slot, position, &kind, &played, &number1, &number2, names, capacities);
    if (kind != kLyraPlayerKind || played != channel % 16)
        return false;
    for (auto& text : texts)
        text[sizeof text - 1] = '\0';
    KnString patchName(texts[3]);
    NormaliseName(patchName);
    // The library name is the third text followed by the second, joined before normalising; the
    // patch is the fourth.
    KnString libraryName(texts[2]);
    libraryName.Append(texts[1]);
    NormaliseName(libraryName);
    if (patch)
        *patch = patchName;
    if (library)
        *library = libraryName;
    return true;
}

// Asks one position of the slot for a Kontakt player on the channel. An unlisted library number
// still counts as found, with an empty library name.
bool QueryKontakt(int16_t slot, int16_t position, int16_t channel, KnString* library, KnString* patch)
{
    int16_t number = 0;
    int16_t played = -1;
    char text[256] = {};
    if (!QueryK2Slot(slot, position, &number, &played, text, int16_t(sizeof text)))
        return false;
    // This query counts channels from 1 where the Lyra one counts from 0: virtual channel 17 is
    // compared as 2 here and as 1 in QueryLyra.
    if (played != channel % 16 + 1)
        return false;
    text[sizeof text - 1] = '\0';
    if (patch)
        *patch = Normalised(text);
    Assign(library, SamplerLibraryName(number));
    return true;
}

}  // namespace

const char* SamplerLibraryName(int32_t number)
{
    for (const LibraryNumber& entry : kLibraries) {
        if (entry.number == number)
            return entry.name;
    }
    return "";
}

KnString DriverDeviceName(const char* text, int32_t length, int16_t channel)
{
    KnString name(kSoftSynth);
    if (!text || length <= 0 || channel < 0)
        return name;
    // Ports are tried in ascending order. One without a readable base is skipped, and the first
    // whose range holds the channel ends the search, even if it has no name; the result is then
    // "softsynth".
    for (int32_t port = 1; port <= kDriverPorts; ++port) {
        const int32_t base = ValueOfKey(text, length, "OutBase", port);
        int32_t first = 0;
        if (base < 0 || !NumberAt(text, length, base, &first))
            continue;
        // The base counts from 1 and the channel from 0, hence the added 1. A base of 17 covers
        // channels 16 to 31: channel 31 gives 32, which is below 33.
        if (!(first <= channel + 1 && channel + 1 < first + 16))
            continue;
        const int32_t at = ValueOfKey(text, length, "OutName", port);
        if (at >= 0) {
            int32_t end = at;
            // A carriage return ends the line as a line feed does: the file's
            // line ends are no part of the name.
            while (end < length && text[end] != '\n' && text[end] != '\r' && text[end] != '\0')
                ++end;
            KnString device;
            device.SetLength(end - at);
            std::memcpy(device.CStr(), text + at, size_t(end - at));
            device.SyncLength();
            NormaliseName(device);
            if (device.Contains("tutorixsoftsynth"))
                name = kSoftSynth;
            else
                name = KnString("external").Plus(device);
        }
        break;
    }
    return name;
}

// Reads the first word of a single document-wide record; a missing record counts as not in use.
bool VirtualInstrumentsInUse()
{
    OtherKey key{0, 0, {}};
    uint8_t record[12] = {};
    uint32_t size = sizeof record;
    if (!LoadRecord(kTagVirtualInstruments, &key, record, &size))
        return false;
    return RecordWord(record, 0) > 0;
}

bool SlotInstrumentName(int16_t slot, KnString* name)
{
    OtherKey key{slot, 0, {}};
    uint8_t record[kSlotRecordSize + 1] = {};
    // One byte less than the buffer, so that the last byte stays free for the terminator set
    // below, even when the name fills the record.
    uint32_t size = kSlotRecordSize;
    if (!LoadRecord(kTagInstrumentSlot, &key, record, &size))
        return false;
    record[kSlotRecordSize] = 0;
    KnString instrument = Normalised(reinterpret_cast<const char*>(record));
    // Brings these instruments to the spellings used in kLibraries, so that a slot name and a
    // library name for the same product compare equal.
    if (instrument.Contains("staviospx"))
        instrument = "staviosampleon";
    else if (instrument.Contains("sampleonstudioensemble"))
        instrument = "spxsampleonstudioensemble";
    else if (instrument.Contains("sampleonjazz"))
        instrument = "sampleonjazzkbnd";
    if (name)
        *name = instrument;
    return true;
}

bool DeviceNameForChannel(int16_t channel, KnString* name)
{
    // Set before anything can fail, because SlotInstrumentName leaves the name alone when the slot
    // has no record.
    Assign(name, kSoftSynth);
    // A staff without a channel plays on no slot.
    if (channel < 0)
        return false;
    // Slots count from 1 and hold 16 channels: channel 15 is in slot 1 and channel 16 in slot 2.
    if (VirtualInstrumentsInUse())
        return SlotInstrumentName(int16_t(channel / 16 + 1), name);
    const std::vector<char> text = ReadDriverSettings();
    if (name)
        *name = DriverDeviceName(text.data(), int32_t(text.size()), channel);
    // False here does not mean that no name was found; it tells the caller that the name did not
    // come from a slot.
    return false;
}

void DeviceNameForStaff(int16_t slot, KnString* name)
{
    DeviceNameForChannel(StaffChannel(slot, nullptr, nullptr, nullptr), name);
}

bool LibraryAndPatchForChannel(int16_t channel, KnString* library, KnString* patch, bool lyraFirst)
{
    Assign(library, "");
    Assign(patch, "");
    if (channel < 0 || !VirtualInstrumentsInUse())
        return false;
    const auto slot = int16_t(channel / 16 + 1);
    // The lowest position playing the channel wins, and at one position Lyra is asked before
    // Kontakt. With lyraFirst false, Lyra is not asked at all.
    for (int16_t position = 0; position < kSamplerPositions; ++position) {
        if (lyraFirst && QueryLyra(slot, position, channel, library, patch))
            return true;
        if (QueryKontakt(slot, position, channel, library, patch))
            return true;
    }
    return false;
}

void LibraryAndPatchForStaff(int16_t slot, KnString* library, KnString* patch)
{
    LibraryAndPatchForChannel(StaffChannel(slot, nullptr, nullptr, nullptr), library, patch, true);
}

// True without a look at the channel when virtual instruments are off. When they are on, it is
// false just for a slot whose record holds an empty name, since a slot without a record keeps
// "softsynth".
bool ChannelHasNamedDevice(int16_t channel)
{
    if (!VirtualInstrumentsInUse())
        return true;
    KnString name;
    DeviceNameForChannel(channel, &name);
    return !name.IsEmpty();
}

// Does not match the player editions: "kontaktplayer2" does not contain "kontakt2", so
// IsKontaktPlayerDevice tests for them separately.
bool IsKontaktDevice(const StaffPlaybackAttributes& staff)
{
    return staff.deviceName.Contains("kontakt2") || staff.deviceName.Contains("kontakt3");
}

bool IsKontaktPlayerDevice(const StaffPlaybackAttributes& staff)
{
    return staff.deviceName.Contains("kontaktplayer2") || staff.deviceName.Contains("kontaktplayer3");
}

bool IsSoftSynthDevice(const StaffPlaybackAttributes& staff)
{
    return staff.deviceName.Contains(kSoftSynth);
}

// Either the device or the library name is enough. countKontakt also admits Kontakt 2 and 3, but
// not the player editions.
bool IsSampleonDevice(const StaffPlaybackAttributes& staff, bool countKontakt)
{
    return staff.deviceName.Contains("sampleon") || staff.libraryName.Contains("sampleon") ||
           (countKontakt && IsKontaktDevice(staff));
}

bool HasSoloStringsPatch(const StaffPlaybackAttributes& staff)
{
    return staff.UsesSoloStringLibrary();
}

}  // namespace kinetica
