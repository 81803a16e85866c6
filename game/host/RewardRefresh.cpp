/*
 * Holds one callback per slot in an array created on first use; empty slots are skipped, so
 * refreshing before any install does nothing.
 */
#include "game/host/RewardRefresh.h"

#include <array>

namespace RewardRefresh {
namespace {
std::array<std::function<void()>, size_t(Slot::Count)>& slots() {
    static std::array<std::function<void()>, size_t(Slot::Count)> s;
    return s;
}
}  // namespace

void install(Slot slot, std::function<void()> refresh) { slots()[size_t(slot)] = std::move(refresh); }

void refreshAll() {
    for (auto& refresh : slots())
        if (refresh) refresh();
}

}  // namespace RewardRefresh
