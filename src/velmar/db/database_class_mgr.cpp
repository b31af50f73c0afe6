#include "velmar/db/database_class_mgr.h"

#include "velmar/db/record_byte_order.h"

DatabaseClassMgr::~DatabaseClassMgr() = default;

bool DatabaseClassMgr::HasEncodedText() const
{
    return false;
}

void DatabaseClassMgr::ConvertRecordTexts(int32_t, FileConversionState*) {}

LIBPACKET* DatabaseClassMgr::CreateLibPacket() const
{
    return nullptr;
}

EData* DatabaseClassMgr::CreateEData(uint32_t, const void*, uint32_t) const
{
    return nullptr;
}

const SwapLayout* OthersMgr::GetSwapLayout(uint16_t, int16_t, int32_t, int32_t) const
{
    return nullptr;
}

const SwapLayout* DetailsMgr::GetSwapLayout(int16_t, int32_t, int32_t) const
{
    return nullptr;
}

bool NoteAlterMgr::HasEncodedText() const
{
    return true;  // the alteration's character depends on its font's encoding
}

const SwapLayout* NoteAlterMgr::GetSwapLayout(int16_t, int32_t, int32_t) const
{
    return &kSwapLayoutFiveWords;
}

int32_t NoteAlterMgr::GetDetailMgrKind() const
{
    return kClassMgrKindPartiallyShared;
}

const SwapLayout* NoteCodeMgr::GetSwapLayout(int16_t, int32_t, int32_t) const
{
    return &kSwapLayoutFiveWords;
}

int32_t NoteCodeMgr::GetDetailMgrKind() const
{
    return kClassMgrKindShared;
}

namespace {

// Built before start-up (constant initialisation, so no static constructor
// can see them unbuilt); they hold no state.
constinit NoteAlterMgr noteAlterMgr;
constinit NoteCodeMgr noteCodeMgr;
constinit NullDatabaseClassMgr nullClassMgr;

}  // namespace

DatabaseClassMgr* GetDatabaseClassMgr(uint16_t tag)
{
    switch (tag) {
    case kNoteAlterationTag:
        return &noteAlterMgr;
    case kPercussionNoteCodeTag:
        return &noteCodeMgr;
    default:
        return &nullClassMgr;
    }
}
