#pragma once
// DragScrollView: lets a widget inside a scroll view (a shop cell) drag that scroll view. A press
// on this object's UiCollider that moves beyond the drag threshold scrolls the scroll view instead
// of clicking; a short press still clicks a Button on the same object. The scroll view is the one
// set with SetScrollView, or else the nearest one above this object. Main thread only.
#include "engine/core/Component.h"
#include "engine/ui/ScrollView.h"

namespace engine {

class DragScrollView : public Component {
public:
    DragScrollView() = default;
    explicit DragScrollView(ScrollView* scrollView) { SetScrollView(scrollView); }

    /// The scroll view drags go to; nullptr uses the nearest scroll view above this object.
    void SetScrollView(ScrollView* scrollView);
    /// The scroll view that receives the drags now (nullptr when there is none).
    ScrollView* scrollView() const;

private:
    ScrollView::Handle scroll_;
};

}  // namespace engine
