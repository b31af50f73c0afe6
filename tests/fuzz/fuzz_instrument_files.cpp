// The set-up wizard's instrument files: an instrument catalogue, an order
// file and an ensemble store, the three texts split at form feeds (the
// catalogue is also written to a file and read from there). Every group is
// listed with its instruments, every instrument built into a part and put
// into a score list in score order with dividers among the parts; each part
// lands before a later instrument or at the end, never before a divider.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "stv/wizards/instrument_files.h"

namespace {

// Keeps one input's work small: the lists are walked whole for every part.
constexpr int32_t kMostGroups = 32;
constexpr int32_t kMostInstruments = 48;

// The first two form feeds end the first two texts; the third text keeps
// any later ones.
std::vector<std::string> SplitAtFormFeeds(const char* text, size_t size)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (pieces.size() < 2) {
        const void* feed = std::memchr(text + start, '\f', size - start);
        if (feed == nullptr)
            break;
        const size_t end = size_t(static_cast<const char*>(feed) - text);
        pieces.emplace_back(text + start, end - start);
        start = end + 1;
    }
    pieces.emplace_back(text + start, size - start);
    pieces.resize(3);
    return pieces;
}

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void Walk(const zaLib::IniStore& catalogue, const zaLib::IniStore& orderFile, const zaLib::IniStore& ensembles,
          uint8_t dividerPattern)
{
    const STVLIST<zaLib::CharString> groups = GetGroupListNames(catalogue);
    int32_t groupSections = 0;
    for (int32_t i = 0; i < catalogue.GetSectionCount(); ++i) {
        if (HasSectionPrefix(catalogue.GetSectionAt(i)->name, "GRP:"))
            ++groupSections;
    }
    Check(groups.GetCount() == groupSections);
    const std::vector<zaLib::IniEntry> order = GetScoreOrder(orderFile);
    const ScoreOrderPlaces places(order);
    // The score list holds indices of the parts kept aside, so that putting
    // a part into the list moves no strings (nor does keeping one more).
    std::deque<TGroupPart> parts;
    std::vector<size_t> score;
    const auto itemAt = [&](int32_t n) { return &parts[score[size_t(n)]]; };
    for (int32_t g = 0; g < groups.GetCount() && g < kMostGroups; ++g) {
        const int32_t section = FindGroupSection(catalogue, g);
        Check(section >= 0 && section < catalogue.GetSectionCount());
        const STVLIST<zaLib::CharString> ids = GetGroupInstruments(catalogue, section);
        const STVLIST<zaLib::CharString> names = GetGroupInstrumentNames(catalogue, section);
        Check(ids.GetCount() == names.GetCount());
        for (int32_t i = 0; i < ids.GetCount() && i < kMostInstruments; ++i) {
            TGroupPart part = BuildGroupPart(catalogue, section, i);
            Check(CharStringsEqual(part.orderKey, part.instrumentId) && !part.divider);
            const int32_t staves = GetPartStaffCount(orderFile, part);
            Check(staves >= 1 && staves <= 3);
            if ((dividerPattern >> (i % 8)) & 1) {
                TGroupPart divider;
                divider.divider = 1;
                score.push_back(parts.size());
                parts.push_back(divider);
            }
            const int32_t at = FindScoreOrderPosition(places, int32_t(score.size()), itemAt, part);
            if (at >= 0) {
                Check(at < int32_t(score.size()));
                const TGroupPart& later = *itemAt(at);
                Check(!later.divider);
                Check(GetScoreOrderIndex(later, order) > GetScoreOrderIndex(part, order));
                score.insert(score.begin() + at, parts.size());
            } else {
                score.push_back(parts.size());
            }
            parts.push_back(std::move(part));
        }
        zaLib::CharString text;
        FindEnsembleComboText(ensembles, groups.GetItems()[g], text);
    }
    Check(FindGroupSection(catalogue, groups.GetCount()) == -1);
    const InstrumentSetInfo set = ReadInstrumentSet(orderFile);
    Check(set.listed == !set.name.IsEmpty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stv_fuzz::PrepareProcess();
    if (size < 1 || size > (1u << 16))
        return 0;
    const uint8_t dividerPattern = data[0];
    const std::vector<std::string> pieces = SplitAtFormFeeds(reinterpret_cast<const char*>(data + 1), size - 1);
    const zaLib::IniStore catalogue(pieces[0].c_str(), int32_t(pieces[0].size()));
    const zaLib::IniStore orderFile(pieces[1].c_str(), int32_t(pieces[1].size()));
    const zaLib::IniStore ensembles(pieces[2].c_str(), int32_t(pieces[2].size()));
    Walk(catalogue, orderFile, ensembles, dividerPattern);

    const std::string path = stv_fuzz::WriteInputFile(
        "instruments.txt", reinterpret_cast<const uint8_t*>(pieces[0].data()), pieces[0].size());
    if (!path.empty()) {
        const zaLib::IniStore fromFile(path.c_str());
        Walk(fromFile, orderFile, ensembles, dividerPattern);
        if (GetGroupListNames(fromFile).GetCount() > 0) {
            const TGroupPart first = BuildGroupPart(fromFile, FindGroupSection(fromFile, 0), 0);
            Check(first.instrumentId.IsEmpty() || CharStringsEqual(first.sourceFile, fromFile.GetPath()));
        }
    }
    return 0;
}
