// The undo lists that rows of the tag lists standing for their empty managers
// were reached with, each noted once under a number: a row has room in its
// padding for a 16-bit number, not for a pointer.
#pragma once

#include <cstdint>

class UndoTransactionList;

// Every row of a document is reached with the document's own undo history,
// so few lists are ever noted (one table serves the other and the detail
// lists). A number stands for an address and reads back as that pointer: a
// new list at the address of one that has gone gets the same number.
// Noted inverted, so that the leak checker never takes a noted list for a
// reference to it. When every number is taken, rows get their managers at
// once, as they did before rows could stand. UI thread only, as the document
// list is.
class NotedUndoLists {
public:
    static constexpr uint16_t kMaxLists = 16384;

    // The list's number (1 or more); 0 when it cannot be noted.
    static uint16_t Note(UndoTransactionList* list)
    {
        Table& table = Noted();
        const uintptr_t inverted = ~reinterpret_cast<uintptr_t>(list);
        if (table.count > 0 && table.lists[table.last] == inverted)
            return uint16_t(table.last + 1);
        for (uint16_t i = 0; i < table.count; ++i) {
            if (table.lists[i] == inverted) {
                table.last = i;
                return uint16_t(i + 1);
            }
        }
        if (table.count >= kMaxLists)
            return 0;
        table.lists[table.count] = inverted;
        table.last = table.count;
        return ++table.count;
    }

    static UndoTransactionList* Find(uint16_t number)
    {
        const Table& table = Noted();
        return number > 0 && number <= table.count ? reinterpret_cast<UndoTransactionList*>(~table.lists[number - 1])
                                                   : nullptr;
    }

private:
    struct Table {
        uintptr_t lists[kMaxLists];
        uint16_t count;
        uint16_t last;
    };
    static Table& Noted()
    {
        static constinit Table table{};
        return table;
    }
};
