#include "engine/render/UiDrawList.h"

namespace engine {

UiDrawList& UiDrawList::Immediate() {
    static UiDrawList list;
    return list;
}

}  // namespace engine
