#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/CallGuard.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// What a Bullet object stands for, kept in its user index.
enum Kind : int { kSolid = 1, kTrigger = 2, kCharacter = 3, kBody = 4 };

constexpr int kAll = btBroadphaseProxy::AllFilter;
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kCharacterGroup = btBroadphaseProxy::CharacterFilter;
// Pairs nothing reacts to are never made: static, kinematic and character with each other,
// trigger with trigger. Queries carry the dynamic group, which every mask lets in.
constexpr int kStaticMask = kDynamicGroup | kTriggerGroup;
constexpr int kKinematicMask = kDynamicGroup | kTriggerGroup;
constexpr int kCharacterMask = kDynamicGroup | kTriggerGroup;
constexpr int kTriggerMask = kAll ^ kTriggerGroup;
constexpr int kDynamicMask = kAll;
constexpr int kSolidQueryMask = kAll ^ kTriggerGroup;

// Bullet's default ray test against boxes strays by centimetres on a level-sized ground,
// which wheels feel as bumps; GJK hits flat faces exactly (and rounds corners by the margin).
constexpr unsigned kPreciseRay = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;

enum Hook { kEnter = 0, kStay = 1, kExit = 2 };
using HookFn = void (Component::*)(Collider&);
constexpr HookFn kHooks[3] = {&Component::OnTriggerEnter, &Component::OnTriggerStay,
                              &Component::OnTriggerExit};
constexpr const char* kHookNames[3] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};

btVector3 Bt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
btQuaternion Bt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::vec3 Glm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
glm::quat Glm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    bool operator==(const Pose&) const = default;
};

Pose Local(const GameObject& g) {
    const Transform& t = g.transform();
    return {t.localPosition, t.localRotation, t.localScale};
}

Pose Compose(const Pose& outer, const Pose& inner) {
    return {outer.position + outer.rotation * (outer.scale * inner.position),
            outer.rotation * inner.rotation, outer.scale * inner.scale};
}

// The pose of `g` in the space of its ancestor (null: the world), composed from the local
// values so that it reads exactly the same each step while nothing moves.
Pose PoseIn(const GameObject& g, const GameObject* ancestor) {
    if (&g == ancestor) return {};
    Pose p = Local(g);
    for (const GameObject* a = g.parent(); a && a != ancestor; a = a->parent())
        p = Compose(Local(*a), p);
    return p;
}

// Bit for bit: the cheapest test that nothing was written.
template <class T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The local values along an object's chain up to an ancestor, as they were when its pose
// was last composed. While each reads the same, bit for bit, the pose would come out the
// same: comparing them costs a fraction of composing it again. A pose kept beside a watch
// is set only together with a Note, so that the two always describe the same values.
struct PoseWatch {
    struct Link {
        const Transform* transform;
        Pose local;
    };
    std::vector<Link> links;

    bool Changed(const GameObject& g, const GameObject* ancestor) const {
        std::size_t i = 0;
        for (const GameObject* a = &g; a && a != ancestor; a = a->parent(), ++i) {
            if (i == links.size()) return true;
            const Link& l = links[i];
            const Transform& t = a->transform();
            if (l.transform != &t || !Same(t.localPosition, l.local.position) ||
                !Same(t.localRotation, l.local.rotation) || !Same(t.localScale, l.local.scale))
                return true;
        }
        return i != links.size();
    }

    void Note(const GameObject& g, const GameObject* ancestor) {
        links.clear();
        for (const GameObject* a = &g; a && a != ancestor; a = a->parent())
            links.push_back({&a->transform(), Local(*a)});
    }
};

bool Under(const GameObject& g, const GameObject& root) {
    for (const GameObject* a = &g; a; a = a->parent())
        if (a == &root) return true;
    return false;
}

// An object being switched off or removed hears nothing more about its overlaps.
bool Leaving(const GameObject& g) {
    if (!g.activeInHierarchy()) return true;
    for (const GameObject* a = &g; a; a = a->parent())
        if (a->destroyMarked()) return true;
    return false;
}

std::unique_ptr<btCollisionShape> MakeShape(const Collider::Shape& s, const glm::vec3& scale) {
    constexpr float kSmallest = 1e-3f;
    const glm::vec3 k = glm::abs(scale);
    switch (s.kind) {
        case Collider::ShapeKind::Box: {
            const glm::vec3 half = glm::max(glm::abs(s.dims) * k * 0.5f, glm::vec3(kSmallest));
            auto box = std::make_unique<btBoxShape>(Bt(half));
            // Bullet keeps the margin inside the box; a thin box needs a thinner one.
            box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case Collider::ShapeKind::Sphere: {
            const float r = std::max(std::abs(s.dims.x) * std::max({k.x, k.y, k.z}), kSmallest);
            return std::make_unique<btSphereShape>(r);
        }
        case Collider::ShapeKind::Capsule: {
            const float r = std::max(std::abs(s.dims.x) * std::max(k.x, k.z), kSmallest);
            const float h = std::abs(s.dims.y) * k.y;
            return std::make_unique<btCapsuleShape>(r, std::max(h - 2.0f * r, 0.0f));
        }
    }
    return std::make_unique<btSphereShape>(kSmallest);
}

// Drag d divides the velocity by (1 + d * step) each step; Bullet's damping c multiplies
// it by (1 - c)^step.
float Damping(float drag, float step) {
    if (!(drag > 0.0f) || !(step > 0.0f)) return 0.0f;
    return 1.0f - std::pow(1.0f / (1.0f + drag * step), 1.0f / step);
}

struct BodyEntry;

struct ColliderEntry {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    const Transform* transform = nullptr;
    std::uint64_t id = 0;
    Kind kind = kSolid;
    // Set for a solid part of a rigid body.
    BodyEntry* body = nullptr;
    // Overlaps within one actor (an object, or a rigid body and what it carries) are not
    // reported.
    const GameObject* actor = nullptr;
    Collider::Shape shape;
    // The collider's own shape floats and their values when the shape was made.
    std::span<const float> fields;
    float fieldValues[3] = {0.0f, 0.0f, 0.0f};
    glm::vec3 center{0.0f};
    // World pose; for a part, its pose in the body object's space.
    Pose pose;
    PoseWatch watch;
    std::unique_ptr<btCollisionShape> btShape;
    // Only when it stands on its own (not a part).
    std::unique_ptr<btCollisionObject> btObject;
    std::size_t slot = 0;
};

RaycastHit HitOf(const ColliderEntry& e, const btVector3& point, const btVector3& normal,
                 float distance) {
    RaycastHit hit;
    hit.collider = e.collider;
    hit.point = Glm(point);
    const glm::vec3 n = Glm(normal);
    hit.normal = glm::length(n) > 0 ? glm::normalize(n) : n;
    hit.distance = distance;
    return hit;
}

void NoteShape(ColliderEntry& e) {
    e.shape = e.collider->shape();
    e.center = e.collider->center;
    e.fields = e.collider->shapeFields();
    std::copy(e.fields.begin(), e.fields.begin() + std::min<std::size_t>(e.fields.size(), 3),
              e.fieldValues);
}

bool ShapeChanged(const ColliderEntry& e) {
    return !Same(e.collider->center, e.center) ||
           std::memcmp(e.fields.data(), e.fieldValues, e.fields.size_bytes()) != 0;
}

struct BodySettings {
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    float step = 0.02f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    bool operator==(const BodySettings&) const = default;
};

// Wheels see solid colliders other than their own body and walking characters, whose
// capsules a car should shove, not ride up on.
struct WheelRaycaster : btVehicleRaycaster {
    btCollisionWorld* world = nullptr;
    const btCollisionObject* chassis = nullptr;

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            const void* skip = nullptr;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return proxy->m_clientObject != skip &&
                       ClosestRayResultCallback::needsCollision(proxy);
            }
        } cb(from, to);
        cb.skip = chassis;
        cb.m_flags |= kPreciseRay;
        cb.m_collisionFilterGroup = kDynamicGroup;
        cb.m_collisionFilterMask = kSolidQueryMask ^ kCharacterGroup;
        world->rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld =
            cb.m_hitNormalWorld.fuzzyZero() ? btVector3(0, 1, 0) : cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }
};

// Slower than this at each step for two seconds, a car falls asleep. Far below anything
// a player sees move: a car rolling to a stop is not frozen on its way.
constexpr float kVehicleRestSpeed = 0.01f;
constexpr float kVehicleSleepAfter = 2.0f;

// A car at rest sleeps (Bullet keeps a sleeping body still): its wheels cast no rays
// meanwhile and keep the contacts of their last rays, as they still stand there. Rest is
// judged here, on the velocity the step moved the body with: the one Bullet judges by
// includes the wheels' push for the next step, which a car on its springs always has.
struct SleepingVehicle : btRaycastVehicle {
    using btRaycastVehicle::btRaycastVehicle;
    std::array<bool, 4> contact{};
    float still = 0.0f;
    // What it had when it fell asleep, given back when it wakes.
    btVector3 velocity{0, 0, 0};
    btVector3 spin{0, 0, 0};

    void Wake() {
        still = 0.0f;
        btRigidBody& body = *getRigidBody();
        if (body.getActivationState() == DISABLE_DEACTIVATION) return;
        const bool asleep = !body.isActive();
        body.forceActivationState(DISABLE_DEACTIVATION);
        if (!asleep) return;
        body.setLinearVelocity(velocity);
        body.setAngularVelocity(spin);
    }

    void updateAction(btCollisionWorld* world, btScalar step) override {
        btRigidBody& body = *getRigidBody();
        const int n = std::min(getNumWheels(), 4);
        if (!body.isActive()) {
            for (int i = 0; i < n; ++i)
                getWheelInfo(i).m_raycastInfo.m_isInContact = contact[static_cast<std::size_t>(i)];
            return;
        }
        // Woken by Bullet (something touched it): awake on these terms again.
        if (body.getActivationState() != DISABLE_DEACTIVATION) {
            body.forceActivationState(DISABLE_DEACTIVATION);
            still = 0.0f;
        }
        constexpr float rest2 = kVehicleRestSpeed * kVehicleRestSpeed;
        const bool resting = body.getLinearVelocity().length2() < rest2 &&
                             body.getAngularVelocity().length2() < rest2;
        still = resting ? still + step : 0.0f;
        btRaycastVehicle::updateAction(world, step);
        for (int i = 0; i < n; ++i)
            contact[static_cast<std::size_t>(i)] = getWheelInfo(i).m_raycastInfo.m_isInContact;
        if (still >= kVehicleSleepAfter) {
            velocity = body.getLinearVelocity();
            spin = body.getAngularVelocity();
            body.forceActivationState(ISLAND_SLEEPING);
        }
    }
};

struct VehicleEntry {
    PhysicsWorld::WheelSetup setup;
    // The body's mass the wheels were tuned for.
    float mass = 0.0f;
    WheelRaycaster raycaster;
    std::unique_ptr<SleepingVehicle> vehicle;
    // The controls of the last step: a change of them wakes the car.
    PhysicsWorld::WheelControls controls;
};

struct BodyEntry {
    Rigidbody* rb = nullptr;
    GameObject* object = nullptr;
    // In creation order, which is the order of the children of the compound.
    std::vector<ColliderEntry*> parts;
    BodySettings settings;
    // World pose last read from or written to the transform.
    Pose pose;
    PoseWatch watch;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<VehicleEntry> vehicle;
    std::size_t slot = 0;
};

using OverlapKey = std::pair<std::uint64_t, std::uint64_t>;

struct Overlap {
    OverlapKey key;
    ColliderEntry* trigger = nullptr;
    ColliderEntry* other = nullptr;
    // Its enter has gone out; an overlap ended before that ends without an exit.
    bool announced = false;
    const OverlapKey& Key() const { return key; }
};

bool ByKey(const Overlap& a, const Overlap& b) {
    return a.Key() < b.Key();
}

bool ById(const ColliderEntry* a, const ColliderEntry* b) {
    return a->id < b->id;
}

}  // namespace

// An enter or stay is good while its overlap stands, which also keeps both colliders
// alive; an exit holds on to them itself.
struct PhysicsWorld::Event {
    Hook hook = kEnter;
    OverlapKey key;
    Collider* trigger = nullptr;
    Collider* other = nullptr;
    Ref<Collider> triggerRef;
    Ref<Collider> otherRef;

    static Event Of(Hook h, const Overlap& o) {
        return {h, o.Key(), o.trigger->collider, o.other->collider, {}, {}};
    }
    static Event Exit(const Overlap& o) {
        Collider* t = o.trigger->collider;
        Collider* x = o.other->collider;
        return {kExit, o.Key(), t, x, t, x};
    }
};

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    std::unordered_map<const Collider*, std::unique_ptr<ColliderEntry>> colliders;
    std::unordered_map<const Rigidbody*, std::unique_ptr<BodyEntry>> bodies;
    // Followed each step, in the order they came.
    std::vector<ColliderEntry*> standalone;
    std::vector<BodyEntry*> bodyList;
    // Trigger overlaps of the last step, sorted by key.
    std::vector<Overlap> inside;
    std::vector<Overlap> found;
    // Events waiting for delivery after the step, in order; exits first.
    std::vector<Event> pending;
    std::vector<Event> enters;
    std::vector<Event> stays;
    std::uint64_t nextId = 0;
    // Counts colliders taken out, so that a delivery need not look its overlap up again
    // after each handler unless one was.
    std::uint64_t removals = 0;
    float step = 0.02f;

    Impl() {
        dynamics.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        // Static colliders sleep; the ones that move get their bounds updated by the sync.
        dynamics.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        for (ColliderEntry* e : standalone)
            dynamics.removeCollisionObject(e->btObject.get());
        for (BodyEntry* b : bodyList) {
            if (b->vehicle) dynamics.removeAction(b->vehicle->vehicle.get());
            if (b->body) dynamics.removeRigidBody(b->body.get());
        }
    }

    // Pairs first, each found by its hash: then no removal below has a pair to look for.
    void DropAll() {
        btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
        btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
        for (int i = pairs.size() - 1; i >= 0; --i)
            cache->removeOverlappingPair(pairs[i].m_pProxy0, pairs[i].m_pProxy1, &dispatcher);
        for (ColliderEntry* e : standalone) {
            dynamics.removeCollisionObject(e->btObject.get());
            e->btObject.reset();
        }
        for (BodyEntry* b : bodyList) {
            b->rb->velocity_ = Glm(b->body->getLinearVelocity());
            b->rb->angularVelocity_ = Glm(b->body->getAngularVelocity());
            DropVehicle(*b);
            dynamics.removeRigidBody(b->body.get());
        }
        standalone.clear();
        bodyList.clear();
        inside.clear();
        found.clear();
        pending.clear();
        enters.clear();
        stays.clear();
        ++removals;
        // Bodies hold shapes of their parts: they go first.
        bodies.clear();
        colliders.clear();
    }

    void DropVehicle(BodyEntry& b) {
        if (!b.vehicle) return;
        b.vehicle->vehicle->Wake();
        dynamics.removeAction(b.vehicle->vehicle.get());
        b.vehicle.reset();
    }

    // Something that may move a sleeping car (a push, a teleport, its controls, the ground
    // changing under it) wakes it and starts its time at rest again.
    static void Wake(BodyEntry& b) {
        if (b.vehicle) b.vehicle->vehicle->Wake();
    }

    // A static collider moved, added or taken out near a sleeping car: Bullet does not wake
    // a body for a static object, so the car is woken here. Its wheels reach below it.
    void WakeVehiclesNear(const btCollisionObject& o) {
        btVector3 lo, hi;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
        for (BodyEntry* b : bodyList) {
            if (!b->vehicle || b->body->isActive()) continue;
            btVector3 blo, bhi;
            b->body->getAabb(blo, bhi);
            const float reach = b->vehicle->setup.suspensionRestLength + b->vehicle->setup.radius;
            const btVector3 pad(reach + 0.5f, reach + 0.5f, reach + 0.5f);
            if (TestAabbAgainstAabb2(lo, hi, blo - pad, bhi + pad)) Wake(*b);
        }
    }

    bool AnyVehicleAsleep() const {
        for (const BodyEntry* b : bodyList)
            if (b->vehicle && !b->body->isActive()) return true;
        return false;
    }

    void MakeVehicle(BodyEntry& b, const PhysicsWorld::WheelSetup& s) {
        DropVehicle(b);
        auto v = std::make_unique<VehicleEntry>();
        v->setup = s;
        v->mass = b.settings.mass;
        v->raycaster.world = &dynamics;
        v->raycaster.chassis = b.body.get();
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = s.suspensionStiffness;
        tuning.m_suspensionCompression = s.suspensionDamping;
        tuning.m_suspensionDamping = s.suspensionDamping;
        tuning.m_frictionSlip = s.friction;
        // Travel up to the rest length, and no cap on the force below four times the
        // body's weight on one wheel (Bullet's default suits a light car only).
        tuning.m_maxSuspensionTravelCm = std::max(s.suspensionRestLength, 0.0f) * 100.0f;
        const btScalar inv = b.body->getInvMass();
        const btScalar mass = inv > 0 ? 1.0f / inv : 1.0f;
        tuning.m_maxSuspensionForce = 4.0f * mass * std::max(dynamics.getGravity().length(), 1.0f);
        v->vehicle = std::make_unique<SleepingVehicle>(tuning, b.body.get(), &v->raycaster);
        btRaycastVehicle& car = *v->vehicle;
        car.setCoordinateSystem(0, 1, 2);
        const btVector3 down(0, -1, 0);
        const btVector3 axle(-1, 0, 0);
        const float radius = std::max(s.radius, 0.01f);
        const float rest = std::max(s.suspensionRestLength, 0.0f);
        for (int i = 0; i < 4; ++i) {
            const bool front = i < 2;
            const float x = (i % 2 == 0 ? -1.0f : 1.0f) * s.halfTrack;
            const float z = (front ? 1.0f : -1.0f) * s.halfWheelbase;
            btWheelInfo& w = car.addWheel(btVector3(x, s.connectionHeight, z), down, axle, rest,
                                          radius, tuning, front);
            w.m_rollInfluence = s.rollInfluence;
        }
        dynamics.addAction(&car);
        b.vehicle = std::move(v);
    }

    ColliderEntry* Find(const Collider& c) const {
        auto it = colliders.find(&c);
        return it == colliders.end() ? nullptr : it->second.get();
    }

    BodyEntry* OwningBody(const GameObject& g) const {
        for (const GameObject* a = &g; a; a = a->parent())
            if (const auto* rb = a->GetComponent<Rigidbody>()) {
                auto it = bodies.find(rb);
                if (it != bodies.end()) return it->second.get();
            }
        return nullptr;
    }

    const GameObject* ActorOf(const ColliderEntry& e) const {
        if (e.body) return e.body->object;
        const BodyEntry* b = OwningBody(*e.object);
        return b ? b->object : e.object;
    }

    static btTransform StandTransform(const ColliderEntry& e) {
        const glm::vec3 origin = e.pose.position + e.pose.rotation * (e.center * e.pose.scale);
        // A character's capsule stays upright whatever its object's rotation.
        const glm::quat rotation = e.kind == kCharacter ? glm::quat(1, 0, 0, 0) : e.pose.rotation;
        return btTransform(Bt(rotation), Bt(origin));
    }

    // Makes the Bullet object of an entry that stands on its own and adds it to the world.
    void Stand(ColliderEntry& e) {
        if (e.btObject) {
            NoteStaticChange(e);
            dynamics.removeCollisionObject(e.btObject.get());
        }
        e.body = nullptr;
        e.pose = PoseIn(*e.object, nullptr);
        e.watch.Note(*e.object, nullptr);
        NoteShape(e);
        e.btObject.reset();
        e.btShape = MakeShape(e.shape, e.pose.scale);
        e.btObject = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *e.btObject;
        o.setCollisionShape(e.btShape.get());
        o.setUserPointer(&e);
        o.setUserIndex(e.kind);
        o.setWorldTransform(StandTransform(e));
        int group = kStaticGroup;
        int mask = kStaticMask;
        switch (e.kind) {
            case kSolid:
                o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
                o.setActivationState(ISLAND_SLEEPING);
                break;
            case kTrigger:
                o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
                // Awake so that its pairs with sleeping static colliders are tested.
                o.forceActivationState(DISABLE_DEACTIVATION);
                group = kTriggerGroup;
                mask = kTriggerMask;
                break;
            case kCharacter:
                o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
                o.forceActivationState(DISABLE_DEACTIVATION);
                group = kCharacterGroup;
                mask = kCharacterMask;
                break;
            case kBody:
                break;
        }
        dynamics.addCollisionObject(&o, group, mask);
        NoteStaticChange(e);
    }

    void NoteStaticChange(const ColliderEntry& e) {
        if (e.kind == kSolid && e.btObject && AnyVehicleAsleep()) WakeVehiclesNear(*e.btObject);
    }

    void AddStandalone(ColliderEntry& e) {
        Stand(e);
        e.slot = standalone.size();
        standalone.push_back(&e);
    }

    void DropStandalone(ColliderEntry& e) {
        NoteStaticChange(e);
        dynamics.removeCollisionObject(e.btObject.get());
        ColliderEntry* last = standalone.back();
        standalone[e.slot] = last;
        last->slot = e.slot;
        standalone.pop_back();
        e.btObject.reset();
    }

    BodySettings Read(const Rigidbody& rb) const {
        return {rb.mass,       rb.drag,        rb.angularDrag,   step,
                rb.useGravity, rb.isKinematic, rb.freezeRotation};
    }

    // Rebuilds the body's shape from its parts and its mass, flags and pose from the
    // component, and puts it (back) into the world. Velocities are kept.
    void Rebuild(BodyEntry& b) {
        if (b.body && b.body->isInWorld()) dynamics.removeRigidBody(b.body.get());
        b.pose = PoseIn(*b.object, nullptr);
        b.watch.Note(*b.object, nullptr);
        for (ColliderEntry* p : b.parts) {
            NoteShape(*p);
            p->pose = PoseIn(*p->object, b.object);
            p->watch.Note(*p->object, b.object);
            p->btShape = MakeShape(p->shape, b.pose.scale * p->pose.scale);
        }
        auto childTransform = [&](const ColliderEntry& p) {
            const glm::vec3 scale = b.pose.scale * p.pose.scale;
            const glm::vec3 origin =
                b.pose.scale * p.pose.position + p.pose.rotation * (p.center * scale);
            return btTransform(Bt(p.pose.rotation), Bt(origin));
        };
        btCollisionShape* shape = nullptr;
        std::unique_ptr<btCompoundShape> compound;
        if (b.parts.size() == 1 && childTransform(*b.parts[0]) == btTransform::getIdentity()) {
            // The common single box or sphere: no compound in the narrow phase.
            shape = b.parts[0]->btShape.get();
        } else {
            compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.parts.size()));
            for (ColliderEntry* p : b.parts)
                compound->addChildShape(childTransform(*p), p->btShape.get());
            shape = compound.get();
        }
        const BodySettings s = Read(*b.rb);
        const btScalar mass = s.isKinematic ? 0.0f : std::max(s.mass, 1e-3f);
        btVector3 inertia(0, 0, 0);
        if (mass > 0 && !b.parts.empty()) shape->calculateLocalInertia(mass, inertia);
        if (!b.body) {
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            b.body = std::make_unique<btRigidBody>(info);
            b.body->setLinearVelocity(Bt(b.rb->velocity_));
            b.body->setAngularVelocity(Bt(b.rb->angularVelocity_));
        } else {
            b.body->setCollisionShape(shape);
            b.body->setMassProps(mass, inertia);
        }
        b.compound = std::move(compound);
        btRigidBody& body = *b.body;
        body.updateInertiaTensor();
        int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (s.isKinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        body.setCollisionFlags(flags);
        body.setDamping(Damping(s.drag, s.step), Damping(s.angularDrag, s.step));
        body.setAngularFactor(s.freezeRotation ? 0.0f : 1.0f);
        int bodyFlags = body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
        if (!s.useGravity) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
        body.setFlags(bodyFlags);
        body.setUserPointer(&b);
        body.setUserIndex(kBody);
        // Bodies never sleep in Bullet's way: a level has few of them, and a sleeping one
        // would not notice a static collider moved into it. A car sleeps in its own way
        // (SleepingVehicle), woken by whatever may move it; a rebuild wakes it.
        if (b.vehicle) b.vehicle->vehicle->Wake();
        body.forceActivationState(DISABLE_DEACTIVATION);
        const btTransform pose(Bt(b.pose.rotation), Bt(b.pose.position));
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        body.clearForces();
        dynamics.addRigidBody(&body, s.isKinematic ? kKinematicGroup : kDynamicGroup,
                              s.isKinematic ? kKinematicMask : kDynamicMask);
        if (!s.useGravity) body.setGravity(btVector3(0, 0, 0));
        b.settings = s;
    }

    // Moves a solid collider to the body now nearest above it, or out on its own.
    void Reassign(ColliderEntry& e, BodyEntry* owner, std::vector<BodyEntry*>& touched) {
        if (e.body == owner && (owner || e.btObject)) return;
        if (e.body) {
            auto& parts = e.body->parts;
            parts.erase(std::find(parts.begin(), parts.end(), &e));
            touched.push_back(e.body);
        } else if (e.btObject) {
            DropStandalone(e);
        }
        e.body = owner;
        if (owner) {
            owner->parts.insert(
                std::upper_bound(owner->parts.begin(), owner->parts.end(), &e, ById), &e);
            touched.push_back(owner);
        } else {
            AddStandalone(e);
        }
    }

    void RebuildAll(std::vector<BodyEntry*>& touched) {
        std::sort(touched.begin(), touched.end(),
                  [](const BodyEntry* a, const BodyEntry* b) { return a->slot < b->slot; });
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        for (BodyEntry* b : touched)
            Rebuild(*b);
    }

    void RefreshActors(const GameObject& root) {
        for (auto& [key, e] : colliders)
            if (Under(*e->object, root)) e->actor = ActorOf(*e);
    }

    ColliderEntry* Resolve(const btCollisionObject* o, int index) const {
        if (o->getUserIndex() != kBody) return static_cast<ColliderEntry*>(o->getUserPointer());
        const auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
        if (b->parts.empty()) return nullptr;
        if (b->compound && index >= 0 && index < static_cast<int>(b->parts.size()))
            return b->parts[static_cast<std::size_t>(index)];
        return b->parts[0];
    }

    Overlap* Standing(const OverlapKey& key) {
        auto it = std::lower_bound(inside.begin(), inside.end(), key,
                                   [](const Overlap& o, const auto& k) { return o.Key() < k; });
        return it != inside.end() && it->Key() == key ? &*it : nullptr;
    }

    // Takes the collider out of the simulation; its overlaps end, as exit events if asked.
    void Remove(const Collider& c, std::vector<Event>* exits) {
        auto it = colliders.find(&c);
        if (it == colliders.end()) return;
        ColliderEntry& e = *it->second;
        ++removals;
        if (e.body) {
            BodyEntry& b = *e.body;
            b.parts.erase(std::find(b.parts.begin(), b.parts.end(), &e));
            Rebuild(b);
        } else if (e.btObject) {
            DropStandalone(e);
        }
        std::erase_if(inside, [&](const Overlap& o) {
            if (o.trigger != &e && o.other != &e) return false;
            if (exits && o.announced) exits->push_back(Event::Exit(o));
            return true;
        });
        colliders.erase(it);
    }

    // The trigger overlaps Bullet's narrow phase found in this step: any contact point
    // that reaches inside.
    void Gather() {
        found.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            const bool aTrigger = a->getUserIndex() == kTrigger;
            if (!aTrigger && b->getUserIndex() != kTrigger) continue;
            auto* trigger = static_cast<ColliderEntry*>((aTrigger ? a : b)->getUserPointer());
            const btCollisionObject* other = aTrigger ? b : a;
            const int contacts = m->getNumContacts();
            for (int j = 0; j < contacts; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() >= 0) continue;
                ColliderEntry* o = Resolve(other, aTrigger ? pt.m_index1 : pt.m_index0);
                if (!o || o->actor == trigger->actor) continue;
                found.push_back({{trigger->id, o->id}, trigger, o});
                // Only a compound has more than one collider behind its points.
                if (other->getUserIndex() != kBody) break;
            }
        }
        std::sort(found.begin(), found.end(), ByKey);
        found.erase(
            std::unique(found.begin(), found.end(),
                        [](const Overlap& x, const Overlap& y) { return x.Key() == y.Key(); }),
            found.end());
        enters.clear();
        stays.clear();
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < inside.size() || j < found.size()) {
            if (j == found.size() || (i < inside.size() && inside[i].Key() < found[j].Key())) {
                if (inside[i].announced) pending.push_back(Event::Exit(inside[i]));
                ++i;
            } else if (i == inside.size() || found[j].Key() < inside[i].Key()) {
                enters.push_back(Event::Of(kEnter, found[j++]));
            } else {
                found[j].announced = inside[i].announced;
                stays.push_back(Event::Of(kStay, found[j]));
                ++i;
                ++j;
            }
        }
        inside.swap(found);
        for (auto* list : {&enters, &stays})
            for (Event& ev : *list)
                pending.push_back(std::move(ev));
    }
};

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    world_.AddSystem(this);
    world_.SetService<PhysicsWorld>(this);
}

PhysicsWorld::~PhysicsWorld() {
    if (world_.Service<PhysicsWorld>() == this) world_.SetService<PhysicsWorld>(nullptr);
    world_.RemoveSystem(this);
}

void PhysicsWorld::OnShutdown() {
    impl_->DropAll();
}

glm::vec3 PhysicsWorld::gravity() const {
    return Glm(impl_->dynamics.getGravity());
}

void PhysicsWorld::setGravity(const glm::vec3& g) {
    impl_->dynamics.setGravity(Bt(g));
    for (BodyEntry* b : impl_->bodyList)
        Impl::Wake(*b);
}

std::size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.size();
}

std::size_t PhysicsWorld::overlapCount() const {
    return impl_->inside.size();
}

// ---- components -----------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    Impl& m = *impl_;
    if (m.Find(c)) return;
    auto owned = std::make_unique<ColliderEntry>();
    ColliderEntry& e = *owned;
    e.collider = &c;
    e.object = &c.gameObject();
    e.transform = &e.object->transform();
    e.id = ++m.nextId;
    e.kind = dynamic_cast<CharacterController*>(&c) ? kCharacter : c.isTrigger ? kTrigger : kSolid;
    m.colliders.emplace(&c, std::move(owned));
    if (e.kind == kSolid) {
        if (BodyEntry* b = m.OwningBody(*e.object)) {
            std::vector<BodyEntry*> touched;
            m.Reassign(e, b, touched);
            m.RebuildAll(touched);
            e.actor = b->object;
            return;
        }
    }
    e.actor = m.ActorOf(e);
    m.AddStandalone(e);
}

void PhysicsWorld::RemoveCollider(Collider& c, bool events) {
    std::vector<Event> exits;
    impl_->Remove(c, events ? &exits : nullptr);
    // The collider is leaving; of the two objects, those that stay hear of it.
    for (Event& ev : exits)
        for (bool triggerSide : {true, false}) {
            Collider* self = (triggerSide ? ev.triggerRef : ev.otherRef).Get();
            if (self && !Leaving(self->gameObject())) Deliver(ev, triggerSide);
        }
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& c) const {
    const ColliderEntry* e = impl_->Find(c);
    return e && e->body ? e->body->rb : nullptr;
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    Impl& m = *impl_;
    if (m.bodies.count(&rb)) return;
    auto owned = std::make_unique<BodyEntry>();
    BodyEntry& b = *owned;
    b.rb = &rb;
    b.object = &rb.gameObject();
    b.slot = m.bodyList.size();
    m.bodyList.push_back(&b);
    m.bodies.emplace(&rb, std::move(owned));
    std::vector<BodyEntry*> touched{&b};
    // Solid colliders at or below the object whose nearest body this now is.
    for (auto& [key, e] : m.colliders) {
        if (e->kind != kSolid || !Under(*e->object, *b.object)) continue;
        BodyEntry* owner = m.OwningBody(*e->object);
        if (owner != e->body) m.Reassign(*e, owner, touched);
    }
    m.RebuildAll(touched);
    m.RefreshActors(*b.object);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    Impl& m = *impl_;
    auto it = m.bodies.find(&rb);
    if (it == m.bodies.end()) return;
    std::unique_ptr<BodyEntry> owned = std::move(it->second);
    m.bodies.erase(it);
    BodyEntry& b = *owned;
    rb.velocity_ = Glm(b.body->getLinearVelocity());
    rb.angularVelocity_ = Glm(b.body->getAngularVelocity());
    m.DropVehicle(b);
    m.dynamics.removeRigidBody(b.body.get());
    BodyEntry* last = m.bodyList.back();
    m.bodyList[b.slot] = last;
    last->slot = b.slot;
    m.bodyList.pop_back();
    std::vector<ColliderEntry*> parts = std::move(b.parts);
    b.parts.clear();
    std::vector<BodyEntry*> touched;
    for (ColliderEntry* p : parts) {
        p->body = nullptr;
        m.Reassign(*p, m.OwningBody(*p->object), touched);
    }
    m.RebuildAll(touched);
    m.RefreshActors(*b.object);
}

glm::vec3 PhysicsWorld::VelocityOf(const Rigidbody& rb) const {
    auto it = impl_->bodies.find(&rb);
    if (it == impl_->bodies.end()) return rb.velocity_;
    return Glm(it->second->body->getLinearVelocity());
}

glm::vec3 PhysicsWorld::AngularVelocityOf(const Rigidbody& rb) const {
    auto it = impl_->bodies.find(&rb);
    if (it == impl_->bodies.end()) return rb.angularVelocity_;
    return Glm(it->second->body->getAngularVelocity());
}

void PhysicsWorld::SetVelocity(Rigidbody& rb, const glm::vec3& v) {
    rb.velocity_ = v;
    auto it = impl_->bodies.find(&rb);
    if (it == impl_->bodies.end() || it->second->settings.isKinematic) return;
    btRigidBody& body = *it->second->body;
    // Holding a sleeping car still (setting the zero it has) keeps it asleep.
    if (body.getLinearVelocity() != Bt(v)) Impl::Wake(*it->second);
    body.setLinearVelocity(Bt(v));
}

void PhysicsWorld::SetAngularVelocity(Rigidbody& rb, const glm::vec3& w) {
    rb.angularVelocity_ = w;
    auto it = impl_->bodies.find(&rb);
    if (it == impl_->bodies.end() || it->second->settings.isKinematic) return;
    btRigidBody& body = *it->second->body;
    if (body.getAngularVelocity() != Bt(w)) Impl::Wake(*it->second);
    body.setAngularVelocity(Bt(w));
}

// ---- vehicles --------------------------------------------------------------------------

bool PhysicsWorld::DriveVehicle(Rigidbody& rb, const WheelSetup& setup,
                                const WheelControls& controls) {
    Impl& m = *impl_;
    auto it = m.bodies.find(&rb);
    if (it == m.bodies.end()) return false;
    BodyEntry& b = *it->second;
    if (b.settings.isKinematic) {
        m.DropVehicle(b);
        return false;
    }
    if (!b.vehicle || !(b.vehicle->setup == setup) || b.vehicle->mass != b.settings.mass)
        m.MakeVehicle(b, setup);
    btRaycastVehicle& car = *b.vehicle->vehicle;
    auto finite = [](float f) { return std::isfinite(f) ? f : 0.0f; };
    WheelControls applied;
    applied.steering = finite(controls.steering);
    bool pulled = false;
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        applied.engineForce[k] = finite(controls.engineForce[k]);
        applied.brakeForce[k] = std::max(finite(controls.brakeForce[k]), 0.0f);
        pulled = pulled || applied.engineForce[k] != 0.0f;
        car.applyEngineForce(applied.engineForce[k], i);
        // Bullet's brake is an impulse per step.
        car.setBrake(applied.brakeForce[k] * m.step, i);
        car.setSteeringValue(i < 2 ? applied.steering : 0.0f, i);
    }
    // The same brakes and wheels straight, step after step, leave a parked car asleep.
    const WheelControls& last = b.vehicle->controls;
    if (pulled || applied.brakeForce != last.brakeForce || applied.steering != last.steering)
        Impl::Wake(b);
    b.vehicle->controls = applied;
    return true;
}

void PhysicsWorld::RemoveVehicle(Rigidbody& rb) {
    auto it = impl_->bodies.find(&rb);
    if (it != impl_->bodies.end()) impl_->DropVehicle(*it->second);
}

bool PhysicsWorld::HasVehicle(const Rigidbody& rb) const {
    auto it = impl_->bodies.find(&rb);
    return it != impl_->bodies.end() && it->second->vehicle;
}

bool PhysicsWorld::VehicleAsleep(const Rigidbody& rb) const {
    auto it = impl_->bodies.find(&rb);
    return it != impl_->bodies.end() && it->second->vehicle && !it->second->body->isActive();
}

bool PhysicsWorld::VehicleWheels(const Rigidbody& rb, std::array<WheelPose, 4>& wheels) const {
    auto it = impl_->bodies.find(&rb);
    if (it == impl_->bodies.end() || !it->second->vehicle) return false;
    btRaycastVehicle& car = *it->second->vehicle->vehicle;
    for (int i = 0; i < 4; ++i) {
        // Bringing the wheel to the body clears its contact flag until the next step.
        const btWheelInfo& w = car.getWheelInfo(i);
        const bool contact = w.m_raycastInfo.m_isInContact;
        car.updateWheelTransform(i, false);
        const btTransform& t = w.m_worldTransform;
        wheels[static_cast<std::size_t>(i)] = {Glm(t.getOrigin()), Glm(t.getRotation()), contact};
    }
    return true;
}

// ---- the step -------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
    Impl& m = *impl_;
    std::vector<Ref<Collider>> retyped;
    // Each collider's data is spread over its entry, component, object and transform: ask
    // for those of the ones a little ahead while this one is looked at.
    constexpr std::size_t kAhead = 4;
    auto fetch = [&](std::size_t j) {
        if (j + kAhead < m.standalone.size()) __builtin_prefetch(m.standalone[j + kAhead]);
        if (j >= m.standalone.size()) return;
        const ColliderEntry* f = m.standalone[j];
        const auto* fields = reinterpret_cast<const char*>(&f->collider->center);
        __builtin_prefetch(f->collider);
        __builtin_prefetch(fields);
        __builtin_prefetch(fields + 48);
        __builtin_prefetch(f->object);
        __builtin_prefetch(&f->transform->localPosition);
        __builtin_prefetch(&f->transform->localScale);
    };
    for (std::size_t j = 0; j < kAhead; ++j)
        fetch(j);
    for (std::size_t i = 0; i < m.standalone.size(); ++i) {
        fetch(i + kAhead);
        ColliderEntry& e = *m.standalone[i];
        const Collider& c = *e.collider;
        if (e.kind != kCharacter && c.isTrigger != (e.kind == kTrigger)) {
            retyped.emplace_back(e.collider);
            continue;
        }
        // Most colliders do not move: a root's locals are its pose, and a child's pose is
        // composed again only when a local along its chain changed.
        const Transform& t = *e.transform;
        const bool still = !e.object->parent() ? Same(t.localPosition, e.pose.position) &&
                                                     Same(t.localRotation, e.pose.rotation) &&
                                                     Same(t.localScale, e.pose.scale)
                                               : !e.watch.Changed(*e.object, nullptr);
        const Pose p = still ? e.pose : PoseIn(*e.object, nullptr);
        if (!still) e.watch.Note(*e.object, nullptr);
        if (p.scale != e.pose.scale || ShapeChanged(e)) {
            m.Stand(e);
        } else if (!still && !(p == e.pose)) {
            m.NoteStaticChange(e);
            e.pose = p;
            e.btObject->setWorldTransform(Impl::StandTransform(e));
            m.dynamics.updateSingleAabb(e.btObject.get());
            m.NoteStaticChange(e);
        }
    }
    for (BodyEntry* bp : m.bodyList) {
        BodyEntry& b = *bp;
        const bool moved = b.watch.Changed(*b.object, nullptr);
        const Pose p = moved ? PoseIn(*b.object, nullptr) : b.pose;
        if (moved) b.watch.Note(*b.object, nullptr);
        bool rebuild = !(m.Read(*b.rb) == b.settings) || p.scale != b.pose.scale;
        for (ColliderEntry* part : b.parts) {
            const Collider& c = *part->collider;
            if (c.isTrigger) retyped.emplace_back(part->collider);
            if (rebuild || ShapeChanged(*part)) {
                rebuild = true;
            } else if (part->watch.Changed(*part->object, b.object)) {
                rebuild = !(PoseIn(*part->object, b.object) == part->pose);
                if (!rebuild) part->watch.Note(*part->object, b.object);
            }
        }
        btRigidBody& body = *b.body;
        if (rebuild) {
            m.Rebuild(b);
        } else if (!(p == b.pose)) {
            // Moved by the game: a kinematic body's velocity comes from this motion, a
            // dynamic one is put there keeping its velocity.
            b.pose = p;
            const btTransform t(Bt(p.rotation), Bt(p.position));
            body.setWorldTransform(t);
            if (!b.settings.isKinematic) body.setInterpolationWorldTransform(t);
            m.dynamics.updateSingleAabb(&body);
            Impl::Wake(b);
        }
        Rigidbody& rb = *b.rb;
        if (!b.settings.isKinematic) {
            if (rb.force_ != glm::vec3(0.0f)) {
                body.applyCentralForce(Bt(rb.force_));
                Impl::Wake(b);
            }
            if (rb.velocityChange_ != glm::vec3(0.0f)) {
                body.setLinearVelocity(body.getLinearVelocity() + Bt(rb.velocityChange_));
                Impl::Wake(b);
            }
        }
        rb.force_ = glm::vec3(0.0f);
        rb.velocityChange_ = glm::vec3(0.0f);
    }
    // A collider switched between solid and trigger starts over; its exits wait for the
    // step's delivery like the others.
    for (auto& ref : retyped)
        if (Collider* c = ref.Get()) {
            m.Remove(*c, &m.pending);
            AddCollider(*c);
        }
}

void PhysicsWorld::FixedStep() {
    // A handler that drops the last collider must not end this object under its own feet.
    std::shared_ptr<PhysicsWorld> keep = weak_from_this().lock();
    Impl& m = *impl_;
    const float step = world_.time().fixedDeltaTime();
    m.step = step;
    SyncTransforms();
    m.dynamics.stepSimulation(step, 0, step);
    ++steps_;
    for (BodyEntry* b : m.bodyList) {
        if (b->settings.isKinematic) continue;
        const btTransform& t = b->body->getWorldTransform();
        b->object->transform().SetPositionAndRotation(Glm(t.getOrigin()), Glm(t.getRotation()));
        b->pose = PoseIn(*b->object, nullptr);
        b->watch.Note(*b->object, nullptr);
    }
    m.Gather();
    // Handlers run only now, with the step finished; whatever they switch off meanwhile
    // gets its exit at once and no further events of this step.
    std::vector<Event> events = std::move(m.pending);
    m.pending.clear();
    for (Event& ev : events) {
        if (ev.hook != kExit) {
            Overlap* o = m.Standing(ev.key);
            if (!o) continue;
            o->announced = true;
        }
        Deliver(ev, true);
        Deliver(ev, false);
    }
    events.clear();
    if (m.pending.empty()) m.pending.swap(events);
}

void PhysicsWorld::Deliver(const Event& ev, bool triggerSide) {
    Impl& m = *impl_;
    std::uint64_t seen = m.removals;
    auto good = [&] {
        if (ev.hook == kExit) return ev.triggerRef && ev.otherRef;
        if (m.removals == seen) return true;
        seen = m.removals;
        return m.Standing(ev.key) != nullptr;
    };
    if (ev.hook == kExit ? !good() : !m.Standing(ev.key)) return;
    Collider& self = triggerSide ? *ev.trigger : *ev.other;
    Collider& other = triggerSide ? *ev.other : *ev.trigger;
    // While the event is good its colliders, and so their objects, are alive; components
    // leave an object's list only at the end of the frame. Ones added by a handler wait
    // for the next event.
    const auto& comps = self.gameObject().components();
    const std::size_t n = comps.size();
    for (std::size_t i = 0; i < n && i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->isActiveAndEnabled()) continue;
        CallGuard::Run(
            world_.log(),
            [&] {
                return std::string(kHookNames[ev.hook]) + " of " + c->ClassName() + " on '" +
                       c->gameObject().Path() + "'";
            },
            [&] { (c->*kHooks[ev.hook])(other); });
        if (!good()) return;
    }
}

// ---- queries --------------------------------------------------------------------------

Collider* PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                float maxDistance, RaycastHit* hit, bool hitTriggers,
                                const Collider* ignore) {
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0.0f) || !std::isfinite(length) ||
        !std::isfinite(origin.x + origin.y + origin.z))
        return nullptr;
    const glm::vec3 dir = direction / length;
    const btVector3 from = Bt(origin);
    const btVector3 to = Bt(origin + dir * std::min(maxDistance, 1e6f));

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        const void* skip = nullptr;
        int part = -1;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return proxy->m_clientObject != skip && ClosestRayResultCallback::needsCollision(proxy);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
            part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, inWorld);
        }
    } cb(from, to);
    cb.m_collisionFilterGroup = kDynamicGroup;
    cb.m_collisionFilterMask = hitTriggers ? kAll : kSolidQueryMask;
    if (const ColliderEntry* e = ignore ? impl_->Find(*ignore) : nullptr)
        cb.skip = e->btObject.get();
    impl_->dynamics.rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    ColliderEntry* e = impl_->Resolve(cb.m_collisionObject, cb.part);
    if (!e) return nullptr;
    if (hit)
        *hit = HitOf(*e, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                     cb.m_closestHitFraction * glm::length(Glm(to - from)));
    return e->collider;
}

Collider* PhysicsWorld::SphereCast(const glm::vec3& origin, float radius,
                                   const glm::vec3& direction, float maxDistance, RaycastHit* hit,
                                   const GameObject* ignore) {
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0.0f) || !(radius > 0.0f) ||
        !std::isfinite(length + radius) || !std::isfinite(origin.x + origin.y + origin.z))
        return nullptr;
    const glm::vec3 dir = direction / length;
    const float reach = std::min(maxDistance, 1e6f);
    const btVector3 from = Bt(origin);
    const btVector3 to = Bt(origin + dir * reach);

    struct Callback : btCollisionWorld::ClosestConvexResultCallback {
        using ClosestConvexResultCallback::ClosestConvexResultCallback;
        const Impl* impl = nullptr;
        const GameObject* ignore = nullptr;
        int part = -1;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
            if (!ignore) return true;
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const ColliderEntry* e = impl->Resolve(o, -1);
            for (const GameObject* g = e ? e->object : nullptr; g; g = g->parent())
                if (g == ignore) return false;
            return true;
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
            part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestConvexResultCallback::addSingleResult(r, inWorld);
        }
    } cb(from, to);
    cb.impl = impl_.get();
    cb.ignore = ignore;
    cb.m_collisionFilterGroup = kDynamicGroup;
    cb.m_collisionFilterMask = kSolidQueryMask;
    const btSphereShape sphere(radius);
    const btQuaternion none(0, 0, 0, 1);
    impl_->dynamics.convexSweepTest(&sphere, btTransform(none, from), btTransform(none, to), cb);
    if (!cb.hasHit()) return nullptr;
    ColliderEntry* e = impl_->Resolve(cb.m_hitCollisionObject, cb.part);
    if (!e) return nullptr;
    if (hit)
        *hit = HitOf(*e, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * reach);
    return e->collider;
}

// ---- characters -----------------------------------------------------------------------

glm::vec3 PhysicsWorld::CharacterCenter(CharacterController& cc) {
    Impl& m = *impl_;
    ColliderEntry& e = *m.Find(cc);
    const Pose p = PoseIn(*e.object, nullptr);
    if (ShapeChanged(e) || p.scale != e.pose.scale) {
        m.Stand(e);
    } else if (!(p == e.pose)) {
        e.pose = p;
        e.watch.Note(*e.object, nullptr);
        e.btObject->setWorldTransform(Impl::StandTransform(e));
        m.dynamics.updateSingleAabb(e.btObject.get());
    }
    return Glm(Impl::StandTransform(e).getOrigin());
}

glm::vec2 PhysicsWorld::CharacterSize(const CharacterController& cc) const {
    const ColliderEntry* e = impl_->Find(cc);
    if (!e) return {cc.radius, 0.5f * cc.height};
    const auto& capsule = static_cast<const btCapsuleShape&>(*e->btShape);
    return {capsule.getRadius(), capsule.getHalfHeight() + capsule.getRadius()};
}

PhysicsWorld::SweepHit PhysicsWorld::SweepCharacter(const CharacterController& cc,
                                                    const glm::vec3& from,
                                                    const glm::vec3& delta) const {
    const ColliderEntry* e = impl_->Find(cc);
    const float length = glm::length(delta);
    if (!e || !(length > 1e-7f)) return {};

    struct Callback : btCollisionWorld::ClosestConvexResultCallback {
        using ClosestConvexResultCallback::ClosestConvexResultCallback;
        const void* self = nullptr;
        btVector3 dir{0, 0, 0};
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return proxy->m_clientObject != self &&
                   ClosestConvexResultCallback::needsCollision(proxy);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
            const btVector3 n = inWorld ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                              r.m_hitNormalLocal;
            // A surface it slides along or leaves does not stop it.
            if (n.dot(dir) >= -1e-4f * n.length()) return m_closestHitFraction;
            return ClosestConvexResultCallback::addSingleResult(r, inWorld);
        }
    };
    const btVector3 a = Bt(from);
    const btVector3 b = Bt(from + delta);
    Callback cb(a, b);
    cb.self = e->btObject.get();
    cb.dir = Bt(delta / length);
    cb.m_collisionFilterGroup = kDynamicGroup;
    cb.m_collisionFilterMask = kSolidQueryMask;
    const btQuaternion upright(0, 0, 0, 1);
    impl_->dynamics.convexSweepTest(static_cast<const btConvexShape*>(e->btShape.get()),
                                    btTransform(upright, a), btTransform(upright, b), cb);
    if (!cb.hasHit()) return {};
    SweepHit h;
    h.hit = true;
    h.distance = cb.m_closestHitFraction * length;
    const glm::vec3 n = Glm(cb.m_hitNormalWorld);
    h.normal = glm::length(n) > 0 ? glm::normalize(n) : n;
    h.point = Glm(cb.m_hitPointWorld);
    return h;
}

glm::vec3 PhysicsWorld::Depenetrate(const CharacterController& cc, glm::vec3 center) {
    Impl& m = *impl_;
    ColliderEntry& e = *m.Find(cc);
    struct Callback : btCollisionWorld::ContactResultCallback {
        struct Push {
            const btCollisionObject* other;
            btScalar depth;
            btVector3 normal;
        };
        const btCollisionObject* self = nullptr;
        std::vector<Push> pushes;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper* b, int, int) override {
            const btScalar depth = cp.getDistance();
            if (depth >= 0) return 0;
            const bool selfIsA = a->getCollisionObject() == self;
            const btCollisionObject* other =
                selfIsA ? b->getCollisionObject() : a->getCollisionObject();
            const btVector3 n = selfIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            for (Push& p : pushes)
                if (p.other == other) {
                    if (depth < p.depth) p = {other, depth, n};
                    return 0;
                }
            pushes.push_back({other, depth, n});
            return 0;
        }
    };
    btCollisionObject& o = *e.btObject;
    const btQuaternion upright(0, 0, 0, 1);
    for (int round = 0; round < 4; ++round) {
        o.setWorldTransform(btTransform(upright, Bt(center)));
        Callback cb;
        cb.self = &o;
        cb.m_collisionFilterGroup = kDynamicGroup;
        cb.m_collisionFilterMask = kSolidQueryMask;
        m.dynamics.contactTest(&o, cb);
        if (cb.pushes.empty()) break;
        btVector3 push(0, 0, 0);
        for (const auto& p : cb.pushes)
            push += p.normal * -p.depth;
        center += Glm(push);
    }
    o.setWorldTransform(Impl::StandTransform(e));
    return center;
}

void PhysicsWorld::PlaceCharacter(CharacterController& cc, const glm::vec3& from,
                                  const glm::vec3& to) {
    Impl& m = *impl_;
    ColliderEntry& e = *m.Find(cc);
    Transform& t = cc.transform();
    t.setPosition(t.position() + (to - from));
    e.pose = PoseIn(*e.object, nullptr);
    e.watch.Note(*e.object, nullptr);
    e.btObject->setWorldTransform(Impl::StandTransform(e));
    m.dynamics.updateSingleAabb(e.btObject.get());
}

}  // namespace engine
