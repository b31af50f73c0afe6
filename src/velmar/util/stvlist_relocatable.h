// Which element types STVLIST may move as raw bytes. A trivially copyable
// type always may; any other type opts in with STV_LIST_RELOCATABLE(Type)
// beside its definition when a byte move is sound for it: it holds no pointer
// into itself, and nothing it owns or registers with keeps its address (heap
// blocks it owns, a virtual table and lists of such types are fine;
// std::string, std::map, std::list and the like are not).
#pragma once

#include <type_traits>

class STVLIST_BASE;

// Lists themselves are relocatable: their block lies on the heap. A list
// class built on STVLIST adds nothing that points into itself.
template <typename T>
struct StvListRelocatable
    : std::bool_constant<std::is_trivially_copyable_v<T> || std::is_base_of_v<STVLIST_BASE, T>> {};

// At global namespace scope, right after the type's definition.
#define STV_LIST_RELOCATABLE(...) \
    template <>                  \
    struct StvListRelocatable<__VA_ARGS__> : std::true_type {}
