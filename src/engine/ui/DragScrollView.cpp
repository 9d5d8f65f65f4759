/*
 * Resolves the drag target: an assigned scroll view is held through its shared handle, which reads
 * null once that view is destroyed, and the ancestors are searched then.
 */
#include "engine/ui/DragScrollView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

void DragScrollView::SetScrollView(ScrollView* scrollView) {
    scroll_ = scrollView ? scrollView->handle() : nullptr;
}

ScrollView* DragScrollView::scrollView() const {
    if (scroll_ && *scroll_) return *scroll_;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (ScrollView* sv = t->gameObject().GetComponent<ScrollView>()) return sv;
    return nullptr;
}

}  // namespace engine
