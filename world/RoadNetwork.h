// The roads a level designer lays out for cars that drive themselves: the `world::RoadNode`
// objects below this one and their links. A route joins the road at the link nearest its
// start, follows links by the shortest way and leaves at the link nearest its end.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace world {

class RoadNode;

struct RoadRoute {
    // False when no road leads from the start to the end; the points are then empty.
    bool found = false;
    // The way to drive, from the point where the start joins the road to `to` itself.
    std::vector<glm::vec3> points;
    // The node each point stands for ("" for the join, the leave and the end).
    std::vector<std::string> nodes;
    float length = 0.0f;
};

// One drivable link, from node to node.
struct RoadLink {
    std::string from, to;
    glm::vec3 a{0.0f}, b{0.0f};
};

class RoadNetwork : public engine::Behaviour {
  public:
    // The route from `from` to `to`. With a `heading`, a link driven against it costs a
    // turn, so a car sets off the way it faces when the two ways are near equal.
    RoadRoute Route(glm::vec3 from, glm::vec3 to, glm::vec3 heading = glm::vec3(0.0f)) const;
    // The point of the roads nearest `p` (p itself when there are no links).
    glm::vec3 NearestOnRoad(glm::vec3 p) const;
    // Faults a designer would want named: a link to an object that is no node, a node with
    // no link, a node no other node leads to or that leads nowhere.
    std::vector<std::string> Problems() const;

    // Every link once, in the direction it was laid (a two-way link is driven both ways).
    std::vector<RoadLink> Links() const;
    // Distance along the ground (x and z), as the roads measure it.
    static float GroundDistance(glm::vec3 a, glm::vec3 b);

    // The first network in the world's active scene, or null.
    static const RoadNetwork* Find(const engine::World& world);

    static void Describe(engine::ClassBuilder<RoadNetwork>&) {}

  private:
    struct Edge {
        int from = 0, to = 0;
    };
    struct Graph {
        std::vector<const RoadNode*> nodes;
        std::vector<glm::vec3> points;
        std::vector<Edge> edges;
    };
    Graph Build() const;
};

}  // namespace world
