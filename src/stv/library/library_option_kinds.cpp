/*
 * Carries option records between a library file and the document: clef definitions, the font
 * tables 38 and 54, layer options, page formats, layout records and the large document-options
 * group. An importer first stores the library's records, upgrades them if the library is older,
 * and reads them back into two copies, one as read and one working. The font and shape packets
 * that follow are matched against the first copy and change the second, which is then written over
 * the records. Last, the options in memory are brought into step with the stored records. Nearly
 * every step moves the file's cursor, so each branch has to know whether its helper already went
 * past the packet.
 */
#include "stv/library/library_option_kinds.h"

#include <cstring>

#include "stv/library/definition_readers.h"
#include "stv/library/definition_writers.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_rec_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/dtlib.h"
#include "velmar/library/libfile.h"
#include "velmar/library/library_record_upgrade.h"
#include "velmar/library/libpacket.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/options/document_options.h"
#include "velmar/options/layout_option_records.h"
#include "velmar/options/music_spacing_options.h"
#include "velmar/options/page_format.h"
#include "velmar/options/page_layout_options_record.h"

namespace library_option_kinds_detail {

constexpr uint16_t kDocumentOptionsKind = 15;
constexpr uint16_t kClefTableTag = 109;
constexpr uint16_t kClefSetTag = 162;
constexpr uint16_t kClefDetailA = 1032;
constexpr uint16_t kClefDetailB = 1033;
constexpr uint16_t kFontTable38 = 38;
constexpr uint16_t kFontTable54 = 54;
constexpr uint16_t kLayerOptionsTag = 163;
constexpr uint16_t kShapePacketType = 214;
// A clef is nine words: word 4 names its shape, words 5 to 7 are its font spec and word 8 holds
// its flags. Clef 2 therefore starts at word 18 and has its font number in word 23.
constexpr int32_t kClefWords = 9;
constexpr int32_t kClefShapeWord = 4;
constexpr int32_t kClefFontWord = 5;
constexpr int32_t kClefFlagWord = 8;
constexpr uint16_t kClefDrawnWithShape = 0x0001;
constexpr uint16_t kClefOwnFont = 0x0002;
// Libraries before this version carry the details of 16 clefs only.
constexpr uint32_t kEighteenClefsVersion = 0x08000106;
constexpr int32_t kOlderClefCount = 16;
constexpr int32_t kFontSpecWords = 3;
// The place of the font number differs from table to table: it is word 0 of each entry in 38 and
// 54, word 5 of each nine-word entry in 92, and a single word, 45, in 91.
constexpr int32_t kEntry54Words = 6;
constexpr int32_t kEntry92Words = 9;
constexpr int32_t kEntry92FontWord = 5;
constexpr int32_t kPartsFontWord = 45;

uint16_t OptionPacketType(const LIBFILE& file)
{
    return file.cursor.packet ? file.cursor.packet->packetType : uint16_t(0);
}

bool NextOptionPacket(LIBFILE& file)
{
    return ReadNextLibPacket(file.cursor) == 0;
}

bool Send(LIBFILE& file, const LIBPACKET& packet)
{
    const int32_t status = packet.Write(file);
    // The first error is kept, so a later failed write does not hide what went wrong first.
    if (status != 0 && file.status == 0)
        file.status = status;
    return status == 0;
}

// The font packet at the cursor mapped to a document font; false on a
// cancel (the status then -28). `mapped` is -1 when nothing is to change.
bool MapFontPacket(LIBFILE& file, int16_t* libraryFont, int16_t* mapped)
{
    // The caller must have checked the packet's type, as the cast does not. The cursor is not
    // moved. Library font 12 that maps to document font 12 gives `mapped` -1, as does a negative
    // answer, and then no table needs changing.
    const auto* packet = static_cast<const FONTNAMELIB*>(file.cursor.packet);
    bool cancelled = false;
    const int16_t font = MapLibraryFont(file, packet->definition, packet->name, &cancelled);
    if (cancelled) {
        file.status = kLibErrorFontCancelled;
        return false;
    }
    *libraryFont = int16_t(packet->fontNumber);
    *mapped = font >= 0 && font != *libraryFont ? font : -1;
    return true;
}

// Remaps the fonts of a plain table: an entry every `stride` words whose
// font word as read is the library's number.
void ReplaceInTable(const int16_t* asRead, int16_t* working, int32_t entries, int32_t stride, int32_t word,
                    int16_t oldFont, int16_t newFont)
{
    // The comparison uses the copy as read, so one replacement cannot feed the next. With 3
    // becoming 5 and then 5 becoming 9, an entry read as 3 ends as 5; compared with the working
    // copy it would go on to 9.
    for (int32_t i = 0; i < entries; ++i)
        if (asRead[i * stride + word] == oldFont)
            working[i * stride + word] = newFont;
}

void ReplaceClefFont(const int16_t* asRead, int16_t* working, int16_t oldFont, int16_t newFont)
{
    for (int32_t i = 0; i < kLibraryClefCount; ++i) {
        const int16_t* clef = asRead + i * kClefWords;
        // The font words of a clef count only when its own-font flag is set; without it a matching
        // number in word 5 is left alone. The two words behind the font number are taken over as
        // read, so that the spec stays whole.
        if ((uint16_t(clef[kClefFlagWord]) & kClefOwnFont) && clef[kClefFontWord] == oldFont) {
            int16_t* target = working + i * kClefWords;
            target[kClefFontWord] = newFont;
            target[kClefFontWord + 1] = clef[kClefFontWord + 1];
            target[kClefFontWord + 2] = clef[kClefFontWord + 2];
        }
    }
}

// An option table of an older library is brought into today's layout once
// its records are stored, before anything reads them.
void UpgradeOptionTable(const LIBFILE& file, uint16_t tag)
{
    if (file.version < kLibraryCurrentVersion)
        UpgradeLibraryRecord(file.version, tag, kOptionRecordCmper);
}

void StoreAndReloadOptions()
{
    // The font table is kept in memory apart from the other options.
    LoadDefaultFontsRecord();
    // Loading comes before saving: the importers changed the stored records directly, and saving
    // first would put the old options in memory over them.
    LoadDocumentOptions();
    SaveDocumentOptions();
}

// The shared flow of options 38 and 54: the library's records stored,
// read back as the table as read, and remapped by the font packets after.
template <int32_t kWords>
void ImportFontTable(LIBFILE& file, uint16_t tag, int32_t entries, int32_t stride, bool perIncident)
{
    // The document's table makes way first, so that it does not mix with the library's records
    // created in the loop.
    DeleteAllOtherRecordsOfCmper(tag, kOptionRecordCmper);
    while (OptionPacketType(file) == tag) {
        CreateOtherRecord(tag, kOptionRecordCmper, static_cast<const OTLIB*>(file.cursor.packet)->payload);
        if (!NextOptionPacket(file))
            break;
    }
    UpgradeOptionTable(file, tag);
    // kWords has to equal entries times stride, since the loops index by those two. Words for
    // which the library had no record stay zero.
    int16_t asRead[kWords] = {};
    // Table 54 keeps each entry in a record of its own, so entry i is incident i; table 38 is one
    // array running on across its records.
    if (perIncident) {
        for (int32_t i = 0; i < entries; ++i)
            LoadOtherRecord(tag, kOptionRecordCmper, int16_t(i), asRead + i * stride, nullptr);
    } else {
        LoadOtherArrayData(tag, kOptionRecordCmper, 0, asRead, int32_t(sizeof asRead), nullptr);
    }
    int16_t working[kWords];
    std::memcpy(working, asRead, sizeof working);
    // The table now lives in the two copies alone. The stored records are cleared so that none of
    // the library's can remain behind the remapped ones.
    DeleteAllOtherRecordsOfCmper(tag, kOptionRecordCmper);
    // After the table only font packets matter; any other packet up to the end packet is passed
    // over.
    while (file.cursor.packet && OptionPacketType(file) != 0) {
        if (OptionPacketType(file) == kFontNameLibType) {
            int16_t libraryFont = 0;
            int16_t mapped = -1;
            if (!MapFontPacket(file, &libraryFont, &mapped))
                return;
            if (mapped >= 0)
                ReplaceInTable(asRead, working, entries, stride, 0, libraryFont, mapped);
        }
        if (!NextOptionPacket(file))
            break;
    }
    if (perIncident) {
        for (int32_t i = 0; i < entries; ++i)
            SaveOtherRecord(tag, kOptionRecordCmper, int16_t(i), working + i * stride);
    } else {
        SaveOtherArrayData(tag, kOptionRecordCmper, 0, working, int32_t(sizeof working), true);
    }
    StoreAndReloadOptions();
}

}  // namespace library_option_kinds_detail

void OptionFontSnapshot::ReplaceFont(uint16_t tag, int16_t oldFont, int16_t newFont)
{
    using namespace library_option_kinds_detail;
    // `tag` is the option group that the font packet followed, because a font number has a meaning
    // only within its own table. A group without a table here ignores the font.
    switch (tag) {
    case kFontTable38:
        ReplaceInTable(asRead38, working38, kOptionFontSpecs38, kFontSpecWords, 0, oldFont, newFont);
        break;
    case kFontTable54:
        ReplaceInTable(asRead54, working54, kOptionEntries54, kEntry54Words, 0, oldFont, newFont);
        break;
    case 91:
        if (asRead91[kPartsFontWord] == oldFont)
            working91[kPartsFontWord] = newFont;
        break;
    case 92:
        ReplaceInTable(asRead92, working92, kOptionEntries92, kEntry92Words, kEntry92FontWord, oldFont, newFont);
        break;
    case kClefTableTag:
        ReplaceClefFont(asRead109, working109, oldFont, newFont);
        break;
    default:
        break;
    }
}

void WriteClefDefinitions(LIBFILE& file)
{
    using namespace library_option_kinds_detail;
    // The records are what gets written, so the options in memory are stored first; otherwise the
    // library would receive the values of the last save.
    SaveDocumentOptions();
    // The clef table is kept outside the option records until stored.
    SaveClefDefinitions();
    for (int16_t incident = 0; OtherRecordExists(kClefTableTag, kOptionRecordCmper, incident); ++incident) {
        OTLIB packet(kClefTableTag, kOptionRecordCmper, nullptr);
        LoadOtherRecord(kClefTableTag, kOptionRecordCmper, incident, packet.payload, nullptr);
        if (!Send(file, packet))
            return;
    }
    // The records already sent are loaded once more as one array, because a clef's nine words need
    // not line up with the bounds of a record.
    int16_t table[kLibraryClefCount * kClefWords] = {};
    LoadOtherArrayData(kClefTableTag, kOptionRecordCmper, 0, table, int32_t(sizeof table), nullptr);
    // What the clefs refer to follows the complete table. ImportClefDefinitions depends on this:
    // it takes the leading run of table packets as the table and can remap fonts and shapes only
    // once that is read.
    for (int32_t i = 0; i < kLibraryClefCount; ++i) {
        const int16_t* clef = table + i * kClefWords;
        const uint16_t flags = uint16_t(clef[kClefFlagWord]);
        if ((flags & kClefOwnFont) && !WriteFontPacket(file, uint16_t(clef[kClefFontWord])))
            return;
        if ((flags & kClefDrawnWithShape) && !WriteShape(file, uint16_t(clef[kClefShapeWord])))
            return;
        for (uint16_t set = 0; set <= 1; ++set) {
            // The details are keyed by set and clef, in that order, and both sets are written for
            // every clef, whatever its flags.
            if (!WriteDetailRecordPackets(file, kClefDetailA, set, uint16_t(i)) ||
                !WriteDetailRecordPackets(file, kClefDetailB, set, uint16_t(i)))
                return;
            OTLIB packet(kClefSetTag, set, nullptr);
            LoadOtherRecord(kClefSetTag, set, 0, packet.payload, nullptr);
            if (!Send(file, packet))
                return;
        }
    }
}

namespace library_option_kinds_detail {

// Empties both detail tags of the first `clefs` clefs in both sets. A
// document holds few of these, so the cost lies in finding the tag's
// manager, not in the counts: a manager once found stays the tag's until the
// store changes, so it is kept. A lookup that found none is made again (it
// may make the manager next time), and both are found afresh after a delete.
void ClearClefDetails(int32_t clefs)
{
    constexpr uint16_t kTags[2] = {kClefDetailA, kClefDetailB};
    DetailRecMgr* managers[2] = {};
    // For 16 clefs this makes 16 * 2 * 2 = 64 counts. When both managers exist and nothing is
    // deleted, they need only two lookups.
    for (int32_t i = 0; i < clefs; ++i)
        for (uint16_t set = 0; set <= 1; ++set)
            for (int32_t t = 0; t < 2; ++t) {
                if (!managers[t])
                    managers[t] = GetDetailRecMgr(kTags[t]);
                const int16_t count =
                    managers[t] ? managers[t]->CountIncidents(set, uint16_t(i), CurrentPartNumber()) : int16_t(0);
                if (count > 0) {
                    DeleteDetailRecords(kTags[t], set, uint16_t(i), 0, count);
                    managers[0] = managers[1] = nullptr;
                }
            }
}

}  // namespace library_option_kinds_detail

void ImportClefDefinitions(LIBFILE& file)
{
    using namespace library_option_kinds_detail;
    // The incidents are written over the document's without clearing the table first. If the
    // library brings fewer than the document has, the rest keep their values and are read into
    // `asRead` with the others.
    for (int16_t k = 0; OptionPacketType(file) == kClefTableTag; ++k) {
        SaveOtherRecord(kClefTableTag, kOptionRecordCmper, k, static_cast<const OTLIB*>(file.cursor.packet)->payload);
        if (!NextOptionPacket(file))
            break;
    }
    UpgradeOptionTable(file, kClefTableTag);
    int16_t asRead[kLibraryClefCount * kClefWords] = {};
    LoadOtherArrayData(kClefTableTag, kOptionRecordCmper, 0, asRead, int32_t(sizeof asRead), nullptr);
    int16_t working[kLibraryClefCount * kClefWords];
    std::memcpy(working, asRead, sizeof working);
    // From here until the save at the end the table exists only in the two copies. The set records
    // are deleted as well, since the loop below creates them anew from the packets.
    DeleteAllOtherRecordsOfCmper(kClefTableTag, kOptionRecordCmper);
    DeleteAllOtherRecordsOfCmper(kClefSetTag, 0);
    DeleteAllOtherRecordsOfCmper(kClefSetTag, 1);
    // Only clefs whose details the library can replace are cleared: version 0x08000105 clears
    // clefs 0 to 15 and leaves the details of later clefs to the document.
    const int32_t clefs = file.version < kEighteenClefsVersion ? kOlderClefCount : kLibraryClefCount;
    ClearClefDetails(clefs);
    while (file.cursor.packet && OptionPacketType(file) != 0) {
        const uint16_t type = OptionPacketType(file);
        if (type == kClefDetailA || type == kClefDetailB) {
            // The type code alone does not prove the class, so a packet that is not a detail
            // packet is passed over.
            if (const auto* detail = dynamic_cast<const DTLIB*>(file.cursor.packet))
                CreateDetailRecord(type, detail->cmp1, detail->cmp2, detail->payload);
        } else if (type == kClefSetTag) {
            const auto* record = static_cast<const OTLIB*>(file.cursor.packet);
            CreateOtherRecord(type, record->recordNumber, record->payload);
        } else if (type == kShapePacketType) {
            uint16_t oldShape = 0;
            uint16_t newShape = 0;
            // The shape's packets are its own: the cursor is past them.
            if (ImportShape(file, &oldShape, &newShape, true)) {
                // Several clefs may share a shape, so all of them are gone through. Matching on
                // the copy as read keeps a clef that was already changed from being matched again
                // by its new number.
                for (int32_t i = 0; i < kLibraryClefCount; ++i) {
                    const int16_t* clef = asRead + i * kClefWords;
                    if ((uint16_t(clef[kClefFlagWord]) & kClefDrawnWithShape) && uint16_t(clef[kClefShapeWord]) == oldShape)
                        working[i * kClefWords + kClefShapeWord] = int16_t(newShape);
                }
                continue;
            }
            // A shape that failed without a file error costs one packet, and the reading goes on
            // behind it.
            if (file.status != 0)
                break;
        } else if (type == kFontNameLibType) {
            int16_t libraryFont = 0;
            int16_t mapped = -1;
            if (!MapFontPacket(file, &libraryFont, &mapped))
                return;
            if (mapped >= 0)
                ReplaceClefFont(asRead, working, libraryFont, mapped);
        }
        if (!NextOptionPacket(file))
            break;
    }
    // A break out of the loop also ends here: the stored table was deleted before the loop, and
    // without this write the document would be left with none.
    SaveOtherArrayData(kClefTableTag, kOptionRecordCmper, 0, working, int32_t(sizeof working), true);
    StoreAndReloadOptions();
}

void ImportOptionTable38(LIBFILE& file)
{
    using namespace library_option_kinds_detail;
    ImportFontTable<kOptionFontSpecs38 * kFontSpecWords>(file, kFontTable38, kOptionFontSpecs38, kFontSpecWords, false);
}

void ImportOptionTable54(LIBFILE& file)
{
    using namespace library_option_kinds_detail;
    // The last argument is what sets this table apart from 38: each entry is read and written as a
    // record of its own.
    ImportFontTable<kOptionEntries54 * kEntry54Words>(file, kFontTable54, kOptionEntries54, kEntry54Words, true);
}

void ImportLayerOptions(LIBFILE& file)
{
    using namespace library_option_kinds_detail;
    // All records of the tag go, whatever their number, and the library's come in under their own
    // numbers. The cursor ends on the first packet of another type, which is why
    // ImportDocumentOptions does not read on after the call.
    DeleteAllOtherRecordsOfTag(kLayerOptionsTag);
    while (OptionPacketType(file) == kLayerOptionsTag) {
        const auto* record = static_cast<const OTLIB*>(file.cursor.packet);
        CreateOtherRecord(kLayerOptionsTag, record->recordNumber, record->payload);
        if (!NextOptionPacket(file))
            break;
    }
}

namespace library_option_kinds_detail {

constexpr uint16_t kFirstOptionTag = 15;
constexpr uint16_t kLastOptionTag = 113;
constexpr uint16_t kMultiRestTag = 39;
constexpr uint16_t kPartsPageFormatTag = 91;
constexpr uint16_t kNameFontTag = 92;
constexpr uint16_t kLayoutRecordTag = 134;
constexpr uint16_t kFontRecordPacketType = 144;
constexpr int32_t kMultiRestWords = 12;
constexpr int32_t kMultiRestShapeWord = 3;

bool IsOptionTag(uint16_t type)
{
    // The start value 0 of `previous` falls outside the range, so nothing is closed before the
    // first group. Tags 134 and 163 fall outside too and have their own branches in
    // ImportDocumentOptions.
    return type >= kFirstOptionTag && type <= kLastOptionTag;
}

// The tables of the group: as read and working, and which the group held.
struct DocumentOptionTables {
    OptionFontSnapshot fonts;
    int16_t asRead39[kMultiRestWords] = {};
    int16_t working39[kMultiRestWords] = {};
    // Set by TakeFromDocument and consulted by WriteBack, so a table is written back only if its
    // tag occurred in the group.
    bool read38 = false, read39 = false, read54 = false, read91 = false, read92 = false, read109 = false;

    // The document's records of the tag, which hold the library's values by
    // now, become both copies.
    void TakeFromDocument(uint16_t tag)
    {
        // Both copies start out equal; from then on only the working one is changed.
        const auto array = [](uint16_t t, int16_t* asRead, int16_t* working, size_t bytes) {
            LoadOtherArrayData(t, kOptionRecordCmper, 0, asRead, int32_t(bytes), nullptr);
            std::memcpy(working, asRead, bytes);
        };
        switch (tag) {
        case kFontTable38:
            array(tag, fonts.asRead38, fonts.working38, sizeof fonts.asRead38);
            read38 = true;
            break;
        case kMultiRestTag:
            array(tag, asRead39, working39, sizeof asRead39);
            read39 = true;
            break;
        case kFontTable54:
            // This table has a record for each entry, so it cannot go through the array helper.
            for (int32_t i = 0; i < kOptionEntries54; ++i)
                LoadOtherRecord(tag, kOptionRecordCmper, int16_t(i), fonts.asRead54 + i * kEntry54Words, nullptr);
            std::memcpy(fonts.working54, fonts.asRead54, sizeof fonts.working54);
            read54 = true;
            break;
        case kPartsPageFormatTag:
            array(tag, fonts.asRead91, fonts.working91, sizeof fonts.asRead91);
            read91 = true;
            break;
        case kNameFontTag:
            array(tag, fonts.asRead92, fonts.working92, sizeof fonts.asRead92);
            read92 = true;
            break;
        case kClefTableTag:
            array(tag, fonts.asRead109, fonts.working109, sizeof fonts.asRead109);
            read109 = true;
            break;
        default:
            break;
        }
    }

    // A table the group did not carry holds only starting values: writing
    // it back would wipe the document's own (the 45 fonts of option 38 among
    // them), so only the tables read go back.
    void WriteBack() const
    {
        const auto array = [](uint16_t t, const int16_t* working, size_t bytes) {
            SaveOtherArrayData(t, kOptionRecordCmper, 0, working, int32_t(bytes), true);
        };
        if (read38)
            array(kFontTable38, fonts.working38, sizeof fonts.working38);
        if (read39)
            array(kMultiRestTag, working39, sizeof working39);
        if (read54)
            for (int32_t i = 0; i < kOptionEntries54; ++i)
                SaveOtherRecord(kFontTable54, kOptionRecordCmper, int16_t(i), fonts.working54 + i * kEntry54Words);
        if (read91)
            array(kPartsPageFormatTag, fonts.working91, sizeof fonts.working91);
        if (read92)
            array(kNameFontTag, fonts.working92, sizeof fonts.working92);
        if (read109)
            array(kClefTableTag, fonts.working109, sizeof fonts.working109);
    }
};

}  // namespace library_option_kinds_detail

bool ImportDocumentOptions(LIBFILE& file)
{
    using namespace library_option_kinds_detail;
    DocumentOptionTables tables;
    uint16_t previous = 0;
    uint16_t current = 0;
    int16_t clefIncident = 0;
    bool layoutRecordsCleared = false;
    while (file.cursor.packet && OptionPacketType(file) != 0) {
        const uint16_t type = OptionPacketType(file);
        // A change of type closes the run before it. With the types 38, 38, 144, 54, table 38 is
        // taken at the 144, just before that font is replaced in it; at the 54 the previous type
        // is 144, no option tag, so the table with its new font is not loaded again.
        if (type != previous) {
            if (IsOptionTag(previous)) {
                UpgradeOptionTable(file, previous);
                tables.TakeFromDocument(previous);
            }
            if (IsOptionTag(type)) {
                // The clef table is the exception: it is written incident by incident over the
                // document's, so clearing it would lose the incidents the library does not bring.
                if (type != kClefTableTag)
                    DeleteAllOtherRecordsOfCmper(type, kOptionRecordCmper);
                // Stays on the last option tag while shape and font packets go by, and so tells
                // which table they belong to.
                current = type;
            }
        }
        previous = type;
        if (type == kShapePacketType) {
            uint16_t oldShape = 0;
            uint16_t newShape = 0;
            if (!ImportShape(file, &oldShape, &newShape, true)) {
                // Without a file error the packet is merely passed over and the loop goes on.
                if (file.status != 0 || !NextOptionPacket(file))
                    break;
                continue;
            }
            // An option group other than the clefs' takes one shape.
            if (current != kClefTableTag)
                while (OptionPacketType(file) == kShapePacketType)
                    if (!NextOptionPacket(file))
                        break;
            // The shape number goes into the working copy only. The copy as read was taken when
            // the type changed to the shape packet, so it cannot overwrite this later.
            if (current == kMultiRestTag)
                tables.working39[kMultiRestShapeWord] = int16_t(newShape);
            if (current == kClefTableTag)
                for (int32_t i = 0; i < kLibraryClefCount; ++i) {
                    const int16_t* clef = tables.fonts.asRead109 + i * kClefWords;
                    if ((uint16_t(clef[kClefFlagWord]) & kClefDrawnWithShape) && uint16_t(clef[kClefShapeWord]) == oldShape)
                        tables.fonts.working109[i * kClefWords + kClefShapeWord] = int16_t(newShape);
                }
            continue;
        }
        if (type == kLayoutRecordTag) {
            // Cleared once for the whole group: a second clearing would remove the layout records
            // already created from earlier packets.
            if (!layoutRecordsCleared)
                DeleteAllOtherRecordsOfTag(kLayoutRecordTag);
            layoutRecordsCleared = true;
            if (const auto* record = dynamic_cast<const OTLIB*>(file.cursor.packet))
                CreateOtherRecord(kLayoutRecordTag, record->recordNumber, record->payload);
        } else if (type == kFontRecordPacketType) {
            int16_t font = 0;
            int16_t libraryFont = 0;
            // True from this call means that the font question was cancelled. Returning false
            // aborts the import, and ImportLibraryFile then cancels the edit, which brings back
            // the records deleted so far.
            if (ImportFontPacket(file, &font, true, &libraryFont)) {
                file.status = kLibErrorFontCancelled;
                return false;
            }
            if (font > 0 && font != libraryFont)
                tables.fonts.ReplaceFont(current, libraryFont, font);
            // This importer moves the cursor past its packet itself. MapFontPacket, used for the
            // other font packet below, does not, so that branch goes on to the common read.
            continue;
        } else if (type == kLayerOptionsTag) {
            ImportLayerOptions(file);
            continue;
        } else if (type == kFontNameLibType) {
            int16_t libraryFont = 0;
            int16_t mapped = -1;
            if (!MapFontPacket(file, &libraryFont, &mapped))
                return false;
            if (mapped >= 0)
                tables.fonts.ReplaceFont(current, libraryFont, mapped);
        } else if (type == kLayOptLibType) {
            // The packet's values are turned into the stored form of the record first, as the
            // record is saved whole.
            uint8_t form[kLayoutOptionsRecordBytes] = {};
            static_cast<const LAYOPTLIB*>(file.cursor.packet)->ToLayoutOptions(form);
            SavePageLayoutOptionsRecord(form);
        } else if (IsOptionTag(type)) {
            if (const auto* record = dynamic_cast<const OTLIB*>(file.cursor.packet)) {
                if (type == kClefTableTag)
                    SaveOtherRecord(type, kOptionRecordCmper, clefIncident++, record->payload);
                else
                    CreateOtherRecord(type, record->recordNumber, record->payload);
            }
        }
        if (!NextOptionPacket(file))
            break;
    }
    // The last run has no change of type behind it to close it. Without this step a group ending
    // in option records would not get its last table taken and written back.
    if (IsOptionTag(previous)) {
        UpgradeOptionTable(file, previous);
        tables.TakeFromDocument(previous);
    }
    if (file.version < kLibraryCurrentVersion)
        UpgradeLibraryOptions(file.version, kDocumentOptionsKind);
    // The remapped tables have to be in the records before the options are loaded from them;
    // otherwise the options in memory would keep the library's own font and shape numbers.
    tables.WriteBack();
    StoreAndReloadOptions();
    return true;
}

namespace library_option_kinds_detail {

constexpr int32_t kPageFormatPacketBytes = 50;
constexpr int16_t kNewFormatPercent = 100;
constexpr int16_t kNewFormatStaffHeight = 1536;
constexpr int32_t kLayoutFlagByte = 22;

}  // namespace library_option_kinds_detail

void PageFormatFromLibrary(const PAGEFORMATLIB& packet, PAGEFORMAT* out)
{
    using namespace library_option_kinds_detail;
    static_assert(sizeof(packet.longs) + sizeof(packet.words) == kPageFormatPacketBytes);
    // The packet fills bytes 0 to 49. Bytes 50 to 53 hold the percentage and the staff height,
    // which the packet lacks, and anything beyond stays zero. The two defaults hold until a
    // PAGEFORMATLIB2 packet replaces them.
    uint8_t bytes[sizeof(PAGEFORMAT)] = {};
    std::memcpy(bytes, packet.longs, sizeof packet.longs);
    std::memcpy(bytes + sizeof packet.longs, packet.words, sizeof packet.words);
    std::memcpy(bytes + 50, &kNewFormatPercent, 2);
    std::memcpy(bytes + 52, &kNewFormatStaffHeight, 2);
    std::memcpy(out, bytes, sizeof bytes);
}

void PartsPageFormatFromLibrary(const EXTRACTPARTSINFOLIB& packet, PartsPAGEFORMAT* out)
{
    using namespace library_option_kinds_detail;
    static_assert(sizeof(packet.longs) + sizeof(packet.words) == 2 * kPageFormatPacketBytes);
    // The packet has 100 bytes: the first 50 are a page format like the score's and get the same
    // two defaults, and what follows goes to `further`.
    uint8_t first[kPageFormatPacketBytes] = {};
    std::memcpy(first, packet.longs, sizeof packet.longs);
    std::memcpy(first + sizeof packet.longs, packet.words, kPageFormatPacketBytes - sizeof packet.longs);
    uint8_t bytes[sizeof(PAGEFORMAT)] = {};
    std::memcpy(bytes, first, sizeof first);
    std::memcpy(bytes + 50, &kNewFormatPercent, 2);
    std::memcpy(bytes + 52, &kNewFormatStaffHeight, 2);
    std::memcpy(&out->format, bytes, sizeof bytes);
    // The first half ends inside the words, behind as many bytes as the longs leave of the 50, so
    // the second half starts there.
    const uint8_t* rest = reinterpret_cast<const uint8_t*>(packet.words) + (kPageFormatPacketBytes - sizeof packet.longs);
    std::memcpy(out->further, rest, sizeof out->further);
}

void ImportPageFormats(LIBFILE& file)
{
    using namespace library_option_kinds_detail;
    // The packets come in a fixed order and each may be missing: an absent one leaves the cursor
    // for the next test. Once a read fails the later tests are skipped, and what was read until
    // then is still saved.
    bool good = true;
    if (const auto* score = dynamic_cast<const PAGEFORMATLIB*>(file.cursor.packet)) {
        PageFormatFromLibrary(*score, &ScorePageFormat);
        good = NextOptionPacket(file);
    }
    if (good)
        if (const auto* parts = dynamic_cast<const EXTRACTPARTSINFOLIB*>(file.cursor.packet)) {
            PartsPageFormatFromLibrary(*parts, &PartsPageFormat);
            good = NextOptionPacket(file);
        }
    if (good)
        if (const auto* words = dynamic_cast<const PAGEFORMATLIB2*>(file.cursor.packet)) {
            // The first of these packets belongs to the score and a second one to the parts; both
            // are of one class, so only their order tells them apart. They replace the defaults of
            // 100 and 1536.
            ScorePageFormat.SystemPercent = int16_t(words->words[0]);
            ScorePageFormat.StaffHeight = int16_t(words->words[1]);
            good = NextOptionPacket(file) && OptionPacketType(file) != 0;
            if (good)
                if (const auto* again = dynamic_cast<const PAGEFORMATLIB2*>(file.cursor.packet)) {
                    // The cursor stays on this packet. ImportLibraryPackets reads past the current
                    // packet after every group, so it is not met again.
                    PartsPageFormat.format.SystemPercent = int16_t(again->words[0]);
                    PartsPageFormat.format.StaffHeight = int16_t(again->words[1]);
                }
        }
    // The page formats are kept apart from the other option records.
    SaveLayoutOptions();
    SaveDocumentOptions();
}

void ImportLayoutRecords(LIBFILE& file)
{
    using namespace library_option_kinds_detail;
    // A group may also start with the layout-options packet. The loop then does not run, and the
    // document's layout records are gone all the same.
    DeleteAllOtherRecordsOfTag(kLayoutRecordTag);
    bool good = true;
    while (good && OptionPacketType(file) == kLayoutRecordTag) {
        if (const auto* record = dynamic_cast<const OTLIB*>(file.cursor.packet))
            CreateOtherRecord(kLayoutRecordTag, record->recordNumber, record->payload);
        good = NextOptionPacket(file);
    }
    uint8_t form[kLayoutOptionsRecordBytes] = {};
    // After a failed read the cursor is not to be looked at, hence the test of `good`. Without an
    // options packet the document's own form is kept, with only the byte at 22 set to 1.
    if (const auto* options = good ? dynamic_cast<const LAYOPTLIB*>(file.cursor.packet) : nullptr) {
        options->ToLayoutOptions(form);
        NextOptionPacket(file);
    } else {
        LoadPageLayoutOptionsForm(form);
        form[kLayoutFlagByte] = 1;
    }
    SavePageLayoutOptionsRecord(form);
    // The same record is the music spacing options in memory: they follow it
    // before the options are stored.
    LoadMusicSpacingOptions();
    SaveDocumentOptions();
}
