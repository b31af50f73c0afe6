/*
 * Moves key bytes, buffers and record searches between one export call and the engine. Key words
 * are put together byte by byte, low byte first, whatever the host's order. The step helpers build
 * a search key from the call, move it and write it back only on a hit; LoadAfterStep can then
 * fetch the record found.
 */
#include "stv/plugins/edata_converters.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/record_keys.h"

uint16_t EDataCall::Word(int at) const
{
    return uint16_t(key[at] | (key[at + 1] << 8));
}

int32_t EDataCall::Long(int at) const
{
    return int32_t(uint32_t(Word(at)) | (uint32_t(Word(at + 2)) << 16));
}

void EDataCall::SetWord(int at, uint16_t value)
{
    key[at] = uint8_t(value & 0xFF);
    key[at + 1] = uint8_t(value >> 8);
}

void EDataCall::SetLong(int at, int32_t value)
{
    SetWord(at, uint16_t(uint32_t(value) & 0xFFFF));
    SetWord(at + 2, uint16_t(uint32_t(value) >> 16));
}

void EDataCall::ReportSize(uint32_t bytes) const
{
    if (size)
        *size = bytes;
}

bool EDataCall::Deliver(const void* layout, uint32_t bytes) const
{
    if (!buffer || capacity < bytes)
        return false;
    std::memcpy(buffer, layout, bytes);
    return true;
}

bool EDataCall::LoadAfterStep(bool (*load)(EDataCall&))
{
    if (!buffer)
        return true;
    // The copy shares the key, so the load sees the new position, but its size goes to a local and
    // the caller's stays as it was.
    EDataCall loading = *this;
    loading.operation = EDataExport::Load;
    uint32_t ignored = capacity;
    loading.size = &ignored;
    return load(loading);
}

bool StepOtherCmper(EDataCall& call, uint16_t tag)
{
    // Starting after the last incident makes Next leave this cmper at once, and starting at 0 does
    // the same for Previous; otherwise a step could stop at another incident of the same cmper.
    OtherRecKey key(tag, call.Word(0), GetCurrentRecordPartID(), call.Forward() ? kIncidentAfterLast : 0);
    if (!(call.Forward() ? key.Next(tag) : key.Previous(tag)))
        return false;
    call.SetWord(0, key.cmp1);
    call.SetWord(2, 0);
    return true;
}

bool StepDetailIncident(EDataCall& call, uint16_t tag)
{
    DetailRecKey key(tag, call.Word(0), call.Word(2), GetCurrentRecordPartID(), call.SignedWord(4));
    if (!(call.Forward() ? key.Next(tag) : key.Previous(tag)))
        return false;
    call.SetWord(0, key.cmp1);
    call.SetWord(2, key.cmp2);
    call.SetWord(4, uint16_t(key.incident));
    return true;
}

bool StepOtherIncident(EDataCall& call, uint16_t tag)
{
    OtherRecKey key(tag, call.Word(0), GetCurrentRecordPartID(), call.SignedWord(2));
    if (!(call.Forward() ? key.Next(tag) : key.Previous(tag)))
        return false;
    call.SetWord(0, key.cmp1);
    call.SetWord(2, uint16_t(key.incident));
    return true;
}

int16_t GetLayoutWord(const uint8_t* at)
{
    int16_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

void PutLayoutWord(uint8_t* at, int16_t value)
{
    std::memcpy(at, &value, sizeof(value));
}

int32_t GetLayoutLong(const uint8_t* at)
{
    int32_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

void PutLayoutLong(uint8_t* at, int32_t value)
{
    std::memcpy(at, &value, sizeof(value));
}
