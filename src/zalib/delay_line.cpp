#include "zalib/delay_line.h"

#include <algorithm>

void DelayLine::Init(int32_t length)
{
    // A negative length would leave a ring of fewer than two cells, which
    // the indices cannot walk.
    length = std::max(length, 0);
    readIndex = 0;
    writeIndex = length;
    size = length + 2;
    buffer.assign(size_t(size), 0.0f);
}

void DelayLine::Clear()
{
    std::fill(buffer.begin(), buffer.end(), 0.0f);
}

void DelayLine::Resize(int32_t length)
{
    std::vector<float>().swap(buffer);
    Init(length);
}
