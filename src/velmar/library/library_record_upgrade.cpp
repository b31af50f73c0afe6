/*
 * Converts packets and stored records of older library versions to the current layout in passes
 * that share file-level state. Each packet runs through version-gated blocks, oldest first, which
 * edit its words, keys or tag, mark it to be dropped, or move its content into default fonts and
 * other records. Once records are stored, a second pass finishes the conversions that need several
 * records at once, and a last one rebuilds the tie options. Old enclosure codes travel from the
 * first pass to the second in temporary copies, so the packets must come first, and a call without
 * a packet must precede each library.
 */
#include "velmar/library/library_record_upgrade.h"

#include <cstring>

#include "velmar/options/multi_meas_rest_options.h"
#include "velmar/options/option_record_defaults.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_older_steps.h"
#include "velmar/docload/upgrade_step_helpers.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/options/tie_options.h"
#include "velmar/records/enclosure.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/options/default_fonts.h"
#include "velmar/records/fontspec.h"

namespace {

// Stands for "no definition met yet" in the two last-id variables, so that the first definition of
// a library counts as a new one.
constexpr uint16_t kLibraryNoId = 0xFFFF;
constexpr uint16_t kLibraryTextExprCopyTag = 13;
constexpr uint16_t kLibraryTextRepeatCopyTag = 14;
constexpr uint16_t kLibraryPlaybackTag = 185;
constexpr uint16_t kLibraryPlaybackNameTag = 186;
// Bits 8 to 11 hold the old enclosure code. The new flag is one of these same bits, so the code
// must be cleared before the flag is set: 0x0312 becomes 0x0812.
constexpr int16_t kLibraryOldEnclosureBits = 0x0F00;
constexpr int16_t kLibraryEnclosureFlag = 0x0800;

// The conversion state of the library being read.
uint16_t LibraryLastTextExprDef = kLibraryNoId;
// The cmper whose first tag 121 packet was converted last. Further packets with the same cmper
// continue that definition and must not have their words treated as its head.
uint16_t LibraryLastArticDef = kLibraryNoId;
// Counts the tag 185 packets of this library; it numbers the records made from them and tells when
// the old ones are to be cleared.
uint16_t LibraryPlaybackPackets = 0;
// The font word of option packet 18; kept from one library to the next.
int16_t LibraryRememberedFontWord = 0;

// The words of an option as the open document holds it, or the program's
// default for it when the document lacks it.
OptionWords LibraryDocumentOption(uint16_t tag)
{
    OptionWords words;
    if (!LoadUpgradeOption(tag, words))
        GetDefaultOptionRecord(tag, words.w);
    return words;
}

void LibraryStoreTemporaryCopy(uint16_t copyTag, uint16_t id, const int16_t words[6])
{
    // Earlier copies under this id go first, so the later load finds the words of this packet.
    DeleteOtherRecords(copyTag, id, 0, 0x7FFF);
    SaveOtherRecord(copyTag, id, 0, words);
}

void LibraryDeleteTemporaryCopies()
{
    DeleteAllOtherRecordsOfTag(kLibraryTextExprCopyTag);
    DeleteAllOtherRecordsOfTag(kLibraryTextRepeatCopyTag);
}

// Spreads the six words of packet n, counted from 0, over records 6n+1 to 6n+6, so the second
// packet fills records 7 to 12.
void LibraryConvertPlaybackPacket(const int16_t words[6])
{
    // Only the first packet clears the existing records; clearing again later would remove those
    // just written.
    if (LibraryPlaybackPackets == 0) {
        DeleteAllOtherRecordsOfTag(kLibraryPlaybackTag);
        DeleteAllOtherRecordsOfTag(kLibraryPlaybackNameTag);
    }
    for (int32_t p = 0; p < 6; ++p) {
        const int32_t number = 6 * int32_t(LibraryPlaybackPackets) + p + 1;
        int16_t record[6] = {};
        // Keeps the low 14 bits: 0xC005 is stored as 5.
        record[0] = int16_t(uint16_t(words[p]) & 0x3FFF);
        SaveOtherRecord(kLibraryPlaybackTag, uint16_t(number), 0, record);
        EnsureRecord186Name(number);
    }
    ++LibraryPlaybackPackets;
}

// Edits the packet in place by tag and answers false when it is to be dropped. Options 28, 29, 35,
// 56 and 57 take some words from the open document, so the import does not bring in the library's
// values for those words.
bool LibraryBlockBefore30(LibRecordPacketImage& packet)
{
    int16_t* w = packet.words;
    bool keep = true;
    switch (packet.tag) {
    case 16: case 17: case 19: case 39: case 40: case 41: case 50: case 53:
        keep = UpgradeLibraryFontWords(packet);
        break;
    case 18:
        // This must come before the shift, which overwrites word 0 with word 1 and would lose the
        // font word. The words f a b c d e end as a b c d e 0.
        UpgradeLibraryFontWords(packet);
        for (int i = 0; i < 5; ++i)
            w[i] = w[i + 1];
        w[5] = 0;
        break;
    case 23: w[4] = 0; break;
    case 26: w[5] = 0; break;
    case 27: w[1] = 1024; break;
    case 28:
        w[2] = LibraryDocumentOption(28).w[2];
        w[3] = 0;
        break;
    case 29: {
        const OptionWords option = LibraryDocumentOption(29);
        w[0] = option.w[0];
        w[1] = option.w[1];
        break;
    }
    case 34: w[3] = 0; break;
    case 35: w[0] = LibraryDocumentOption(35).w[0]; break;
    case 36: w[0] = 0; break;
    case 37: w[2] = w[3] = w[5] = 0; break;
    case 48:
        if (w[5] == 0)
            w[5] = 12;
        break;
    case 51:
        UpgradeLibraryFontWords(packet);
        w[5] = 0;
        break;
    case 55: w[5] = 1; break;
    case 56: {
        const OptionWords option = LibraryDocumentOption(56);
        for (int i = 1; i <= 3; ++i)
            w[i] = option.w[i];
        break;
    }
    case 57: {
        const OptionWords option = LibraryDocumentOption(57);
        for (int i = 3; i <= 5; ++i)
            w[i] = option.w[i];
        break;
    }
    case 58:
        // Zero and nonzero change sides: 0 becomes 7, and a nonzero value becomes 0.
        w[3] = w[3] != 0 ? int16_t(0) : int16_t(7);
        w[5] = 2;
        break;
    case 38: case 59: case 60: case 61: case 62: case 63: case 66: case 67: case 68: case 69: case 71: case 72:
    case 73: case 230:
        keep = false;
        break;
    case 76: {
        // Words 4 and 5 are one 32-bit value, high word first. The casts to uint16_t keep a
        // negative low word from spreading its sign into the high half: 0x0001 and 0x8000 join to
        // 0x00018000.
        const int32_t value = int32_t((uint32_t(uint16_t(w[4])) << 16) | uint16_t(w[5]));
        const int32_t scaled = ScaleOptionValue(value);
        w[4] = int16_t(uint32_t(scaled) >> 16);
        w[5] = int16_t(uint32_t(scaled) & 0xFFFF);
        break;
    }
    case 78: ScaleOptionDwords(w); break;
    case 79: ScaleOptionDwordsB(w); break;
    case 121:
        // Only the first packet in a run with the same cmper holds the head; the rest pass
        // unchanged.
        if (packet.cmper != LibraryLastArticDef) {
            ConvertArticDefHead(w);
            LibraryLastArticDef = packet.cmper;
        }
        break;
    case 185: LibraryConvertPlaybackPacket(w); break;
    case 214: MakeDefaultRectShape(w); break;
    case 239: ConvertRecord239(w); break;
    case 241:
        // A definition may take several packets, and word 0 holds these two bytes only in the
        // first. A value of 0x0C05 there becomes 0x050C.
        if (packet.cmper != LibraryLastTextExprDef) {
            // Font and size change places in word 0.
            w[0] = int16_t(uint16_t((uint16_t(w[0]) << 8) | (uint16_t(w[0]) >> 8)));
            LibraryLastTextExprDef = packet.cmper;
            if ((w[5] & kLibraryOldEnclosureBits) != 0) {
                // The copy is taken before the next line clears the code, because
                // LibraryConvertTextExprEnclosure reads it from word 5 of the copy.
                LibraryStoreTemporaryCopy(kLibraryTextExprCopyTag, packet.cmper, w);
                w[5] = int16_t((w[5] & ~kLibraryOldEnclosureBits) | kLibraryEnclosureFlag);
            }
        }
        break;
    case 244:
        if ((w[5] & kLibraryOldEnclosureBits) != 0) {
            LibraryStoreTemporaryCopy(kLibraryTextRepeatCopyTag, packet.cmper, w);
            w[5] = int16_t((w[5] & ~kLibraryOldEnclosureBits) | kLibraryEnclosureFlag);
        }
        break;
    // The later blocks and the reader see the new tag.
    case 264: packet.tag = 213; break;
    case 265: packet.tag = 215; break;
    default: break;
    }
    return keep;
}

bool LibraryBlockBefore3200207(LibRecordPacketImage& packet)
{
    int16_t* w = packet.words;
    switch (packet.tag) {
    // Below version 3.0 the font groups of a tag 40 packet have already gone into the default
    // fonts in the block before this one, so dropping it here does not lose them.
    case 40: case 66: return false;
    case 65: SetUpgradeHorizontalOffsets(int16_t(-w[1])); break;
    case 67: {
        const int16_t values[6] = {0, 0, 8, 0, 0, 0};
        std::memcpy(w, values, sizeof values);
        break;
    }
    case 73:
        if (w[3] == 0)
            w[3] = 8;
        if (w[4] == 0)
            w[4] = 8;
        w[5] = UpgradeHorizontalOffsetPairs[0].second;
        break;
    case 141:
        if (packet.cmper == 11)
            w[1] = w[2] = 0;
        break;
    default: break;
    }
    return true;
}

// Steps run in ascending version order, each working on what the earlier ones left, so their order
// matters. In a tag 26 packet from before 3.0, word 5 is first set to 0 and then ends as 195 here.
void LibraryLaterBlocks(uint32_t v, LibRecordPacketImage& packet)
{
    int16_t* w = packet.words;
    const uint16_t tag = packet.tag;
    if (v < 0x03200209 && tag == 50)
        w[2] = w[3];
    if (v < 0x03300003) {
        // Words 1 and 3 are not scaled. The product must fit 16 bits, which holds for values from
        // -2730 to 2730.
        if (tag == 34)
            for (int i : {0, 2, 4, 5})
                w[i] = int16_t(w[i] * 12);
        if (tag == 35)
            w[2] = int16_t(w[2] * 12);
    }
    if (v < 0x03500009) {
        // These arrays replace all six words, so nothing the library stored in options 16, 17 and
        // 41 survives this step.
        const int16_t option16[6] = {-144, 144, 144, -144, 0, 0};
        const int16_t option17[6] = {0, 0, 18, 18, 0, 0};
        const int16_t option41[6] = {0, 0, 0, 224, 128, 24};
        if (tag == 16)
            std::memcpy(w, option16, sizeof option16);
        if (tag == 17)
            std::memcpy(w, option17, sizeof option17);
        if (tag == 26)
            w[5] = 195;
        if (tag == 41)
            std::memcpy(w, option41, sizeof option41);
        if (tag == 51)
            w[4] = w[3];
    }
    if (v < 0x03600108 && tag == 1047) {
        UpgradeChordWordPair(w);
        // The keys are passed by address, so a tag 1047 packet may leave here under different
        // ones.
        UpgradeChordKeyWords(&packet.cmper, &packet.cmp2);
    }
    if (v < 0x03700203 && tag == 51)
        w[5] = w[3];
    if (v < 0x03800007 && tag >= 42 && tag <= 49)
        UpgradeOptionRecord42To49OnLoad(tag, w);
    if (v < 0x03800202 && tag == 23)
        w[4] = 183;
    if (v < 0x03800205) {
        if (tag == 36)
            w[1] = w[2] = w[3] = -24;
        if (tag == 57)
            for (int i = 3; i <= 5; ++i)
                w[i] = int16_t(w[i] - 24);
    }
    if (v < 0x0400020A) {
        if (tag == 36)
            w[5] = 1;
        if (tag == 37)
            w[5] = 0;
    }
}

// An oldest library's text expression definition whose enclosure code the
// packet conversion kept in the temporary copy: the code goes back into the
// definition and becomes its enclosure record. False when the definition,
// its old enclosure record or the copy is missing.
bool LibraryConvertTextExprEnclosure(uint16_t id)
{
    TextExprDefPre2K4 definition;
    int16_t old[6] = {};
    int16_t copy[6] = {};
    // Nothing is written until all three records have loaded, so a false answer leaves the
    // definition as it was.
    if (!definition.Load(id) || !LoadOtherRecord(kTextExprEnclosureTag, id, 0, old, nullptr) ||
        !LoadOtherRecord(kLibraryTextExprCopyTag, id, 0, copy, nullptr))
        return false;
    const uint16_t code = uint16_t(copy[5]) & uint16_t(kLibraryOldEnclosureBits);
    definition.flag = uint16_t((definition.flag & ~uint16_t(kLibraryOldEnclosureBits)) | code);
    // The enclosure builder receives only the tag, the id and the old enclosure record, so the
    // code must be in the stored definition before it runs. With a flag of 0x0812 and a copied
    // code of 0x0300, 0x0312 is saved here and 0x0812 again at the end.
    definition.Save(id);
    // The copy is used up; a second call for this id finds none and answers false.
    DeleteOtherRecords(kLibraryTextExprCopyTag, id, 0, 0x7FFF);
    MakeEnclosureFromOldFlags(kTextExprEnclosureTag, id, old);
    definition.flag =
        uint16_t((definition.flag & ~uint16_t(kLibraryOldEnclosureBits)) | uint16_t(kLibraryEnclosureFlag));
    definition.Save(id);
    return true;
}

// The same for a text repeat definition; the enclosure builder stores the
// definition with the code cleared and its enclosure switched on when an
// assignment shows it.
bool LibraryConvertTextRepeatEnclosure(uint16_t id)
{
    TextRepeatDef definition;
    int16_t old[6] = {};
    int16_t copy[6] = {};
    // As with text expressions, a missing record ends the call before anything is written.
    if (!definition.Load(id) || !LoadOtherRecord(kTextRepeatEnclosureTag, id, 0, old, nullptr) ||
        !LoadOtherRecord(kLibraryTextRepeatCopyTag, id, 0, copy, nullptr))
        return false;
    const uint16_t code = uint16_t(copy[5]) & uint16_t(kLibraryOldEnclosureBits);
    definition.flag = uint16_t((definition.flag & ~uint16_t(kLibraryOldEnclosureBits)) | code);
    definition.Save(id);
    DeleteOtherRecords(kLibraryTextRepeatCopyTag, id, 0, 0x7FFF);
    // No save may follow here: the definition in memory still has the old code and would overwrite
    // the one the builder stores.
    MakeEnclosureFromOldFlags(kTextRepeatEnclosureTag, id, old);
    return true;
}

// One group of three words of a font option packet moved into a default-font
// entry when its font id is 0.
void LibraryTakeFontGroup(int16_t* group, int32_t entry)
{
    // A group with its own font id stays in the packet and leaves the default entry alone.
    if (group[0] != 0)
        return;
    const FONTSPEC spec{group[0], group[1], uint16_t(group[2])};
    spec.StoreAsDefault(entry);
    group[0] = group[1] = group[2] = 0;
}

}  // namespace

// Tag 18 only puts its font word aside and tag 53 decides by that word, so a library's tag 18
// packet has to be handled before its tag 53 packet. The other font packets follow the table
// below, and a tag found nowhere is kept unchanged.
bool UpgradeLibraryFontWords(LibRecordPacketImage& packet)
{
    int16_t* w = packet.words;
    if (packet.tag == 18) {
        LibraryRememberedFontWord = w[0];
        w[0] = 0;
        return true;
    }
    if (packet.tag == 53) {
        // The same rule as for the ordinary groups: words 4 and 5, size and effects, become
        // default entry 2 only when the font id, here the remembered word, is 0.
        if (LibraryRememberedFontWord == 0) {
            const FONTSPEC spec{0, w[4], uint16_t(w[5])};
            spec.StoreAsDefault(2);
            int16_t font = 0;
            int16_t size = 0;
            uint16_t effects = 0;
            GetDefaultFontSpec(2, &font, &size, &effects);
            // An entry without a size borrows that of default entry 0 and keeps its own font and
            // effects.
            if (size == 0) {
                int16_t font0 = 0;
                int16_t size0 = 0;
                uint16_t effects0 = 0;
                GetDefaultFontSpec(0, &font0, &size0, &effects0);
                SetDefaultFontSpec(2, font, size0, effects);
            }
        }
        // The words are cleared even when no default was stored from them.
        w[4] = w[5] = 0;
        return true;
    }
    // `first` is the word where the first group starts; a second group starts three words later.
    // Packets with two groups consist of nothing but font words and are dropped afterwards, while
    // those with one group hold other words too and are kept.
    struct Groups {
        uint16_t tag;
        int first;
        int32_t firstEntry;
        int32_t secondEntry;  // -1 none
        bool keep;
    };
    // For tag 40, words 0 to 2 go to entry 8 and words 3 to 5 to entry 9. For tag 39 the group
    // starts at word 1, which spares words 0, 4 and 5 for the option 39 step in
    // UpgradeLibraryRecord.
    static const Groups kGroups[] = {
        {16, 0, 0, 4, false},  {17, 0, 3, 1, false},  {19, 0, 6, -1, true}, {39, 1, 12, -1, true},
        {40, 0, 8, 9, false},  {41, 0, 10, 11, false}, {50, 0, 7, -1, true}, {51, 0, 5, -1, true},
    };
    for (const Groups& g : kGroups) {
        if (g.tag != packet.tag)
            continue;
        LibraryTakeFontGroup(w + g.first, g.firstEntry);
        if (g.secondEntry >= 0)
            LibraryTakeFontGroup(w + g.first + 3, g.secondEntry);
        return g.keep;
    }
    return true;
}

bool UpgradeLibraryOtherPacket(uint32_t version, LibRecordPacketImage* packet)
{
    if (!packet) {
        // Without this reset, a first definition with the same id as the previous library's last
        // one would miss its head conversion, and playback records would be numbered on from the
        // old count without clearing the existing ones.
        LibraryLastTextExprDef = kLibraryNoId;
        LibraryLastArticDef = kLibraryNoId;
        LibraryPlaybackPackets = 0;
        // A copy left by an earlier library must not meet this one's records.
        LibraryDeleteTemporaryCopies();
        return true;
    }
    // A drop is only noted, and the packet still passes through the remaining blocks. A library of
    // version 0x03100000 skips the first block but takes the second; one of 0x03200208 skips both.
    bool keep = true;
    if (version < 0x03000000 && !LibraryBlockBefore30(*packet))
        keep = false;
    if (version < 0x03200207 && !LibraryBlockBefore3200207(*packet))
        keep = false;
    LibraryLaterBlocks(version, *packet);
    return keep;
}

// The definition conversions apply to version 0 only and end the call when they succeed. If a
// needed record is missing, control falls through to the option steps and the answer is false.
bool UpgradeLibraryRecord(uint32_t version, uint16_t tag, uint16_t cmper)
{
    if (version == 0 && tag == 235) {
        int16_t definition[6] = {};
        if (LoadOtherRecord(235, cmper, 0, definition, nullptr)) {
            UpgradeShapeExprDef(definition, cmper, true);
            return true;
        }
    }
    if (version == 0 && tag == kTextExprDefTag && LibraryConvertTextExprEnclosure(cmper))
        return true;
    if (version == 0 && tag == kTextRepeatDefTag && LibraryConvertTextRepeatEnclosure(cmper))
        return true;
    if (version <= 0x03200209) {
        // The callback alters no word; any effect on option 70 comes from ChangeOptionStored
        // itself.
        if (tag == 70)
            ChangeOptionStored(70, [](OptionWords&) {});
        if (tag == 121)
            ConvertArticDefPositions(cmper);
    }
    if (version < 0x0350000A && tag == 39) {
        OptionWords option;
        LoadUpgradeOption(39, option);
        // The working copy of option 39 is rebuilt from the rest defaults.
        DefaultMultiMeasRest = MultiMeasRest();
        // The rest options are handled as a plain run of 16-bit words so that single positions can
        // be set by index.
        int16_t array[sizeof(MultiMeasRest) / 2] = {};
        std::memcpy(array, static_cast<const void*>(&DefaultMultiMeasRest), sizeof array);
        // Only words 0, 4 and 5 of the old option carry over, to positions 0, 2 and 3; words 1 to
        // 3 were its font group. The remaining positions keep the defaults.
        array[0] = option.w[0];
        array[2] = option.w[4];
        array[3] = option.w[5];
        // The working copy and the stored option get the same words, so the two agree afterwards.
        std::memcpy(static_cast<void*>(&DefaultMultiMeasRest), array, sizeof array);
        SaveUpgradeOptionArray(39, kUpgradeOptionCmper, array, sizeof array);
    }
    if (version < 0x06000103 && tag == 92)
        UpgradeFontTable92();
    return false;
}

bool UpgradeLibraryOptions(uint32_t version, uint16_t tag)
{
    bool converted = false;
    if (version < 0x03800206 && tag == 15) {
        OldOptionHolder holder;
        CollectOldOptionWords(holder);
        // The converted settings pass through the globals, so the conversion must come before the
        // capture below.
        ConvertOldTieOptions(TieSettingsOf(holder));
        DocOptions98To100 block;
        block.CaptureFromGlobals();
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&block);
        // The block is cut into three adjoining runs for options 98, 99 and 100. This relies on
        // its parts lying in that order without gaps.
        SaveUpgradeOptionArray(98, kUpgradeOptionCmper, bytes, kTieOptionsSize);
        SaveUpgradeOptionArray(99, kUpgradeOptionCmper, bytes + kTieOptionsSize, kTieEndPointOffsetsSize);
        SaveUpgradeOptionArray(100, kUpgradeOptionCmper, bytes + kTieOptionsSize + kTieEndPointOffsetsSize,
                               kTieContoursSize);
        converted = true;
    }
    // This step does not count in the answer: a library of version 0x03800206 or later but below
    // 0x07000103 gets only this one and answers false.
    if (version < 0x07000103 && tag == 15)
        MoveOption73Word();
    return converted;
}

// Copies can remain because the enclosure conversions delete one only after all their records have
// loaded.
void EndLibraryRecordUpgrade()
{
    LibraryDeleteTemporaryCopies();
}
