// Timed sequences: C++20 coroutines that step once per frame.
//
// A sequence is a member function returning `Coroutine` that uses
// `co_await WaitFrame()` and `co_await WaitSeconds{s}`. Starting it (through
// the Sequencer, usually Component::StartCoroutine) runs its first step at
// once, up to its first wait; the Sequencer then resumes it once per frame
// after the per-frame updates. A wait of s seconds resumes at the first frame
// at which at least s seconds of game time have passed since the wait began
// (never in the frame it began). Waits are never scaled.
//
// Not here: waiting on another sequence, return values, stopping by name.
// A sequence ends when it returns, or when its owner is cancelled (its object
// removed); a cancelled sequence is destroyed without running another step.
#pragma once

#include "engine/core/coroutine_std.h"
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Sequencer;

class Coroutine {
 public:
  struct promise_type {
    Sequencer* sequencer = nullptr;
    int64_t wakeFrame = 0;   // resume no earlier than this frame
    double wakeTime = 0.0;   // and no earlier than this game time

    Coroutine get_return_object() {
      return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Coroutine() = default;
  explicit Coroutine(Handle h) : handle_(h) {}
  Coroutine(Coroutine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Coroutine& operator=(Coroutine&& other) noexcept;
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;
  ~Coroutine();

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  Handle GetHandle() const { return handle_; }

 private:
  Handle handle_;
};

// Suspends until the next frame's resumption.
struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Suspends for at least `seconds` of game time (and at least one frame).
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Runs the sequences of one scene. Owners are opaque keys (a component).
class Sequencer {
 public:
  Sequencer() = default;
  Sequencer(const Sequencer&) = delete;
  Sequencer& operator=(const Sequencer&) = delete;

  // Starts `co`: runs its first step now. `name` is kept for queries and logs.
  void Start(const void* owner, std::string name, Coroutine co);
  // Resumes every sequence whose wait is over. Called once per frame.
  void ResumeAll(int64_t frame, double time);
  // Destroys every sequence of `owner` without resuming it.
  void CancelOwner(const void* owner);
  // Stops the sequences of `owner` named `name`: none resumes again. Safe from
  // inside a sequence (even the one stopped): frames are destroyed after the step.
  void Cancel(const void* owner, const std::string& name);
  // Destroys every sequence.
  void CancelAll();
  // How many sequences of this owner (and name, when not empty) are running.
  int Count(const void* owner, const std::string& name = {}) const;
  int Count() const;

  int64_t Frame() const { return frame_; }
  double Time() const { return time_; }
  // Tells the sequencer the clock before the frame's updates, so sequences
  // started during updates measure their waits from this frame.
  void SetClock(int64_t frame, double time) { frame_ = frame; time_ = time; }

 private:
  struct Entry {
    const void* owner;
    std::string name;
    Coroutine co;
    bool cancelled = false;
  };
  void EraseFinished();
  std::vector<Entry> entries_;
  bool resuming_ = false;
  int64_t frame_ = 0;
  double time_ = 0.0;
};

}  // namespace engine
