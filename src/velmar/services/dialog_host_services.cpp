/*
 * Holds the dialog host table in force behind one pointer, with do-nothing defaults until another
 * is set. The pointer is stored uncopied, so an installed table must stay alive.
 */
#include "velmar/services/dialog_host_services.h"

namespace {

constexpr int32_t kSimpleEntryToolId = 33006;

// Initialised by position, so the order must follow the struct's members.
const DialogHostServices kHeadlessDialogHost = {
    [](int32_t toolId) { return toolId == kSimpleEntryToolId; },
    [](bool) {},
    [](int32_t, int32_t) {},
    [](MSG*) { return false; },
    [](MSG*) { return false; },
    []() { return HWND(nullptr); },
    []() { return int32_t(0); },
    []() { return false; },
    []() {},
};

const DialogHostServices* g_dialogHost = &kHeadlessDialogHost;

}  // namespace

void SetDialogHostServices(const DialogHostServices* services)
{
    g_dialogHost = services ? services : &kHeadlessDialogHost;
}

const DialogHostServices& GetDialogHostServices()
{
    return *g_dialogHost;
}
