/*
 * Turns a triangle soup and a walker's measures into a tiled Detour mesh. Build checks the input,
 * converts metres into voxel counts, marks walkable slopes once for the whole soup, lays out the
 * tile grid and calls BuildTile for each tile in it. BuildTile runs the Recast steps in turn, from
 * heightfield to polygons, and returns a block of tile data that the mesh then owns. A tile
 * without floor, or one that fails, is skipped, so a Build without an error can still hold 0
 * polygons and its caller has to look at the count.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

void NavMeshDeleter::operator()(dtNavMesh* mesh) const {
    dtFreeNavMesh(mesh);
}

namespace {

// Recast's intermediate results, freed however the build of a tile ends.
struct TileScratch {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~TileScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

constexpr unsigned short kWalkFlag = 1;
constexpr float kMaxCoordinate = 1e5f;

// Smallest number of bits whose power of two reaches v: 5 and 8 give 3, 0 and 1 give 0.
int Log2Ceil(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v)
        ++bits;
    return bits;
}

// Fills the columns inside each upright box from its bottom to its top, unwalkable; the
// top face's span merges with it and keeps its own area.
void FillSolids(rcContext& ctx, const NavGeometry& geo, const rcConfig& cfg, rcHeightfield& hf) {
    for (const glm::mat4& m : geo.solids) {
        const glm::mat4 inv = glm::inverse(m);
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        for (int i = 0; i < 8; ++i) {
            const glm::vec4 w = m * glm::vec4((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                                              (i & 4) ? 0.5f : -0.5f, 1.0f);
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], w[k]);
                hi[k] = std::max(hi[k], w[k]);
            }
        }
        const int x0 = std::max(0, static_cast<int>(std::floor((lo[0] - cfg.bmin[0]) / cfg.cs)));
        const int x1 = std::min(hf.width - 1, static_cast<int>((hi[0] - cfg.bmin[0]) / cfg.cs));
        const int z0 = std::max(0, static_cast<int>(std::floor((lo[2] - cfg.bmin[2]) / cfg.cs)));
        const int z1 = std::min(hf.height - 1, static_cast<int>((hi[2] - cfg.bmin[2]) / cfg.cs));
        if (x0 > x1 || z0 > z1) continue;
        const float bottom = std::max(0.0f, (lo[1] - cfg.bmin[1]) / cfg.ch);
        const float top = (hi[1] - cfg.bmin[1]) / cfg.ch;
        // A box lower than a walker has no room inside: its faces alone keep walkers off the
        // floor below it, and the ground is filled for nothing.
        if (top <= 0.0f || top - bottom < static_cast<float>(cfg.walkableHeight)) continue;
        // Clamped before the cast, as a float too large for an unsigned short has no defined
        // conversion. The top is rounded down, so a top at 50.6 cells fills to 50 and does not
        // rise over the face's own span.
        const auto smin = static_cast<unsigned short>(std::min(bottom, float(RC_SPAN_MAX_HEIGHT)));
        const auto smax =
            static_cast<unsigned short>(std::min(std::floor(top), float(RC_SPAN_MAX_HEIGHT)));
        if (smax <= smin) continue;
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                // The box's own centre height is used, so for an upright box local.y is 0 and the
                // test below is about x and z alone. A turned box covers less than its bounding
                // cells, which is why each cell's centre is tested.
                const glm::vec4 centre(cfg.bmin[0] + (static_cast<float>(x) + 0.5f) * cfg.cs,
                                       m[3].y,
                                       cfg.bmin[2] + (static_cast<float>(z) + 0.5f) * cfg.cs, 1.0f);
                const glm::vec4 local = inv * centre;
                // Written so that a flat box's inverse (not a number) fills nothing.
                if (!(std::abs(local.x) <= 0.5f && std::abs(local.z) <= 0.5f)) continue;
                // RC_NULL_AREA is the lowest area, and merged spans whose tops lie within
                // walkableClimb keep the higher one: a walkable top stays walkable.
                rcAddSpan(&ctx, hf, x, z, smin, smax, RC_NULL_AREA, cfg.walkableClimb);
            }
    }
}

// One tile's polygons as Detour tile data (dtAlloc'ed, the caller's), or null when the
// tile has no floor. The heightfield reaches a border beyond the tile so that walls just
// outside it erode its floor; Recast cuts the border off the polygons again.
unsigned char* BuildTile(rcContext& ctx, const NavGeometry& geo,
                         const std::vector<unsigned char>& areas, rcConfig cfg, int tx, int ty,
                         const float* meshMin, int& size, int& polys) {
    size = 0;
    polys = 0;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    // cfg is a copy, so each tile sets its own x and z bounds. With the surface's defaults a cell
    // is 0.175 m, a tile of 128 cells is 22.4 m, and a border of 5 cells adds 0.875 m on each
    // side.
    cfg.bmin[0] = meshMin[0] + static_cast<float>(tx) * tileWorld;
    cfg.bmin[2] = meshMin[2] + static_cast<float>(ty) * tileWorld;
    cfg.bmax[0] = cfg.bmin[0] + tileWorld;
    cfg.bmax[2] = cfg.bmin[2] + tileWorld;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] -= border;
    cfg.bmin[2] -= border;
    cfg.bmax[0] += border;
    cfg.bmax[2] += border;

    TileScratch s;
    s.solid = rcAllocHeightfield();
    if (!s.solid || !rcCreateHeightfield(&ctx, *s.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                         cfg.cs, cfg.ch))
        return nullptr;
    // Only the triangles that reach into the tile (with its border) are rasterised.
    std::vector<int> tris;
    std::vector<unsigned char> triAreas;
    const float* v = geo.vertices.data();
    // Compares bounds in x and z alone, as a tile spans the full height of the soup.
    for (std::size_t t = 0; t < geo.triangleCount(); ++t) {
        const int* tri = &geo.triangles[t * 3];
        float lo[2] = {v[tri[0] * 3], v[tri[0] * 3 + 2]};
        float hi[2] = {lo[0], lo[1]};
        for (int k = 1; k < 3; ++k) {
            lo[0] = std::min(lo[0], v[tri[k] * 3]);
            hi[0] = std::max(hi[0], v[tri[k] * 3]);
            lo[1] = std::min(lo[1], v[tri[k] * 3 + 2]);
            hi[1] = std::max(hi[1], v[tri[k] * 3 + 2]);
        }
        if (hi[0] < cfg.bmin[0] || lo[0] > cfg.bmax[0] || hi[1] < cfg.bmin[2] ||
            lo[1] > cfg.bmax[2])
            continue;
        tris.insert(tris.end(), tri, tri + 3);
        triAreas.push_back(areas[t]);
    }
    if (tris.empty()) return nullptr;
    if (!rcRasterizeTriangles(&ctx, v, static_cast<int>(geo.vertexCount()), tris.data(),
                              triAreas.data(), static_cast<int>(triAreas.size()), *s.solid,
                              cfg.walkableClimb))
        return nullptr;
    // Must come before the filters: they look at the gaps between spans, and would otherwise take
    // the hollow inside a box for room to stand in.
    FillSolids(ctx, geo, cfg, *s.solid);
    // This filter can make spans walkable, the next two only take that away, so it goes first.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *s.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *s.solid);

    s.chf = rcAllocCompactHeightfield();
    if (!s.chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid, *s.chf))
        return nullptr;
    // Pulls the floor back from walls and edges by the walker's radius, so that a path may treat
    // the walker as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *s.chf)) return nullptr;
    // Layer regions: no distance field, and tiles meet cleanly; a good part faster than
    // watershed regions for polygons nearly as good.
    if (!rcBuildLayerRegions(&ctx, *s.chf, cfg.borderSize, cfg.minRegionArea)) return nullptr;
    s.cset = rcAllocContourSet();
    if (!s.cset ||
        !rcBuildContours(&ctx, *s.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *s.cset))
        return nullptr;
    if (s.cset->nconts == 0) return nullptr;
    s.pmesh = rcAllocPolyMesh();
    if (!s.pmesh || !rcBuildPolyMesh(&ctx, *s.cset, cfg.maxVertsPerPoly, *s.pmesh)) return nullptr;
    s.dmesh = rcAllocPolyMeshDetail();
    if (!s.dmesh || !rcBuildPolyMeshDetail(&ctx, *s.pmesh, *s.chf, cfg.detailSampleDist,
                                           cfg.detailSampleMaxError, *s.dmesh))
        return nullptr;
    if (s.pmesh->npolys == 0) return nullptr;
    for (int i = 0; i < s.pmesh->npolys; ++i) {
        // The flag is read off the area before the area becomes 0; the other way round no polygon
        // would get one. A polygon with flags 0 is passed over by Detour's stock query filter.
        s.pmesh->flags[i] = s.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
        if (s.pmesh->areas[i] == RC_WALKABLE_AREA) s.pmesh->areas[i] = 0;
    }

    dtNavMeshCreateParams p{};
    p.verts = s.pmesh->verts;
    p.vertCount = s.pmesh->nverts;
    p.polys = s.pmesh->polys;
    p.polyAreas = s.pmesh->areas;
    p.polyFlags = s.pmesh->flags;
    p.polyCount = s.pmesh->npolys;
    p.nvp = s.pmesh->nvp;
    p.detailMeshes = s.dmesh->meshes;
    p.detailVerts = s.dmesh->verts;
    p.detailVertsCount = s.dmesh->nverts;
    p.detailTris = s.dmesh->tris;
    p.detailTriCount = s.dmesh->ntris;
    // Back from cells to metres, so Detour gets the rounded measures the floor was built with.
    p.walkableHeight = static_cast<float>(cfg.walkableHeight) * cfg.ch;
    p.walkableRadius = static_cast<float>(cfg.walkableRadius) * cfg.cs;
    p.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
    p.tileX = tx;
    p.tileY = ty;
    p.tileLayer = 0;
    rcVcopy(p.bmin, s.pmesh->bmin);
    rcVcopy(p.bmax, s.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    if (!dtCreateNavMeshData(&p, &data, &size)) return nullptr;
    polys = s.pmesh->npolys;
    return data;
}

}  // namespace

NavMeshBuilder::Result NavMeshBuilder::Build(const NavGeometry& geo,
                                             const NavBuildSettings& settings) {
    Result result;
    if (geo.empty()) {
        result.error = "no geometry";
        return result;
    }
    // Scenes are outside data: sizes that would make no mesh, or one without end, are refused.
    if (!(settings.agentRadius >= 0 && settings.agentRadius <= 10) ||
        !(settings.agentHeight > 0 && settings.agentHeight <= 20) ||
        !(settings.agentClimb >= 0 && settings.agentClimb <= 20) ||
        !(settings.agentSlope >= 0 && settings.agentSlope < 90) ||
        !(settings.voxelSize == 0 || (settings.voxelSize >= 0.05f && settings.voxelSize <= 5)) ||
        settings.tileSize < 16 || settings.tileSize > 1024) {
        result.error = "settings out of range";
        return result;
    }
    // Negated like the float checks above: a NaN fails the comparison, so it is refused here, not
    // let through.
    for (float v : geo.vertices)
        if (!(std::abs(v) <= kMaxCoordinate)) {
            result.error = "geometry out of range (beyond 100 km, or not a number)";
            return result;
        }
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs =
        settings.voxelSize > 0 ? settings.voxelSize : std::max(settings.agentRadius / 2.0f, 0.05f);
    // Heights are rounded up to a cell: a fine one keeps walkers on the floor, not above it.
    // A walker at most 250 cells tall, as the compact heightfield counts them.
    cfg.ch = std::max({std::min(cfg.cs * 0.5f, 0.02f), settings.agentHeight / 250.0f,
                       settings.agentClimb / 250.0f});
    cfg.walkableSlopeAngle = settings.agentSlope;
    // Each rounding is the strict one: height and radius go up, climb goes down, so that no
    // passage or step is allowed that the real measures forbid.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = settings.tileSize;
    // Erosion reaches walkableRadius cells in, so a wall beyond the tile must be seen at least
    // that far out; 3 cells are spare.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;

    const int nverts = static_cast<int>(geo.vertexCount());
    const int ntris = static_cast<int>(geo.triangleCount());
    float bmin[3], bmax[3];
    rcCalcBounds(geo.vertices.data(), nverts, bmin, bmax);
    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
    // Rounds up: 300 cells in tiles of 128 make (300 + 127) / 128 = 3 tiles. A soup with no width
    // gives 0 tiles and an empty mesh.
    const int tilesX = (gw + cfg.tileSize - 1) / cfg.tileSize;
    const int tilesZ = (gh + cfg.tileSize - 1) / cfg.tileSize;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);

    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    // Triangles too steep keep area 0, unwalkable, yet are rasterised, so they still block.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geo.vertices.data(), nverts,
                            geo.triangles.data(), ntris, areas.data());

    // A polygon reference has 22 bits for the tile and the polygon in it.
    const int tileBits = static_cast<std::int64_t>(tilesX) * tilesZ > (1 << 14)
                             ? 14
                             : Log2Ceil(static_cast<unsigned>(tilesX * tilesZ));
    const int polyBits = 22 - tileBits;
    dtNavMeshParams params{};
    rcVcopy(params.orig, bmin);
    params.tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
    params.tileHeight = params.tileWidth;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    // True just when the 14 bit cap applied: more than 16384 tiles.
    if (static_cast<std::int64_t>(tilesX) * tilesZ > params.maxTiles) {
        result.error = "too many tiles: raise tileSize or voxelSize";
        return result;
    }
    DetourMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        result.error = "Detour could not make the mesh";
        return result;
    }
    for (int ty = 0; ty < tilesZ; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            int size = 0, polys = 0;
            unsigned char* data = BuildTile(ctx, geo, areas, cfg, tx, ty, bmin, size, polys);
            if (!data) continue;
            // With DT_TILE_FREE_DATA the mesh takes the data over on success only; a refused tile
            // is still ours to free.
            if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                continue;
            }
            ++result.tiles;
            result.polygons += polys;
        }
    // Moved in last, so the error returns above leave result.mesh null.
    result.mesh = std::move(mesh);
    return result;
}

}  // namespace engine
