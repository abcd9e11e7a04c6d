#pragma once
// Indices that come from the server (seats, tokens, route indices, list slots, picture numbers)
// are checked where they are used: At() gives the element or null, and the handler that meets
// null logs one line with IndexOutOfRange() and stops there, keeping what it had already done.
//
//   auto* button = At(s.diceBtn, seat);
//   if (!button) return IndexOutOfRange("CLICKOUT", "currPlay", seat);
//   (*button)->SetActive(false);

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace vd {

template <class T, std::size_t N>
T* At(std::array<T, N>& table, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < N ? &table[static_cast<std::size_t>(i)] : nullptr;
}
template <class T, std::size_t N>
const T* At(const std::array<T, N>& table, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < N ? &table[static_cast<std::size_t>(i)] : nullptr;
}
template <class T>
const T* At(const std::vector<T>& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? &list[static_cast<std::size_t>(i)] : nullptr;
}

// One log line: the event, the key and the value that addresses nothing; the rest of the event
// is not handled.
void IndexOutOfRange(std::string_view event, std::string_view key, long long value);

}  // namespace vd
