// One physics step of a level-sized world: 200 static boxes (the ground and props), 30
// trigger volumes resting on the ground, a car (a raycast vehicle on a 1200 kg body)
// driving back and forth through a row of them and a character controller standing in one.
//
// - BM_EngineStep: PhysicsWorld::FixedStep on the world built from components: syncing
//   colliders to their transforms, the car's controls, Bullet's step (with the vehicle's
//   wheel rays), writing the body back, gathering the trigger overlaps and delivering their
//   events to a counting script on each trigger.
// - BM_BulletStep: btDiscreteDynamicsWorld::stepSimulation on the same world built with
//   Bullet alone (the same shapes, flags, filters, settings and a btRaycastVehicle tuned
//   and driven the same way), without the engine's bookkeeping.
// - BM_EngineFrame: World::RunFrame with the car driven by its VehicleController from the
//   input axis and the character walking with Move, for scale.
// - BM_EngineSync: the first part of BM_EngineStep alone, following 231 transforms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "engine/EngineClasses.h"
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Registry.h"

namespace {

// Step length in seconds, shared by the driving clocks, the damping formula, RunFrame and Bullet's
// step. FixedStep takes no length, so the comparison holds only while the engine's own fixed step
// is equal to this.
constexpr float kStep = 0.02f;
// Untimed steps before measuring: 100 × 0.02 s gives the car two simulated seconds to settle on
// its suspension.
constexpr int kWarmUp = 100;

// Centre and full edge lengths in metres. The engine's collider takes the size as it stands;
// BulletLevel::BoxShape halves it.
struct Item {
    glm::vec3 position;
    glm::vec3 size;
};

// The ground and 199 props on a grid.
std::vector<Item> StaticBoxes() {
    // One metre thick and centred at y = -0.5, so the walking surface is at y = 0.
    std::vector<Item> out{{{0, -0.5f, 0}, {200, 1, 200}}};
    // The size check ends the loop: the ground already counts as one, so i runs from 0 to 198.
    for (int i = 0; out.size() < 200; ++i) {
        // Fifteen columns, 12 m apart. For i = 17: column 2, row 1, so x = -66, z = -78, h = 2,
        // and the box is centred at (-66, 1, -76).
        const float x = -90.0f + 12.0f * static_cast<float>(i % 15);
        const float z = -90.0f + 12.0f * static_cast<float>(i / 15);
        const float h = 1.0f + static_cast<float>(i % 4);
        // Half the height as y stands the prop on the ground. With the 2 m shift the rows nearest
        // the car's road are centred at z = -4 and z = 8, which leaves z = -3 to 7 free for the
        // car at z = 5.
        out.push_back({{x, h / 2, z + 2.0f}, {2, h, 2}});
    }
    return out;
}

// Ten on the car's road, one around the character and the rest about the level; each
// sinks 0.1 m into the ground, so that each reports the ground every step.
std::vector<Item> Triggers() {
    std::vector<Item> out;
    // Three metres wide at a spacing of four, so there are 1 m gaps. The 4.2 m car overlaps one or
    // two at a time and keeps entering and leaving them as it moves.
    for (int i = 0; i < 10; ++i)
        out.push_back({{-18.0f + 4.0f * static_cast<float>(i), 1.4f, 5}, {3, 3, 3}});
    out.push_back({{10, 1.4f, -5}, {3, 3, 3}});
    // Nineteen more, from x = -60 to x = 48. Those with odd i share a column with a prop and
    // overlap it as well as the ground.
    for (int i = 0; out.size() < 30; ++i)
        out.push_back({{-60.0f + 6.0f * static_cast<float>(i), 1.4f, -30}, {3, 3, 3}});
    return out;
}

const glm::vec3 kCarSize{1.8f, 1.5f, 4.2f};
// Facing +X along the row of triggers, on its wheels.
const glm::vec3 kCarStart{-4, 0.88f, 5};
// A quarter turn about Y takes local +Z, the car's long side, to world +X.
const glm::quat kCarTurn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
constexpr float kCarMass = 1200.0f;
const glm::vec3 kCharacterFeet{10, 0.02f, -5};
// Left at its defaults and read by both worlds, so a change to the defaults reaches the engine's
// car and Bullet's alike.
const engine::PhysicsWorld::WheelSetup kWheels;

// Forward and back over about eight metres of the row, steered by where the car is so
// that it never wanders off.
float Throttle(double t, float x, float vx) {
    // The goal swings between x = -8 and x = 0, once in about 12.6 s (some 628 steps). The pull
    // toward it is damped by the speed: with the goal at 0, x = -2 and vx = 1 the result is 1.6 -
    // 0.8 = 0.8.
    const float goal = kCarStart.x + 4.0f * static_cast<float>(std::sin(0.5 * t));
    return std::clamp(0.8f * (goal - x) - 0.8f * vx, -1.0f, 1.0f);
}
constexpr float kMotorForce = 2500.0f;

// Counts enter, stay and exit alike, so a trigger that merely rests on something still shows that
// its events are delivered.
class TriggerCounter : public engine::Behaviour {
  public:
    long events = 0;
    void OnTriggerEnter(engine::Collider&) override { ++events; }
    void OnTriggerStay(engine::Collider&) override { ++events; }
    void OnTriggerExit(engine::Collider&) override { ++events; }
};

// Stands in for the player in BM_EngineFrame. Both pointers are borrowed and used unchecked, so
// they must be set before the first fixed step.
class Driver : public engine::Behaviour {
  public:
    engine::Rigidbody* car = nullptr;
    engine::CharacterController* walker = nullptr;
    double t = 0;
    void FixedUpdate() override {
        t += kStep;
        const glm::vec3 v = car->velocity();
        world().input().SetAxis("Vertical", Throttle(t, car->transform().position().x, v.x));
        const float a = static_cast<float>(t);
        // The sideways part has a constant length of 0.05 and turns full circle in 2π s, about 314
        // steps, so the walker circles instead of drifting off. The steady downward part presses
        // it to the ground.
        walker->Move({0.05f * std::cos(a), -0.1f, 0.05f * std::sin(a)});
    }
};

// Drives wheels 2 and 3 only, the rear pair in BulletLevel's numbering, each with up to 2,500; the
// other controls keep their defaults. Both step benchmarks use it, so equal car states get equal
// forces.
engine::PhysicsWorld::WheelControls Controls(double t, float x, float vx) {
    engine::PhysicsWorld::WheelControls c;
    c.engineForce[2] = c.engineForce[3] = kMotorForce * Throttle(t, x, vx);
    return c;
}

struct EngineLevel {
    // Declared before the world so that it is destroyed after it. The raw pointers below belong to
    // the world.
    engine::Registry registry;
    std::unique_ptr<engine::World> world;
    engine::Rigidbody* car = nullptr;
    engine::VehicleController* vehicle = nullptr;
    engine::CharacterController* walker = nullptr;
    engine::PhysicsWorld* physics = nullptr;
    std::vector<TriggerCounter*> counters;

    // Returns the object inactive: the caller adds and sets up the components, then must call
    // SetActive(true), so that sizes and trigger flags are in place before the object goes live.
    engine::GameObject& Object(const std::string& name, const glm::vec3& at) {
        engine::GameObject& go = world->CreateGameObject(name);
        go.SetActive(false);
        go.transform().setPosition(at);
        return go;
    }

    EngineLevel() {
        engine::RegisterEngineClasses(registry);
        world = std::make_unique<engine::World>(registry);
        // Runs on through both loops, which keeps the names distinct: Static0 to Static199, then
        // Trigger200 to Trigger229.
        int n = 0;
        for (const Item& s : StaticBoxes()) {
            engine::GameObject& go = Object("Static" + std::to_string(n++), s.position);
            go.AddComponent<engine::BoxCollider>()->size = s.size;
            go.SetActive(true);
        }
        for (const Item& s : Triggers()) {
            engine::GameObject& go = Object("Trigger" + std::to_string(n++), s.position);
            auto* box = go.AddComponent<engine::BoxCollider>();
            box->size = s.size;
            box->isTrigger = true;
            counters.push_back(go.AddComponent<TriggerCounter>());
            go.SetActive(true);
        }
        engine::GameObject& carObject = Object("Car", kCarStart);
        carObject.transform().setRotation(kCarTurn);
        carObject.AddComponent<engine::BoxCollider>()->size = kCarSize;
        car = carObject.AddComponent<engine::Rigidbody>();
        car->mass = kCarMass;
        vehicle = carObject.AddComponent<engine::VehicleController>();
        // Nobody boards the car or starts it here, so both switches are set by hand.
        vehicle->canControl = true;
        vehicle->engineRunning = true;
        vehicle->motorForce = kMotorForce;
        carObject.SetActive(true);
        engine::GameObject& walkerObject = Object("Walker", kCharacterFeet);
        walker = walkerObject.AddComponent<engine::CharacterController>();
        // Lifts the capsule so that the object's position is at the feet, matching the 1 m offset
        // in BulletLevel.
        walker->center = {0, 1, 0};
        walkerObject.SetActive(true);
        physics = engine::Physics::Find(*world);
        // Hands over the wheel setup before any step. At t = 0 the goal is the start position, so
        // the engine force is zero.
        physics->DriveVehicle(*car, kWheels, Controls(0, kCarStart.x, 0));
    }

    // Total since the level was made; callers subtract the warm-up's share.
    long Events() const {
        long total = 0;
        for (auto* c : counters)
            total += c->events;
        return total;
    }
};

// Wheel rays as PhysicsWorld casts them: solid colliders only, past the chassis, exact on
// flat faces. (Bullet's own raycaster takes only rigid bodies for ground.)
struct Raycaster : btVehicleRaycaster {
    // Both pointers are borrowed and are filled in by BulletLevel once the world and the car
    // exist, before the first step.
    btCollisionWorld* world = nullptr;
    const btCollisionObject* chassis = nullptr;
    // A null result tells btRaycastVehicle that the wheel has no ground under it.
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            const void* skip = nullptr;
            // The car is in the default group, which the mask below lets through, so it has to be
            // left out by identity or a wheel ray could hit its own chassis.
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return proxy->m_clientObject != skip &&
                       ClosestRayResultCallback::needsCollision(proxy);
            }
        } cb(from, to);
        using P = btBroadphaseProxy;
        cb.skip = chassis;
        cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        cb.m_collisionFilterGroup = P::DefaultFilter;
        // AllFilter has every bit set, so each XOR clears one group: rays pass through triggers
        // and characters.
        cb.m_collisionFilterMask = P::AllFilter ^ P::SensorTrigger ^ P::CharacterFilter;
        world->rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        // Fraction of the way from `from` to `to`; the vehicle works out the suspension length
        // from it.
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }
};

// The same world with Bullet alone, set up as PhysicsWorld sets it up.
struct BulletLevel {
    // Order matters: the dispatcher points at the config and the world at all four before it, so
    // each must be built earlier and destroyed later than its user. Shapes likewise outlive the
    // objects that use them.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::unique_ptr<btRigidBody> car;
    Raycaster raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;

    static btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }

    // btBoxShape takes half extents: the car's 1.8 × 1.5 × 4.2 becomes 0.9 × 0.75 × 2.1. The
    // returned pointer is borrowed from `shapes`.
    btBoxShape* BoxShape(const glm::vec3& size) {
        auto box = std::make_unique<btBoxShape>(Bt(size * 0.5f));
        btBoxShape* raw = box.get();
        shapes.push_back(std::move(box));
        return raw;
    }

    // Does not take over the shape, which the caller must keep in `shapes`.
    void Add(btCollisionShape* shape, const glm::vec3& at, int flags, int activation, int group,
             int mask) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setCollisionFlags(flags);
        o->forceActivationState(activation);
        // Set before the object is added, because its bounding box is computed on insertion and is
        // not refreshed for sleeping objects.
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
        dynamics.addCollisionObject(o.get(), group, mask);
        objects.push_back(std::move(o));
    }

    BulletLevel() {
        using P = btBroadphaseProxy;
        dynamics.setGravity(btVector3(0, -9.81f, 0));
        // Only active objects get their bounding boxes updated each step, which spares the 200
        // sleeping statics.
        dynamics.setForceUpdateAllAabbs(false);
        for (const Item& s : StaticBoxes())
            Add(BoxShape(s.size), s.position, btCollisionObject::CF_STATIC_OBJECT, ISLAND_SLEEPING,
                P::StaticFilter, P::DefaultFilter | P::SensorTrigger);
        // Kept awake because Bullet skips a pair when both sides are inactive, and the ground
        // sleeps. A pair also needs each side's mask to accept the other's group, hence
        // SensorTrigger in the statics' mask; triggers ignore one another.
        for (const Item& s : Triggers())
            Add(BoxShape(s.size), s.position,
                btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE,
                DISABLE_DEACTIVATION, P::SensorTrigger, P::AllFilter ^ P::SensorTrigger);
        // Radius 0.5 plus a 1 m cylinder makes a capsule 2 m tall, so its centre goes 1 m above
        // the feet.
        auto capsule = std::make_unique<btCapsuleShape>(0.5f, 1.0f);
        Add(capsule.get(), kCharacterFeet + glm::vec3(0, 1, 0),
            btCollisionObject::CF_KINEMATIC_OBJECT, DISABLE_DEACTIVATION, P::CharacterFilter,
            P::DefaultFilter | P::SensorTrigger);
        shapes.push_back(std::move(capsule));
        btBoxShape* carShape = BoxShape(kCarSize);
        btVector3 inertia;
        carShape->calculateLocalInertia(kCarMass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kCarMass, nullptr, carShape, inertia);
        car = std::make_unique<btRigidBody>(info);
        car->setWorldTransform(btTransform(
            btQuaternion(kCarTurn.x, kCarTurn.y, kCarTurn.z, kCarTurn.w), Bt(kCarStart)));
        // The body was constructed at the origin, so its interpolation transform has to be moved
        // along with it.
        car->setInterpolationWorldTransform(car->getWorldTransform());
        // PhysicsWorld's damping for the default angular drag of 0.05.
        car->setDamping(0.0f, 1.0f - std::pow(1.0f / (1.0f + 0.05f * kStep), 1.0f / kStep));
        // Otherwise Bullet could put the car to sleep when it slows down at the ends of its run.
        car->forceActivationState(DISABLE_DEACTIVATION);
        dynamics.addRigidBody(car.get(), P::DefaultFilter, P::AllFilter);

        raycaster.world = &dynamics;
        raycaster.chassis = car.get();
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = kWheels.suspensionStiffness;
        // The setup has a single damping value, which serves for both compression and rebound.
        tuning.m_suspensionCompression = kWheels.suspensionDamping;
        tuning.m_suspensionDamping = kWheels.suspensionDamping;
        tuning.m_frictionSlip = kWheels.friction;
        // Metres to centimetres.
        tuning.m_maxSuspensionTravelCm = kWheels.suspensionRestLength * 100.0f;
        // Four times the car's weight for each wheel: 4 × 1200 × 9.81 = 47,088 N.
        tuning.m_maxSuspensionForce = 4.0f * kCarMass * 9.81f;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, car.get(), &raycaster);
        // Right is X, up is Y and forward is Z, in line with the wheel positions below.
        vehicle->setCoordinateSystem(0, 1, 2);
        for (int i = 0; i < 4; ++i) {
            // Wheels 0 and 1 are the front pair at +Z, 2 and 3 the rear pair; even ones are at -X.
            // Controls relies on this numbering.
            const float x = (i % 2 == 0 ? -1.0f : 1.0f) * kWheels.halfTrack;
            const float z = (i < 2 ? 1.0f : -1.0f) * kWheels.halfWheelbase;
            // The reference points into the vehicle's wheel array, which may move when the next
            // wheel is added, so it is not kept.
            btWheelInfo& w = vehicle->addWheel(
                btVector3(x, kWheels.connectionHeight, z), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                kWheels.suspensionRestLength, kWheels.radius, tuning, i < 2);
            w.m_rollInfluence = kWheels.rollInfluence;
        }
        // Makes stepSimulation update the vehicle; without it the wheels would neither carry nor
        // drive the car.
        dynamics.addAction(vehicle.get());
    }

    // Call before each step: the throttle depends on where the last step left the car.
    void Drive(double t) {
        const engine::PhysicsWorld::WheelControls c =
            Controls(t, car->getWorldTransform().getOrigin().x(), car->getLinearVelocity().x());
        for (int i = 0; i < 4; ++i) {
            vehicle->applyEngineForce(c.engineForce[static_cast<std::size_t>(i)], i);
            vehicle->setBrake(0.0f, i);
            vehicle->setSteeringValue(0.0f, i);
        }
    }

    // The objects, the car and the vehicle are declared after the world and so die before it; they
    // are taken out first so that it holds no dangling pointers.
    ~BulletLevel() {
        dynamics.removeAction(vehicle.get());
        dynamics.removeRigidBody(car.get());
        for (auto& o : objects)
            dynamics.removeCollisionObject(o.get());
    }
};

void BM_EngineStep(benchmark::State& state) {
    EngineLevel level;
    double t = 0;
    // Setting the controls is part of the timed step, as it is in BM_BulletStep.
    auto step = [&] {
        t += kStep;
        level.physics->DriveVehicle(
            *level.car, kWheels,
            Controls(t, level.car->transform().position().x, level.car->velocity().x));
        level.physics->FixedStep();
    };
    for (int i = 0; i < kWarmUp; ++i)
        step();
    // Leaves the warm-up's events out of the average per step.
    const long before = level.Events();
    for (auto _ : state)
        step();
    state.counters["events/step"] =
        static_cast<double>(level.Events() - before) / static_cast<double>(state.iterations());
    state.counters["overlaps"] = static_cast<double>(level.physics->overlapCount());
    // Shows that the car stayed on its run, roughly x = -8 to 0. It need not equal Bullet's
    // figure, since the two benchmarks may run different numbers of steps.
    state.counters["car x"] = level.car->transform().position().x;
}
BENCHMARK(BM_EngineStep);

void BM_BulletStep(benchmark::State& state) {
    BulletLevel level;
    double t = 0;
    auto step = [&] {
        t += kStep;
        level.Drive(t);
        // With zero substeps allowed, Bullet takes exactly one step of the given length instead of
        // accumulating time, so each call is one step.
        level.dynamics.stepSimulation(kStep, 0, kStep);
    };
    for (int i = 0; i < kWarmUp; ++i)
        step();
    for (auto _ : state)
        step();
    state.counters["manifolds"] = level.dispatcher.getNumManifolds();
    state.counters["car x"] = level.car->getWorldTransform().getOrigin().x();
}
BENCHMARK(BM_BulletStep);

// The car is steered through the input axis here, not through Controls, so the cost of the scripts
// and the rest of the frame is included.
void BM_EngineFrame(benchmark::State& state) {
    EngineLevel level;
    engine::GameObject& go = level.world->CreateGameObject("Driver");
    auto* driver = go.AddComponent<Driver>();
    driver->car = level.car;
    driver->walker = level.walker;
    for (int i = 0; i < kWarmUp; ++i)
        level.world->RunFrame(kStep);
    for (auto _ : state)
        level.world->RunFrame(kStep);
}
BENCHMARK(BM_EngineFrame);

// Nothing moves between the timed calls, so this is the cost of a sync with every transform at
// rest.
void BM_EngineSync(benchmark::State& state) {
    EngineLevel level;
    for (int i = 0; i < kWarmUp; ++i)
        level.physics->FixedStep();
    for (auto _ : state)
        level.physics->SyncTransforms();
}
BENCHMARK(BM_EngineSync);

}  // namespace

BENCHMARK_MAIN();
