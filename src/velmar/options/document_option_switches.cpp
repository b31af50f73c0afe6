#include "velmar/options/document_option_switches.h"

#include "velmar/playback/time_code.h"

namespace {
int32_t g_timeCodeRate = kTimeCode30;
}  // namespace

int32_t GetDocumentTimeCodeRate()
{
    return g_timeCodeRate;
}

void SetDocumentTimeCodeRate(int32_t rateKind)
{
    g_timeCodeRate = rateKind;
}
