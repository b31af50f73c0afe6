// The older layouts of the stored staff record (other record 231) that
// documents of earlier versions hold: the 72-byte record (offsets 0-71 of the
// current one, without flag word D and the reserved tail) and the oldest
// 36-byte one (offsets 0-35).
#pragma once

#include <cstdint>

constexpr int32_t kOldStaffRecordBytes = 72;
constexpr int32_t kOldestStaffRecordBytes = 36;

// Reads up to 36 bytes of the staff's record into offsets 0-35 of `buffer`
// (the rest untouched); the bytes read.
int32_t LoadOldestStaffRecord(void* buffer, int16_t staff);
// Writes the first 72 bytes of `record` as the staff's record (six
// incidences) and deletes any incidences beyond them.
bool SaveOldLayoutStaffRecord(const void* record, int16_t staff);
