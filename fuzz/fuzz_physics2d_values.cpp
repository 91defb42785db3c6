// Values a scene file or game code may hand the 2D physics: sizes, radii, offsets, scales,
// positions, angles, masses, dampings and velocities of any bit pattern (zero, negative,
// NaN, infinite, huge), set on bodies and colliders that come and go between fixed steps.
// Box2D ends the process on a failed assertion, so whatever comes in, nothing may reach
// it that it cannot take: never a crash, a hang or a leak.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineClasses.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/input/TouchPicker.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/reflect/Registry.h"

namespace {

// Reads the input as a stream of bytes and floats; past its end, zeros.
class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool more() const { return at_ < size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    float Float() {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits = (bits << 8) | Byte();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

const engine::Registry& Classes() {
    static const engine::Registry registry = [] {
        engine::Registry r;
        engine::RegisterEngineClasses(r);
        return r;
    }();
    return registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    auto world = std::make_unique<engine::World>(Classes());
    world->log().SetCapture(false);
    // Checked references: an object removed at the end of a frame reads as empty.
    std::vector<engine::Ref<engine::GameObject>> objects;
    for (int ops = 0; in.more() && ops < 256; ++ops) {
        engine::GameObject* go =
            objects.empty() ? nullptr : objects[in.Byte() % objects.size()].Get();
        switch (in.Byte() % 12) {
            case 0: {
                engine::GameObject* parent = (in.Byte() & 1) ? go : nullptr;
                objects.emplace_back(&world->CreateGameObject("O", parent));
                break;
            }
            case 1:
                if (go) go->AddComponent<engine::BoxCollider2D>()->size = {in.Float(), in.Float()};
                break;
            case 2:
                if (go) go->AddComponent<engine::CircleCollider2D>()->radius = in.Float();
                break;
            case 3:
                if (go) {
                    auto* rb = go->AddComponent<engine::Rigidbody2D>();
                    rb->bodyType = static_cast<engine::Rigidbody2D::BodyType>(in.Byte() % 3);
                    rb->mass = in.Float();
                }
                break;
            case 4:
                if (go) go->transform().localPosition = {in.Float(), in.Float(), in.Float()};
                break;
            case 5:
                if (go) go->transform().localScale = {in.Float(), in.Float(), in.Float()};
                break;
            case 6:
                if (go)
                    go->transform().localRotation = {in.Float(), in.Float(), in.Float(),
                                                     in.Float()};
                break;
            case 7:
                if (go)
                    for (auto* c : go->GetComponents<engine::Collider2D>()) {
                        c->offset = {in.Float(), in.Float()};
                        c->isTrigger = in.Byte() & 1;
                    }
                break;
            case 8:
                if (auto* rb = go ? go->GetComponent<engine::Rigidbody2D>() : nullptr) {
                    rb->SetVelocity({in.Float(), in.Float()});
                    rb->SetAngularVelocity(in.Float());
                    rb->gravityScale = in.Float();
                    rb->linearDamping = in.Float();
                    rb->angularDamping = in.Float();
                }
                break;
            case 9:
                if (go) go->SetActive(in.Byte() & 1);
                break;
            case 10:
                if (go) world->Destroy(*go);
                break;
            default:
                engine::TouchPicker::Along(*world, {{in.Float(), in.Float(), in.Float()},
                                                    {in.Float(), in.Float(), in.Float()}});
                break;
        }
        // A frame now and then: fixed steps, then the end of frame removes what went.
        if (in.Byte() % 4 == 0) world->RunFrame(0.02);
    }
    world->RunFrame(0.02);
    world->Shutdown();
    return 0;
}
