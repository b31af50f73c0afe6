#include "velmar/db/debug_dumps.h"

#include <cstdio>
#include <cstring>

#include "velmar/util/app_globals.h"
#include "velmar/db/record_access.h"
#include "velmar/records/mspec.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/stdio_file.h"
#include "win32/winuser.h"

namespace {

// How the dump's lines end in the file.
constexpr int kDumpLineEnd = Tutorix::kLineEndCRLF;

bool WriteDumpLine(Tutorix::StdFile& file, const char* text)
{
    return file.WriteLine(Tutorix::CharString(text), kDumpLineEnd);
}

struct StatusName {
    uint8_t status;
    const char* name;
};

constexpr StatusName kChannelNames[] = {
    {0x80, "MIDI_KEYOFF"},     {0x90, "MIDI_KEYON"},          {0xA0, "MIDI_AFTERTOUCH"}, {0xB0, "MIDI_CONTROLLER"},
    {0xC0, "MIDI_PATCH_CHANGE"}, {0xD0, "MIDI_PRESSURE"}, {0xE0, "MIDI_PITCHWHEEL"},
};

constexpr StatusName kSystemNames[] = {
    {240, "MIDI_SYSEX"},    {241, "MIDI_MTC"},     {242, "MIDI_SONGPOS"},   {243, "MIDI_SONGSEL"},
    {246, "MIDI_TUNEREQ"},  {247, "MIDI_EOX"},     {248, "MIDI_CLOCK"},     {250, "MIDI_START"},
    {251, "MIDI_CONTINUE"}, {252, "MIDI_STOP"},    {254, "MIDI_ACTIVESENSE"}, {255, "MIDI_METAEVENT"},
};

// The two record line forms; the tag's high and low byte stand first.
constexpr char kOtherDumpFormat[] = "ot_%c%c cmp1: %.5hu incident: %.5hd data: %.4hX %.4hX %.4hX %.4hX %.4hX %.4hX\n";
constexpr char kDetailDumpFormat[] = "dt_%c%c cmp1: %.5hu cmp2: %.5hu incident: %.5hd data: %.4hX %.4hX %.4hX %.4hX %.4hX\n";

int TagHigh(uint16_t tag)
{
    return tag >> 8;
}
int TagLow(uint16_t tag)
{
    return tag & 0xFF;
}

// The meta form of a tempo anchor: status 255 with data bytes 81 and 0.
constexpr uint8_t kMetaStatus = 255;
constexpr uint8_t kTempoMetaType = 81;

}  // namespace

// ---- Measure durations ----------------------------------------------------

void FormatMeasureDurationLine(char* out, int size, int32_t measure, int32_t startDuration, int32_t measureDuration)
{
    if (out && size > 0)
        std::snprintf(out, size_t(size), "Measure %ld:  Start Duration = %ld, Meas Duration = %ld", long(measure),
                      long(startDuration), long(measureDuration));
}

bool WriteMeasureDurationDump(Tutorix::StdFile& file)
{
    if (!file.Create())
        return false;
    bool ok = WriteDumpLine(file, "Measure Duration Dump");
    ok = WriteDumpLine(file, "---------------------") && ok;
    ok = WriteDumpLine(file, "") && ok;
    const int32_t count = GetMeasureCount();
    int32_t start = 0;
    for (int32_t measure = 1; measure <= count; ++measure) {
        MSPEC spec;
        spec.Load(measure);
        const int32_t duration = spec.GetDuration(measure, false);
        char line[128];
        FormatMeasureDurationLine(line, sizeof line, measure, start, duration);
        ok = WriteDumpLine(file, line) && ok;
        start += duration;
    }
    ok = WriteDumpLine(file, "End of Dump.") && ok;
    file.Close();
    return ok;
}

bool DumpMeasureDurations()
{
    Tutorix::StdFile file;
    GetProgramSubfolderFile(file, kMeasureDurationDumpName);
    if (!WriteMeasureDurationDump(file))
        return false;
    StvMessageBox(MainWindowHandle, MB_OK, 0, "%s",
                  "Measure Duration dump written to 'MeasureDurDump.Log' in Data folder");
    return true;
}

// ---- Records ----------------------------------------------------------------

int FormatOtherRecordDumpLine(char* out, int size, uint16_t tag, uint16_t cmp1, int16_t incident,
                              const OTHERBLOCK& data)
{
    if (!out || size <= 0)
        return 0;
    const uint16_t* w = reinterpret_cast<const uint16_t*>(data.words);
    const int length = std::snprintf(out, size_t(size), kOtherDumpFormat, TagHigh(tag), TagLow(tag), cmp1, incident,
                                     w[0], w[1], w[2], w[3], w[4], w[5]);
    return length < size ? length : size - 1;
}

int FormatDetailRecordDumpLine(char* out, int size, uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t incident,
                               const DETAILBLOCK& data)
{
    if (!out || size <= 0)
        return 0;
    const uint16_t* w = reinterpret_cast<const uint16_t*>(data.words);
    const int length = std::snprintf(out, size_t(size), kDetailDumpFormat, TagHigh(tag), TagLow(tag), cmp1, cmp2,
                                     incident, w[0], w[1], w[2], w[3], w[4]);
    return length < size ? length : size - 1;
}

int32_t DumpRecordTextTo(const char* fileName)
{
    if (!fileName || !*fileName)
        return 0;
    int32_t lines = 0;
    // Each line opens the file for appending on its own, so a dump broken
    // off by a crash keeps every line written before it. The tag bytes may
    // be 0, so the lines are formatted by the file writer itself, which keeps
    // every byte the format makes.
    OtherRecKey other;
    while (other.NextRecord()) {
        OTHERBLOCK data{};
        LoadOtherRecordByKey(other, &data, nullptr);
        const uint16_t* w = reinterpret_cast<const uint16_t*>(data.words);
        AppendToTextFile(fileName, kOtherDumpFormat, TagHigh(other.tag), TagLow(other.tag), other.cmp1,
                         other.incident, w[0], w[1], w[2], w[3], w[4], w[5]);
        ++lines;
    }
    DetailRecKey detail;
    while (detail.NextRecord()) {
        DETAILBLOCK data{};
        LoadDetailRecordByKey(detail, &data, nullptr);
        const uint16_t* w = reinterpret_cast<const uint16_t*>(data.words);
        AppendToTextFile(fileName, kDetailDumpFormat, TagHigh(detail.tag), TagLow(detail.tag), detail.cmp1,
                         detail.cmp2, detail.incident, w[0], w[1], w[2], w[3], w[4]);
        ++lines;
    }
    return lines;
}

void DumpRecordText()
{
    DumpRecordTextTo(kRecordDumpName);
}

// ---- MIDI packets -------------------------------------------------------------

void GetMidiStatusName(const MidiPacketTrace& packet, char* out, int size)
{
    if (!out || size <= 0)
        return;
    const char* name = "";
    char number[8];
    const uint8_t status = packet.status;
    if (status == 0 && packet.dataBytes == 0) {
        name = "PP_MEASUREMARK";
    } else if (status == kMetaStatus && packet.data[0] == kTempoMetaType && packet.data[1] == 0) {
        name = "TempoMarker";
    } else if (status >= 0x80 && status < 0xF0) {
        for (const StatusName& s : kChannelNames)
            if (s.status == (status & 0xF0))
                name = s.name;
    } else if (status >= 0xF0) {
        std::snprintf(number, sizeof number, "%u", unsigned(status));
        name = number;
        for (const StatusName& s : kSystemNames)
            if (s.status == status)
                name = s.name;
    }
    std::snprintf(out, size_t(size), "%s", name);
}

int FormatMidiPacketText(const MidiPacketTrace& packet, int32_t timeOffset, char* out, int size)
{
    if (!out || size <= 0)
        return 0;
    char name[24];
    GetMidiStatusName(packet, name, sizeof name);
    int length = std::snprintf(out, size_t(size),
                               "MIDIPACKET: time = %ld etime = %ld virtChannel = %u dataBytes = %u status = %s data = ",
                               long(packet.time) + long(timeOffset), long(packet.etime), unsigned(packet.virtChannel),
                               unsigned(packet.dataBytes), name);
    const int bytes = packet.dataBytes < 6 ? packet.dataBytes : 6;
    for (int i = 0; i < bytes && length >= 0 && length < size; ++i)
        length += std::snprintf(out + length, size_t(size - length), i == 0 ? "%u" : " %u", unsigned(packet.data[i]));
    return length < size ? length : size - 1;
}
