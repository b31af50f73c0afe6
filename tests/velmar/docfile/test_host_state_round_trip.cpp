// A person sets up slot gains, bypasses, the master gain and a slot's preset
// on the host, leaves the document, saves it and opens it again: the
// document's records give back the same gains, bypasses, send-back mode and
// descriptions. The preset streams live in the run's temporary files, not
// in the document file, so the preset comes back only within the run.
#include <gtest/gtest.h>

#include <cstring>

#include "document_fixture.h"
#include "support/slot_host_stand_in.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_stream_store.h"
#include "velmar/db/document_table.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/util/velmarfile.h"
#include "velmar/db/document_vi_presets.h"
#include "velmar/vihost/host_state_records.h"

namespace {

constexpr int16_t kWritten = 1;
constexpr int16_t kRead = 2;

class HostStateRoundTrip : public document_fixture::FreshDocumentsTest {
protected:
    HostStateRoundTrip() : FreshDocumentsTest({kWritten, kRead}) {}
};

TEST_F(HostStateRoundTrip, ASavedDocumentOpensWithItsSlotsLevelsAndBypasses)
{
    SlotHostStandIn host;
    host.SetDocumentId(kWritten);
    host.gains[0] = 0.25f;
    host.gains[5] = 1.5f;
    host.bypass[5] = true;
    host.masterGain = 0.8f;
    host.masterBypass[1] = true;
    host.SetInstrumentSlotFlag(5, true);
    host.instrumentInfo[5] = SlotHostStandIn::Describe(0x43624C64, "Cambrel Lead");
    const uint8_t state[] = {'s', 't', 'a', 't', 'e', 0, 1, 2};
    host.instrumentPresets[5].SetData(state, sizeof(state));
    host.SetMasterSlotFlag(0, true);
    host.masterInfo[0] = SlotHostStandIn::Describe(0x67626E63, "Cambrel Room");

    // Leaving the document captures the host; the send-back mode is the
    // document's own.
    StoreHostStateInDocument(kWritten, &host);
    EDOCREC row;
    ASSERT_TRUE(GetDocumentRecord(row, kWritten));
    row.viPresets->sendBackMode = 1;
    SetDocumentRecord(row, kWritten);
    GetHostStateRecords().SaveDocumentVIPresets(row.viPresets.Get());
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), nullptr), 0);

    CurrentDocumentNumber = kRead;
    VELMARFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    int32_t kind = 0;
    ASSERT_EQ(ReadDocumentFile(nullptr, file, &kind, false, false), 0);
    file.Close();

    DocumentVIPresets opened;
    GetHostStateRecords().LoadDocumentVIPresets(&opened);
    EXPECT_EQ(opened.source, kVIPresetsSourceRecords);
    EXPECT_EQ(opened.sendBackMode, 1);
    EXPECT_EQ(opened.masterGain, 0.8f);
    for (int32_t i = 0; i < kDocumentVISlotCount; ++i) {
        EXPECT_EQ(opened.slotGains[i], host.gains[i]) << i;
        EXPECT_EQ(opened.slotBypass[i] != 0, host.bypass[i]) << i;
    }
    EXPECT_EQ(opened.masterBypass[1], 1);
    EXPECT_EQ(opened.masterBypass[0], 0);
    EXPECT_EQ(opened.instrumentInfo[5].code, 0x43624C64);
    EXPECT_STREQ(opened.instrumentInfo[5].texts[0], "Cambrel Lead");
    EXPECT_STREQ(opened.masterInfo[0].texts[0], "Cambrel Room");
    EXPECT_EQ(opened.instrumentInfo[0].texts[0][0], 0) << "a slot that held nothing";
    EXPECT_EQ(opened.instrumentPresets[5].GetSize(), 0) << "the preset streams are not in the file";

    // Within the run the first document's preset comes back from its stream.
    CurrentDocumentNumber = kWritten;
    DocumentVIPresets again;
    GetHostStateRecords().LoadDocumentVIPresets(&again);
    ASSERT_EQ(again.instrumentPresets[5].GetSize(), int32_t(sizeof(state)));
    EXPECT_EQ(std::memcmp(again.instrumentPresets[5].GetData(), state, sizeof(state)), 0);

    VELMARFILE stream;
    ASSERT_TRUE(GetDocumentStream(6, &stream));
    stream.Delete();
}

}  // namespace
