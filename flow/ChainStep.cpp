#include "flow/ChainStep.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace flow {

bool HandOverToNextSibling(engine::GameObject& link) {
    engine::GameObject* parent = link.parent();
    // Counting from the link itself: in a chain laid out as designed (current link first)
    // this is child 1, and a link that is not first still hands over to its own follower.
    const int next = link.GetSiblingIndex() + 1;
    if (!parent || parent->childCount() < 2 || next >= parent->childCount()) return false;
    parent->GetChild(next).SetActive(true);
    link.world().Destroy(link);
    return true;
}

}  // namespace flow
