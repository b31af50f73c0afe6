// The detail records attached to entries (alterations, beams, tuplets,
// lyric data, performance data, percussion note codes) and to a staff in a
// measure (chords, measure numbers, independent signatures, MIDI data,
// measure texts, ossias, graphics), one packet each: two 16-bit keys, then
// the record, of which some classes carry only some words (the others read
// back, and copy, as 0).
#pragma once

#include <cstdint>

#include "velmar/library/packet_fields.h"

enum : uint16_t {
    kAcciAlterLibType = 1007,
    kBeamAltLibFirstType = 1025,
    kBeamAltLibLastType = 1028,
    kFloatsLibType = 1041,
    kLyricEntryInfoLibType = 1051,
    kMeasOssiaLibType = 1052,
    kMeasGraphicAssignLibType = 1053,
    kMidiExprsLibType = 1054,
    kMeasNumbIndivPosLibType = 1055,
    kMeasTextAssignLibType = 1056,
    kNoteAlterLibType = 1058,
    kPerfDataLibType = 1060,
    kTupletDefLibType = 1072,
    kChordAssignLibType = 1104,
    kPercussionNoteCodeLibType = 1105,
    kLyricAssignLibFirstType = 1106,
    kLyricAssignLibLastType = 1108,
};

// Keys and a record of 16-bit words; the file carries words [first, first + carried).
class KeyedWordsLibPacket : public FieldsLibPacket {
public:
    KeyedWordsLibPacket(uint16_t type, uint32_t family, int16_t firstCarried, int16_t carried, int16_t swapped)
        : FieldsLibPacket(type, family), firstCarried(firstCarried), carriedWords(carried), swappedWords(swapped) {}
    // The words not carried are cleared first.
    int32_t Read(VELMARFILE& file) override;
    int32_t Fields(PacketField* out) override;
    int32_t Swapped(PacketField* out) override;
    // Keys from an entry number: high half, low half.
    void SetEntry(int32_t entryNumber);

    uint16_t cmp1 = 0;
    uint16_t cmp2 = 0;
    int16_t words[15] = {};

protected:
    int16_t firstCarried;
    int16_t carriedWords;
    int16_t swappedWords;
};

// Words 0-8 carried; word 9 neither carried nor copied.
class AcciAlterLib : public KeyedWordsLibPacket {
public:
    explicit AcciAlterLib(uint16_t type = kAcciAlterLibType);
    AcciAlterLib(const AcciAlterLib& other);
    STV_LIBPACKET_CLONE(AcciAlterLib)
};

class NoteAlterLib : public AcciAlterLib {
public:
    NoteAlterLib() : AcciAlterLib(kNoteAlterLibType) {}
    STV_LIBPACKET_CLONE(NoteAlterLib)
};

// Words 0-6 carried; family 0; word 6 is -1 when empty.
class BeamAltLib : public KeyedWordsLibPacket {
public:
    explicit BeamAltLib(uint16_t type = kBeamAltLibFirstType);
    STV_LIBPACKET_CLONE(BeamAltLib)
};

class TupletDefLib : public KeyedWordsLibPacket {
public:
    TupletDefLib();
    STV_LIBPACKET_CLONE(TupletDefLib)
};

// Word 4 only.
class LyricEntryInfoLib : public KeyedWordsLibPacket {
public:
    LyricEntryInfoLib() : KeyedWordsLibPacket(kLyricEntryInfoLibType, kPacketFamilySpecial, 4, 1, 0) {}
    STV_LIBPACKET_CLONE(LyricEntryInfoLib)
    int32_t Swapped(PacketField* out) override;
};

class PerfDataLib : public KeyedWordsLibPacket {
public:
    PerfDataLib() : KeyedWordsLibPacket(kPerfDataLibType, kPacketFamilySpecial, 0, 5, 5) {}
    STV_LIBPACKET_CLONE(PerfDataLib)
};

class LyricAssignLib : public KeyedWordsLibPacket {
public:
    explicit LyricAssignLib(uint16_t type = kLyricAssignLibFirstType)
        : KeyedWordsLibPacket(type, kPacketFamilySpecial, 0, 10, 10) {}
    STV_LIBPACKET_CLONE(LyricAssignLib)
};

// Words 0-1 carried, 0-4 swapped; a copy clears words 2-4.
class PercussionNoteCodeLib : public KeyedWordsLibPacket {
public:
    PercussionNoteCodeLib() : KeyedWordsLibPacket(kPercussionNoteCodeLibType, kPacketFamilySpecial, 0, 2, 5) {}
    PercussionNoteCodeLib(const PercussionNoteCodeLib& other);
    STV_LIBPACKET_CLONE(PercussionNoteCodeLib)
};

class MeasNumbIndivPosLib : public KeyedWordsLibPacket {
public:
    MeasNumbIndivPosLib() : KeyedWordsLibPacket(kMeasNumbIndivPosLibType, kPacketFamilySpecial, 0, 11, 11) {}
    STV_LIBPACKET_CLONE(MeasNumbIndivPosLib)
};

class MEASTEXTASSIGNLIB : public KeyedWordsLibPacket {
public:
    MEASTEXTASSIGNLIB() : KeyedWordsLibPacket(kMeasTextAssignLibType, kPacketFamilySpecial, 0, 5, 5) {}
    STV_LIBPACKET_CLONE(MEASTEXTASSIGNLIB)
};

// Keys measure, staff; the 20-byte independent signature, copied byte for
// byte (a copy adds nothing to the document).
class FLOATSLib : public KeyedWordsLibPacket {
public:
    FLOATSLib() : KeyedWordsLibPacket(kFloatsLibType, kPacketFamilySpecial, 0, 10, 10) {}
    STV_LIBPACKET_CLONE(FLOATSLib)
};

// Bytes 0-3 one 32-bit value, then three words.
class MidiExprsLib : public KeyedWordsLibPacket {
public:
    MidiExprsLib() : KeyedWordsLibPacket(kMidiExprsLibType, kPacketFamilySpecial, 0, 5, 5) {}
    STV_LIBPACKET_CLONE(MidiExprsLib)
    int32_t Swapped(PacketField* out) override;
};

// 30 bytes of chord assignment (words 10-11 one 32-bit value), then the
// clip position (-1 when not set).
class ChordAssignLib : public FieldsLibPacket {
public:
    ChordAssignLib();
    STV_LIBPACKET_CLONE(ChordAssignLib)
    int32_t Fields(PacketField* out) override;
    int32_t Swapped(PacketField* out) override;
    uint16_t cmp1 = 0;
    uint16_t cmp2 = 0;
    uint8_t record[30] = {};
    int32_t clipPosition = -1;
};

// The assignment and the ossia's three definition records (120, 119, 118).
class MEASOSSIALIB : public FieldsLibPacket {
public:
    MEASOSSIALIB() : FieldsLibPacket(kMeasOssiaLibType, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(MEASOSSIALIB)
    int32_t Fields(PacketField* out) override;
    uint16_t cmp1 = 0;
    uint16_t cmp2 = 0;
    int16_t assignment[5] = {};
    int16_t record120[6] = {};
    int16_t record119[6] = {};
    int32_t record118Longs[2] = {};
    int16_t record118Words[2] = {};
};

// A graphic assignment and the bytes of the graphic file (two owned
// blocks; a length of 0 or less is no block).
class MEASGRAPHICASSIGNLIB : public LIBPACKET {
public:
    MEASGRAPHICASSIGNLIB() : LIBPACKET(kMeasGraphicAssignLibType, kPacketFamilySpecial) {}
    MEASGRAPHICASSIGNLIB(const MEASGRAPHICASSIGNLIB& other);
    MEASGRAPHICASSIGNLIB& operator=(const MEASGRAPHICASSIGNLIB& other);
    ~MEASGRAPHICASSIGNLIB() override;
    STV_LIBPACKET_CLONE(MEASGRAPHICASSIGNLIB)
    // A block length beyond the bytes left in the file is malformed (-15).
    int32_t Read(VELMARFILE& file) override;
    int32_t Write(VELMARFILE& file) const override;
    void SwapBytes() override;
    // Frees both blocks.
    void FreeBlocks();
    // Takes a copy of the bytes as the first block (none for 0 bytes).
    bool SetFirstBlock(const void* bytes, int32_t count);

    // The clip writer's step: the graphic file's bytes become the first
    // block (through a temporary copy), its file-object word the packet's,
    // and the second block none. 0, or the first failure of copying,
    // reading or deleting the temporary files.
    int32_t LoadGraphicFile(VELMARFILE& graphic);
    // The paste's step: the first block written into a temporary file that
    // the current document takes as a new graphic, whose id becomes word 17
    // of the assignment (0 when the document cannot take it; kept when the
    // file cannot be written). 0, or the first failure of the file steps.
    int32_t StoreGraphicFile();

    static constexpr int32_t kGraphicIdWord = 17;

    uint16_t cmp1 = 0;
    uint16_t cmp2 = 0;
    int16_t record[20] = {};
    uint16_t fileWord = 0;
    int32_t length1 = 0;
    int32_t length2 = 0;
    uint8_t* block1 = nullptr;
    uint8_t* block2 = nullptr;
};
