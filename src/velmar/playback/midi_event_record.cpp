#include "velmar/playback/midi_event_record.h"

void MidiEventRecord::Set(int32_t newTime, uint16_t newStatus, int16_t first, int16_t second)
{
    time = newTime;
    status = newStatus;
    data1 = int16_t(uint8_t(first));
    data2 = int16_t(uint8_t(second));
}

void MidiEventRecord::SetFromPacket(int32_t newTime, const MIDIPACKET* packet)
{
    time = newTime;
    data1 = 0;
    data2 = 0;
    if (!packet) {
        status = 0;
        return;
    }
    status = packet->status;
    if (packet->dataBytes >= 1)
        data1 = packet->data[0];
    if (packet->dataBytes >= 2)
        data2 = packet->data[1];
}

void MidiEventRecord::SetDataWords(int16_t first, int16_t second)
{
    data1 = first;
    data2 = second;
}

void MidiEventRecord::GetDataWords(int16_t* first, int16_t* second) const
{
    if (first)
        *first = data1;
    if (second)
        *second = data2;
}

bool MidiEventRecord::IsPatchSelect() const
{
    return IsProgramChange() || IsController(kBankSelectMSBController) || IsController(kBankSelectLSBController);
}
