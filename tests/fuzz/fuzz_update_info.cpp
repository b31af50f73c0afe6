// The update information on any bytes: the announced version and the
// installer's address, which comes from the text and is trimmed.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_support.h"
#include "stv/ui/update_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const UpdateInfo info = ParseUpdateInfoText(text);
    if (info.address.size() > size)
        std::abort();
    if (!info.address.empty() && (std::isspace(static_cast<unsigned char>(info.address.front())) ||
                                  std::isspace(static_cast<unsigned char>(info.address.back()))))
        std::abort();
    return 0;
}
