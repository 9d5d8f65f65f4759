#pragma once
// CenterOnChild: makes a scroll view come to rest with one of this object's children (a page)
// in the middle of its viewport. Put it on the scroll view's content (or an object inside it);
// the pages are this object's active children.
//
// When a drag on the scroll view ends, and when this behaviour is enabled, it picks the page
// nearest to the viewport centre, counting where the drag's momentum would have carried the
// content, and springs the content there. A drag longer than nextPageThreshold that would land
// on the page it started from moves one page on in the drag's direction instead (pages are taken
// in child order, laid out along +x or −y). onCenter reports the chosen page as soon as it is
// chosen; onFinished when the spring comes to rest. While disabled it does nothing and the scroll
// view drifts and springs back on its own. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/ScrollView.h"

namespace engine {

class GameObject;
class Transform;

class CenterOnChild : public Component {
public:
    CenterOnChild() = default;
    ~CenterOnChild() override;

    /// Spring rate per second of real time (default 8).
    float springStrength() const { return springStrength_; }
    void SetSpringStrength(float rate) { springStrength_ = rate; }
    /// Drag distance, canvas pixels, beyond which a drag always leaves the starting page;
    /// 0 (default) relies on the nearest page alone.
    float nextPageThreshold() const { return nextPageThreshold_; }
    void SetNextPageThreshold(float px) { nextPageThreshold_ = px; }

    /// Called with the page that is being centred.
    std::vector<std::function<void(GameObject&)>> onCenter;
    /// Called when the spring to the centred page has come to rest.
    std::vector<std::function<void()>> onFinished;

    /// The page last chosen (nullptr before the first choice).
    GameObject* centeredObject() const;
    /// Picks the nearest page and springs to it. Logs and does nothing without a scroll view
    /// above or without active children.
    void Recenter();
    /// Springs the content so that `child` (one of this object's children) is centred.
    void CenterOn(Transform& child);

    ScrollView* scrollView() const { return scroll_ ? *scroll_ : nullptr; }

    /// Attaches to the scroll view above and centres the nearest page.
    void OnEnable() override;
    /// Detaches: releases are no longer centred (a running spring still ends).
    void OnDisable() override;

private:
    friend class ScrollView;
    ScrollView* FindScrollView();
    /// Picks the page to centre; `afterDrag` applies the next-page threshold.
    void Recenter(bool afterDrag);
    void Center(Transform& child);
    void SpringFinished();

    ScrollView::Handle scroll_;
    std::shared_ptr<CenterOnChild*> self_ = std::make_shared<CenterOnChild*>(this);
    GameObject* centered_ = nullptr;
    GameObject* dragStartPage_ = nullptr;
    float springStrength_ = 8;
    float nextPageThreshold_ = 0;
};

}  // namespace engine
