// The upgrade steps for metatools: the older per-tool tables of nine slots
// (other record 141) become metatools of the keys "1" to "9", a default set
// of clef metatools is made, and the stored tool ids are renumbered.
#include <cstring>
#include <vector>

#include "velmar/chords/chord_assign.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_late_steps.h"
#include "velmar/docload/upgrade_metatools.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/expressions/metatools.h"
#include "velmar/records/timesig.h"

namespace {

// Under this tag numbers 1 to 5, 7 and 8 hold the tool tables that ConvertMetatools consumes.
// Number 9 holds the tool ids and stays in use.
constexpr uint16_t kUpgradeOldMetatoolTag = 141;
constexpr uint16_t kUpgradeToolSetCmper = 9;
constexpr int32_t kUpgradeToolSetIds = 12;
constexpr int kUpgradeMetatoolSlots = 9;

uint16_t UpgradeSlotKey(int slot)
{
    // Slot 0 becomes the character '1' and slot 8 the character '9'. A slot above 8 would leave
    // the digits.
    return uint16_t('1' + slot);
}

// The table of one tool, zero-filled to its full size.
std::vector<uint8_t> UpgradeLoadOldMetatools(uint16_t cmper, int32_t size)
{
    std::vector<uint8_t> bytes(size_t(size), 0);
    LoadOtherArrayData(kUpgradeOldMetatoolTag, cmper, 0, bytes.data(), size, nullptr);
    return bytes;
}

int16_t UpgradeSlotWord(const std::vector<uint8_t>& bytes, int32_t offset)
{
    int16_t value = 0;
    // The offset is in bytes and is not checked. Callers must stay two bytes short of the end, as
    // with 8 * 4 + 2 = 34 in a table of 36.
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

}  // namespace

// Builds the 20-byte form that ChordAssignFromFormBytes reads. Bit 0x4000 of the first word is
// inverted and 12 is added to the fourth, so a slot of zeros gives 0x4000 and 12 there.
void ChordAssignFromOldMetatoolSlot(const int16_t slot[5], ChordAssign* out)
{
    int16_t form[10] = {};
    form[0] = int16_t(slot[0] ^ 0x4000);
    form[1] = slot[1];
    form[2] = slot[2];
    form[3] = int16_t(slot[3] + 12);
    form[4] = slot[4];
    form[5] = 12;
    form[8] = int16_t(0x8000);
    uint8_t bytes[20];
    std::memcpy(bytes, form, sizeof(bytes));
    ChordAssignFromFormBytes(bytes, 0, 100, 100, out);
    // Set after the call, which fills the assignment and could otherwise replace the style.
    out->fbStyleID = 0xFFFF;
}

// Old and new numbers overlap, so an id must pass through once only: 33000 becomes 33001, and a
// second pass would make it 33002. Likewise 33111 and 33116 change places.
uint32_t RemapOldToolId(uint32_t id)
{
    if (id >= 33000 && id <= 33015)
        return id + 1;
    if (id >= 33118 && id <= 33126)
        return id + 2;
    switch (id) {
    case 33016:
        return 0;
    case 33017:
        return 33018;
    case 33018:
        return 33019;
    case 33062:
        // Number 33000 is free for this tool because the range above has moved the old 33000 to
        // 33001.
        return 33000;
    case 33110:
    case 33112:
        return 33115;
    case 33111:
    case 33113:
        return 33116;
    case 33115:
        return 33119;
    case 33116:
        return 33111;
    default:
        return id;
    }
}

// Each block reads one table, saves its slots under the keys and then deletes the table. The size
// passed is nine slots times the slot width, so 18 means two bytes a slot and 108 means twelve.
void ConvertMetatools()
{
    StepUpgradeProgress();
    // Repeats: a definition id per slot.
    {
        const std::vector<uint8_t> t = UpgradeLoadOldMetatools(1, 18);
        for (int i = 0; i < kUpgradeMetatoolSlots; ++i) {
            const int16_t id = UpgradeSlotWord(t, i * 2);
            if (id != 0)
                METAREPEAT(id).Save(UpgradeSlotKey(i));
        }
        DeleteOtherRecords(kUpgradeOldMetatoolTag, 1, 0, 0x7FFF);
    }
    // Expressions: a definition id and the kind flag.
    {
        const std::vector<uint8_t> t = UpgradeLoadOldMetatools(2, 36);
        for (int i = 0; i < kUpgradeMetatoolSlots; ++i) {
            const int16_t id = UpgradeSlotWord(t, i * 4);
            // Any nonzero second word counts as kind 1.
            if (id != 0)
                METADYNAM(id, UpgradeSlotWord(t, i * 4 + 2) != 0 ? 1 : 0).Save(UpgradeSlotKey(i));
        }
        DeleteOtherRecords(kUpgradeOldMetatoolTag, 2, 0, 0x7FFF);
    }
    // Articulations.
    {
        const std::vector<uint8_t> t = UpgradeLoadOldMetatools(3, 36);
        for (int i = 0; i < kUpgradeMetatoolSlots; ++i) {
            // Slots are four bytes wide here, but only the first word is used.
            const int16_t id = UpgradeSlotWord(t, i * 4);
            if (id != 0)
                METAARTIC(id).Save(UpgradeSlotKey(i));
        }
        DeleteOtherRecords(kUpgradeOldMetatoolTag, 3, 0, 0x7FFF);
    }
    // Chords: every slot, filled or not.
    {
        const std::vector<uint8_t> t = UpgradeLoadOldMetatools(4, 108);
        for (int i = 0; i < kUpgradeMetatoolSlots; ++i) {
            int16_t slot[5];
            // Takes the first ten of the slot's twelve bytes. With no stored table the slots are
            // zeros and nine chords are still saved.
            std::memcpy(slot, t.data() + i * 12, sizeof(slot));
            METACHORD chord;
            ChordAssignFromOldMetatoolSlot(slot, &chord.chord);
            chord.Save(UpgradeSlotKey(i));
        }
        DeleteOtherRecords(kUpgradeOldMetatoolTag, 4, 0, 0x7FFF);
    }
    // Tuplets: only slots that hold something.
    {
        const std::vector<uint8_t> t = UpgradeLoadOldMetatools(5, 270);
        const uint8_t empty[kMetaTupletBytes] = {};
        for (int i = 0; i < kUpgradeMetatoolSlots; ++i) {
            const uint8_t* slot = t.data() + i * kMetaTupletBytes;
            // A tuplet slot has no single word that marks it as empty, so all its bytes are
            // compared with zero.
            if (std::memcmp(slot, empty, kMetaTupletBytes) == 0)
                continue;
            METATUPLET tuplet;
            std::memcpy(static_cast<void*>(&tuplet.definition), slot, kMetaTupletBytes);
            tuplet.Save(UpgradeSlotKey(i));
        }
        DeleteOtherRecords(kUpgradeOldMetatoolTag, 5, 0, 0x7FFF);
    }
    // Key signatures: every slot, a key word of 0 included.
    {
        const std::vector<uint8_t> t = UpgradeLoadOldMetatools(7, 18);
        for (int i = 0; i < kUpgradeMetatoolSlots; ++i)
            METAKEYSIG(UpgradeSlotWord(t, i * 2)).Save(UpgradeSlotKey(i));
        DeleteOtherRecords(kUpgradeOldMetatoolTag, 7, 0, 0x7FFF);
    }
    // Time signatures: the second keeps composites of its own.
    {
        const std::vector<uint8_t> t = UpgradeLoadOldMetatools(8, 54);
        for (int i = 0; i < kUpgradeMetatoolSlots; ++i) {
            TIMESIG old;
            std::memcpy(&old, t.data() + i * 6, sizeof(old));
            // Zero beats mark an empty slot.
            if (old.beats == 0)
                continue;
            METATIMESIG meta;
            meta.first = old;
            // The first signature keeps naming the lists of the old slot, while the second gets
            // copies, so a change to one pair of lists does not reach the other.
            meta.second.CopyWithComposites(old);
            meta.Save(UpgradeSlotKey(i));
        }
        DeleteOtherRecords(kUpgradeOldMetatoolTag, 8, 0, 0x7FFF);
    }
}

void CreateClefMetatools()
{
    StepUpgradeProgress();
    for (int16_t clef = 0; clef < 16; ++clef) {
        // Clefs 0 to 8 take the keys '1' to '9' and clefs 9 to 15 the letters 'A' to 'G'; clef 15
        // gives 'A' + 6.
        const uint16_t key = clef <= 8 ? uint16_t('1' + clef) : uint16_t('A' + (clef - 9));
        METACLEF(clef).Save(key);
    }
}

void RemapToolSetIds()
{
    StepUpgradeProgress();
    uint32_t ids[kUpgradeToolSetIds] = {};
    // A document without stored tool ids gets none.
    if (!OtherRecordExists(kUpgradeOldMetatoolTag, kUpgradeToolSetCmper, 0))
        return;
    LoadOtherArrayData(kUpgradeOldMetatoolTag, kUpgradeToolSetCmper, 0, ids, sizeof(ids), nullptr);
    for (uint32_t& id : ids) {
        // Zero marks an unused place and is kept. An id can also become 0 here, as 33016 does.
        if (id != 0)
            id = RemapOldToolId(id);
    }
    // The new ids overwrite the old ones in place with nothing to show that they were renumbered.
    // Running the step twice on a document would shift them again.
    SaveOtherArrayData(kUpgradeOldMetatoolTag, kUpgradeToolSetCmper, 0, ids, sizeof(ids), true);
}
