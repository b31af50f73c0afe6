// A manager's running count of the records it holds, so that counting a
// document's records reads one number per manager instead of walking every
// map. Each change is measured on the one key it works on: a scope takes
// the key's count before the change and adds the difference when it ends.
// Changes that call other changes on the same key are measured once, by the
// outermost scope; a change inside a scope that works on another key (a copy
// from one cmper to another) is measured by its own scope.
#pragma once

#include <cstdint>

template <typename Key>
class RecordTally {
public:
    int32_t Count() const { return total; }
    void Add(int32_t delta) { total += delta; }

    // Measures the records that `count(key)` answers across the scope's life.
    template <typename Counter>
    class Scope {
    public:
        Scope(RecordTally& tally, const Key& key, Counter count)
            : tally(tally), key(key), count(count), measuring(tally.Open(key))
        {
            if (measuring)
                before = count(key);
        }
        ~Scope()
        {
            if (!measuring)
                return;
            tally.Close();
            tally.Add(count(key) - before);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RecordTally& tally;
        const Key key;
        Counter count;
        const bool measuring;
        int32_t before = 0;
    };

    template <typename Counter>
    Scope<Counter> Measure(const Key& key, Counter count)
    {
        return Scope<Counter>(*this, key, count);
    }

private:
    // Changes nest two or three levels deep (a move copies, a copy saves).
    static constexpr int kMaxOpen = 8;

    // False when a scope on the key is open already.
    bool Open(const Key& key)
    {
        for (int i = 0; i < open; ++i)
            if (keys[i] == key)
                return false;
        if (open < kMaxOpen)
            keys[open] = key;
        ++open;
        return true;
    }
    void Close() { --open; }

    int32_t total = 0;
    int open = 0;
    Key keys[kMaxOpen]{};
};
