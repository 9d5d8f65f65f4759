/*
 * Creates, steps and frees a scene's object tree and its components. Objects sit in an owning list
 * in Internals, while roots, child links and the update, start and destroy lists hold plain
 * pointers that must be purged before memory goes. Activation changes set updateDirty, and the
 * lists are rebuilt at fixed points in RunFrame, so loops run over stable vectors. Destroy marks
 * and queues; ProcessDestroyQueues later runs the callbacks and frees. Load frees at once when
 * idle, but inside a frame or routine step it moves objects to a graveyard that EndBurial empties.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneInternals.h"

namespace engine {

Scene::Internals::Internals(Scene& owner) : scene(owner), self(std::make_shared<Scene*>(&owner)) {}

Scene::Scene() : internals_(std::make_unique<Internals>(*this)) { MainThread::MarkCurrentIfUnset(); }

Scene::~Scene() {
    Internals& in = *internals_;
    // Everything gets OnDisable/OnDestroy while every other object still exists; systems go
    // after the objects so that components can still reach them from OnDestroy.
    // OnDestroy may create objects even now; a few rounds catch those too.
    for (int round = 0; round < 8 && !roots_.empty(); ++round) {
        // Copied because FreeSubtrees removes entries from roots_ while it works.
        const std::vector<GameObject*> all(roots_.begin(), roots_.end());
        in.FreeSubtrees(all, false);
        // OnDisable and OnDestroy may have called Destroy on something, so the queues are drained
        // before the next round looks at roots_.
        in.ProcessDestroyQueues();
    }
    // FreeComponent parks components in the graveyard even outside a frame, so it has to be
    // emptied here too.
    in.EndBurial();
    in.StopEverything();
    in.invokes.clear();
    // Iterates a copy so that a watcher may take itself off the list from inside OnSceneGone.
    for (SceneObjectWatcher* w : std::vector<SceneObjectWatcher*>(in.watchers)) w->OnSceneGone();
    in.watchers.clear();
    // Expires the weak references held by posted work before the rest of the scene is torn down.
    in.self.reset();
    {
        std::lock_guard lock(in.postedMutex);
        in.postedStarts.clear();
    }
    // Cleared by hand because internals_ is declared last and would otherwise be destroyed before
    // the systems, whose destructors may still call into the scene.
    systems_.clear();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    Internals& in = *internals_;
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    // This reference survives the move and later growth of the list, since only the owning pointer
    // moves and not the object.
    GameObject& go = *owned;
    in.objects.push_back(std::move(owned));
    if (parent) {
        go.transform_.parent_ = parent;
        parent->children_.push_back(&go.transform_);
        // A child created under an inactive parent starts inactive, so components attached to it
        // get no Awake until it is activated.
        go.activeInHierarchy_ = parent->gameObject().activeInHierarchy();
    } else {
        roots_.push_back(&go);
    }
    return go;
}

// Only marks. Called between frames, the object stays allocated until the next RunFrame drains the
// queues, unless a Load or the scene's destructor frees it first.
void Scene::Destroy(GameObject& object) { internals_->MarkDestroyed(object); }

void Scene::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    if (object.transform().parent()) {
        Log::Warn("DontDestroyOnLoad applies to root objects; keeping the root of \"" + object.Path() + "\"");
        while (root->transform().parent()) root = &root->transform().parent()->gameObject();
    }
    // The flag is set on the root because Load looks at roots alone; the whole tree under it is
    // kept.
    root->dontDestroyOnLoad_ = true;
}

void Scene::Load(const std::function<void(Scene&)>& builder) {
    Internals& in = *internals_;
    // Gathered first, since FreeSubtrees edits roots_ and would disturb a loop over it.
    std::vector<GameObject*> doomed;
    for (GameObject* root : roots_)
        if (!root->dontDestroyOnLoad_) doomed.push_back(root);
    // Inside a frame or a routine step, something up the stack may still use what is freed.
    in.FreeSubtrees(doomed, in.phase != Internals::Phase::Idle || in.stepping > 0);
    // Runs after the old content has left roots_, so name and tag lookups in the builder see only
    // kept objects and new ones.
    if (builder) builder(*this);
}

namespace {

bool NameIs(const GameObject& go, std::string_view name) { return go.name() == name; }

GameObject* FindByNameDepthFirst(GameObject& go, std::string_view name) {
    // A marked object is passed over, but the search still goes on into its children.
    if (!go.destroyed() && NameIs(go, name)) return &go;
    for (Transform* child : go.transform().children())
        if (GameObject* found = FindByNameDepthFirst(child->gameObject(), name)) return found;
    return nullptr;
}

// `path` below `go`, with `go` itself matching the first segment.
GameObject* MatchPathAt(GameObject& go, std::string_view first, std::string_view rest) {
    if (go.destroyed() || !NameIs(go, first)) return nullptr;
    // A trailing slash lands here: "A/" splits into "A" and an empty rest, and matches A itself.
    if (rest.empty()) return &go;
    Transform* t = go.transform().Find(rest);
    return (t && !t->gameObject().destroyed()) ? &t->gameObject() : nullptr;
}

GameObject* FindPathAnywhere(GameObject& go, std::string_view first, std::string_view rest) {
    if (GameObject* found = MatchPathAt(go, first, rest)) return found;
    for (Transform* child : go.transform().children())
        if (GameObject* found = FindPathAnywhere(child->gameObject(), first, rest)) return found;
    return nullptr;
}

void CollectWithTag(GameObject& go, std::string_view tag, std::vector<GameObject*>& out, bool firstOnly) {
    // Inactive or marked objects cut off their whole subtree, so nothing below them is visited.
    if (!go.activeInHierarchy() || go.destroyed()) return;
    if (go.CompareTag(tag)) {
        out.push_back(&go);
        if (firstOnly) return;
    }
    for (Transform* child : go.transform().children()) {
        CollectWithTag(child->gameObject(), tag, out, firstOnly);
        // Relies on `out` being empty when a firstOnly search begins; an earlier entry would end
        // it after one child.
        if (firstOnly && !out.empty()) return;
    }
}

}  // namespace

GameObject* Scene::Find(std::string_view nameOrPath) const {
    if (nameOrPath.empty()) return nullptr;
    const bool rootedOnly = nameOrPath.front() == '/';
    // "/A/B" becomes "A/B" with rootedOnly set, then splits into first "A" and rest "B". "/A" has
    // no slash left and is compared with root names only.
    if (rootedOnly) nameOrPath.remove_prefix(1);
    const std::size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (GameObject* root : roots_) {
            if (rootedOnly) {
                if (!root->destroyed() && NameIs(*root, nameOrPath)) return root;
            } else if (GameObject* found = FindByNameDepthFirst(*root, nameOrPath)) {
                return found;
            }
        }
        return nullptr;
    }
    const std::string_view first = nameOrPath.substr(0, slash);
    const std::string_view rest = nameOrPath.substr(slash + 1);
    // A path from a root wins; otherwise the path may start at any object.
    for (GameObject* root : roots_)
        if (GameObject* found = MatchPathAt(*root, first, rest)) return found;
    if (rootedOnly) return nullptr;
    for (GameObject* root : roots_)
        if (GameObject* found = FindPathAnywhere(*root, first, rest)) return found;
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* root : roots_) {
        CollectWithTag(*root, tag, out, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* root : roots_) CollectWithTag(*root, tag, out, false);
    return out;
}

void Scene::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    // A copy: `fn` may create or destroy objects.
    std::vector<GameObject*> all;
    all.reserve(internals_->objects.size());
    // Destroy only marks, so these pointers outlive a Destroy made by `fn`. Objects that `fn`
    // creates are not visited.
    for (const auto& o : internals_->objects) all.push_back(o.get());
    for (GameObject* go : all) fn(*go);
}

std::size_t Scene::objectCount() const { return internals_->objects.size(); }

Random& Scene::random() { return internals_->random; }
const Random& Scene::random() const { return internals_->random; }

void Scene::RunFrame(double realDelta) {
    Internals& in = *internals_;
    assert(in.phase == Internals::Phase::Idle && "RunFrame is not reentrant");
    // From here until Idle is restored, Load buries objects instead of freeing them.
    in.phase = Internals::Phase::Frame;
    time_.Advance(realDelta);

    MainThread::RunPending();
    // Loops by index here and below, so a system added from a hook cannot invalidate an iterator.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->PollInput(*this);

    // Fixed steps; the small tolerance keeps 1/60 s frames from drifting a step behind.
    in.fixedAccumulator += double(time_.deltaTime());
    const double fixed = double(time_.fixedDeltaTime());
    lastFixedSteps_ = 0;
    // With a step of 0.02 and a frame of 0.05, two steps run and 0.01 carries over; another 0.05
    // makes 0.06 and gives three steps.
    while (in.fixedAccumulator + 1e-7 >= fixed) {
        in.fixedAccumulator -= fixed;
        ++lastFixedSteps_;
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->FixedStep(*this, float(fixed));
    }
    // The tolerance can overshoot: 0.01999995 passes for a step of 0.02 and leaves -0.00000005,
    // which is reset to zero.
    if (in.fixedAccumulator < 0) in.fixedAccumulator = 0;

    // Must come before the Update loop, which skips components whose Start has not run.
    in.RunStarts();
    if (in.updateDirty) in.RebuildUpdateList();
    for (std::size_t i = 0; i < in.updateList.size(); ++i) {
        Component* c = in.updateList[i];
        // Checked again per component because an earlier Update may have disabled or deactivated
        // this one after the list was built.
        if (c->started_ && c->isActiveAndEnabled()) c->Update();
    }

    in.ResumeRoutines(false);
    in.RunInvokes();

    // Picks up components enabled during Update. One created there is listed now, but its Start
    // has not run, so the started_ test below holds it back.
    if (in.updateDirty) in.RebuildUpdateList();
    for (std::size_t i = 0; i < in.updateList.size(); ++i) {
        Component* c = in.updateList[i];
        if (c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
    }

    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->Render(*this);

    // Still not Idle, so a Load from a routine resumed here is buried as well.
    in.phase = Internals::Phase::EndOfFrame;
    in.ResumeRoutines(true);

    // Goes before EndBurial because FreeComponent adds to the component graveyard; the other way
    // round those components would linger for another frame.
    in.ProcessDestroyQueues();
    in.EndBurial();
    time_.EndFrame();
    in.phase = Internals::Phase::Idle;
}

void Scene::CallOnGUI() {
    Internals& in = *internals_;
    if (in.updateDirty) in.RebuildUpdateList();
    for (std::size_t i = 0; i < in.updateList.size(); ++i) {
        Component* c = in.updateList[i];
        // Unlike Update, this does not test started_, so a component may get OnGUI before its
        // Start.
        if (c->isActiveAndEnabled()) c->OnGUI();
    }
}

void Scene::SendApplicationPause(bool paused) {
    Internals& in = *internals_;
    if (in.updateDirty) in.RebuildUpdateList();
    // A copy, so a callback that causes a rebuild of updateList does not shift entries under the
    // loop. The state test below is still made at delivery time.
    const std::vector<Component*> list = in.updateList;
    for (Component* c : list)
        if (c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

void Scene::SendApplicationQuit() {
    Internals& in = *internals_;
    if (in.updateDirty) in.RebuildUpdateList();
    const std::vector<Component*> list = in.updateList;
    for (Component* c : list)
        if (c->isActiveAndEnabled()) c->OnApplicationQuit();
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Scene::Internals::Attach(Component& c) {
    c.serial_ = nextSerial++;
    components.push_back(&c);
    updateDirty = true;
    GameObject& go = *c.gameObject_;
    // On an inactive object, Awake waits for activation. On a dying one it never comes, and
    // awoken_ staying false later suppresses OnDestroy.
    if (go.activeInHierarchy_ && !go.freeing_ && !go.destroyed_) Activate(c);
}

void Scene::Internals::Activate(Component& c) {
    if (c.destroyed_) return;
    GameObject& go = *c.gameObject_;
    // Awake runs once and does not depend on enabled_; a disabled component still gets it. The
    // caller makes sure the object is active.
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Awake may have deactivated the object or disabled the component.
    if (c.enabled_ && !c.enabledCalled_ && go.activeInHierarchy_ && !c.destroyed_) {
        // Set before the callback, so a nested Activate from OnEnable cannot deliver it twice, and
        // a nested Deactivate knows it owes an OnDisable.
        c.enabledCalled_ = true;
        updateDirty = true;
        c.OnEnable();
        QueueStart(c);
    }
}

void Scene::Internals::Deactivate(Component& c) {
    StopAll(c);
    // Keeps the callbacks paired: OnDisable is delivered only if OnEnable was. A pending Start
    // stays queued.
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        updateDirty = true;
        c.OnDisable();
    }
}

void Scene::Internals::QueueStart(Component& c) {
    // startQueued_ prevents duplicates when a component is toggled several times before its Start.
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    startQueue.push_back(&c);
}

void Scene::Internals::RunStarts() {
    if (startQueue.empty()) return;
    // Start may add components; those are started in the same pass when active.
    for (std::size_t i = 0; i < startQueue.size(); ++i) {
        Component* c = startQueue[i];
        // A component that is inactive now keeps its place in the queue and is tried again next
        // frame.
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    // With A, B and C queued and B disabled, A and C leave the queue and B stays. Clearing the
    // flag matches it to the queue's content.
    std::erase_if(startQueue, [](Component* c) {
        if (c->started_ || c->destroyed_) {
            c->startQueued_ = false;
            return true;
        }
        return false;
    });
}

void Scene::Internals::RebuildUpdateList() {
    updateList.clear();
    // Rebuilt from the full list so that a re-enabled component returns to its creation-order
    // place instead of the end.
    for (Component* c : components)
        if (c->isActiveAndEnabled()) updateList.push_back(c);
    updateDirty = false;
}

void Scene::Internals::MarkDestroyed(GameObject& object) {
    // Stops repeated marking, and also ends the recursion at subtrees that are already marked.
    if (object.destroyed_ || object.freeing_) return;
    object.destroyed_ = true;
    updateDirty = true;
    destroyQueue.push_back(&object);
    for (auto& c : object.components_) {
        StopAll(*c);
        CancelInvokes(*c);
        // enabledCalled_ is left alone, so FreeSubtrees still knows to send OnDisable when the
        // object is really freed.
        c->destroyed_ = true;
    }
    for (std::size_t i = 0; i < object.transform_.children_.size(); ++i)
        MarkDestroyed(object.transform_.children_[i]->gameObject());
}

void Scene::Internals::MarkComponentDestroyed(Component& c) {
    if (c.destroyed_) return;
    StopAll(c);
    CancelInvokes(c);
    c.destroyed_ = true;
    updateDirty = true;
    // OnDisable and OnDestroy are not called here; FreeComponent does that when the queue is
    // drained.
    componentDestroyQueue.push_back(&c);
}

void Scene::Internals::UnlinkFromParent(GameObject& object) {
    Transform& t = object.transform_;
    if (t.parent_) {
        std::erase(t.parent_->children_, &t);
        t.parent_ = nullptr;
    } else {
        std::erase(scene.roots_, &object);
    }
}

void Scene::Internals::CollectSubtree(GameObject& go, std::vector<GameObject*>& out) {
    // The freeing_ flag removes duplicates. Destroying P with child Q queues both; collecting P
    // takes Q along, and Q's own queue entry then adds nothing.
    if (go.freeing_) return;
    go.freeing_ = true;
    out.push_back(&go);
    for (Transform* child : go.transform_.children_) CollectSubtree(child->gameObject(), out);
}

void Scene::Internals::FreeSubtrees(const std::vector<GameObject*>& roots, bool bury) {
    std::vector<GameObject*> dying;
    for (GameObject* root : roots) CollectSubtree(*root, dying);
    if (dying.empty()) return;
    updateDirty = true;

    // Callbacks may create objects under the dying ones; repeat until nothing new appears.
    std::size_t done = 0;
    // Works in batches. If three objects die and an OnDestroy creates a child under one, the first
    // pass covers indices 0 to 2 and the second only index 3.
    while (done < dying.size()) {
        const std::size_t begin = done;
        for (std::size_t i = begin; i < dying.size(); ++i) {
            GameObject& go = *dying[i];
            go.destroyed_ = true;
            // By index, since OnDisable may add components to this object and reallocate the
            // vector.
            for (std::size_t k = 0; k < go.components_.size(); ++k) {
                Component& c = *go.components_[k];
                StopAll(c);
                CancelInvokes(c);
                c.destroyed_ = true;
                if (c.enabledCalled_) {
                    c.enabledCalled_ = false;
                    c.OnDisable();
                }
            }
        }
        // Done after the OnDisable pass, so those callbacks still see their object as active, and
        // before any OnDestroy of this batch.
        for (std::size_t i = begin; i < dying.size(); ++i) dying[i]->activeInHierarchy_ = false;
        const std::size_t end = dying.size();
        for (std::size_t i = begin; i < end; ++i) {
            GameObject& go = *dying[i];
            for (std::size_t k = 0; k < go.components_.size(); ++k) {
                Component& c = *go.components_[k];
                // Repeated because callbacks since the first StopAll may have started routines on
                // this component.
                StopAll(c);
                if (c.awoken_) c.OnDestroy();
            }
        }
        done = end;
        for (std::size_t i = 0; i < end; ++i)
            for (Transform* child : dying[i]->transform_.children_) CollectSubtree(child->gameObject(), dying);
    }

    // Systems and watchers are told once the callbacks are over but before memory is released, so
    // the references they get are still valid.
    for (GameObject* go : dying) {
        for (auto& c : go->components_) {
            StopAll(*c);
            for (auto& s : scene.systems_) s.system->OnComponentDestroyed(*c);
        }
        for (auto& s : scene.systems_) s.system->OnObjectDestroyed(*go);
        for (std::size_t w = 0; w < watchers.size(); ++w) watchers[w]->OnObjectFreed(*go);
    }
    for (GameObject* go : dying) {
        Transform* parent = go->transform_.parent_;
        // Only the top of a dying tree is cut from its surviving parent or from roots_. Links
        // between dying objects stay, as both ends go together.
        if (!parent || !parent->gameObject().freeing_) UnlinkFromParent(*go);
    }

    // Reads through the component to its object, so these purges have to run before the objects
    // are released below.
    auto dyingComponent = [](Component* c) { return c->gameObject_->freeing_; };
    std::erase_if(components, dyingComponent);
    std::erase_if(componentDestroyQueue, dyingComponent);
    if (!bury) {
        // Buried objects live to the end of the frame, so lists being iterated keep valid
        // pointers (the destroyed flag skips them); the frame cleans these lists before burial ends.
        std::erase_if(startQueue, dyingComponent);
        std::erase_if(updateList, dyingComponent);
    }
    std::erase_if(destroyQueue, [](GameObject* go) { return go->freeing_; });
    {
        // Other threads can post starts at any time, so the map is edited and its count refreshed
        // under one lock.
        std::lock_guard lock(postedMutex);
        std::erase_if(postedStarts, [](const auto& kv) { return kv.second->gameObject_->freeing_; });
        postedCount.store(postedStarts.size());
    }

    // Partitioning keeps survivors in order and leaves the dying pointers intact at the tail,
    // which burial needs in order to move them out.
    auto firstDying = std::stable_partition(objects.begin(), objects.end(),
                                            [](const std::unique_ptr<GameObject>& o) { return !o->freeing_; });
    if (bury)
        for (auto it = firstDying; it != objects.end(); ++it) graveyard.push_back(std::move(*it));
    // Without burial this is where the objects are deleted; after burial it only drops emptied
    // pointers.
    objects.erase(firstDying, objects.end());
}

void Scene::Internals::EndBurial() {
    if (graveyard.empty() && componentGraveyard.empty()) return;
    // The lists are filtered before the graveyards are cleared, because the test reads destroyed_
    // from the buried components.
    std::erase_if(startQueue, [](Component* c) { return c->destroyed_; });
    std::erase_if(updateList, [](Component* c) { return c->destroyed_; });
    graveyard.clear();
    componentGraveyard.clear();
}

void Scene::Internals::FreeComponent(Component& c) {
    GameObject& go = *c.gameObject_;
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
    StopAll(c);
    if (c.awoken_) c.OnDestroy();
    // OnDestroy may have started a routine, which must not keep pointing at a component about to
    // go.
    StopAll(c);
    for (auto& s : scene.systems_) s.system->OnComponentDestroyed(c);
    std::erase(components, &c);
    std::erase(startQueue, &c);
    std::erase(updateList, &c);
    {
        std::lock_guard lock(postedMutex);
        std::erase_if(postedStarts, [&](const auto& kv) { return kv.second == &c; });
        postedCount.store(postedStarts.size());
    }
    auto it = std::find_if(go.components_.begin(), go.components_.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    assert(it != go.components_.end());
    // Taken out before the erase, which would otherwise delete the component. It then lives in the
    // graveyard until EndBurial.
    std::unique_ptr<Component> owned = std::move(*it);
    go.components_.erase(it);
    componentGraveyard.push_back(std::move(owned));
}

void Scene::Internals::ProcessDestroyQueues() {
    // Callbacks may mark more objects or components, so this repeats until both queues are empty.
    while (!destroyQueue.empty() || !componentDestroyQueue.empty()) {
        if (!componentDestroyQueue.empty()) {
            // Swapped out so that marks made by callbacks go into the emptied queue and not into
            // the list being walked.
            std::swap(componentScratch, componentDestroyQueue);
            for (std::size_t i = 0; i < componentScratch.size(); ++i) FreeComponent(*componentScratch[i]);
            componentScratch.clear();
        }
        if (!destroyQueue.empty()) {
            std::swap(destroyScratch, destroyQueue);
            // No burial is needed, since RunFrame and the destructor call this when no update loop
            // is running.
            FreeSubtrees(destroyScratch, false);
            destroyScratch.clear();
        }
    }
}

}  // namespace engine
