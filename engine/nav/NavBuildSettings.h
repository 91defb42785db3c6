// What a navigation mesh is built for: the walker it must carry and the grid it is sampled
// on. Lengths in metres, the slope in degrees.
#pragma once

namespace engine {

struct NavBuildSettings {
    float agentRadius = 0.35f;
    float agentHeight = 1.8f;
    // The highest step a walker takes without a ramp.
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    // Width of a sampling cell; 0 is half the radius.
    float voxelSize = 0.0f;
    // Tile edge in cells: a mesh wider than one tile is built in tiles.
    int tileSize = 128;
};

}  // namespace engine
