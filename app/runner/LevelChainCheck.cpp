/*
 * Judges each root of a scene on its own: one recursive walk over the root's subtree gathers what
 * it holds, and the root yields at most one finding from that. A root without a level manager, or
 * with a chain anywhere in its subtree, yields none.
 */
#include "app/runner/LevelChainCheck.h"

#include <typeindex>

#include "engine/core/GameObject.h"

namespace runner {

namespace {

constexpr const char* kLevelManager = "mission::LevelManager";
constexpr const char* kCheckpoint = "mission::CheckPointSystem";

struct Holdings {
    const engine::GameObject* levelManager = nullptr;
    bool chain = false;
    std::string reporter;  // the class of a component that reports tasks, if any
};

// Inactive objects count: levels and their chains are authored inactive.
void Collect(const engine::GameObject& go, const engine::Registry& classes, Holdings& h) {
    for (const auto& c : go.components()) {
        const engine::Component& component = *c;  // clang warns of typeid on an expression
        const engine::ClassInfo* info = classes.Find(std::type_index(typeid(component)));
        // A component whose class the registry does not know is passed over, so it counts as
        // neither manager, chain nor reporter.
        if (!info) continue;
        // The first holder met is kept, a parent before its children, because the error message
        // names a single path.
        if (info->name == kLevelManager && !h.levelManager) h.levelManager = &go;
        if (info->name == kCheckpoint) h.chain = true;
        if (h.reporter.empty() && info->HasTrait(LevelChainCheck::kReportsTasks))
            h.reporter = info->name;
    }
    for (const auto& child : go.children())
        Collect(*child, classes, h);
}

}  // namespace

std::vector<LevelChainCheck::Finding> LevelChainCheck::Check(const engine::Scene& scene,
                                                             const engine::Registry& classes,
                                                             const std::string& file) {
    std::vector<Finding> findings;
    for (const auto& root : scene.roots()) {
        // Fresh for each root, so a chain under one root cannot satisfy a level under another.
        Holdings h;
        Collect(*root, classes, h);
        if (!h.levelManager || h.chain) continue;
        const std::string where = file + ": level '" + root->name() + "'";
        if (!h.reporter.empty()) {
            // The leading false makes this a warning, which names the first reporter found.
            findings.push_back({false, where + " has no checkpoint chain; its tasks are left to " +
                                           h.reporter + ", which reports them"});
        } else {
            findings.push_back({true, where + " (" + std::string(kLevelManager) + " on '" +
                                          h.levelManager->Path() +
                                          "') has no checkpoint chain: no " + kCheckpoint +
                                          " under it, so no task can be done by playing"});
        }
    }
    return findings;
}

}  // namespace runner
