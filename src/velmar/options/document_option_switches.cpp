/*
 * Holds two process-wide values, not one per document, so they must be set again when the current
 * document changes.
 */
#include "velmar/options/document_option_switches.h"

#include "velmar/options/time_code.h"

namespace {
int32_t g_timeCodeRate = kTimeCode30;
bool g_automaticLayout = false;
}  // namespace

int32_t GetDocumentTimeCodeRate()
{
    return g_timeCodeRate;
}

void SetDocumentTimeCodeRate(int32_t rateKind)
{
    // Stored without a range check.
    g_timeCodeRate = rateKind;
}

bool GetDocumentAutomaticLayout()
{
    return g_automaticLayout;
}

void SetDocumentAutomaticLayout(bool on)
{
    g_automaticLayout = on;
}
