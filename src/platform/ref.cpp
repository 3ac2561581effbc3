#include "platform/ref.h"

namespace platform::detail {

uint32_t SlotTable::Acquire(void* target, uint32_t& generation) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back(Slot{});
        // The free list never holds more than every slot: with room for all of them,
        // releasing one (as destroying does in play) allocates nothing.
        if (free_.capacity() < slots_.capacity()) {
            free_.reserve(slots_.capacity());
        }
    }
    slots_[index].target = target;
    generation = slots_[index].generation;
    return index;
}

void SlotTable::Release(uint32_t index) {
    Slot& slot = slots_[index];
    slot.target = nullptr;
    ++slot.generation;
    if (slot.generation == 0) {
        slot.generation = 1;
    }
    free_.push_back(index);
}

SlotTable& ObjectSlots() {
    static SlotTable table;
    return table;
}

SlotTable& ComponentSlots() {
    static SlotTable table;
    return table;
}

}  // namespace platform::detail
