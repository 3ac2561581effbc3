#pragma once

#include <atomic>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ROADWISE_ROUTINE_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define ROADWISE_ROUTINE_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define ROADWISE_ROUTINE_POISON(address, size) ((void)(address), (void)(size))
#define ROADWISE_ROUTINE_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace platform {

// Where routine frames live. Crossings, lights and indicators start routines all through play;
// their frames come from fixed-size blocks set aside in static storage, so starting one costs
// the heap nothing. A frame too large for a block, or one asked for while every block is in
// use, goes to the heap as before.
class RoutineFramePool {
public:
    static constexpr size_t kBlockSize = 512;
    static constexpr size_t kBlockCount = 512;

    static void* Allocate(size_t size) {
        if (size <= kBlockSize) {
            Lock lock;
            if (Block* block = state_.free) {
                ROADWISE_ROUTINE_UNPOISON(block, kBlockSize);
                state_.free = block->next;
                ++state_.inUse;
                return block;
            }
            ++state_.fallbacks;
        } else {
            Lock lock;
            ++state_.fallbacks;
        }
        return ::operator new(size);
    }

    static void Free(void* frame) noexcept {
        const auto address = reinterpret_cast<uintptr_t>(frame);
        const auto first = reinterpret_cast<uintptr_t>(&storage_);
        if (address >= first && address < first + sizeof(storage_)) {
            Lock lock;
            auto* block = static_cast<Block*>(frame);
            block->next = state_.free;
            state_.free = block;
            // A frame used after its routine ended is then reported as with the heap's.
            ROADWISE_ROUTINE_POISON(block, kBlockSize);
            --state_.inUse;
            return;
        }
        ::operator delete(frame);
    }

    // Blocks holding a live frame, and frames that went to the heap since the start.
    static int32_t InUse() {
        Lock lock;
        return state_.inUse;
    }
    static int64_t Fallbacks() {
        Lock lock;
        return state_.fallbacks;
    }

private:
    struct Block {
        Block* next;
    };
    struct State {
        Block* free = nullptr;
        int32_t inUse = 0;
        int64_t fallbacks = 0;
        State() {
            // Threaded lowest address first, so frames are handed out in storage order.
            for (size_t i = kBlockCount; i-- > 0;) {
                auto* block = ::new (static_cast<void*>(storage_[i])) Block{free};
                free = block;
                ROADWISE_ROUTINE_POISON(block, kBlockSize);
            }
        }
    };
    // Routines run on the main thread; the lock only keeps a stray other thread harmless.
    struct Lock {
        Lock() {
            while (busy_.test_and_set(std::memory_order_acquire)) {
            }
        }
        ~Lock() { busy_.clear(std::memory_order_release); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
    };

    alignas(std::max_align_t) static inline std::byte storage_[kBlockCount][kBlockSize];
    static inline std::atomic_flag busy_;
    static inline State state_;
};

// A timed routine: a coroutine owned by a component. It runs at once, inside the call that
// starts it, up to its first wait; after that the scene resumes it once per frame when its
// wait is over. It ends when its owner is disabled or destroyed.
class Routine {
public:
    enum class WaitKind { None, Frame, ScaledSeconds, RealSeconds };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0.0;
        uint64_t waitFrame = 0;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }

        static void* operator new(size_t size) { return RoutineFramePool::Allocate(size); }
        static void operator delete(void* frame) noexcept { RoutineFramePool::Free(frame); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

// Waits this many seconds of game (scaled) time; at time scale 0 it never completes.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

// Waits this many seconds of real time, whatever the time scale (countdowns, menu animations).
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitSeconds seconds(float t) { return WaitSeconds{t}; }
inline WaitRealSeconds real_seconds(float t) { return WaitRealSeconds{t}; }
inline WaitNextFrame next_frame() { return WaitNextFrame{}; }

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace platform
