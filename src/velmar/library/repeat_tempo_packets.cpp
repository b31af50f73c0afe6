/*
 * Lists the fields of five packet classes, from which the base class reads, writes and swaps them.
 * Where a list leaves out words of the array, Read clears the array first, so a reused packet
 * keeps nothing from an earlier read.
 */
#include "velmar/library/repeat_tempo_packets.h"

#include <cstring>

int32_t TextRepeatDefLib::Fields(PacketField* out)
{
    out[0] = WordField(&recordNumber, 1);
    out[1] = WordField(words, 6);
    return 2;
}

// A packet that is read holds 0 in the words the file does not carry.
int32_t TEXTREPASSIGNLIB::Read(VELMARFILE& file)
{
    std::memset(words, 0, sizeof words);
    return FieldsLibPacket::Read(file);
}

int32_t TEXTREPASSIGNLIB::Fields(PacketField* out)
{
    out[0] = WordField(&recordNumber, 1);
    out[1] = WordField(words, 7);
    return 2;
}

int32_t TEXTREPASSIGNLIB::Swapped(PacketField* out)
{
    out[0] = WordField(&recordNumber, 1);
    // Reversing the words the file does not carry is harmless after a read, as they are 0.
    out[1] = WordField(words, kSeparateUserWords);
    return 2;
}

RepeatEndingStartLib::RepeatEndingStartLib() : FieldsLibPacket(kRepeatEndingStartLibType, kPacketFamilySpecial)
{
    words[5] = 0x0400;
}

int32_t RepeatEndingStartLib::Read(VELMARFILE& file)
{
    // This also clears the 0x0400 the constructor put in word 5; the file supplies that word.
    std::memset(words, 0, sizeof words);
    return FieldsLibPacket::Read(file);
}

int32_t RepeatEndingStartLib::Fields(PacketField* out)
{
    out[0] = WordField(&recordNumber, 1);
    out[1] = WordField(words, 6);
    // Word 6 is skipped on disk: word 7 directly follows word 5.
    out[2] = WordField(words + 7, 4);
    return 3;
}

int32_t RepeatBackLib::Read(VELMARFILE& file)
{
    std::memset(words, 0, sizeof words);
    return FieldsLibPacket::Read(file);
}

int32_t RepeatBackLib::Fields(PacketField* out)
{
    out[0] = WordField(&recordNumber, 1);
    // Word 0 is not on disk, and word 9 directly follows word 6 there.
    out[1] = WordField(words + 1, 6);
    out[2] = WordField(words + 9, 2);
    return 3;
}

int32_t TempoDefLib::Fields(PacketField* out)
{
    out[0] = WordField(&recordNumber, 1);
    out[1] = LongField(values, 2);
    out[2] = WordField(words, 2);
    return 3;
}
