/*
 * Keeps the source-to-target mapping in an ordered map, so lookups search by PercussionNoteKey's
 * own ordering.
 */
#include "velmar/maps/percussion_transpose_info.h"

void InitPercussionNoteKey(PercussionNoteKey* key)
{
    if (key)
        *key = PercussionNoteKey{};
}

PercussionTransposeInfo::~PercussionTransposeInfo() = default;

bool PercussionTransposeInfo::Add(const PercussionNoteKey& source, const PercussionNoteKey& target)
{
    // An existing source is left alone: adding {60, 0} with target {62, 0}, then with {64, 0},
    // keeps {62, 0}.
    return mapping.emplace(source, target).second;
}

bool PercussionTransposeInfo::Find(const PercussionNoteKey& source, PercussionNoteKey* target) const
{
    const auto found = mapping.find(source);
    if (found == mapping.end())
        return false;
    if (target)
        *target = found->second;
    return true;
}
