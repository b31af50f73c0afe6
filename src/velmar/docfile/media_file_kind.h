// The audio and video file kinds: 33 to 62. A file of one of them is
// recognised by its name, never by its content.
#pragma once

#include <cstdint>

constexpr int32_t kFirstMediaFileKind = 33;
constexpr int32_t kLastMediaFileKind = 62;

inline bool IsMediaFileKind(int32_t kind)
{
    return kind >= kFirstMediaFileKind && kind <= kLastMediaFileKind;
}
