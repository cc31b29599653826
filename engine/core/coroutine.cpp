/*
 * Runs timed sequences as coroutines, driven by one call per frame. A sequence that waits stores
 * in its promise the earliest frame and time at which it may go on, and the sequencer resumes it
 * once both are reached. Entries own their coroutines, so erasing an entry destroys the suspended
 * frame. While sequences are being resumed, cancelling by name only marks entries, and the erasing
 * waits until the loop is over.
 */
#include "engine/core/coroutine.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "engine/core/log.h"

namespace engine {
namespace {
// Frame times are sums of 1/60 steps; this absorbs their rounding.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

void Coroutine::promise_type::unhandled_exception() {
  LOG_ERROR("a timed sequence threw; the game does not use exceptions");
  std::abort();
}

// Erasing finished entries moves later ones over them, so the frame held here is destroyed first.
// Clearing `other` leaves a single owner.
Coroutine& Coroutine::operator=(Coroutine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Coroutine::~Coroutine() {
  if (handle_) handle_.destroy();
}

void WaitFrame::await_suspend(Coroutine::Handle h) const noexcept {
  auto& p = h.promise();
  assert(p.sequencer && "a sequence must be started through a Sequencer");
  p.wakeFrame = p.sequencer->Frame() + 1;
  p.wakeTime = 0.0;
}

void WaitSeconds::await_suspend(Coroutine::Handle h) const noexcept {
  auto& p = h.promise();
  assert(p.sequencer && "a sequence must be started through a Sequencer");
  // Even a wait of zero seconds lasts until the next frame, so a loop of such waits can't spin
  // within one frame.
  p.wakeFrame = p.sequencer->Frame() + 1;
  p.wakeTime = p.sequencer->Time() + static_cast<double>(seconds);
}

void Sequencer::Start(const void* owner, std::string name, Coroutine co) {
  if (!co.Valid()) return;
  // Must come before the first resume, since the waits read the clock through this pointer.
  co.GetHandle().promise().sequencer = this;
  co.GetHandle().resume();
  // A sequence that ends in its first step is never stored. Until that step returns there is no
  // entry, so cancelling or counting by name doesn't find it.
  if (co.Done()) return;
  entries_.push_back(Entry{owner, std::move(name), std::move(co)});
}

void Sequencer::ResumeAll(int64_t frame, double time) {
  SetClock(frame, time);
  // Sequences started during this loop are appended; they ran their first
  // step already and wait for the next frame.
  const size_t count = entries_.size();
  resuming_ = true;
  for (size_t i = 0; i < count; ++i) {
    Coroutine& co = entries_[i].co;
    if (co.Done() || entries_[i].cancelled) continue;
    const auto& p = co.GetHandle().promise();
    // A wait of 0.5 s whose summed clock reads 0.4999999 still ends on this frame, not one later.
    if (frame < p.wakeFrame || time + kTimeTolerance < p.wakeTime) continue;
    // Copy the handle: resuming may append and move `entries_`.
    Coroutine::Handle h = co.GetHandle();
    h.resume();
  }
  resuming_ = false;
  EraseFinished();
}

void Sequencer::EraseFinished() {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](const Entry& e) { return e.cancelled || e.co.Done(); }),
                 entries_.end());
}

void Sequencer::Cancel(const void* owner, const std::string& name) {
  for (Entry& e : entries_) {
    if (e.owner == owner && e.name == name) e.cancelled = true;
  }
  // During the loop, erasing would shift the indices and could destroy the very sequence that is
  // calling; the mark alone already keeps it from being resumed.
  if (!resuming_) EraseFinished();
}

void Sequencer::CancelOwner(const void* owner) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [owner](const Entry& e) { return e.owner == owner; }),
                 entries_.end());
}

void Sequencer::CancelAll() { entries_.clear(); }

// An empty name counts all of the owner's live sequences.
int Sequencer::Count(const void* owner, const std::string& name) const {
  int n = 0;
  for (const Entry& e : entries_) {
    if (e.owner == owner && !e.cancelled && !e.co.Done() && (name.empty() || e.name == name)) ++n;
  }
  return n;
}

int Sequencer::Count() const {
  int n = 0;
  for (const Entry& e : entries_) n += e.cancelled || e.co.Done() ? 0 : 1;
  return n;
}

}  // namespace engine
