// One physics step of a level-sized world: 200 static boxes (the ground and props), 30
// trigger volumes resting on the ground, a car-sized rigid box driving back and forth
// through a row of them and a character controller standing in one.
//
// - BM_EngineStep: PhysicsWorld::FixedStep on the world built from components: syncing
//   colliders to their transforms, Bullet's step, writing the body back, gathering the
//   trigger overlaps and delivering their events to a counting script on each trigger.
// - BM_BulletStep: btDiscreteDynamicsWorld::stepSimulation on the same world built with
//   Bullet alone (the same shapes, flags, filters and settings as PhysicsWorld uses),
//   without the engine's bookkeeping.
// - BM_EngineFrame: World::RunFrame with the car driven from FixedUpdate and the character
//   walking with Move, for scale.
// - BM_EngineSync: the first part of BM_EngineStep alone, following 231 transforms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/EngineClasses.h"
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Registry.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kWarmUp = 100;

struct Item {
    glm::vec3 position;
    glm::vec3 size;
};

// The ground and 199 props on a grid.
std::vector<Item> StaticBoxes() {
    std::vector<Item> out{{{0, -0.5f, 0}, {200, 1, 200}}};
    for (int i = 0; out.size() < 200; ++i) {
        const float x = -90.0f + 12.0f * static_cast<float>(i % 15);
        const float z = -90.0f + 12.0f * static_cast<float>(i / 15);
        const float h = 1.0f + static_cast<float>(i % 4);
        out.push_back({{x, h / 2, z + 2.0f}, {2, h, 2}});
    }
    return out;
}

// Ten on the car's road, one around the character and the rest about the level; each
// sinks 0.1 m into the ground, so that each reports the ground every step.
std::vector<Item> Triggers() {
    std::vector<Item> out;
    for (int i = 0; i < 10; ++i)
        out.push_back({{-18.0f + 4.0f * static_cast<float>(i), 1.4f, 5}, {3, 3, 3}});
    out.push_back({{10, 1.4f, -5}, {3, 3, 3}});
    for (int i = 0; out.size() < 30; ++i)
        out.push_back({{-60.0f + 6.0f * static_cast<float>(i), 1.4f, -30}, {3, 3, 3}});
    return out;
}

const glm::vec3 kCarSize{1.8f, 1.4f, 4.2f};
const glm::vec3 kCarStart{0, 0.7f, 5};
constexpr float kCarMass = 1200.0f;
const glm::vec3 kCharacterFeet{10, 0.02f, -5};

float CarSpeed(double t) {
    return 8.0f * static_cast<float>(std::sin(t));
}

class TriggerCounter : public engine::Behaviour {
  public:
    long events = 0;
    void OnTriggerEnter(engine::Collider&) override { ++events; }
    void OnTriggerStay(engine::Collider&) override { ++events; }
    void OnTriggerExit(engine::Collider&) override { ++events; }
};

class Driver : public engine::Behaviour {
  public:
    engine::Rigidbody* car = nullptr;
    engine::CharacterController* walker = nullptr;
    double t = 0;
    void FixedUpdate() override {
        t += kStep;
        glm::vec3 v = car->velocity();
        v.x = CarSpeed(t);
        car->setVelocity(v);
        const float a = static_cast<float>(t);
        walker->Move({0.05f * std::cos(a), -0.1f, 0.05f * std::sin(a)});
    }
};

struct EngineLevel {
    engine::Registry registry;
    std::unique_ptr<engine::World> world;
    engine::Rigidbody* car = nullptr;
    engine::CharacterController* walker = nullptr;
    engine::PhysicsWorld* physics = nullptr;
    std::vector<TriggerCounter*> counters;

    engine::GameObject& Object(const std::string& name, const glm::vec3& at) {
        engine::GameObject& go = world->CreateGameObject(name);
        go.SetActive(false);
        go.transform().setPosition(at);
        return go;
    }

    EngineLevel() {
        engine::RegisterEngineClasses(registry);
        world = std::make_unique<engine::World>(registry);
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
        carObject.AddComponent<engine::BoxCollider>()->size = kCarSize;
        car = carObject.AddComponent<engine::Rigidbody>();
        car->mass = kCarMass;
        carObject.SetActive(true);
        engine::GameObject& walkerObject = Object("Walker", kCharacterFeet);
        walker = walkerObject.AddComponent<engine::CharacterController>();
        walker->center = {0, 1, 0};
        walkerObject.SetActive(true);
        physics = engine::Physics::Find(*world);
    }

    long Events() const {
        long total = 0;
        for (auto* c : counters)
            total += c->events;
        return total;
    }
};

// The same world with Bullet alone, set up as PhysicsWorld sets it up.
struct BulletLevel {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::unique_ptr<btRigidBody> car;

    static btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }

    btBoxShape* BoxShape(const glm::vec3& size) {
        auto box = std::make_unique<btBoxShape>(Bt(size * 0.5f));
        btBoxShape* raw = box.get();
        shapes.push_back(std::move(box));
        return raw;
    }

    void Add(btCollisionShape* shape, const glm::vec3& at, int flags, int activation, int group,
             int mask) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setCollisionFlags(flags);
        o->forceActivationState(activation);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
        dynamics.addCollisionObject(o.get(), group, mask);
        objects.push_back(std::move(o));
    }

    BulletLevel() {
        using P = btBroadphaseProxy;
        dynamics.setGravity(btVector3(0, -9.81f, 0));
        dynamics.setForceUpdateAllAabbs(false);
        for (const Item& s : StaticBoxes())
            Add(BoxShape(s.size), s.position, btCollisionObject::CF_STATIC_OBJECT, ISLAND_SLEEPING,
                P::StaticFilter, P::DefaultFilter | P::SensorTrigger);
        for (const Item& s : Triggers())
            Add(BoxShape(s.size), s.position,
                btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE,
                DISABLE_DEACTIVATION, P::SensorTrigger, P::AllFilter ^ P::SensorTrigger);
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
        car->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(kCarStart)));
        car->setInterpolationWorldTransform(car->getWorldTransform());
        // PhysicsWorld's damping for the default angular drag of 0.05.
        car->setDamping(0.0f, 1.0f - std::pow(1.0f / (1.0f + 0.05f * kStep), 1.0f / kStep));
        car->forceActivationState(DISABLE_DEACTIVATION);
        dynamics.addRigidBody(car.get(), P::DefaultFilter, P::AllFilter);
    }

    ~BulletLevel() {
        dynamics.removeRigidBody(car.get());
        for (auto& o : objects)
            dynamics.removeCollisionObject(o.get());
    }
};

void BM_EngineStep(benchmark::State& state) {
    EngineLevel level;
    double t = 0;
    auto step = [&] {
        t += kStep;
        glm::vec3 v = level.car->velocity();
        v.x = CarSpeed(t);
        level.car->setVelocity(v);
        level.physics->FixedStep();
    };
    for (int i = 0; i < kWarmUp; ++i)
        step();
    const long before = level.Events();
    for (auto _ : state)
        step();
    state.counters["events/step"] =
        static_cast<double>(level.Events() - before) / static_cast<double>(state.iterations());
    state.counters["overlaps"] = static_cast<double>(level.physics->overlapCount());
}
BENCHMARK(BM_EngineStep);

void BM_BulletStep(benchmark::State& state) {
    BulletLevel level;
    double t = 0;
    auto step = [&] {
        t += kStep;
        btVector3 v = level.car->getLinearVelocity();
        v.setX(CarSpeed(t));
        level.car->setLinearVelocity(v);
        level.dynamics.stepSimulation(kStep, 0, kStep);
    };
    for (int i = 0; i < kWarmUp; ++i)
        step();
    for (auto _ : state)
        step();
    state.counters["manifolds"] = level.dispatcher.getNumManifolds();
}
BENCHMARK(BM_BulletStep);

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
