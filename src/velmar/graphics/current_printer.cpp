#include "velmar/graphics/current_printer.h"

#include <string>

#include "win32/wingdi.h"

namespace {

struct PrinterNames {
    std::string driver;
    std::string device;
    std::string port;
};

PrinterNames& ChosenPrinter()
{
    static PrinterNames names;
    return names;
}

}  // namespace

void SetCurrentPrinter(const char* driver, const char* device, const char* port)
{
    PrinterNames& names = ChosenPrinter();
    names.driver = driver ? driver : "";
    names.device = device ? device : "";
    names.port = port ? port : "";
}

HDC CreateCurrentPrinterDC()
{
    const PrinterNames& names = ChosenPrinter();
    if (names.device.empty())
        return nullptr;
    return CreateDCA(names.driver.empty() ? nullptr : names.driver.c_str(), names.device.c_str(),
                     names.port.empty() ? nullptr : names.port.c_str(), nullptr);
}
