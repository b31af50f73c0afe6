/*
 * Turns definitions stored in the current document into packets of a LIBFILE. A caller names a
 * definition; its records are loaded incident by incident and written, along with the fonts,
 * shapes, suffixes, instruments and detail records that its fields refer to.
 * WriteRecordWithReferences is the table-driven core: it hands some kinds to writers of their own,
 * and some of those call it back for records that the table describes. A missing record writes
 * nothing and is no error; a failed packet write sets the file's status, so several paths test the
 * status rather than a called writer's answer.
 */
#include "stv/library/definition_writers.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "stv/library/definition_reference_table.h"
#include "stv/library/definition_tags.h"
#include "stv/library/shape_path_words.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/record_access_other.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/dtlib.h"
#include "velmar/library/libfile.h"
#include "velmar/library/repeat_tempo_packets.h"
#include "velmar/shapes/shapedef.h"

namespace {

// Differs from the plain list by 121, 144 and 233, which only this one holds. Fonts (144), for
// example, go out through WriteFontPacket when a reference names them.
constexpr uint16_t kRefusedByRecordWriter[] = {121, 131, 133, 136, 144, 159, 176, 177, 179, 180, 181, 182,
                                               183, 203, 204, 216, 232, 233, 235, 240, 241, 243, 244};
constexpr uint16_t kRefusedByPlainWriter[] = {131, 133, 136, 159, 176, 177, 179, 180, 181, 182,
                                              183, 203, 204, 216, 232, 235, 240, 241, 243, 244};


// Writes a packet; a failure stays in the file's status.
bool Put(LIBFILE& file, const LIBPACKET& packet)
{
    const int32_t status = packet.Write(file);
    if (status != 0) {
        file.status = status;
        return false;
    }
    return true;
}

bool PutRecord(LIBFILE& file, uint16_t tag, uint16_t id, const void* payload)
{
    const OTLIB packet(tag, id, payload);
    return Put(file, packet);
}

// Every incident of the other record as packets, from 0 to the first missing.
bool PutAllIncidents(LIBFILE& file, uint16_t tag, uint16_t id)
{
    // No incident at all still counts as success, since only a failed write answers false. The j
    // >= 0 test ends the loop once the int16_t counter passes 32767 and turns negative.
    for (int16_t j = 0; j >= 0; ++j) {
        uint8_t payload[kOtLibPayloadSize] = {};
        if (!LoadOtherRecord(tag, id, j, payload, nullptr))
            break;
        if (!PutRecord(file, tag, id, payload))
            return false;
    }
    return true;
}

// Every detail record of the tag under cmp1, in key order.
bool WriteDetailsOfCmp1(LIBFILE& file, uint16_t tag, uint16_t cmp1)
{
    // -1 equals no 16-bit cmp2, so the first key found is not mistaken for one already written.
    int32_t last = -1;
    // cmp2 0 is tested by itself because the walk below starts from that very key and steps
    // forward before its first look.
    if (DetailRecordExists(tag, cmp1, 0, 0)) {
        if (!WriteDetailRecordPackets(file, tag, cmp1, 0))
            return false;
        last = 0;
    }
    DetailRecKey key(tag, cmp1, 0, GetCurrentRecordPartID(), 0);
    while (key.NextForCmp1(tag, cmp1) && key.tag == tag && key.cmp1 == cmp1) {
        // WriteDetailRecordPackets writes all incidents of a cmp2 in one call, so further keys
        // with the same cmp2 are skipped: 3, 3, 5 leads to one call for 3 and one for 5.
        if (int32_t(key.cmp2) == last)
            continue;
        last = key.cmp2;
        if (!WriteDetailRecordPackets(file, tag, cmp1, key.cmp2))
            return false;
    }
    return true;
}

}  // namespace

bool IsRefusedByRecordWriter(uint16_t tag)
{
    return std::find(std::begin(kRefusedByRecordWriter), std::end(kRefusedByRecordWriter), tag) !=
           std::end(kRefusedByRecordWriter);
}

bool IsRefusedByPlainWriter(uint16_t tag)
{
    return std::find(std::begin(kRefusedByPlainWriter), std::end(kRefusedByPlainWriter), tag) !=
           std::end(kRefusedByPlainWriter);
}

bool WriteFontPacket(LIBFILE& file, uint16_t font)
{
    FONTNAMELIB packet(font);
    packet.Fill();
    return Put(file, packet);
}

bool WriteRecordWithReferences(LIBFILE& file, uint16_t tag, uint16_t id, bool single)
{
    if (IsRefusedByRecordWriter(tag))
        return false;
    bool wrote = false;
    for (int16_t j = 0; j >= 0; ++j) {
        int16_t words[6] = {};
        if (!LoadOtherRecord(tag, id, j, words, nullptr))
            break;
        // A shape header has one incident.
        if (tag == kShapeHeaderTag && j > 0)
            break;
        if (!PutRecord(file, tag, id, words))
            return false;
        wrote = true;
        // The table is asked for each incident, so incidents of one record can have different
        // descriptors; with single set, all of them use the entry for incident 0. Without an entry
        // the record goes out alone.
        const RefTableEntry* entry = FindRefDescriptor(tag, single ? int16_t(0) : j);
        for (uint16_t d = 0; entry && d < entry->count; ++d) {
            const RefDescriptor& descriptor = entry->descriptors[d];
            if ((descriptor.flags & kRefFirstIncidentOnly) && j > 0)
                continue;
            if (!RefFieldApplies(descriptor, words))
                continue;
            const uint16_t ref = RefFieldValue(descriptor, words, id);
            // The answers of the writers called below are not looked at, because a missing or
            // refused record answers false without being an error. The status test after the
            // branch decides whether to go on.
            if (descriptor.referenceKind == kRefKindOther) {
                switch (descriptor.referencedTag) {
                case kLibFontTag: WriteFontPacket(file, ref); break;
                case kShapeHeaderTag: WriteShape(file, ref); break;
                case kLibChordSuffixTag: WriteChordSuffix(file, int16_t(ref)); break;
                // With a list, a second reference to the same instrument stops here; without one
                // the instrument is written for each reference. The break leaves only the switch,
                // so the remaining descriptors are still handled.
                case kLibFretInstrumentTag:
                    // Once per used-record list.
                    if (file.usedRecords && file.usedRecords->CheckAndAdd(kLibFretInstrumentTag, ref))
                        break;
                    WriteRecordWithReferences(file, kLibFretInstrumentTag, ref, descriptor.flags & kRefSingle);
                    break;
                default:
                    WriteRecordWithReferences(file, descriptor.referencedTag, ref, descriptor.flags & kRefSingle);
                    break;
                }
            } else {
                // The reference is cmp1 here and the descriptor gives the cmp2 range, both ends
                // included. k is 32 bits wide so that a range up to 65535 still ends.
                for (int32_t k = descriptor.firstCmp2; k <= int32_t(descriptor.lastCmp2); ++k)
                    WriteDetailRecordPackets(file, descriptor.referencedTag, ref, uint16_t(k));
            }
            if (file.status != 0)
                return false;
        }
    }
    // False with status 0 means that no incident was found; a caller that must tell this from an
    // error looks at the status.
    return wrote && file.status == 0;
}

bool WriteOtherRecordPackets(LIBFILE& file, uint16_t tag, uint16_t id)
{
    if (IsRefusedByPlainWriter(tag))
        return false;
    return PutAllIncidents(file, tag, id) && file.status == 0;
}

bool WriteDetailRecordPackets(LIBFILE& file, uint16_t tag, uint16_t cmp1, uint16_t cmp2)
{
    for (int16_t j = 0; j >= 0; ++j) {
        uint8_t payload[kDtLibPayloadSize] = {};
        if (!LoadDetailRecord(tag, cmp1, cmp2, j, payload, nullptr))
            break;
        const DTLIB packet(tag, cmp1, cmp2, payload);
        if (!Put(file, packet))
            return false;
    }
    return file.status == 0;
}

bool WriteDetailRecordsOfTag(LIBFILE& file, uint16_t tag)
{
    bool wrote = false;
    DetailRecKey key(tag, 0, 0, GetCurrentRecordPartID(), 0);
    // The key (0, 0) with incident 0 is tested first, since Next moves on from the key it stands
    // on.
    bool have = DetailRecordExists(tag, 0, 0, 0) || key.Next(tag);
    while (have && key.tag == tag) {
        uint8_t payload[kDtLibPayloadSize] = {};
        // Each key stands for one incident, so nothing is grouped as in WriteDetailsOfCmp1. A
        // record that fails to load is passed over and the walk goes on.
        if (LoadDetailRecord(tag, key.cmp1, key.cmp2, key.incident, payload, nullptr)) {
            const DTLIB packet(tag, key.cmp1, key.cmp2, payload);
            if (!Put(file, packet))
                return false;
            wrote = true;
        }
        have = key.Next(tag);
    }
    return wrote && file.status == 0;
}

bool WriteShape(LIBFILE& file, uint16_t shape)
{
    ShapeHeader header;
    if (LoadOtherRecord(kShapeHeaderTag, shape, 0, &header, nullptr)) {
        if (!PutRecord(file, kShapeHeaderTag, shape, &header))
            return false;
        // List number 0 means that the shape has no such list, so nothing is looked up under id 0.
        if (header.instructionList != 0 && !PutAllIncidents(file, kShapeInstructionTag, uint16_t(header.instructionList)))
            return false;
        if (header.dataList != 0 && !PutAllIncidents(file, kShapeDataTag, uint16_t(header.dataList)))
            return false;
    }
    WriteShapeReferences(file, shape);
    return true;
}

void WriteShapeReferences(LIBFILE& file, uint16_t number)
{
    SHAPEDEF shape;
    if (!shape.Load(number))
        return;
    const ShapePathWords path(shape);
    const int32_t count = path.Count();
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t opcode = path.Instruction(i).tag;
        // Opcode 0 ends the path, even when the count reaches further.
        if (opcode == 0)
            break;
        if (opcode == kSetFontOpcode) {
            if (const PATHDATA* font = path.Word(i, 0); font && !WriteFontPacket(file, uint16_t(font->l)))
                return;
        } else if (opcode == kGraphicOpcode) {
            if (const PATHDATA* data = path.Word(i, 2)) {
                // With floatData set the word holds the number as a float, so 7.0 is converted to
                // 7; otherwise it is read as an integer.
                const int16_t graphic = int16_t(shape.floatData ? int32_t(data->f) : data->l);
                WriteRecordWithReferences(file, kLibGraphicTag, uint16_t(graphic), false);
            }
        }
    }
}

bool WriteKeyFormat(LIBFILE& file, uint16_t k)
{
    // The records share the number k and go out in this fixed order. One that does not exist
    // writes nothing and does not stop the rest.
    for (uint16_t tag : {160, 154, 155, 161, 116, 117})
        if (!WriteOtherRecordPackets(file, tag, k))
            return false;
    // These details lie under cmp1 k with the clef, 0 to 17, as cmp2.
    for (uint16_t tag : {1032, 1033})
        for (uint16_t clef = 0; clef < 18; ++clef)
            if (!WriteDetailRecordPackets(file, tag, k, clef))
                return false;
    for (uint16_t tag : {114, 115})
        if (!WriteOtherRecordPackets(file, tag, k))
            return false;
    int16_t words[6] = {};
    if (LoadOtherRecord(162, k, 0, words, nullptr)) {
        if (!PutRecord(file, 162, k, words))
            return false;
        // Word 2 of record 162 names a font and word 4 is the cmp1 of the 1046 details; 0 in
        // either means that there is nothing to follow.
        if (words[2] != 0 && !WriteFontPacket(file, uint16_t(words[2])))
            return false;
        if (words[4] != 0) {
            if (!WriteDetailsOfCmp1(file, 1046, uint16_t(words[4])))
                return false;
        }
    }
    return file.status == 0;
}

bool WriteTextRepeatDef(LIBFILE& file, uint16_t id)
{
    TextRepeatDefLib packet;
    if (!LoadOtherRecord(kTextRepeatDefLibType, id, 0, packet.words, nullptr))
        return false;
    packet.recordNumber = id;
    if (!Put(file, packet))
        return false;
    if (packet.words[2] != 0 && !WriteFontPacket(file, uint16_t(packet.words[2])))
        return false;
    constexpr uint16_t kHasEnclosure = 0x0800;
    uint8_t enclosure[kOtLibPayloadSize] = {};
    // Both the flag and a stored 245 record are needed: word 5 of 0x0810 has the bit and the
    // record is looked up, 0x0010 has not. A set flag without a record is no failure.
    if ((uint16_t(packet.words[5]) & kHasEnclosure) && LoadOtherRecord(245, id, 0, enclosure, nullptr) &&
        !PutRecord(file, 245, id, enclosure))
        return false;
    return PutAllIncidents(file, 246, id) && file.status == 0;
}

bool WriteChordSuffix(LIBFILE& file, int16_t id)
{
    // As uint16_t these ids are 65533 and 65534. Only incident 0 is written for them, while an
    // ordinary suffix runs to its first missing incident.
    const bool special = id == -3 || id == -2;
    for (int16_t j = 0; j >= 0; ++j) {
        if (special && j > 0)
            break;
        int16_t words[6] = {};
        if (!LoadOtherRecord(kLibChordSuffixTag, uint16_t(id), j, words, nullptr))
            break;
        if (!PutRecord(file, kLibChordSuffixTag, uint16_t(id), words))
            return false;
        // Only the low byte of word 3 is the font number: 0x1205 gives font 5, and 0x1200 names
        // none.
        if ((words[3] & 0x00FF) != 0 && !WriteFontPacket(file, uint16_t(words[3] & 0x00FF)))
            return false;
    }
    if (!PutAllIncidents(file, kLibChordSuffixNotesTag, uint16_t(id)))
        return false;
    return WriteChordFretboard(file, id) && file.status == 0;
}

bool WriteChordFretboard(LIBFILE& file, int16_t id)
{
    // Each incident of the diagram is looked up under its own entry, as the
    // suffix path does: taking every incident as incident 0 would write its
    // data words as fret-instrument packets inside the diagram's run.
    WriteRecordWithReferences(file, kLibSuffixFretboardTag, uint16_t(id), false);
    // A suffix without a diagram makes the call above answer false; going by the status keeps that
    // from counting as a failure.
    return file.status == 0;
}
