// One point of the roads a car follows: a lane's corner, a junction, the mouth of a drive.
// Its links are the nodes a car may drive on to from here; a two-way node's links may also
// be driven back, so a lane of a divided street is a chain of one-way nodes.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"

namespace world {

class RoadNode : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::GameObject>> links;
    // The links lead only away from this node (a lane, a turn that is not to be reversed).
    bool oneWay = false;

    static void Describe(engine::ClassBuilder<RoadNode>& c) {
        c.field("links", &RoadNode::links);
        c.field("oneWay", &RoadNode::oneWay);
    }
};

}  // namespace world
