// The record-level half of reading files written before 2007: their records
// come one at a time, with old two-character tags and without incident
// numbers. These functions bring such a record into the current byte order
// and tag numbering and add it to the current document as a new last
// incident. The file formats themselves belong to the document-file readers.
#pragma once

#include <cstdint>

#include "velmar/db/detail_rec_pre2007.h"
#include "velmar/db/other_rec_pre2007.h"

struct SwapLayout;

// Brings an other record read from a file of the other byte order into the
// current form: reverses the tag and cmper words, turns the old code into its
// tag (stopping, with tag 0, when the code names none), works out the incident
// when a negative one is given and reverses the payload by the layout of the
// tag, cmper and incident. Answers that layout; null when it stopped or the
// record is missing.
const SwapLayout* SwapOtherRecordBytes(OtherRecPre2007* record, int32_t versionA, int32_t versionB,
                                       int32_t incident);

// Adds a converted other record (tag already numeric) to the current document
// as a new last incident of its cmper in the score, with the manager's undo
// list; the manager's record layout becomes version A. The measure-spec store
// takes the payload as a stored record of measure `cmper` instead. Answers
// the new incident (the store's answer for measure specs) or a negative value:
// -1 without a manager or record.
int16_t AddPre2007OtherRecord(const OtherRecPre2007* record, int32_t versionA);
// The same for a converted detail record, as a new last incident of its pair.
int16_t AddPre2007DetailRecord(const DetailRecPre2007* record, int32_t versionA);

// Reverses the bytes of each of four consecutive 16-bit words; nothing for a
// null pointer.
void SwapFourWords(uint16_t* words);

// Records of old files carry no incident: a record with the tag and key of
// the record converted just before it is that record's next incident, any
// other starts again at 0. Other and detail records each remember their
// previous record for the whole run; readers of a new file and tests start
// afresh with this.
void ResetPre2007IncidentMemory();
