// What a field decoder needs while a scene, template or copy is built: where it is (for
// error messages that name file, object path and field) and a way to resolve references
// once every object of the file exists.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;
class Object;

struct LoadError {
    std::string file;
    std::string objectPath;
    std::string field;
    std::string message;
    std::string Format() const;
};

class LoadContext {
  public:
    // Sets the reference from the object found at the path; returns an error text or "".
    using Resolver = std::function<std::string(GameObject& target)>;
    // For copies: maps an original object to its counterpart in the copy (or itself).
    using Remap = std::function<Object*(Object* original)>;

    explicit LoadContext(std::string file) : file_(std::move(file)) {}

    const std::string& file() const { return file_; }
    void SetObjectPath(std::string path) { objectPath_ = std::move(path); }
    const std::string& objectPath() const { return objectPath_; }

    // Nested field names: "objectives[2].ObjectiveName".
    void PushField(const std::string& name);
    void PushIndex(std::size_t index);
    void PopField();
    std::string FieldPath() const;

    void Error(const std::string& message);
    void AddError(LoadError e) { errors_.push_back(std::move(e)); }
    const std::vector<LoadError>& errors() const { return errors_; }
    bool ok() const { return errors_.empty(); }

    // A reference by path, resolved against `base` (the file's root) after the build.
    // `slot` is the field it will set.
    void DeferReference(std::string path, Resolver resolver, const void* slot = nullptr);
    struct Deferred {
        std::string path;
        Resolver resolver;
        std::string file, objectPath, field;
        // The slot and the lists it sits in, innermost last.
        std::vector<const void*> within;
    };
    std::vector<Deferred>& deferred() { return deferred_; }

    // Set while overrides are applied: a field set a second time drops the references it
    // still waits for, in the field itself or anywhere inside a list it held, so that the
    // last value written wins and nothing is resolved into freed elements.
    bool overriding = false;
    void Supersede(const void* slot);
    // Around the elements of a list field while they are read.
    void EnterList(const void* list) { lists_.push_back(list); }
    void LeaveList() { lists_.pop_back(); }

    // Set while copying live objects: references come as {"$ref": n}, indexes into the
    // table of originals, and are remapped once the whole copy exists.
    Remap remap;
    const std::vector<Object*>* refTable = nullptr;
    void DeferFixup(std::function<void()> fixup) { fixups_.push_back(std::move(fixup)); }
    std::vector<std::function<void()>>& fixups() { return fixups_; }

  private:
    std::string file_;
    std::string objectPath_;
    std::vector<std::string> fieldStack_;
    std::vector<LoadError> errors_;
    std::vector<Deferred> deferred_;
    std::vector<const void*> lists_;
    std::vector<std::function<void()>> fixups_;
};

// The mirror of LoadContext while fields are written out (copies and scene dumps).
class SaveContext {
  public:
    // With a table, references are written as {"$ref": n}, indexes into it (copies);
    // without one, as paths from the scene root (dumps).
    explicit SaveContext(std::vector<Object*>* table) : table_(table) {}
    nlohmann::json Reference(Object* target, GameObject* owner) const;

  private:
    std::vector<Object*>* table_;
};

}  // namespace engine
