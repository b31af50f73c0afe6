// Managers that go with their rows exactly as they were made. A document makes
// a manager for every tag it reaches, a few hundred, and stores records under
// a few dozen of them; the rest are destroyed untouched when it closes, and the
// next document builds the same empty managers again. A manager whose members
// are all, the undo list aside, as its constructor left them (IsAsMade) is in
// the state a new one starts in: it is kept built here, and the next row of its
// type takes it and binds it to its own undo list instead of building one. A
// manager that was touched in any way (a record stored, a change measured, a
// hint learned) is destroyed as before.
//
// A kept manager is marked unaddressable for the address sanitizer, as a kept
// block of RecycledStorage is, so a stale pointer to it is still caught until
// it is handed out again. UI thread only, as the document list is.
#pragma once

#include <cstddef>
#include <new>

#include "velmar/db/recycled_storage.h"

class UndoTransactionList;

template <typename Mgr>
class UntouchedManagers {
public:
    // At most this many are kept (more than one document has of any type).
    static constexpr size_t kKept = 1024;

    // A manager as made, bound to `undoList`: a kept one, else one built in
    // a block of RecycledStorage; null when the heap refuses.
    static Mgr* Make(UndoTransactionList* undoList)
    {
        Stack& kept = Kept();
        if (kept.count > 0) {
            Mgr* mgr = kept.mgrs[--kept.count];
            Unpoison(mgr);
            mgr->undoList = undoList;
            return mgr;
        }
        return RecycledStorage<Mgr>::Make(undoList);
    }

    // Destroys a manager from Make, or keeps it built when it is as made.
    static void Destroy(Mgr* mgr) noexcept
    {
        if (!mgr)
            return;
        if (!Keep(mgr))
            RecycledStorage<Mgr>::Destroy(mgr);
    }

    // Managers kept now (for tests).
    static size_t CountKept() noexcept { return Kept().count; }
    // Destroys the kept managers and gives their blocks to RecycledStorage
    // (for tests).
    static void DestroyKept() noexcept
    {
        Stack& kept = Kept();
        while (kept.count > 0) {
            Mgr* mgr = kept.mgrs[--kept.count];
            Unpoison(mgr);
            RecycledStorage<Mgr>::Destroy(mgr);
        }
    }

private:
    struct Stack {
        Mgr* mgrs[kKept];
        size_t count;
    };
    static Stack& Kept() noexcept
    {
        static constinit Stack kept{};
        return kept;
    }

    static bool Keep(Mgr* mgr) noexcept
    {
        Stack& kept = Kept();
        if (kept.count >= kKept)
            return false;
        if (!mgr->IsAsMade())
            return false;
        kept.mgrs[kept.count++] = mgr;
        Poison(mgr);
        return true;
    }

    static void Poison(Mgr* mgr) noexcept
    {
#ifdef STV_RECYCLED_STORAGE_ASAN
        ASAN_POISON_MEMORY_REGION(mgr, sizeof(Mgr));
#else
        (void)mgr;
#endif
    }
    static void Unpoison(Mgr* mgr) noexcept
    {
#ifdef STV_RECYCLED_STORAGE_ASAN
        ASAN_UNPOISON_MEMORY_REGION(mgr, sizeof(Mgr));
#else
        (void)mgr;
#endif
    }
};
