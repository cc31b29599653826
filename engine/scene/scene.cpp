#include "engine/scene/scene.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "engine/core/log.h"
#include "engine/scene/component.h"

namespace engine {
// Execution order first, then creation order.
bool Scene::RunsBefore(const Component* a, const Component* b) {
  if (a->executionOrder_ != b->executionOrder_) return a->executionOrder_ < b->executionOrder_;
  return a->order_ < b->order_;
}

// --- Component members that need the scene -------------------------------

Scene& Component::GetScene() const { return object_->GetScene(); }

bool Component::HearsTriggersFrom(std::string_view tag) const {
  if (!hearsTriggers_) return false;
  if (heardTags_.empty()) return true;
  for (std::string_view t : heardTags_) {
    if (t == tag) return true;
  }
  return false;
}

void Component::StartCoroutine(std::string_view name, Coroutine co) {
  GetScene().Sequences().Start(this, std::string(name), std::move(co));
}

void Component::StopCoroutine(std::string_view name) {
  GetScene().Sequences().Cancel(this, std::string(name));
}

int Component::CoroutineCount(std::string_view name) const {
  return object_->GetScene().Sequences().Count(this, std::string(name));
}

// --- Scene ---------------------------------------------------------------

Scene::Scene() = default;

Scene::~Scene() {
  inFrame_ = false;
  // Nothing outlives the scene itself, not even objects kept across loads.
  for (Object* root : roots_) root->keepOnLoad_ = false;
  Clear();
  systems_.clear();
}

Object& Scene::CreateObject(std::string name, Object* parent) {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.object.reset(new Object(*this, ObjectHandle{index, slot.generation}, std::move(name)));
  Object& object = *slot.object;
  ++liveCount_;
  IndexName(object);
  if (parent) {
    object.parent_ = parent;
    parent->children_.push_back(&object);
  } else {
    roots_.push_back(&object);
  }
  NoteStructureChange(&object);
  return object;
}

void Scene::Remove(Object& object) {
  if (object.removed_) return;
  object.removed_ = true;
  removals_.push_back(object.Handle());
}

Object* Scene::Resolve(ObjectHandle handle) const {
  if (handle.IsNull() || handle.index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[handle.index];
  return slot.generation == handle.generation ? slot.object.get() : nullptr;
}

void Scene::NoteStructureChange(Object* at) {
  structureStamp_ = ++structureClock_;
  for (Object* o = at; o; o = o->parent_) o->treeStamp_ = structureStamp_;
}

const std::vector<Object*>* Scene::Named(std::string_view name) const {
  // Names longer than the short-string buffer cost an allocation here; lookups
  // by name are rare next to the walks they save.
  const auto it = byName_.find(std::string(name));
  return it == byName_.end() || it->second.empty() ? nullptr : &it->second;
}

Object* Scene::Find(std::string_view name) const {
  const std::vector<Object*>* named = Named(name);
  if (!named) return nullptr;
  if (named->size() == 1) return named->front();
  // Several of that name: the first in the walk's order.
  for (Object* root : roots_) {
    if (root->Name() == name) return root;
    if (Object* found = root->FindDescendant(name)) return found;
  }
  return nullptr;
}

namespace {

void CollectNamed(Object& o, std::string_view name, std::vector<Object*>& out) {
  if (o.Name() == name) out.push_back(&o);
  for (Object* child : o.Children()) CollectNamed(*child, name, out);
}

}  // namespace

void Scene::FindAll(std::string_view name, std::vector<Object*>& out) const {
  out.clear();
  const std::vector<Object*>* named = Named(name);
  if (!named) return;
  if (named->size() == 1) {
    out.push_back(named->front());
    return;
  }
  for (Object* root : roots_) CollectNamed(*root, name, out);
}

void Scene::IndexName(Object& object) {
  std::vector<Object*>& named = byName_[object.name_];
  object.nameSlot_ = named.size();
  named.push_back(&object);
}

void Scene::UnindexName(Object& object) {
  const auto it = byName_.find(object.name_);
  assert(it != byName_.end() && it->second[object.nameSlot_] == &object && "object missing from the name index");
  std::vector<Object*>& named = it->second;
  // The last of the name takes the leaving one's place.
  named[object.nameSlot_] = named.back();
  named[object.nameSlot_]->nameSlot_ = object.nameSlot_;
  named.pop_back();
  if (named.empty()) byName_.erase(it);
}

Object* Scene::FindPath(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (Object* root : roots_) {
    if (root->Name() != first) continue;
    if (slash == std::string_view::npos) return root;
    if (Object* found = root->FindPath(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

SceneSystem& Scene::AddSystem(std::unique_ptr<SceneSystem> system) {
  SceneSystem& ref = *system;
  // Keep step order; among equals, the order of adding.
  auto at = std::upper_bound(systems_.begin(), systems_.end(), ref.StepOrder(),
                             [](int order, const auto& s) { return order < s->StepOrder(); });
  systems_.insert(at, std::move(system));
  return ref;
}

Input& Scene::GetInput() const {
  assert(input_ && "the scene has no input");
  return *input_;
}

Store& Scene::GetStore() const {
  assert(store_ && "the scene has no store");
  return *store_;
}

Resources& Scene::GetResources() const {
  assert(resources_ && "the scene has no resources");
  return *resources_;
}

Audio& Scene::GetAudio() const {
  assert(audio_ && "the scene has no audio");
  return *audio_;
}

void Scene::RegisterComponent(Component& c) {
  c.order_ = nextComponentOrder_++;
  c.createdFrame_ = frame_;
  c.executionOrder_ = c.ExecutionOrder();
  pendingStart_.push_back(&c);
}

void Scene::Frame(float dt) {
  assert(!inFrame_ && "Scene::Frame is not re-entrant");
  inFrame_ = true;
  ++frame_;
  deltaTime_ = dt;
  time_ += dt;
  sequencer_.SetClock(frame_, time_);

  // A step may add a system (a click that spawns the first collider); the
  // new one steps from the next frame.
  std::vector<SceneSystem*> stepping;
  stepping.reserve(systems_.size());
  for (const auto& system : systems_) stepping.push_back(system.get());
  for (SceneSystem* system : stepping) system->Step(dt);
  StartPending();
  UpdateAll();
  sequencer_.ResumeAll(frame_, time_);
  FlushRemovals();
  inFrame_ = false;

  if (pendingLoad_ >= 0) {
    const int index = pendingLoad_;
    pendingLoad_ = -1;
    LoadNow(index);
  }
}

void Scene::StartPending() {
  // Take the components that may start now; Start may create more. One that
  // waits on a hidden object or its own enabled flag can only become ready
  // after such a change somewhere, so the waiting ones are looked at again
  // only then, and otherwise just the new ones.
  std::vector<Component*>& ready = ready_;
  ready.clear();
  auto eligible = [](const Component* c) { return c->enabled_ && c->object_->ActiveInHierarchy(); };
  if (Component::activationClock_ != dormantClock_) {
    size_t kept = 0;
    for (Component* c : dormant_) {
      if (eligible(c)) ready.push_back(c);
      else dormant_[kept++] = c;
    }
    dormant_.resize(kept);
  }
  size_t kept = 0;
  for (Component* c : pendingStart_) {
    if (c->createdFrame_ >= frame_) pendingStart_[kept++] = c;  // starts from the next frame
    else if (eligible(c)) ready.push_back(c);
    else dormant_.push_back(c);
  }
  pendingStart_.resize(kept);
  dormantClock_ = Component::activationClock_;
  std::sort(ready.begin(), ready.end(), RunsBefore);
  for (Component* c : ready) {
    if (c->object_->removed_) continue;
    c->started_ = true;
    if (c->updates_) {
      updating_.push_back(c);
      updatingDirty_ = true;
    }
    c->Start();
  }
  if (updatingDirty_) {
    std::sort(updating_.begin(), updating_.end(), RunsBefore);
    updatingDirty_ = false;
  }
}

void Scene::UpdateAll() {
  // No component joins or leaves this list during updates (both happen in
  // StartPending and FlushRemovals), so plain iteration is safe.
  for (Component* c : updating_) {
    if (!c->enabled_ || !c->object_->ActiveInHierarchy()) continue;
    c->Update();
  }
}

void Scene::FlushRemovals() {
  // OnDestroy may remove more objects; loop until nothing is pending.
  while (!removals_.empty()) {
    std::vector<ObjectHandle> batch;
    batch.swap(removals_);
    std::vector<Object*> doomed;
    for (ObjectHandle h : batch) {
      Object* o = Resolve(h);
      if (!o) continue;
      // Collect the subtree, parents before children.
      std::vector<Object*> stack{o};
      while (!stack.empty()) {
        Object* cur = stack.back();
        stack.pop_back();
        cur->removed_ = true;
        doomed.push_back(cur);
        for (Object* child : cur->children_) stack.push_back(child);
      }
    }
    // A child may be removed on its own and with its parent in one frame.
    std::sort(doomed.begin(), doomed.end());
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    for (Object* o : doomed) {
      for (const auto& c : o->components_) sequencer_.CancelOwner(c.get());
    }
    for (Object* o : doomed) {
      for (const auto& c : o->components_) c->OnDestroy();
    }
    auto dead = [](const Component* c) { return c->object_->removed_; };
    updating_.erase(std::remove_if(updating_.begin(), updating_.end(), dead), updating_.end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), dead), pendingStart_.end());
    dormant_.erase(std::remove_if(dormant_.begin(), dormant_.end(), dead), dormant_.end());
    // Detach the top of each removed subtree, then free everything.
    for (Object* o : doomed) {
      if (!o->parent_ || !o->parent_->removed_) Unlink(*o);
    }
    for (Object* o : doomed) Destroy(*o);
  }
}

void Scene::Unlink(Object& object) {
  NoteStructureChange(object.parent_);
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  list.erase(std::remove(list.begin(), list.end(), &object), list.end());
  object.parent_ = nullptr;
}

void Scene::Destroy(Object& object) {
  Slot& slot = slots_[object.handle_.index];
  ++slot.generation;
  if (slot.generation == 0) slot.generation = 1;
  freeSlots_.push_back(object.handle_.index);
  --liveCount_;
  UnindexName(object);
  NoteStructureChange(nullptr);
  slot.object.reset();
}

void Scene::Clear() {
  assert(!inFrame_ && "Scene::Clear during a frame; use Remove");
  bool kept = false;
  for (Object* root : std::vector<Object*>(roots_)) {
    if (root->keepOnLoad_) {
      kept = true;
      continue;
    }
    Remove(*root);
  }
  FlushRemovals();
  // Removing an object already ended its sequences; a kept object's run on.
  if (!kept) sequencer_.CancelAll();
}

bool Scene::LoadNow(int buildIndex) {
  if (!loader_) {
    LOG_ERROR("scene load %d requested, but the scene has no loader", buildIndex);
    return false;
  }
  Clear();
  return loader_(*this, buildIndex);
}

void Scene::SendApplicationFocus(bool focused) {
  std::vector<Component*> all;
  for (Object* root : roots_) root->GetComponentsInChildren(all, /*includeHidden=*/false);
  for (Component* c : all) {
    if (c->enabled_ && c->object_->ActiveInHierarchy()) c->OnApplicationFocus(focused);
  }
}

}  // namespace engine
