// SpscQueue: a fixed-size lock-free queue from one producer thread to one
// consumer thread (the game's frame to the audio callback).
//
// Capacity is a power of two fixed at compile time; the storage is inside the
// object, so neither side ever allocates. Push fails (returns false) when the
// queue is full; Pop returns false when it is empty. Neither blocks.
//
// Not here: several producers or consumers, growth, waiting.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace engine {

template <class T, size_t N>
class SpscQueue {
  static_assert(N >= 2 && (N & (N - 1)) == 0, "capacity must be a power of two");

 public:
  // Producer side: false (nothing written) when full.
  bool Push(const T& value) {
    const size_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) >= N) return false;
    slots_[head & (N - 1)] = value;
    head_.store(head + 1, std::memory_order_release);
    return true;
  }
  // Consumer side: false when empty.
  bool Pop(T& out) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return false;
    out = slots_[tail & (N - 1)];
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }
  // Entries waiting (a snapshot; either side).
  size_t Size() const { return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire); }
  static constexpr size_t Capacity() { return N; }

 private:
  std::array<T, N> slots_{};
  alignas(64) std::atomic<size_t> head_{0};
  alignas(64) std::atomic<size_t> tail_{0};
};

}  // namespace engine
