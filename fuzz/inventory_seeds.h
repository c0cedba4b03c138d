// Small inventories for seeds: a few entries of the sample archive's inventory, so that the
// fuzzer's runs stay fast.
#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace tamvok::fuzz {

// Keeps the n entries that take the fewest records, in their file order.
template <typename Entry>
void keep_small_entries(std::vector<Entry>& entries, size_t n) {
    std::vector<size_t> order(entries.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return entries[a].records() < entries[b].records();
    });
    order.resize(std::min(n, order.size()));
    std::sort(order.begin(), order.end());
    std::vector<Entry> kept;
    for (size_t i : order) kept.push_back(entries[i]);
    entries = std::move(kept);
}

}  // namespace tamvok::fuzz
