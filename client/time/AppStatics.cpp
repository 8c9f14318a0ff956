/*
 * Swaps the registered statics between apps by moving their values into one Saved and putting
 * another's back. A single registry holds the slots by id and the Saved whose app is running.
 */
#include "client/time/AppStatics.h"

#include <vector>

namespace {

struct Registry {
    std::map<std::uint64_t, AppStatics::Slot> slots;
    std::map<const void*, std::uint64_t> byAddress;
    std::uint64_t nextId = 1;
    AppStatics::Saved* active = nullptr;
};

// Built on first use, so static initializers in other source files can register before this file's
// own statics exist.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

// Leaving here keeps the registry's `active` from pointing at a destroyed Saved.
AppStatics::Saved::~Saved() { AppStatics::Leave(*this); }

std::uint64_t AppStatics::Register(Slot slot) {
    Registry& r = TheRegistry();
    const std::uint64_t id = r.nextId++;
    r.slots.emplace(id, std::move(slot));
    return id;
}

void AppStatics::Forget(std::uint64_t id) {
    Registry& r = TheRegistry();
    r.slots.erase(id);
    for (auto it = r.byAddress.begin(); it != r.byAddress.end(); ++it) {
        if (it->second == id) {
            r.byAddress.erase(it);
            break;
        }
    }
}

void AppStatics::RegisterOnce(const void* address, Slot slot) {
    Registry& r = TheRegistry();
    if (r.byAddress.count(address)) return;
    r.byAddress[address] = Register(std::move(slot));
}

void AppStatics::Enter(Saved& saved) {
    Registry& r = TheRegistry();
    if (r.active == &saved) return;
    // Copy the slot list first: a take or put may construct statics that register new slots.
    std::vector<std::pair<std::uint64_t, Slot>> slots(r.slots.begin(), r.slots.end());
    // Every value is taken out before the first is put back. With no app active, the taken values
    // are dropped.
    for (auto& [id, slot] : slots) {
        Value out = slot.take();
        if (r.active) r.active->values_[id] = std::move(out);
    }
    for (auto& [id, slot] : slots) {
        // A slot unknown to this app gets null, which means a fresh value.
        auto it = saved.values_.find(id);
        slot.put(it == saved.values_.end() ? Value() : std::move(it->second));
    }
    saved.values_.clear();
    r.active = &saved;
}

void AppStatics::Leave(Saved& saved) {
    Registry& r = TheRegistry();
    if (r.active == &saved) {
        std::vector<std::pair<std::uint64_t, Slot>> slots(r.slots.begin(), r.slots.end());
        for (auto& [id, slot] : slots) slot.take();
        r.active = nullptr;
    }
    saved.values_.clear();
}

bool AppStatics::IsActive(const Saved& saved) { return TheRegistry().active == &saved; }
