/*
 * Checks which manager GetDatabaseClassMgr hands out for a record tag. Two note-detail tags get a
 * manager each, with its own detail kind, text rule and library packet; the other tags tried share
 * one NullDatabaseClassMgr. The tests tell the managers apart by dynamic_cast and by comparing
 * pointers, so they rely on repeated lookups giving the same object.
 */
#include <gtest/gtest.h>

#include <memory>

#include "velmar/db/database_class_mgr.h"
#include "velmar/library/libpacket.h"

namespace database_class_mgr_test {

TEST(DatabaseClassMgr, NoteDetailTagsHaveTheirOwnManagers)
{
    struct Case {
        uint16_t tag;
        int32_t kind;
        bool encodedText;
    };
    const Case cases[] = {
        {kNoteAlterationTag, kClassMgrKindPartiallyShared, true},
        {kPercussionNoteCodeTag, kClassMgrKindShared, false},
    };
    for (const Case& c : cases) {
        DatabaseClassMgr* mgr = GetDatabaseClassMgr(c.tag);
        ASSERT_NE(mgr, nullptr);
        EXPECT_NE(dynamic_cast<NoteDetailsMgr*>(mgr), nullptr) << c.tag;
        EXPECT_NE(dynamic_cast<EntryDetailsMgr*>(mgr), nullptr) << c.tag;
        // GetDetailMgrKind is reached through DetailsMgr, so the cast result is kept and must be
        // non-null before the next call.
        auto* details = dynamic_cast<DetailsMgr*>(mgr);
        ASSERT_NE(details, nullptr) << c.tag;
        EXPECT_EQ(details->GetDetailMgrKind(), c.kind) << c.tag;
        EXPECT_EQ(mgr->HasEncodedText(), c.encodedText) << c.tag;
        // Each makes the default library packet of its tag.
        const std::unique_ptr<LIBPACKET> packet(mgr->CreateLibPacket());
        ASSERT_NE(packet, nullptr) << c.tag;
        EXPECT_EQ(packet->packetType, c.tag);
    }
    EXPECT_NE(GetDatabaseClassMgr(kNoteAlterationTag), GetDatabaseClassMgr(kPercussionNoteCodeTag));
}

TEST(DatabaseClassMgr, EveryOtherTagSharesTheNullManager)
{
    // The variable named null is a real manager object, not a null pointer; the loop compares the
    // other lookups with it. The list holds both ends of the uint16_t range, 0 and 0xFFFF.
    DatabaseClassMgr* null = GetDatabaseClassMgr(1001);
    ASSERT_NE(null, nullptr);
    EXPECT_NE(dynamic_cast<NullDatabaseClassMgr*>(null), nullptr);
    for (const uint16_t tag : {0, 1, 176, 321, 1001, 1057, 1059, 1104, 1110, 2001, 2007, 0xFFFF}) {
        DatabaseClassMgr* mgr = GetDatabaseClassMgr(tag);
        EXPECT_EQ(mgr, null) << tag;
        EXPECT_EQ(dynamic_cast<DetailsMgr*>(mgr), nullptr) << tag;
        EXPECT_EQ(dynamic_cast<OthersMgr*>(mgr), nullptr) << tag;
        EXPECT_FALSE(mgr->HasEncodedText());
    }
}

}  // namespace database_class_mgr_test
