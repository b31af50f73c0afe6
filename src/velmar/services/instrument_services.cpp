/*
 * Holds a pointer to the instrument window table in force, which must outlive its installation; by
 * default the window is null.
 */
#include "velmar/services/instrument_services.h"

namespace {

const InstrumentServices kHeadlessInstruments = {
    []() -> HWND { return nullptr; },
};

const InstrumentServices* g_instruments = &kHeadlessInstruments;

}  // namespace

void SetInstrumentServices(const InstrumentServices* services)
{
    g_instruments = services ? services : &kHeadlessInstruments;
}

const InstrumentServices& GetInstrumentServices()
{
    return *g_instruments;
}
