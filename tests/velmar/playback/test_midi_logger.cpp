// Patch selections recognised in a MIDI event stream; every other event
// passes on as it came.
#include "velmar/playback/midi_logger.h"

#include <gtest/gtest.h>

#include <vector>

namespace midi_logger_test {

// The second data byte defaults to 0 so that program changes, which carry a single data byte, can
// leave it out.
MidiEventRecord LoggerEvent(int32_t time, uint16_t status, int16_t data1, int16_t data2 = 0)
{
    MidiEventRecord event;
    event.Set(time, status, data1, data2);
    return event;
}
// Status 0xB2 is a control change with channel nibble 2. Controllers 0 and 32 are the bank select
// MSB and LSB, so a call with either makes half of a bank number.
MidiEventRecord LoggerCC(int32_t time, int16_t controller, int16_t value)
{
    return LoggerEvent(time, 0xB2, controller, value);
}
// Status 0xC2 uses the same channel nibble as LoggerCC, so the bank selects and programs built by
// these helpers share one channel.
MidiEventRecord LoggerPC(int32_t time, int16_t program)
{
    return LoggerEvent(time, 0xC2, program);
}

// Keeps every batch handed on.
class LoggerBatches : public UMidiLogger {
public:
    // Copies the pending events while they can still be read and leaves the pending list itself
    // alone. A flush with nothing pending adds no batch, so the batch counts in the tests stand
    // for flushes that carried events.
    void Flush() override
    {
        std::vector<MidiEventRecord> batch;
        for (int16_t i = 0; i < GetPendingCount(); ++i)
            batch.push_back(GetPending(i));
        if (!batch.empty())
            batches.push_back(batch);
    }
    std::vector<std::vector<MidiEventRecord>> batches;
};

TEST(MidiLogger, BankSelectsAndAProgramAtOneTimeMakeAPatchAndNothingIsFlushed)
{
    struct Case {
        std::vector<MidiEventRecord> events;
        PatchSpec expected;
    };
    // Arguments run kind, program, MSB, LSB, which is not the order in which the events arrive: a
    // patch is sent bank first and program last.
    auto patch = [](uint8_t kind, uint8_t program, uint8_t msb, uint8_t lsb) {
        PatchSpec p;
        p.Set(kind, program, msb, lsb);
        return p;
    };
    // One row for each accepted form. A bank half that was not sent is expected as 0. In the last
    // row two programs make the patch: the first, 6, ends up as the LSB and the second, 8, as the
    // program.
    const Case cases[] = {
        {{LoggerCC(10, 0, 1), LoggerCC(10, 32, 2), LoggerPC(10, 5)}, patch(kPatchBankMsbLsb, 5, 1, 2)},
        {{LoggerCC(10, 0, 7), LoggerPC(10, 9)}, patch(kPatchBankMsb, 9, 7, 0)},
        {{LoggerCC(10, 32, 4), LoggerPC(10, 3)}, patch(kPatchBankLsb, 3, 0, 4)},
        {{LoggerPC(10, 6), LoggerPC(10, 8)}, patch(kPatchTwoPrograms, 8, 0, 6)},
    };
    for (const Case& c : cases) {
        // A new logger for each row keeps pending events and a recognised patch from reaching the
        // next row.
        LoggerBatches logger;
        std::vector<bool> answers;
        for (const MidiEventRecord& event : c.events)
            answers.push_back(logger.AddEvent(event));
        // AddEvent answers true just for the event that completes a patch. The loop after it
        // compares i + 1 with the size, so it covers every earlier answer and leaves out the last
        // one.
        EXPECT_TRUE(answers.back());
        for (size_t i = 0; i + 1 < answers.size(); ++i)
            EXPECT_FALSE(answers[i]);
        PatchSpec found;
        logger.GetPatch(&found);
        EXPECT_EQ(found, c.expected) << int(c.expected.GetKind());
        // A recognised patch takes its events out of the pending list without passing them to
        // Flush, so both places must be empty here.
        EXPECT_TRUE(logger.batches.empty());
        EXPECT_EQ(logger.GetPendingCount(), 0);
    }
    PatchSpec bank1 = patch(kPatchBankMsbLsb, 5, 1, 2);
    EXPECT_EQ(bank1.GetBankMSB(), 1);
    EXPECT_EQ(bank1.GetBankLSB(), 2);
}

TEST(MidiLogger, ANoteBetweenBankSelectAndProgramFlushesTheBankSelectAloneThenTheNote)
{
    LoggerBatches logger;
    EXPECT_FALSE(logger.AddEvent(LoggerCC(0, 0, 1)));
    // A note cannot be part of a patch, so this one call flushes twice: the held bank select goes
    // first, then the note by itself, which keeps the order of arrival.
    EXPECT_FALSE(logger.AddEvent(LoggerEvent(0, 0x92, 60, 100)));
    ASSERT_EQ(logger.batches.size(), 2u);
    ASSERT_EQ(logger.batches[0].size(), 1u);
    EXPECT_TRUE(logger.batches[0][0].IsController(0));
    ASSERT_EQ(logger.batches[1].size(), 1u);
    // GetKind drops the channel nibble, so status 0x92 reads as 0x90.
    EXPECT_EQ(logger.batches[1][0].GetKind(), 0x90);
    // The program change that follows waits for what comes after it.
    EXPECT_FALSE(logger.AddEvent(LoggerPC(0, 5)));
    EXPECT_EQ(logger.GetPendingCount(), 1);
    EXPECT_EQ(logger.batches.size(), 2u);
}

TEST(MidiLogger, EventsFartherApartThanTheTimeWindowStayApart)
{
    LoggerBatches logger;
    EXPECT_EQ(logger.GetTimeWindow(), 0);
    EXPECT_FALSE(logger.AddEvent(LoggerCC(0, 0, 1)));
    // With a window of 0 the events must share one time. The program at time 3 cannot join the
    // bank select at time 0, and both leave in a single batch of two.
    EXPECT_FALSE(logger.AddEvent(LoggerPC(3, 5)));
    ASSERT_EQ(logger.batches.size(), 1u);
    EXPECT_EQ(logger.batches[0].size(), 2u);

    LoggerBatches wide;
    // The window includes its limit: the distance 3 - 0 equals the window of 3 and still makes a
    // patch.
    wide.SetTimeWindow(3);
    EXPECT_FALSE(wide.AddEvent(LoggerCC(0, 0, 1)));
    EXPECT_TRUE(wide.AddEvent(LoggerPC(3, 5)));
    EXPECT_TRUE(wide.batches.empty());
}

TEST(MidiLogger, ThreePatchSelectsMatchingNoFormAreFlushedTogether)
{
    LoggerBatches logger;
    // LSB before MSB is the wrong order. The same three events with the MSB first make a full bank
    // patch, but here the third event fits no form and all three are flushed at once.
    EXPECT_FALSE(logger.AddEvent(LoggerCC(0, 32, 2)));
    EXPECT_FALSE(logger.AddEvent(LoggerCC(0, 0, 1)));
    EXPECT_TRUE(logger.batches.empty());
    EXPECT_FALSE(logger.AddEvent(LoggerPC(0, 5)));
    ASSERT_EQ(logger.batches.size(), 1u);
    EXPECT_EQ(logger.batches[0].size(), 3u);
    EXPECT_EQ(logger.GetPendingCount(), 0);
}

TEST(MidiLogger, TheCommandsLoggerCountsPatchesAndFlushedEvents)
{
    UMIDICommandsLogger logger;
    logger.AddEvent(LoggerCC(0, 0, 1));
    logger.AddEvent(LoggerCC(0, 32, 2));
    EXPECT_TRUE(logger.AddEvent(LoggerPC(0, 5)));
    EXPECT_EQ(logger.patchesRecognised, 1);
    EXPECT_EQ(logger.eventsFlushed, 0);
    PatchSpec found;
    logger.GetPatch(&found);
    EXPECT_EQ(found.GetKind(), kPatchBankMsbLsb);
    logger.AddEvent(LoggerCC(1, 0, 1));
    // The pitch bend flushes the bank select held since time 1 and then itself, which makes two
    // events. The three events of the earlier patch were not counted.
    logger.AddEvent(LoggerEvent(1, 0xE0, 0, 64));
    EXPECT_EQ(logger.eventsFlushed, 2);
}

TEST(MidiEventRecordTest, PatchSelectsAreProgramChangesAndBankSelects)
{
    // The first data byte matters for control changes alone: 0xB0 with 7 is another controller,
    // while 0x90 with 0 and 0xD0 with 32 hold bank select numbers under statuses that are no
    // control change.
    struct Case {
        uint16_t status;
        int16_t data1;
        bool patchSelect;
    } const cases[] = {{0xC0, 3, true},  {0xCF, 0, true},  {0xB0, 0, true},   {0xB5, 32, true},
                       {0xB0, 7, false}, {0x90, 0, false}, {0xD0, 32, false}, {0xE0, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(LoggerEvent(0, c.status, c.data1).IsPatchSelect(), c.patchSelect) << std::hex << c.status;

    // The byte 99 lies beyond the stated count of one, so it must not be carried into the record.
    MIDIPACKET packet = {};
    packet.status = 0xC3;
    packet.dataBytes = 1;
    packet.data[0] = 12;
    packet.data[1] = 99;
    MidiEventRecord fromPacket;
    fromPacket.SetFromPacket(40, &packet);
    EXPECT_EQ(fromPacket.time, 40);
    EXPECT_EQ(fromPacket.data1, 12);
    EXPECT_EQ(fromPacket.data2, 0) << "one data byte leaves the second 0";
    EXPECT_EQ(LoggerEvent(0, 0xB0, 300, -1).data1, 300 & 0xFF);
}

}  // namespace midi_logger_test
