/*
 * Runs a world's 2D bodies and colliders through Box2D. Components only register: adding one makes
 * an entry and marks the structure dirty, and its Box2D objects are made in the next FixedStep.
 * That step links colliders to bodies, carries transforms and settings into Box2D, sets masses,
 * steps, and writes poses back, in that order. The entries remember the pose, settings and shape
 * last applied, so the step hands over only what changed. Raycast works without Box2D and tests
 * the shapes at their current transforms.
 */
#include "engine/physics2d/PhysicsWorld2D.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <box2d/box2d.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/FlatShape.h"
#include "engine/physics2d/Rigidbody2D.h"

namespace engine {

namespace {

// Components use degrees and Box2D radians: 180 degrees per second becomes about 3.14. Dividing by
// this converts back.
constexpr float kRadPerDeg = 0.017453292519943295f;
// Box2D's recommended iterations.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

bool Finite(float f) {
    return std::isfinite(f);
}
// Finite and within Box2D's reach in x and y.
bool InReach(const glm::vec3& p) {
    // Box2D never gets z, so z has no limit of reach and need only be finite.
    return FlatShape::InReach(glm::vec2(p)) && std::isfinite(p.z);
}
bool InReach(glm::vec2 p) {
    return FlatShape::InReach(p);
}
bool Finite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

constexpr auto ZAngle = &FlatShape::ZAngle;
constexpr auto AboutZ = &FlatShape::AboutZ;
constexpr auto Rotate = &FlatShape::Rotate;
constexpr auto WorldScale = &FlatShape::WorldScale;

// The dynamic case leaves the switch instead of returning, so a value outside the enum becomes
// dynamic too.
b2BodyType B2Type(Rigidbody2D::BodyType t) {
    switch (t) {
        case Rigidbody2D::BodyType::Kinematic:
            return b2_kinematicBody;
        case Rigidbody2D::BodyType::Static:
            return b2_staticBody;
        case Rigidbody2D::BodyType::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

}  // namespace

// The Box2D world and one entry for each registered component. Entries sit behind unique_ptr
// because the maps, the owner links and the collider lists point at them, and those pointers must
// hold while the vectors grow and swap.
struct PhysicsWorld2D::Impl {
    struct ColliderEntry;

    // A registered body. `body` stays null until the object has a usable pose; the type and the
    // settings here are those last accepted, which can differ from what the component asks for.
    struct BodyEntry {
        Rigidbody2D* rb = nullptr;
        Transform* tf = nullptr;
        b2Body* body = nullptr;
        Rigidbody2D::BodyType type = Rigidbody2D::BodyType::Dynamic;
        // Gravity scale and damping start at b2BodyDef's defaults, so a setting that equals its
        // default needs no call on a new body.
        float mass = 1.0f, gravityScale = 1.0f, linearDamping = 0.0f, angularDamping = 0.0f;
        // The local pose last written or read, to tell whether someone moved the object.
        glm::vec3 localPosition{0.0f};
        glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
        // The object's rotation apart from its angle about z, kept as it turns.
        glm::quat rest{1.0f, 0.0f, 0.0f, 0.0f};
        // Set when a fixture, the type or the mass changes; ApplyMass clears it before the step.
        bool massDirty = true;
        // One flag for every kind of warning: after the first, the entry stays silent until the
        // component is registered anew.
        bool warned = false;
        std::size_t index = 0;  // in `bodies`
        std::vector<ColliderEntry*> colliders;
    };

    // A registered collider. Its fixture sits either on the owner's body or on `own`, never on
    // both: `own` is made only without an owner, and Attach detaches before it sets one.
    struct ColliderEntry {
        Collider2D* c = nullptr;
        Transform* tf = nullptr;
        BodyEntry* owner = nullptr;
        // A collider without a body stands on a static body of its own.
        b2Body* own = nullptr;
        b2Fixture* fixture = nullptr;
        std::optional<FlatShape> placed;  // what the fixture was made from
        glm::vec3 localPosition{0.0f};
        glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool warned = false;
        std::size_t index = 0;  // in `colliders`
    };

    b2World b2{b2Vec2(0.0f, -9.81f)};
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::unordered_map<const Rigidbody2D*, BodyEntry*> bodyOf;
    std::unordered_map<const Collider2D*, ColliderEntry*> colliderOf;
    // A body or collider came or went: attachments are worked out again.
    bool structureDirty = false;
    // Colliders that have a fixture now. Whatever makes or drops a fixture must adjust this, since
    // colliderCount reads nothing else.
    std::size_t fixtures = 0;

    // Entries are kept in vectors for the step's walks and found through the maps; each
    // knows its place, so taking one out is a swap with the last.
    template <class Entry, class Key>
    static Entry* Add(std::vector<std::unique_ptr<Entry>>& list,
                      std::unordered_map<const Key*, Entry*>& index, Key& key) {
        // Null tells the caller that the key is registered already and its entry must be left
        // alone.
        if (index.count(&key)) return nullptr;
        auto e = std::make_unique<Entry>();
        e->tf = &key.transform();
        e->index = list.size();
        index[&key] = e.get();
        list.push_back(std::move(e));
        return list.back().get();
    }

    template <class Entry, class Key>
    static void Erase(std::vector<std::unique_ptr<Entry>>& list,
                      std::unordered_map<const Key*, Entry*>& index, Entry& e, const Key& key) {
        index.erase(&key);
        // Copied first, because `e` is freed by pop_back. Taking entry 0 out of three moves entry
        // 2 to place 0 and corrects its index; the last entry swaps with itself.
        const std::size_t at = e.index;
        std::swap(list[at], list.back());
        list[at]->index = at;
        list.pop_back();
    }

    // Takes the collider out of Box2D but keeps its entry and its owner link. Destroying a static
    // body of its own destroys the fixture with it; on a shared body only the fixture goes, and
    // the rest must be weighed again.
    void Detach(ColliderEntry& e) {
        if (e.fixture) {
            if (e.own) {
                b2.DestroyBody(e.own);
            } else if (e.owner && e.owner->body) {
                e.owner->body->DestroyFixture(e.fixture);
                e.owner->massDirty = true;
            }
            --fixtures;
        } else if (e.own) {
            b2.DestroyBody(e.own);
        }
        e.fixture = nullptr;
        e.own = nullptr;
        e.placed.reset();
    }

    // Removes the owner's pointer to this entry, which would dangle once the entry is erased.
    void Unlink(ColliderEntry& e) {
        if (!e.owner) return;
        auto& list = e.owner->colliders;
        list.erase(std::remove(list.begin(), list.end(), &e), list.end());
        e.owner = nullptr;
    }

    // The nearest Rigidbody2D going up from the collider's own object decides. The search ends
    // there even when that body is not registered, so the collider does not pass to a body further
    // up.
    BodyEntry* OwnerOf(const ColliderEntry& e) const {
        for (const GameObject* g = &e.c->gameObject(); g; g = g->parent()) {
            auto* rb = g->GetComponent<Rigidbody2D>();
            if (!rb) continue;
            auto it = bodyOf.find(rb);
            // A switched-off body hands its colliders on to none: they stand still.
            return it != bodyOf.end() ? it->second : nullptr;
        }
        return nullptr;
    }

    void Attach() {
        for (auto& e : colliders) {
            BodyEntry* owner = OwnerOf(*e);
            if (owner == e->owner) continue;
            // Must come before the owner changes: Detach reaches the fixture through the old
            // owner's body.
            Detach(*e);
            Unlink(*e);
            e->owner = owner;
            if (owner) owner->colliders.push_back(e.get());
        }
        structureDirty = false;
    }

    void Warn(World& world, bool& warned, const std::string& text) {
        if (warned) return;
        warned = true;
        world.log().Warning(text);
    }

    // Carries the object's pose and settings into Box2D, making the body when there is none. The
    // pose is compared with the one stored at the last sync or write back, so the simulation's own
    // motion does not come back as a teleport.
    void SyncBody(World& world, BodyEntry& b) {
        Rigidbody2D& rb = *b.rb;
        const bool moved = !b.body || b.tf->localPosition != b.localPosition ||
                           b.tf->localRotation != b.localRotation;
        if (moved) {
            const glm::vec3 p = b.tf->position();
            const glm::quat q = b.tf->rotation();
            const float angle = ZAngle(q);
            if (!InReach(p) || !Finite(q) || !Finite(angle)) {
                Warn(world, b.warned,
                     "Rigidbody2D on '" + rb.gameObject().Path() +
                         "' has a position that is not finite or out of reach, or a rotation that "
                         "is not "
                         "finite; the physics keeps it where it was");
            } else {
                // Takes the turn about z out of q, so that AboutZ(angle) * rest gives q again. An
                // object tilted 30 degrees about x and then turned 90 about z has the tilt alone
                // as its rest, and keeps it while it spins.
                b.rest = AboutZ(-angle) * q;
                if (!b.body) {
                    b2BodyDef def;
                    def.type = B2Type(rb.bodyType);
                    def.position.Set(p.x, p.y);
                    def.angle = angle;
                    // A velocity set before the body existed, or saved by RemoveBody, takes effect
                    // here.
                    def.linearVelocity.Set(rb.velocity_.x, rb.velocity_.y);
                    def.angularVelocity = rb.angularVelocity_ * kRadPerDeg;
                    b.body = b2.CreateBody(&def);
                    b.type = rb.bodyType;
                    b.massDirty = true;
                } else {
                    b.body->SetTransform(b2Vec2(p.x, p.y), angle);
                    // SetTransform does not wake a sleeping body; without this, one lifted off the
                    // ground could hang in the air.
                    b.body->SetAwake(true);
                }
            }
            // Stored after a refused pose too, so a body already in Box2D carries on from its own
            // pose instead of trying the same unreachable one each step.
            b.localPosition = b.tf->localPosition;
            b.localRotation = b.tf->localRotation;
        }
        // Without a body the settings wait. The next step tries the pose again, since a null body
        // counts as moved.
        if (!b.body) return;
        if (rb.bodyType != b.type) {
            b.type = rb.bodyType;
            b.body->SetType(B2Type(b.type));
            // SetType resets the mass from the fixtures' densities, which are 0 here, so it must
            // be set again.
            b.massDirty = true;
        }
        // Settings that are not finite keep the last good ones.
        auto take = [&](float wanted, float& applied, bool positive) {
            // True only when a new, usable value was stored. Mass must be above zero while damping
            // may be zero: a mass changed from 2 to 0 leaves 2 in force.
            if (wanted == applied) return false;
            if (!Finite(wanted) || (positive ? wanted <= 0.0f : wanted < 0.0f)) {
                Warn(world, b.warned,
                     "Rigidbody2D on '" + rb.gameObject().Path() +
                         "' has a mass, gravity scale or damping that is not usable; the "
                         "last usable one stays");
                return false;
            }
            applied = wanted;
            return true;
        };
        if (take(rb.mass, b.mass, true)) b.massDirty = true;
        // Negative scales are accepted here: -1 makes a body rise under the default gravity.
        if (rb.gravityScale != b.gravityScale && Finite(rb.gravityScale)) {
            b.gravityScale = rb.gravityScale;
            b.body->SetGravityScale(b.gravityScale);
        }
        if (take(rb.linearDamping, b.linearDamping, false))
            b.body->SetLinearDamping(b.linearDamping);
        if (take(rb.angularDamping, b.angularDamping, false))
            b.body->SetAngularDamping(b.angularDamping);
    }

    // Finds the body that carries the collider, works out the shape in that body's frame, and
    // replaces the fixture when the shape differs from the one placed. It reads the owner's Box2D
    // pose, so SyncBody must have run for all bodies first.
    void SyncCollider(World& world, ColliderEntry& e) {
        const Transform& tf = *e.tf;
        std::optional<FlatShape> placed = FlatShape::Of(*e.c, WorldScale(tf));
        b2Body* target = nullptr;
        if (placed && e.owner) {
            if (!e.owner->body) {
                placed.reset();  // the body is not in the simulation yet
            } else if (&e.owner->tf->gameObject() != &e.c->gameObject()) {
                // On an object below the body's: placed relative to the body.
                const glm::vec3 p = tf.position();
                const float a = ZAngle(tf.rotation());
                const b2Vec2 bp = e.owner->body->GetPosition();
                const float ba = e.owner->body->GetAngle();
                // From world space into the body's frame. With the body at (1, 0) turned 90
                // degrees and an unturned child at (1, 2) without offset, the difference (0, 2)
                // turned back by 90 gives (2, 0), and the shape's angle becomes -90 degrees.
                placed->center =
                    Rotate(glm::vec2(p) - glm::vec2(bp.x, bp.y) + Rotate(placed->center, a), -ba);
                placed->angle = a - ba;
                if (!InReach(placed->center) || !Finite(placed->angle)) placed.reset();
            }
            if (placed) target = e.owner->body;
        }
        if (!placed) {
            if (e.fixture || e.own) Detach(e);
            // A collider that only waits for its body to enter Box2D gets no warning about its
            // size.
            if (!e.owner || e.owner->body)
                Warn(
                    world, e.warned,
                    e.c->ClassName() + " on '" + e.c->gameObject().Path() +
                        "' has a size or scale that is zero, too large or not finite; it stays out "
                        "of the physics until it is valid");
            return;
        }
        if (!e.owner) {
            // Standing alone: its own static body follows the object.
            const bool moved = !e.own || tf.localPosition != e.localPosition ||
                               tf.localRotation != e.localRotation;
            if (moved) {
                const glm::vec3 p = tf.position();
                const float angle = ZAngle(tf.rotation());
                if (!InReach(p) || !Finite(angle)) {
                    // This clears `own` as well, so the next step counts the collider as moved and
                    // tries again.
                    Detach(e);
                    Warn(world, e.warned,
                         e.c->ClassName() + " on '" + e.c->gameObject().Path() +
                             "' has a position that is not finite or out of reach; it stays out "
                             "of the physics until it is valid");
                    return;
                }
                if (!e.own) {
                    b2BodyDef def;
                    def.type = b2_staticBody;
                    def.position.Set(p.x, p.y);
                    def.angle = angle;
                    e.own = b2.CreateBody(&def);
                } else {
                    e.own->SetTransform(b2Vec2(p.x, p.y), angle);
                }
                e.localPosition = tf.localPosition;
                e.localRotation = tf.localRotation;
            }
            target = e.own;
        }
        // Compares kind, extents, centre, angle and trigger flag. They are relative to the
        // carrying body, so a body that moves as a whole keeps its fixtures.
        if (e.fixture && e.placed == placed) return;
        if (e.fixture) {
            // The old fixture is on this same target, because a change of owner goes through
            // Detach first.
            target->DestroyFixture(e.fixture);
            e.fixture = nullptr;
            --fixtures;
        }
        // Declared outside the branches because def.shape points at one of them until
        // CreateFixture has made its own copy.
        b2CircleShape circle;
        b2PolygonShape box;
        b2FixtureDef def;
        if (placed->kind == Collider2D::ShapeKind::Circle) {
            circle.m_radius = placed->half.x;
            circle.m_p.Set(placed->center.x, placed->center.y);
            def.shape = &circle;
        } else {
            box.SetAsBox(placed->half.x, placed->half.y, b2Vec2(placed->center.x, placed->center.y),
                         placed->angle);
            def.shape = &box;
        }
        def.isSensor = placed->trigger;
        // No density: Box2D then never works out a mass of its own (its sums assert, and end
        // the process, on shapes far from the body for their size); ApplyMass sets it.
        def.density = 0.0f;
        e.fixture = target->CreateFixture(&def);
        ++fixtures;
        e.placed = placed;
        if (e.owner) e.owner->massDirty = true;
    }

    // The body weighs its `mass`, spread over its solid shapes by area (in double, about
    // their centroid); without one, as a unit square. Box2D leaves a body without density
    // massless, and gravity pulls at nothing.
    static void ApplyMass(BodyEntry& b) {
        b.massDirty = false;
        // Other types carry no mass. A later change to dynamic marks the mass dirty again in
        // SyncBody.
        if (b.body->GetType() != b2_dynamicBody) return;
        double area = 0, cx = 0, cy = 0;
        for (const ColliderEntry* e : b.colliders) {
            if (!e->fixture || e->placed->trigger) continue;
            // Sums the centres weighted by area: two 1 x 1 boxes at x = 0 and x = 2 give cx = (0 +
            // 2) / 2 = 1.
            const double a = e->placed->area();
            area += a;
            cx += a * e->placed->center.x;
            cy += a * e->placed->center.y;
        }
        b2MassData md;
        md.mass = b.mass;
        md.center.SetZero();
        // The unit square about its centre: m * (1 + 1) / 12 = m / 6.
        md.I = b.mass / 6.0f;
        if (area > 0 && std::isfinite(area)) {
            cx /= area;
            cy /= area;
            double inertia = 0;  // per unit of density, about the centroid
            for (const ColliderEntry* e : b.colliders) {
                if (!e->fixture || e->placed->trigger) continue;
                const FlatShape& p = *e->placed;
                const double a = p.area(), dx = p.center.x - cx, dy = p.center.y - cy;
                const double hx = p.half.x, hy = p.half.y;
                // About the shape's own centre, where its angle makes no difference.
                const double own = p.kind == Collider2D::ShapeKind::Circle
                                       ? a * hx * hx / 2.0
                                       : a * (hx * hx + hy * hy) / 3.0;
                // The parallel axis theorem moves each shape's share to the common centroid. For
                // the two boxes, each adds 0.167 + 1 * 1, together 2.33.
                inertia += own + a * (dx * dx + dy * dy);
            }
            const float c[2] = {static_cast<float>(cx), static_cast<float>(cy)};
            // Dividing by the area turns the sum into the body's inertia: with mass 3 the two
            // boxes give 2.33 * 3 / 2 = 3.5 about the centroid, and 3.5 + 3 * 1 = 6.5 about the
            // body's origin.
            const float central = static_cast<float>(inertia * b.mass / area);
            const float about = central + b.mass * (c[0] * c[0] + c[1] * c[1]);
            // Box2D takes the inertia about the origin and subtracts m |c|^2 in float; a
            // centre so far out that nothing is left is taken as the origin instead. With
            // no inertia at all (0) the body turns only at the velocity it is given.
            if (std::isfinite(about) && about - b.mass * (c[0] * c[0] + c[1] * c[1]) > 0.0f) {
                md.center.Set(c[0], c[1]);
                md.I = about;
            } else {
                // The centre is still the zero set above, so the inertia about the centroid is
                // used as it is.
                md.I = std::isfinite(central) && central > 0.0f ? central : 0.0f;
            }
        }
        b.body->SetMassData(&md);
    }

    // Copies the pose after the step to the transform. A static or sleeping body, or one whose
    // pose is no longer finite, leaves the transform as it was.
    void WriteBack(BodyEntry& b) {
        if (!b.body || b.body->GetType() == b2_staticBody || !b.body->IsAwake()) return;
        const b2Vec2 p = b.body->GetPosition();
        const float a = b.body->GetAngle();
        if (!Finite(p.x) || !Finite(p.y) || !Finite(a)) return;
        Transform& t = *b.tf;
        const glm::quat q = AboutZ(a) * b.rest;
        // Without a parent the local pose is the world pose, so x and y can be written directly
        // and z stays untouched.
        if (!t.parent()) {
            t.localPosition.x = p.x;
            t.localPosition.y = p.y;
            t.localRotation = q;
        } else {
            // Read for its z, which Box2D does not know and which must survive the write.
            const glm::vec3 now = t.position();
            t.SetPositionAndRotation({p.x, p.y, now.z}, q);
        }
        // Read back from the transform, so SyncBody compares with exactly what it holds and does
        // not take this write for a move.
        b.localPosition = t.localPosition;
        b.localRotation = t.localRotation;
    }

    // The body in Box2D, or null.
    b2Body* Live(const Rigidbody2D& rb) const;
    // False, with the body's one warning, when a value set on it is not finite.
    bool Usable(World& world, const Rigidbody2D& rb, bool finite, const char* what);

    void Clear() {
        // Entries first: the components find nothing left to take out.
        bodyOf.clear();
        colliderOf.clear();
        bodies.clear();
        colliders.clear();
        for (b2Body* b = b2.GetBodyList(); b;) {
            // Read before DestroyBody frees b.
            b2Body* next = b->GetNext();
            b2.DestroyBody(b);
            b = next;
        }
        fixtures = 0;
        structureDirty = false;
    }
};

// Gives the world's simulation, making it on first use. The constructor registers only a plain
// pointer, so the returned shared_ptr is what owns a new one; each enabled collider holds a copy.
std::shared_ptr<PhysicsWorld2D> PhysicsWorld2D::For(World& world) {
    if (PhysicsWorld2D* existing = world.Service<PhysicsWorld2D>()) {
        if (auto owned = existing->weak_from_this().lock()) return owned;
        // Made and owned by someone else: shared without owning.
        return std::shared_ptr<PhysicsWorld2D>(std::shared_ptr<PhysicsWorld2D>(), existing);
    }
    return std::make_shared<PhysicsWorld2D>(world);
}

PhysicsWorld2D* PhysicsWorld2D::Find(const World& world) {
    return world.Service<PhysicsWorld2D>();
}

PhysicsWorld2D::PhysicsWorld2D(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    world_.AddSystem(this);
    world_.SetService<PhysicsWorld2D>(this);
}

PhysicsWorld2D::~PhysicsWorld2D() {
    // Another simulation may have become the service since; its registration must stay.
    if (world_.Service<PhysicsWorld2D>() == this) world_.SetService<PhysicsWorld2D>(nullptr);
    world_.RemoveSystem(this);
}

// Components disabled after this find no entry, so their RemoveCollider or RemoveBody returns at
// once.
void PhysicsWorld2D::OnShutdown() {
    impl_->Clear();
}

glm::vec2 PhysicsWorld2D::gravity() const {
    const b2Vec2 g = impl_->b2.GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld2D::setGravity(glm::vec2 g) {
    // A gravity that is not finite is ignored and the old one stays.
    if (Finite(g)) impl_->b2.SetGravity(b2Vec2(g.x, g.y));
}

// Counts bodies that exist in Box2D; one added since the last step is not among them yet.
std::size_t PhysicsWorld2D::bodyCount() const {
    std::size_t n = 0;
    for (const auto& b : impl_->bodies)
        n += b->body != nullptr;
    return n;
}

std::size_t PhysicsWorld2D::colliderCount() const {
    return impl_->fixtures;
}

// A repeated call for the same collider changes nothing. The fixture appears in the next
// FixedStep.
void PhysicsWorld2D::AddCollider(Collider2D& c) {
    if (auto* e = Impl::Add(impl_->colliders, impl_->colliderOf, c)) {
        e->c = &c;
        impl_->structureDirty = true;
    }
}

void PhysicsWorld2D::RemoveCollider(Collider2D& c) {
    auto it = impl_->colliderOf.find(&c);
    if (it == impl_->colliderOf.end()) return;
    Impl::ColliderEntry& e = *it->second;
    // The order matters: Detach needs the owner link, Unlink clears it, and Erase frees the entry
    // both work on.
    impl_->Detach(e);
    impl_->Unlink(e);
    Impl::Erase(impl_->colliders, impl_->colliderOf, e, c);
}

void PhysicsWorld2D::AddBody(Rigidbody2D& rb) {
    if (auto* b = Impl::Add(impl_->bodies, impl_->bodyOf, rb)) {
        b->rb = &rb;
        impl_->structureDirty = true;
    }
}

void PhysicsWorld2D::RemoveBody(Rigidbody2D& rb) {
    auto it = impl_->bodyOf.find(&rb);
    if (it == impl_->bodyOf.end()) return;
    Impl::BodyEntry* b = it->second;
    if (b->body) {
        // Kept for when it comes back.
        const b2Vec2 v = b->body->GetLinearVelocity();
        rb.velocity_ = {v.x, v.y};
        rb.angularVelocity_ = b->body->GetAngularVelocity() / kRadPerDeg;
    }
    // Its colliders' fixtures go with the body; they find a new place next step.
    for (Impl::ColliderEntry* e : b->colliders) {
        // Count and pointers are put right by hand, because DestroyBody below frees all the
        // fixtures together and a later Detach must not touch them.
        if (e->fixture) --impl_->fixtures;
        e->fixture = nullptr;
        e->placed.reset();
        // Cleared before the entry is freed, so that Attach does not compare with or detach
        // through a dead owner.
        e->owner = nullptr;
    }
    if (b->body) impl_->b2.DestroyBody(b->body);
    Impl::Erase(impl_->bodies, impl_->bodyOf, *b, rb);
    impl_->structureDirty = true;
}

// Null both for a body that is not registered and for one still waiting for its first usable pose.
b2Body* PhysicsWorld2D::Impl::Live(const Rigidbody2D& rb) const {
    auto it = bodyOf.find(&rb);
    return it != bodyOf.end() ? it->second->body : nullptr;
}

bool PhysicsWorld2D::Impl::Usable(World& world, const Rigidbody2D& rb, bool finite,
                                  const char* what) {
    if (finite) return true;
    // An unregistered body has no flag to remember the warning in, so each bad value set on it is
    // logged.
    bool scratch = false;
    auto it = bodyOf.find(&rb);
    Warn(world, it != bodyOf.end() ? it->second->warned : scratch,
         "Rigidbody2D on '" + rb.gameObject().Path() + "': " + what +
             " that is not finite is ignored");
    return false;
}

// While the body is not in Box2D, the component's stored velocity answers.
glm::vec2 PhysicsWorld2D::VelocityOf(const Rigidbody2D& rb) const {
    const b2Body* body = impl_->Live(rb);
    if (!body) return rb.velocity_;
    const b2Vec2 v = body->GetLinearVelocity();
    return {v.x, v.y};
}

float PhysicsWorld2D::AngularVelocityOf(const Rigidbody2D& rb) const {
    const b2Body* body = impl_->Live(rb);
    return body ? body->GetAngularVelocity() / kRadPerDeg : rb.angularVelocity_;
}

void PhysicsWorld2D::SetVelocity(Rigidbody2D& rb, glm::vec2 v) {
    if (!impl_->Usable(world_, rb, Finite(v), "a velocity")) return;
    // Stored in the component as well: when there is no Box2D body yet, SyncBody starts the new
    // one with this value.
    rb.velocity_ = v;
    if (b2Body* body = impl_->Live(rb)) body->SetLinearVelocity(b2Vec2(v.x, v.y));
}

void PhysicsWorld2D::SetAngularVelocity(Rigidbody2D& rb, float degreesPerSecond) {
    if (!impl_->Usable(world_, rb, Finite(degreesPerSecond), "an angular velocity")) return;
    rb.angularVelocity_ = degreesPerSecond;
    if (b2Body* body = impl_->Live(rb)) body->SetAngularVelocity(degreesPerSecond * kRadPerDeg);
}

// The order is fixed: SyncCollider needs the owners from Attach and the body poses from SyncBody,
// and ApplyMass needs the finished fixtures. Masses must be in place before Step, or new bodies
// would not move by the mass they were given.
void PhysicsWorld2D::FixedStep() {
    Impl& m = *impl_;
    if (m.structureDirty) m.Attach();
    for (auto& b : m.bodies)
        m.SyncBody(world_, *b);
    for (auto& e : m.colliders)
        m.SyncCollider(world_, *e);
    for (auto& b : m.bodies)
        if (b->body && b->massDirty) Impl::ApplyMass(*b);
    m.b2.Step(world_.time().fixedDeltaTime(), kVelocityIterations, kPositionIterations);
    ++steps_;
    for (auto& b : m.bodies)
        m.WriteBack(*b);
}

// Each shape lies flat at its object's z, so the ray is cut with that plane and the point tested
// there. The nearest hit wins, and the newer collider on a tie. Triggers can be hit, and moves
// made since the last step count.
Collider2D* PhysicsWorld2D::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                    float maxDistance, float* distance) const {
    Collider2D* best = nullptr;
    float bestT = maxDistance;
    // A ray almost parallel to the shapes' planes would divide by nearly zero below.
    if (!Finite(origin) || !Finite(direction) || std::abs(direction.z) < 1e-6f) return nullptr;
    for (const auto& e : impl_->colliders) {
        const Transform& tf = *e->tf;
        const glm::vec3 p = tf.position();
        // Counted in lengths of `direction`, so it is a distance when that is a unit vector: from
        // z = -10 along (0, 0, 1), a shape at z = 2 gives 12.
        const float t = (p.z - origin.z) / direction.z;
        // Drops planes behind the origin and a NaN t, and those beyond the best hit, which starts
        // as maxDistance.
        if (!(t >= 0.0f) || t > bestT) continue;
        if (t == bestT && best && best->creationOrder() > e->c->creationOrder()) continue;
        const std::optional<FlatShape> s = FlatShape::Of(*e->c, WorldScale(tf));
        if (!s) continue;
        const glm::vec3 at = origin + direction * t;
        const float angle = ZAngle(tf.rotation());
        // The touch point in the shape's own frame, unrotated.
        if (!s->Contains(Rotate(glm::vec2(at) - glm::vec2(p), -angle))) continue;
        best = e->c;
        bestT = t;
    }
    // Written only on a hit; otherwise the caller's value is left alone.
    if (best && distance) *distance = bestT;
    return best;
}

}  // namespace engine
