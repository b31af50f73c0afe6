// zaLib::zaCoInitialize: the empty mix-in that the sound devices of the
// program's build carry and hand out through AsCoInitialize; it does nothing
// itself (the audio library's build calls CoInitialize in the devices'
// constructors instead).
#pragma once

namespace zaLib {

class zaCoInitialize {
public:
    virtual ~zaCoInitialize() = default;
};

}  // namespace zaLib
