/*
 * Builds scenes and template instances from JSON files, and copies objects and scenes that already
 * exist. BuildObject makes one object and calls itself for its children; a "template" key leads
 * through Instantiate into a nested build that counts into the same object budget. References
 * given as paths wait in the LoadContext until Resolve runs on the finished tree, and copies have
 * theirs redirected once the whole copy stands. Errors gather in the context, and a build with
 * errors ends in a null result. Parsed templates, prototypes and kept scenes live in maps guarded
 * by cacheMutex_.
 */
#include "engine/scene/SceneBuilder.h"

#include <algorithm>
#include <set>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/reflect/ClassInfo.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/reflect/FieldCopy.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/PathIndex.h"

namespace engine {

using nlohmann::json;

// State of one build: a scene, a template or a copy through the text starts one, and Instantiate
// starts another for each template it builds from its document. `budget` points into the object
// itself at first, so a Build must not be copied: the copy would still count into the first one's
// `own`.
struct SceneBuilder::Build {
    explicit Build(LoadContext& c) : ctx(c) {}
    // Shared by a build and the builds of the templates inside it.
    struct Budget {
        std::size_t made = 0;
        // Once set it stays set, which ends every build that shares this budget.
        bool exceeded = false;
    };
    LoadContext& ctx;
    Budget own;
    Budget* budget = &own;
    int depth = 0;   // template nesting
    int height = 0;  // levels of templates nested in what this builds
    // From the outermost template down to the one being built; Instantiate finds cycles in it and
    // Take prints it.
    std::vector<std::string> templates;
    // BuildSceneFrom puts the number of entries here; other builds keep 1, as they have no
    // progress to report.
    std::size_t total = 1;
    std::size_t done = 0;
    const Progress* progress = nullptr;
    // Counts `n` more objects; false (and the cap reported once, with the templates that
    // led here) when they would go over it.
    bool Take(std::size_t n, const std::string& templateName = {}) {
        if (budget->exceeded) return false;
        // `made` grows only here and never passes the cap, so the subtraction cannot wrap, while
        // `made + n` could. With a cap of 100 and 98 made, 2 more fit and 3 do not; a refused
        // request leaves `made` as it was.
        if (n <= kMaxObjects - budget->made) {
            budget->made += n;
            return true;
        }
        budget->exceeded = true;
        std::string chain;
        for (const auto& t : templates)
            chain += (chain.empty() ? "" : " > ") + t;
        // A prototype about to be cloned is not in `templates` yet, so its name is added by hand
        // to end the chain, as in "A > B > C".
        if (!templateName.empty()) chain += (chain.empty() ? "" : " > ") + templateName;
        ctx.Error("more than " + std::to_string(kMaxObjects) + " objects in one build" +
                  (chain.empty() ? std::string() : " (templates " + chain + ")"));
        return false;
    }
    // Reports on each 64th object and on the last: 130 entries report at 64, 128 and 130, as about
    // 0.49, 0.98 and 1. Entries that fail before BuildObject gets here are not counted, so a build
    // with errors may never reach its total.
    void Step() {
        ++done;
        if (progress && *progress && (done % 64 == 0 || done == total))
            (*progress)(static_cast<float>(done) /
                        static_cast<float>(std::max<std::size_t>(total, 1)));
    }
};

// A finished template kept for cloning, which spares decoding its document for each instance. An
// entry with a null root has a use too: it tells Instantiate not to try making a prototype again.
struct SceneBuilder::Prototype {
    std::unique_ptr<GameObject> root;  // null: instances are built from the text
    // Levels of templates nested inside. A clone does not pass through Instantiate for those, so
    // FromPrototype checks the depth limit with this number.
    int height = 0;
    // Objects in the whole tree, nested templates included: what one clone takes from the budget.
    std::size_t objects = 0;
};

struct SceneBuilder::ScenePrototype {
    std::string text;  // the file it was built from
    // Null after a first load, which notes only the text.
    std::unique_ptr<Scene> scene;
};

namespace {

// BuildObject reports any key not listed here, so a new key has to be added here as well as read
// there.
const std::set<std::string> kObjectKeys = {"name",     "tag",      "active",     "position",
                                           "rotation", "scale",    "components", "children",
                                           "template", "overrides"};

// Counts entries, not objects made: a template use is one entry however many objects the template
// holds, which matches the single Step it gets in the outer build. Two entries, the first with
// three children, give 5.
std::size_t CountObjects(const json& list) {
    std::size_t n = 0;
    if (!list.is_array()) return 0;
    for (const auto& o : list) {
        ++n;
        if (o.is_object() && o.contains("children")) n += CountObjects(o["children"]);
    }
    return n;
}

// Roots have an empty parent path, and their own path carries no leading slash: "" and "A" give
// "A", "A" and "B" give "A/B".
std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

}  // namespace

std::optional<std::string> SceneBuilder::ReadText(const std::string& relative,
                                                  std::vector<LoadError>& errors) const {
    std::string error;
    auto text = files_.ReadText(relative, &error);
    if (!text) errors.push_back({relative, "", "", error});
    return text;
}

std::optional<json> SceneBuilder::ParseJson(const std::string& text, const std::string& relative,
                                            std::vector<LoadError>& errors) {
    JsonReader reader;
    JsonReadResult r = reader.Parse(text, relative);
    if (!r.ok) {
        errors.push_back({relative, "", "", r.error});
        return std::nullopt;
    }
    // A member is not moved out by itself on return; without the move the whole document would be
    // copied.
    return std::move(r.value);
}

std::optional<json> SceneBuilder::ReadJson(const std::string& relative,
                                           std::vector<LoadError>& errors) {
    auto text = ReadText(relative, errors);
    if (!text) return std::nullopt;
    return ParseJson(*text, relative, errors);
}

// Kept scenes go as well: they hold instances of templates, yet are compared only with the text of
// the scene file, so a changed template would not show. Clones under way are not disturbed, as
// they hold shared pointers to their entries.
void SceneBuilder::ForgetTemplates() {
    std::lock_guard lock(cacheMutex_);
    templateCache_.clear();
    prototypes_.clear();
    scenePrototypes_.clear();
}

// Runs once the objects exist, since a reference may name an object that comes later in the file.
// `find` decides where paths start. With `absoluteSink`, paths beginning with '/' are handed on
// unresolved: Instantiate passes them to the outer build, and BuildTemplate discards them when it
// only checks.
void SceneBuilder::Resolve(LoadContext& ctx,
                           const std::function<GameObject*(const std::string&)>& find,
                           LoadContext* absoluteSink) {
    for (auto& d : ctx.deferred()) {
        if (absoluteSink && !d.path.empty() && d.path[0] == '/') {
            absoluteSink->deferred().push_back(std::move(d));
            continue;
        }
        GameObject* target = find(d.path);
        // A resolver returns an empty string on success and the problem otherwise.
        std::string problem = target ? d.resolver(*target) : "no object at path '" + d.path + "'";
        if (!problem.empty()) {
            // The place comes from the reference itself, as the context has moved on to other
            // objects by now.
            ctx.AddError({d.file, d.objectPath, d.field, problem});
        }
    }
    ctx.deferred().clear();
}

// The file is read on each call, even when a build is kept, because its text decides whether that
// build still holds. Reading, building and copying run outside the lock, which only guards the
// map.
SceneBuilder::SceneResult SceneBuilder::BuildScene(const std::string& name,
                                                   const Progress& progress) {
    std::vector<LoadError> errors;
    std::string file = "scenes/" + name + ".json";
    auto text = ReadText(file, errors);
    if (!text) return {nullptr, errors};
    // A scene loaded again (a level started or retried) is a copy of a kept build while
    // its file reads the same: parsing the file and building from the parsed document cost
    // several times the copy. The first load only notes the file, so that a scene loaded
    // once is built once; the second keeps its build.
    std::shared_ptr<const ScenePrototype> known;
    {
        std::lock_guard lock(cacheMutex_);
        auto it = scenePrototypes_.find(name);
        // The shared pointer keeps the entry alive if another thread replaces or clears it during
        // the copy. A different text leaves `known` null, and the load then counts as a first one.
        if (it != scenePrototypes_.end() && it->second->text == *text) known = it->second;
    }
    if (known && known->scene) {
        if (auto copy = CloneScene(*known->scene)) {
            if (progress) progress(1.0f);
            return {std::move(copy), {}};
        }
    }
    auto doc = ParseJson(*text, file, errors);
    if (!doc) return {nullptr, errors};
    SceneResult result = BuildSceneFrom(name, *doc, file, progress);
    if (!result.scene) return result;
    auto made = std::make_shared<ScenePrototype>();
    made->text = std::move(*text);
    std::unique_ptr<Scene> copy;
    // The kept build is never live, and callers get copies of it; a scene that cannot be
    // copied object by object is built from the file every time.
    if (known) copy = CloneScene(*result.scene);
    if (copy) made->scene = std::move(result.scene);
    std::lock_guard lock(cacheMutex_);
    // This was the second load, and the scene turned out not to be copyable. With the entry gone,
    // the next load counts as a first one again.
    if (known && !copy) {
        scenePrototypes_.erase(name);
        return result;
    }
    scenePrototypes_[name] = std::move(made);
    if (!copy) return result;
    return {std::move(copy), {}};
}

// A wrong key or value does not stop the build, so one load can report many mistakes; only a
// document or an "objects" of the wrong type ends it early. Any error at all makes the result
// null, and the half-made scene is freed.
SceneBuilder::SceneResult SceneBuilder::BuildSceneFrom(const std::string& name, const json& doc,
                                                       const std::string& file,
                                                       const Progress& progress) {
    LoadContext ctx(file);
    auto scene = std::make_unique<Scene>(name);
    if (!doc.is_object()) {
        ctx.Error("a scene file holds an object with \"objects\"");
        return {nullptr, ctx.errors()};
    }
    for (auto& [key, value] : doc.items())
        if (key != "objects" && key != "orientation" && key != "fillWindow")
            ctx.Error("unknown key \"" + key + "\" in a scene file");
    if (doc.contains("orientation")) {
        const json& o = doc["orientation"];
        if (!o.is_string() || (o != "landscape" && o != "portrait"))
            ctx.Error("\"orientation\" is \"landscape\" or \"portrait\"");
    }
    if (doc.contains("fillWindow")) {
        if (doc["fillWindow"].is_boolean())
            scene->SetFillsWindow(doc["fillWindow"].get<bool>());
        else
            ctx.Error("\"fillWindow\" is true or false");
    }
    const json* objects = doc.contains("objects") ? &doc["objects"] : nullptr;
    if (!objects || !objects->is_array()) {
        ctx.Error("\"objects\" must be an array of objects");
        return {nullptr, ctx.errors()};
    }
    Build b(ctx);
    b.total = CountObjects(*objects);
    b.progress = &progress;
    for (std::size_t i = 0; i < objects->size(); ++i) {
        ctx.SetObjectPath("objects[" + std::to_string(i) + "]");
        auto go = BuildObject((*objects)[i], b, nullptr, "");
        if (go) scene->AddRoot(std::move(go));
    }
    // Built after the last root is added, as the index does not follow later changes. There is no
    // sink here: paths with and without a leading slash both start at the roots.
    const PathIndex index(*scene);
    Resolve(
        ctx, [&index](const std::string& path) { return index.Find(path); }, nullptr);
    if (!ctx.ok()) return {nullptr, ctx.errors()};
    if (progress) progress(1.0f);
    return {std::move(scene), {}};
}

// Tries the prototype first, at depth 0 and without a budget. A template that refers to the scene
// has no prototype root and is built anew, so that its absolute paths resolve in the given scene,
// or in the active one when that is null. `checkOnly` discards those references, so a template can
// be checked without the scene it is meant for.
SceneBuilder::ObjectResult SceneBuilder::BuildTemplate(const std::string& name,
                                                       const Scene* sceneForAbsolute,
                                                       bool checkOnly) {
    int height = 0;
    if (auto copy = FromPrototype(name, 0, height)) {
        copy->setName(copy->name() + "(Clone)");
        return {std::move(copy), {}};
    }
    LoadContext ctx("templates/" + name + ".json");
    Build b(ctx);
    auto go = Instantiate(name, b, "");
    if (go) {
        const Scene* scene = sceneForAbsolute ? sceneForAbsolute : &world_.activeScene();
        // Instantiate has already resolved the paths inside the template, so only absolute ones
        // are left in `ctx`.
        LoadContext dropped("");
        Resolve(
            ctx, [scene](const std::string& path) { return scene->FindPath(path); },
            checkOnly ? &dropped : nullptr);
    }
    if (!ctx.ok() || !go) return {nullptr, ctx.errors()};
    go->setName(go->name() + "(Clone)");
    return {std::move(go), {}};
}

// Gives a clone, or null when there is no prototype, when depth or budget forbid it, or when
// cloning fails; `height` is written only on success. A null with the budget exceeded is final,
// while after any other null the caller builds from the document.
std::unique_ptr<GameObject> SceneBuilder::FromPrototype(const std::string& templateName, int depth,
                                                        int& height, Build* build) {
    std::shared_ptr<const Prototype> prototype;
    {
        std::lock_guard lock(cacheMutex_);
        auto it = prototypes_.find(templateName);
        if (it == prototypes_.end() || !it->second->root) return nullptr;
        prototype = it->second;
    }
    // Nested deeper than at its first build, the instance may break the depth limit: that
    // case is built from the text, which reports it.
    if (depth + prototype->height >= kMaxTemplateDepth) return nullptr;
    // Taken for the whole tree before any of it is made, because Clone does not count objects
    // itself.
    if (build && !build->Take(prototype->objects, templateName)) return nullptr;
    auto copy = Clone(*prototype->root, false);
    if (copy) height = prototype->height;
    return copy;
}

// Checks for cycles and depth, then tries the prototype, then builds the document with a Build and
// a context of its own, so that errors name the template's file. The first build that succeeds
// also leaves a prototype entry for later calls. Whatever goes wrong is reported in the outer
// context.
std::unique_ptr<GameObject> SceneBuilder::Instantiate(const std::string& templateName, Build& outer,
                                                      const std::string& pathForErrors) {
    LoadContext& octx = outer.ctx;
    // When A uses B and B uses A, the list holds A and B as A comes up again. Without this check
    // the nesting would go on until the depth limit, with a less helpful message.
    if (std::find(outer.templates.begin(), outer.templates.end(), templateName) !=
        outer.templates.end()) {
        octx.Error("template \"" + templateName + "\" uses itself (directly or through others)");
        return nullptr;
    }
    // The outermost template is at depth 0, so a limit of 8 would allow depths 0 to 7.
    // FromPrototype holds the deepest template inside to the same limit: a height of 2 would pass
    // at depth 5 and be refused at depth 6.
    if (outer.depth >= kMaxTemplateDepth) {
        octx.Error("template \"" + templateName + "\" is nested more than " +
                   std::to_string(kMaxTemplateDepth) + " templates deep");
        return nullptr;
    }
    int height = 0;
    if (auto copy = FromPrototype(templateName, outer.depth, height, &outer)) {
        // Heights grow from the inside out: when A holds B and B holds C, C has height 0, B gets 1
        // and A gets 2.
        outer.height = std::max(outer.height, height + 1);
        return copy;
    }
    // FromPrototype has reported the cap; building from the document would only meet it again.
    if (outer.budget->exceeded) return nullptr;
    std::shared_ptr<const json> doc;
    bool known = false;  // a prototype was made (or refused) already
    std::string file = "templates/" + templateName + ".json";
    {
        std::lock_guard lock(cacheMutex_);
        auto it = templateCache_.find(templateName);
        if (it != templateCache_.end()) doc = it->second;
        // An entry with a null root counts as known too.
        known = prototypes_.count(templateName) != 0;
    }
    if (!doc) {
        std::vector<LoadError> errors;
        auto parsed = ReadJson(file, errors);
        if (!parsed) {
            // The errors name the template's file; they are reported again at the entry that uses
            // the template, under its "template" field.
            for (auto& e : errors) {
                octx.PushField("template");
                octx.Error(e.message);
                octx.PopField();
            }
            return nullptr;
        }
        // Kept even if the build below fails, and read by each later build of a template that
        // cannot have a prototype.
        doc = std::make_shared<const json>(std::move(*parsed));
        std::lock_guard lock(cacheMutex_);
        templateCache_[templateName] = doc;
    }
    LoadContext ctx(file);
    ctx.refTable = octx.refTable;
    Build b(ctx);
    // The cap holds for the outermost build as a whole, so nested templates count into its budget
    // and leave their `own` unused.
    b.budget = outer.budget;
    b.depth = outer.depth + 1;
    b.templates = outer.templates;
    b.templates.push_back(templateName);
    // The growth from here on includes nested templates: 40 before and 47 after make a prototype
    // of 7 objects.
    const std::size_t madeBefore = b.budget->made;
    auto go = BuildObject(*doc, b, nullptr, "");
    // Resolve appends this template's absolute references to the outer list. Growth past this mark
    // shows that there were some, and the mark also tells which to remove if the build fails.
    const std::size_t forwarded = octx.deferred().size();
    if (go) {
        GameObject* root = go.get();
        // An empty path names the template's root. Other relative paths are looked up below that
        // root, so only a path with a leading slash is looked up in the scene.
        Resolve(
            ctx, [root](const std::string& path) { return path.empty() ? root : root->Find(path); },
            &octx);
    }
    for (const auto& e : ctx.errors())
        octx.AddError(e);
    (void)pathForErrors;
    if (ctx.ok()) {
        outer.height = std::max(outer.height, b.height + 1);
        // A prototype was refused before, or exists but could not be used here, so making another
        // would gain nothing.
        if (known) return go;
        // References to the scene are resolved anew for each instance: such templates are
        // always built from the text.
        auto made = std::make_shared<Prototype>();
        made->height = b.height;
        made->objects = b.budget->made - madeBefore;
        std::unique_ptr<GameObject> copy;
        // The clone doubles as the test that this tree can be cloned at all. If it can, the
        // original becomes the prototype and the caller gets the clone; if not, the entry keeps a
        // null root and the caller gets the original.
        if (octx.deferred().size() == forwarded) copy = Clone(*go, false);
        if (copy) made->root = std::move(go);
        std::lock_guard lock(cacheMutex_);
        // If another thread has stored an entry meanwhile, emplace keeps that one and this one is
        // dropped.
        prototypes_.emplace(templateName, std::move(made));
        return copy ? std::move(copy) : std::move(go);
    }
    // The instance is dropped: its scene references must not be resolved into it.
    octx.deferred().erase(octx.deferred().begin() + static_cast<long>(forwarded),
                          octx.deferred().end());
    return nullptr;
}

// Null means that no object could be made here. An object can come back although errors were
// reported for it, so callers must also look at the context before they use the tree.
std::unique_ptr<GameObject> SceneBuilder::BuildObject(const json& j, Build& b, GameObject* parent,
                                                      const std::string& parentPath) {
    LoadContext& ctx = b.ctx;
    // Past the cap the build is lost: the rest is not even looked at.
    if (b.budget->exceeded) return nullptr;
    if (!j.is_object()) {
        ctx.Error("an object entry must be a JSON object, got " + JsonTypeName(j));
        return nullptr;
    }
    std::string name;
    if (j.contains("name")) {
        if (!j["name"].is_string() || j["name"].get<std::string>().empty())
            ctx.Error("\"name\" must be a non-empty string");
        else
            name = j["name"].get<std::string>();
    }
    // An object without a usable name goes by its place in the file, as the caller set it:
    // "objects[2]", "Level1/children[0]".
    std::string path = name.empty() ? ctx.objectPath() : Join(parentPath, name);
    ctx.SetObjectPath(path);
    if (name.find('/') != std::string::npos) ctx.Error("an object name cannot hold '/'");
    for (auto& [key, value] : j.items())
        if (!kObjectKeys.count(key)) ctx.Error("unknown key \"" + key + "\" on an object");

    std::unique_ptr<GameObject> go;
    bool isTemplateUse = j.contains("template");
    if (isTemplateUse) {
        if (!j["template"].is_string()) {
            ctx.Error("\"template\" must be a template name");
            return nullptr;
        }
        go = Instantiate(j["template"].get<std::string>(), b, path);
        ctx.SetObjectPath(path);
        if (!go) return nullptr;
        if (!name.empty()) go->setName(name);
        // Without a "name" in the entry the object keeps the name of the template's root, and
        // errors from here on use it.
        path = Join(parentPath, go->name());
        ctx.SetObjectPath(path);
    } else {
        if (name.empty()) {
            // A "name" of the wrong kind or an empty one was reported above, so only a missing one
            // is reported here.
            if (!j.contains("name")) ctx.Error("an object needs a \"name\"");
            return nullptr;
        }
        // Only plain objects are counted here; those of a template were counted within
        // Instantiate.
        if (!b.Take(1)) return nullptr;
        go = std::make_unique<GameObject>(world_, name);
    }
    if (j.contains("overrides") && !isTemplateUse)
        ctx.Error("\"overrides\" only go with \"template\"");
    // The object knows its parent while its keys are applied, but joins the parent's children only
    // when it is finished, so a child that fails leaves nothing behind.
    if (parent) go->parent_ = parent;
    ApplyObjectKeys(*go, j, b, isTemplateUse);
    b.Step();
    if (j.contains("children")) {
        const json& children = j["children"];
        if (!children.is_array()) {
            ctx.Error("\"children\" must be an array");
        } else {
            // On a template use, these children come after the ones the template brought along. An
            // entry that fails is left out and its siblings are still built, which finds their
            // errors too.
            for (std::size_t i = 0; i < children.size(); ++i) {
                ctx.SetObjectPath(Join(path, "children[" + std::to_string(i) + "]"));
                auto c = BuildObject(children[i], b, go.get(), path);
                ctx.SetObjectPath(path);
                if (c) go->children_.push_back(std::move(c));
            }
        }
    }
    // Comes last so that an override path can also reach the children added just above.
    if (isTemplateUse && j.contains("overrides")) ApplyOverrides(*go, j["overrides"], b);
    return go;
}

// Writes only the keys that are present. A template use therefore keeps the template's values for
// the rest, and ApplyOverrides can pass in an object with just "active" and "tag".
void SceneBuilder::ApplyObjectKeys(GameObject& go, const json& j, Build& b, bool) {
    LoadContext& ctx = b.ctx;
    if (j.contains("tag")) {
        if (j["tag"].is_string())
            go.setTag(j["tag"].get<std::string>());
        else
            ctx.Error("\"tag\" must be a string");
    }
    if (j.contains("active")) {
        if (j["active"].is_boolean())
            go.activeSelf_ = j["active"].get<bool>();
        else
            ctx.Error("\"active\" must be true or false");
    }
    Transform& t = go.transform();
    auto vec = [&](const char* key, glm::vec3& out) {
        if (!j.contains(key)) return;
        ctx.PushField(key);
        FieldCodec<glm::vec3>::Decode(j[key], out, ctx);
        ctx.PopField();
    };
    vec("position", t.localPosition);
    vec("scale", t.localScale);
    if (j.contains("rotation")) {
        ctx.PushField("rotation");
        FieldCodec<glm::quat>::Decode(j["rotation"], t.localRotation, ctx);
        ctx.PopField();
    }
    // On a template use these are added beside the template's own components; changing those takes
    // "overrides".
    if (j.contains("components")) AddComponents(go, j["components"], b);
}

void SceneBuilder::AddComponents(GameObject& go, const json& list, Build& b) {
    LoadContext& ctx = b.ctx;
    if (!list.is_array()) {
        ctx.Error("\"components\" must be an array");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        // The index stands for the entry until its type is known, then the type name takes its
        // place. Each way out of the loop body has to pop what it pushed, or later errors would
        // carry a stale field.
        ctx.PushField("components[" + std::to_string(i) + "]");
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            ctx.Error("a component entry is an object with a \"type\"");
            ctx.PopField();
            continue;
        }
        std::string type = entry["type"].get<std::string>();
        const ClassInfo* info = world_.registry().Find(type);
        if (!info) {
            ctx.Error("unknown component type \"" + type + "\"");
            ctx.PopField();
            continue;
        }
        ctx.PopField();
        ctx.PushField(type);
        for (auto& [key, value] : entry.items())
            if (key != "type" && key != "enabled" && key != "fields")
                ctx.Error("unknown key \"" + key +
                          "\" on a component (fields go under \"fields\")");
        if (type == "engine::Transform") {
            ctx.Error("the transform is set with position, rotation and scale on the object");
            ctx.PopField();
            continue;
        }
        Component* c = go.AddComponent(*info);
        if (entry.contains("enabled")) {
            // The cast gives null for a component that is not a behaviour, so one message covers
            // both that case and a value that is not a boolean.
            if (auto* beh = dynamic_cast<Behaviour*>(c); beh && entry["enabled"].is_boolean())
                beh->enabled_ = entry["enabled"].get<bool>();
            else
                ctx.Error("\"enabled\" is a boolean, and only behaviours have it");
        }
        ctx.PopField();
        if (entry.contains("fields")) {
            ctx.PushField(type);
            ApplyFields(*c, entry["fields"], b);
            ctx.PopField();
        }
    }
}

// Goes through the keys of the JSON rather than the fields of the class, so fields that are not
// mentioned keep their values. This is what lets an override change a single field.
void SceneBuilder::ApplyFields(Component& c, const json& fields, Build& b) {
    LoadContext& ctx = b.ctx;
    const ClassInfo* info = c.classInfo();
    if (!fields.is_object()) {
        ctx.Error("\"fields\" must be an object");
        return;
    }
    // The field functions take an untyped pointer, so it must be the one `self` gives for this
    // class, not simply the address of `c`.
    void* self = info->self(&c);
    for (auto& [key, value] : fields.items()) {
        ctx.PushField(key);
        const FieldInfo* f = info->FindField(key);
        if (!f)
            ctx.Error(info->name + " has no field '" + key + "'");
        else if (!f->Stored())
            ctx.Error("field '" + key + "' of " + info->name + " is not stored with the scene");
        else
            f->decode(self, value, ctx);
        ctx.PopField();
    }
}

// Changes what is already in the instance and adds nothing. Objects are found by path from the
// root, with "" for the root itself; components are found by class name, and the first match is
// taken, so a second component of the same class cannot be reached. Position, rotation and scale
// are reported as unknown keys.
void SceneBuilder::ApplyOverrides(GameObject& root, const json& overrides, Build& b) {
    LoadContext& ctx = b.ctx;
    if (!overrides.is_array()) {
        ctx.Error("\"overrides\" must be an array of {\"path\", ...}");
        return;
    }
    std::string rootPath = ctx.objectPath();
    for (const auto& o : overrides) {
        // The previous round left the context at its own target; errors about the entry itself
        // belong to the root.
        ctx.SetObjectPath(rootPath);
        if (!o.is_object() || !o.contains("path") || !o["path"].is_string()) {
            ctx.Error("an override is an object with a \"path\" inside the template");
            continue;
        }
        std::string sub = o["path"].get<std::string>();
        GameObject* target = sub.empty() ? &root : root.Find(sub);
        ctx.SetObjectPath(sub.empty() ? rootPath : Join(rootPath, sub));
        if (!target) {
            ctx.Error("the template has no object at \"" + sub + "\"");
            continue;
        }
        for (auto& [key, value] : o.items())
            if (key != "path" && key != "active" && key != "tag" && key != "components")
                ctx.Error("unknown key \"" + key + "\" in an override");
        // Holds no "components": ApplyObjectKeys would add those as new ones, while here they
        // change existing ones.
        json keys = json::object();
        if (o.contains("active")) keys["active"] = o["active"];
        if (o.contains("tag")) keys["tag"] = o["tag"];
        ApplyObjectKeys(*target, keys, b, false);
        if (!o.contains("components")) continue;
        const json& comps = o["components"];
        if (!comps.is_array()) {
            ctx.Error("override \"components\" must be an array");
            continue;
        }
        for (const auto& entry : comps) {
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                ctx.Error("an override component is an object with a \"type\"");
                continue;
            }
            std::string type = entry["type"].get<std::string>();
            Component* c = nullptr;
            for (auto& comp : target->components())
                if (comp->ClassName() == type) {
                    c = comp.get();
                    break;
                }
            ctx.PushField(type);
            for (auto& [key, value] : entry.items())
                if (key != "type" && key != "enabled" && key != "fields")
                    ctx.Error("unknown key \"" + key +
                              "\" on a component (fields go under \"fields\")");
            if (!c) {
                ctx.Error("no " + type + " on this object of the template to override");
            } else {
                if (entry.contains("enabled")) {
                    if (auto* beh = dynamic_cast<Behaviour*>(c);
                        beh && entry["enabled"].is_boolean())
                        beh->enabled_ = entry["enabled"].get<bool>();
                    else
                        ctx.Error("\"enabled\" is a boolean, and only behaviours have it");
                }
                if (entry.contains("fields")) {
                    // The flag is up only while these fields are decoded, and the earlier value is
                    // put back rather than a plain false.
                    const bool was = ctx.overriding;
                    ctx.overriding = true;
                    ApplyFields(*c, entry["fields"], b);
                    ctx.overriding = was;
                }
            }
            ctx.PopField();
        }
    }
    ctx.SetObjectPath(rootPath);
}

// Writes the keys that BuildObject reads, so that CopyThroughText can feed the result straight
// back. Template instances come out as plain objects with all their children, with no trace of the
// template.
json SceneBuilder::Encode(const GameObject& go, SaveContext& ctx) {
    json j = {{"name", go.name()}, {"tag", go.tag()}, {"active", go.activeSelf()}};
    const Transform& t = go.transform();
    // Vectors and rotations hold no references, so they need no table; component fields use the
    // caller's context.
    SaveContext plain(nullptr);
    j["position"] = FieldCodec<glm::vec3>::Encode(t.localPosition, plain);
    j["rotation"] = FieldCodec<glm::quat>::Encode(t.localRotation, plain);
    j["scale"] = FieldCodec<glm::vec3>::Encode(t.localScale, plain);
    json comps = json::array();
    for (auto& c : go.components()) {
        const ClassInfo* info = c->classInfo();
        // Leaves out components without class info, which have no type name to write, and
        // transforms, whose values are on the object and which AddComponents refuses.
        if (!info || dynamic_cast<const Transform*>(c.get())) continue;
        json entry = {{"type", info->name}};
        if (auto* b = dynamic_cast<const Behaviour*>(c.get())) entry["enabled"] = b->enabled();
        json fields = json::object();
        const void* self = info->self(c.get());
        for (const auto& f : info->fields)
            if (f.Stored()) fields[f.name] = f.encode(self, ctx);
        entry["fields"] = fields;
        comps.push_back(entry);
    }
    if (!comps.empty()) j["components"] = comps;
    json children = json::array();
    for (auto& child : go.children())
        children.push_back(Encode(*child, ctx));
    if (!children.empty()) j["children"] = children;
    return j;
}

// Clone is the direct way, but it only says that it cannot do a copy, not why. The way through the
// text then either manages it or returns the errors.
SceneBuilder::ObjectResult SceneBuilder::Copy(const GameObject& original) {
    if (auto go = Clone(original, true)) return {std::move(go), {}};
    return CopyThroughText(original);
}

// `asText` asks for what a copy through the text would give, with "(Clone)" added to the root's
// name; prototypes are cloned without it and keep their names. References are redirected only
// after the whole tree is copied.
std::unique_ptr<GameObject> SceneBuilder::Clone(const GameObject& original, bool asText) {
    CloneMap map;
    std::vector<Component*> made;
    map.reserve(16);
    made.reserve(8);
    auto go = CloneTree(original, asText, true, map, made);
    if (!go) return nullptr;
    PointIntoCopy(map, made);
    return go;
}

// Null if one root cannot be cloned; the roots copied until then are freed with the new scene.
std::unique_ptr<Scene> SceneBuilder::CloneScene(const Scene& original) {
    auto scene = std::make_unique<Scene>(original.name());
    scene->SetFillsWindow(original.fillsWindow());
    // One map for all roots: references between roots point into the copy too.
    CloneMap map;
    std::vector<Component*> made;
    for (const auto& root : original.roots()) {
        auto go = CloneTree(*root, false, false, map, made);
        if (!go) return nullptr;
        scene->AddRoot(std::move(go));
    }
    PointIntoCopy(map, made);
    return scene;
}

// Second pass over a finished copy. Reference fields still hold the addresses of originals, since
// a target may come later in the tree than the field that names it. Addresses found in the map are
// replaced by their copies; null and references to objects outside the copy stay as they are.
void SceneBuilder::PointIntoCopy(CloneMap& map, const std::vector<Component*>& made) {
    const auto byOriginal = [](const auto& a, const auto& b) {
        return std::less<const Object*>()(a.first, b.first);
    };
    // Sorted once, after the last entry is added, so that each reference costs only a binary
    // search. std::less orders unrelated pointers consistently, which a plain < does not promise.
    std::sort(map.begin(), map.end(), byOriginal);
    const LoadContext::Remap remap = [&map, &byOriginal](Object* o) -> Object* {
        const CloneMap::value_type key{o, nullptr};
        auto it = std::lower_bound(map.begin(), map.end(), key, byOriginal);
        return it != map.end() && it->first == o ? it->second : o;
    };
    for (Component* c : made) {
        const ClassInfo* info = c->classInfo();
        void* self = info->self(c);
        for (const auto& f : info->fields)
            if (f.Stored() && f.remap) f.remap(self, remap);
    }
}

// Copies `src` and everything below it, and records each pair in `map` and each new component in
// `made`. A null from any level gives up the whole tree and frees what was made, so both lists
// then hold dangling pointers and the caller must not use them.
std::unique_ptr<GameObject> SceneBuilder::CloneTree(const GameObject& src, bool asText, bool isRoot,
                                                    CloneMap& map, std::vector<Component*>& made) {
    // The reader refuses these names, as a copy through the text would.
    std::string name = isRoot && asText ? src.name_ + "(Clone)" : src.name_;
    if (asText && (name.empty() || name.find('/') != std::string::npos)) return nullptr;
    auto go = std::make_unique<GameObject>(world_, std::move(name));
    go->tag_ = src.tag_;
    go->activeSelf_ = src.activeSelf_;
    const Transform& st = src.transform();
    Transform& t = go->transform();
    if (!FieldCopy<glm::vec3>::Copy(t.localPosition, st.localPosition, asText) ||
        !FieldCopy<glm::quat>::Copy(t.localRotation, st.localRotation, asText) ||
        !FieldCopy<glm::vec3>::Copy(t.localScale, st.localScale, asText))
        return nullptr;
    map.emplace_back(&src, go.get());
    // Transforms are paired too, so that a reference to one can be redirected.
    map.emplace_back(&st, &t);
    for (std::size_t i = 0; i < src.components_.size(); ++i) {
        const Component* c = src.components_[i].get();
        // The new object was created with its own transform, which was filled above.
        if (c == &st) continue;
        const ClassInfo* info = c->classInfo();
        // The text skips classes it cannot name and further transforms, but pairs
        // originals with copies counting those transforms: leave that to the text.
        if (asText && dynamic_cast<const Transform*>(c)) return nullptr;
        if (!info) {
            // Encode leaves such a component out, so a copy as text may do the same. Elsewhere the
            // copy would silently lack a component, so it is refused.
            if (asText) continue;
            return nullptr;
        }
        // Two fields of one name share a single key in the JSON, and the later value overwrites
        // the earlier; a direct copy would keep both and so differ from the text.
        if (asText && !info->fieldNamesUnique) return nullptr;
        Component* n = go->AddComponent(*info);
        if (info->isBehaviour)
            static_cast<Behaviour*>(n)->enabled_ = static_cast<const Behaviour*>(c)->enabled_;
        const void* from = info->self(const_cast<Component*>(c));
        void* to = info->self(n);
        for (const auto& f : info->fields)
            if (f.Stored() && (!f.copy || !f.copy(to, from, asText))) return nullptr;
        map.emplace_back(c, n);
        made.push_back(n);
    }
    for (const auto& child : src.children_) {
        auto copy = CloneTree(*child, asText, false, map, made);
        if (!copy) return nullptr;
        // The child was built on its own and is linked only now that its whole subtree has
        // succeeded.
        copy->parent_ = go.get();
        go->children_.push_back(std::move(copy));
    }
    return go;
}

// Encodes the original, builds a new tree from the document under the same checks as a file, then
// pairs the two trees so that references inside the original lead into the copy. Writer and reader
// share `table` for the references.
SceneBuilder::ObjectResult SceneBuilder::CopyThroughText(const GameObject& original) {
    std::vector<Object*> table;
    SaveContext save(&table);
    json doc = Encode(original, save);
    // Set in the document rather than on the finished copy, so that the new name goes through
    // BuildObject's checks too.
    doc["name"] = original.name() + "(Clone)";

    LoadContext ctx("copy of '" + original.Path() + "'");
    ctx.refTable = &table;
    Build b(ctx);
    auto go = BuildObject(doc, b, nullptr, "");
    if (!go || !ctx.ok()) return {nullptr, ctx.errors()};

    // Pair originals with their copies, object by object and component by component.
    std::map<const Object*, Object*> map;
    std::function<void(const GameObject&, GameObject&)> pair = [&](const GameObject& a,
                                                                   GameObject& c) {
        map[&a] = &c;
        std::size_t ci = 0;
        for (auto& comp : a.components()) {
            // Encode left these components out, so the index into the copy must not move for them:
            // with a transform, one component without class info and then X, the third of the
            // original pairs with the second of the copy.
            if (comp->classInfo() == nullptr && !dynamic_cast<const Transform*>(comp.get()))
                continue;
            if (ci < c.components().size()) map[comp.get()] = c.components()[ci].get();
            ++ci;
        }
        for (std::size_t i = 0; i < a.children().size() && i < c.children().size(); ++i)
            pair(*a.children()[i], *c.children()[i]);
    };
    pair(original, *go);
    // An object without a pair lies outside the copied tree, and a reference to it is kept.
    ctx.remap = [&map](Object* o) -> Object* {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    };
    // Runs after the pairing is complete, because a fixup may ask for any object of the tree,
    // including one later than its own.
    for (auto& fix : ctx.fixups())
        fix();
    return {std::move(go), {}};
}

}  // namespace engine
