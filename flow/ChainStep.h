// How the scene's small chain links hand over: activate the sibling after the link and
// remove the link at the end of the frame, as the checkpoints of a chain do.
#pragma once

namespace engine {
class GameObject;
}

namespace flow {

// Does nothing for a link without a sibling after it; returns whether it handed over.
bool HandOverToNextSibling(engine::GameObject& link);

}  // namespace flow
