#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

namespace platform {

class GameObject;
class Component;

namespace detail {

// Objects and components live in slots; destroying one bumps its slot's generation, so a
// handle taken earlier can tell that its target is gone even after the slot is reused.
struct Slot {
    void* target = nullptr;
    uint32_t generation = 1;
};

class SlotTable {
public:
    uint32_t Acquire(void* target, uint32_t& generation);
    void Release(uint32_t index);
    void* Lookup(uint32_t index, uint32_t generation) const {
        if (index >= slots_.size()) {
            return nullptr;
        }
        const Slot& slot = slots_[index];
        return slot.generation == generation ? slot.target : nullptr;
    }

private:
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

SlotTable& ObjectSlots();
SlotTable& ComponentSlots();

}  // namespace detail

// A weak handle to a scene object or a component. Reads as empty once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target != nullptr) {
            index_ = target->slotIndex();
            generation_ = target->slotGeneration();
        }
    }
    Ref(T& target) : Ref(&target) {}

    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        if (generation_ == 0) {
            return nullptr;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            return static_cast<GameObject*>(detail::ObjectSlots().Lookup(index_, generation_));
        } else {
            return static_cast<T*>(
                static_cast<Component*>(detail::ComponentSlots().Lookup(index_, generation_)));
        }
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const {
        return index_ == other.index_ && generation_ == other.generation_;
    }
    void Reset() { index_ = generation_ = 0; }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace platform
