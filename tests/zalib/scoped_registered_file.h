// The process's table of registered files as a test found it, put back when
// the test ends.
#pragma once

#include <cstdint>

#include "zalib/za_file.h"

// Keeps what was registered under `id` (or that nothing was) and puts it
// back when it goes; the second form also registers `file` meanwhile. The
// table lives as long as the process (the calibration file is resolved once
// and then kept), so a test that changes it leaves it as it found it.
class ScopedRegisteredFile {
public:
    explicit ScopedRegisteredFile(uint32_t id) : id_(id) { hadOne_ = zaLib::GetRegisteredFile(id, before_); }
    ScopedRegisteredFile(uint32_t id, const zaLib::zaFile& file) : ScopedRegisteredFile(id)
    {
        zaLib::RegisterFile(id, file);
    }
    ~ScopedRegisteredFile()
    {
        if (hadOne_)
            zaLib::RegisterFile(id_, before_);
        else
            zaLib::UnregisterFile(id_);
    }
    ScopedRegisteredFile(const ScopedRegisteredFile&) = delete;
    ScopedRegisteredFile& operator=(const ScopedRegisteredFile&) = delete;

private:
    uint32_t id_;
    bool hadOne_ = false;
    zaLib::zaFile before_;
};
