/*
 * Draws a world into the current framebuffer: black bars, the letterboxed game area, the scene, an
 * optional navigation mesh overlay and last the UI. For the scene, it walks the object tree into
 * three lists of items, sorts them, merges neighbours into batches and issues one instanced call
 * per batch from a single instance buffer. GL objects are made by the first Draw, which like the
 * destructor needs the context current. After a lost context ForgetGpuObjects must come first, and
 * the next Draw then builds anew.
 */
#include "engine/render/gl/Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_set>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/AssetFiles.h"
#include "engine/platform/Screen.h"
#include "engine/render/CameraMath.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/gl/FontCache.h"
#include "engine/render/gl/NavMeshPainter.h"
#include "engine/render/gl/ShaderProgram.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/UiPainter.h"

namespace engine {

namespace {

// Attribute slots shared by the shader and the vertex arrays.
enum : GLuint {
    // These numbers must match the layout locations in kVertexShader. The rows take slots 3 to 5
    // and 6 to 8, and Build enables the whole range from kModelRow0 to kColour as per-instance
    // data.
    kPosition = 0,
    kNormal = 1,
    kUv = 2,
    kModelRow0 = 3,   // three rows of the affine model matrix
    kNormalRow0 = 6,  // three rows of the normal matrix
    kColour = 9,
};

// One drawn shape; uploaded per frame into one instance buffer for the whole frame.
struct Instance {
    // The fourth row of an affine matrix is (0, 0, 0, 1), so it is not stored.
    glm::vec4 rows[3];
    glm::vec3 normalRows[3];
    glm::vec4 colour;
};
// 3 * 16 + 3 * 12 + 16 = 100 bytes, with no padding. The size serves as the stride of the instance
// attributes, so a new field needs its own slot, pointer and shader input.
static_assert(sizeof(Instance) == 100);

// With the matrices sent as rows, each output coordinate is one dot product. The normal comes out
// unnormalised and may be scaled; the fragment shader normalises it after interpolation.
constexpr const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColour;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vWorld = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    vNormal = vec3(dot(iNormal0, aNormal), dot(iNormal1, aNormal), dot(iNormal2, aNormal));
    vUv = aUv;
    vColour = iColour;
    gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)";

// Unlit batches show texture times colour and nothing more. For lit ones the ambient part is
// scaled by sky, from 0.6 for a normal pointing down to 1.0 for one pointing up. The highlight is
// limited to faces turned to the light, so none appears on the dark side. Light changes the colour
// but not the alpha.
constexpr const char* kFragmentShader = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
uniform bool uLit;
uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
out vec4 fragColour;
void main() {
    vec4 base = texture(uTexture, vUv) * vColour;
    if (!uLit) {
        fragColour = base;
        return;
    }
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uToLight), 0.0);
    // Faces turned up catch a little more of the sky than those turned down.
    float sky = 0.8 + 0.2 * n.y;
    vec3 toEye = normalize(uCameraPosition - vWorld);
    float shine = diffuse > 0.0 ? pow(max(dot(n, normalize(uToLight + toEye)), 0.0), 32.0) : 0.0;
    vec3 lit = base.rgb * (uAmbient * sky + uLightColour * diffuse) + uLightColour * 0.12 * shine;
    fragColour = vec4(min(lit, vec3(1.0)), base.a);
}
)";

struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    // Bounding radius before the model matrix; AddMesh scales it for culling.
    float radius = 0.0f;
};

// Meshes in the order of PrimitiveMesh, then the quad for sprites, texts and particles.
constexpr int kQuadMesh = PrimitiveMeshes::kCount;
// Indices 0 to kCount - 1 are the primitives and index kCount is the quad, so the array needs one
// more slot than there are primitives.
constexpr int kMeshCount = PrimitiveMeshes::kCount + 1;

// Selects blending, depth writes, culling and lighting in DrawScene. The passes run in this order.
enum class Pass { Opaque, Transparent, Flat };

// A run of instances drawn with one call.
struct Batch {
    int mesh;
    GLuint texture;
    Pass pass;
    // Positions in Impl::instances, counted in instances and not in bytes.
    std::size_t first, count;
};

// A shape waiting to be sorted into batches.
struct Item {
    int mesh;
    GLuint texture;
    float depth;  // along the camera's forward axis
    int order;    // sprites' sorting order
    Instance instance;
};

// toLight points from the surface towards the light and must have unit length, because the
// fragment shader uses it without normalising.
struct Lighting {
    glm::vec3 toLight;
    glm::vec3 colour;
    glm::vec3 ambient;
};

// Packs a model matrix into shader rows and adds the matrix for normals, the inverse transpose,
// which keeps normals at right angles to surfaces under uneven scale. Scaling x by 2 gives the
// first normal row (0.5, 0, 0).
Instance MakeInstance(const glm::mat4& model, const glm::vec4& colour) {
    Instance in;
    // glm indexes a matrix by column, so the rows are read as columns of the transpose.
    glm::mat4 rowsOf = glm::transpose(model);
    for (int i = 0; i < 3; ++i)
        in.rows[i] = rowsOf[i];
    glm::mat3 linear(model);
    float det = glm::determinant(linear);
    // A zero scale would give no inverse; such a shape has no area and no lighting matters.
    glm::mat3 normal = std::abs(det) > 1e-12f ? glm::inverse(linear) : glm::mat3(1.0f);
    // Rows of the inverse transpose are the columns of the inverse.
    for (int i = 0; i < 3; ++i)
        in.normalRows[i] = normal[i];
    in.colour = colour;
    return in;
}

glm::mat4 LocalMatrix(const Transform& t) {
    // Applied right to left: scale, then rotation, then translation, so that the position is
    // affected neither by the object's own scale nor by its rotation.
    return glm::translate(glm::mat4(1.0f), t.localPosition) * glm::toMat4(t.localRotation) *
           glm::scale(glm::mat4(1.0f), t.localScale);
}

// The length of the longest axis after the transform, which rotation does not change. A scale of
// (1, 3, 2) gives sqrt(max(1, 9, 4)) = 3, enough for a bounding sphere to cover the shape in every
// direction.
float MaxScale(const glm::mat4& m) {
    return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])),
                               glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                               glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

// Planes of the view volume (inward normals) from a view-projection matrix.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
    // A clip-space point is inside when -w <= x <= w. The left plane is therefore w + x >= 0, or
    // row 3 plus row 0, and the right plane row 3 minus row 0; y and z follow the same pattern.
    glm::mat4 t = glm::transpose(m);
    std::array<glm::vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                       t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // Dividing by the normal's length turns plane values into world distances, which Outside needs
    // to compare them with a radius.
    for (glm::vec4& p : planes)
        p /= glm::length(glm::vec3(p));
    return planes;
}

// True only when the sphere lies wholly behind one plane. At a signed distance of -2 a radius of
// 1.5 is outside, while a radius of 3 still reaches in. A sphere near a corner may pass although
// it is not visible, which costs a draw but loses nothing on screen.
bool Outside(const std::array<glm::vec4, 6>& planes, const glm::vec3& centre, float radius) {
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return true;
    return false;
}

// A small hash for particle directions: the same particle goes the same way every frame.
float Hash(std::uint32_t n) {
    // Unsigned arithmetic wraps on overflow, which the mixing relies on. The mask keeps 31 bits,
    // so the result lies in 0 to 1, both ends included.
    n = (n << 13U) ^ n;
    n = n * (n * n * 15731U + 789221U) + 1376312589U;
    return static_cast<float>(n & 0x7fffffffU) / static_cast<float>(0x7fffffff);
}

}  // namespace

// All the renderer's state, kept out of the header. The item, instance and batch lists are scratch
// space that DrawScene clears and refills, while the caches and GL objects last across frames.
struct Renderer::Impl {
    // Held by reference, so the AssetFiles must outlive the renderer.
    const AssetFiles& assets;
    TextureCache textures;
    FontCache fonts;
    UiPainter ui;
    NavMeshPainter navMesh;
    bool showNavMesh = false;
    Viewport viewport;
    RenderStats stats;

    // Tells whether the GL objects below exist: set by Build, cleared by DeleteGpuObjects and
    // ForgetGpuObjects.
    bool built = false;
    GLuint program = 0;
    GLint uViewProjection = -1, uTexture = -1, uLit = -1, uToLight = -1, uLightColour = -1,
          uAmbient = -1, uCameraPosition = -1;
    std::array<GpuMesh, kMeshCount> meshes;
    GLuint instanceBuffer = 0;
    // In bytes. It grows to the largest frame so far and goes back to zero when the buffer is made
    // anew or forgotten.
    std::size_t instanceCapacity = 0;
    GLuint dot = 0;  // a soft round spot for particles

    // Kept from frame to frame so that a frame allocates nothing once they have grown.
    std::vector<Item> opaque, transparent, flat;
    std::vector<Instance> instances;
    std::vector<Batch> batches;
    // Names already reported as missing, so that a shape drawn every frame does not warn every
    // frame.
    std::unordered_set<std::string> missingTextures;
    Log* log = nullptr;

    // ui is built from textures, so textures must stay declared before it: members are initialised
    // in order of declaration.
    explicit Impl(const AssetFiles& a) : assets(a), textures(a), ui(a, textures) {}

    void Build();
    void DeleteGpuObjects();
    void Collect(GameObject& go, const glm::mat4& parent, const Camera& camera,
                 const std::array<glm::vec4, 6>& planes, const Lighting*& light, Lighting& found);
    void AddMesh(const MeshRenderer& r, const glm::mat4& model, const Camera& camera,
                 const std::array<glm::vec4, 6>& planes);
    void AddSprite(const SpriteRenderer& s, const glm::mat4& model, const Camera& camera);
    void AddText(const TextMesh& t, const glm::mat4& model, const Camera& camera);
    void AddParticles(const ParticleSystem& p, const glm::mat4& model, const Camera& camera);
    void MakeBatches(std::vector<Item>& items, Pass pass);
    void DrawScene(World& world, const Camera& camera);
};

void Renderer::Impl::Build() {
    std::string error;
    program = ShaderProgram::Build(kVertexShader, kFragmentShader, error);
    if (!program) {
        if (log)
            log->Error("renderer: shader: " + error);
        else
            std::fprintf(stderr, "error: renderer: shader: %s\n", error.c_str());
    }
    // Uniform locations belong to one linked program, so they are looked up again on each build.
    uViewProjection = glGetUniformLocation(program, "uViewProjection");
    uTexture = glGetUniformLocation(program, "uTexture");
    uLit = glGetUniformLocation(program, "uLit");
    uToLight = glGetUniformLocation(program, "uToLight");
    uLightColour = glGetUniformLocation(program, "uLightColour");
    uAmbient = glGetUniformLocation(program, "uAmbient");
    uCameraPosition = glGetUniformLocation(program, "uCameraPosition");

    glGenBuffers(1, &instanceBuffer);
    // The new buffer has no storage yet; DrawScene allocates it when it knows the frame's size.
    instanceCapacity = 0;
    for (int i = 0; i < kMeshCount; ++i) {
        // The quad is not a PrimitiveMesh value, so its index must be picked out before the cast.
        MeshData data = i == kQuadMesh ? PrimitiveMeshes::Quad()
                                       : PrimitiveMeshes::Build(static_cast<PrimitiveMesh>(i));
        GpuMesh& m = meshes[static_cast<std::size_t>(i)];
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        m.radius = data.boundingRadius;
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vertices);
        glGenBuffers(1, &m.indices);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        // The element buffer binding is stored in the vertex array. Bound here, while m.vao is
        // current, it comes back with the vertex array when a batch is drawn.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        // With a buffer bound, GL reads the pointer argument as a byte offset into that buffer.
        auto offset = [](std::size_t bytes) { return reinterpret_cast<const void*>(bytes); };
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              offset(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(kNormal);
        glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              offset(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(kUv);
        glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              offset(offsetof(MeshVertex, uv)));
        // Per-instance slots: enabled and stepped once per instance here; their pointers are
        // set per batch, since ES 3.0 has no base instance.
        for (GLuint slot = kModelRow0; slot <= kColour; ++slot) {
            glEnableVertexAttribArray(slot);
            glVertexAttribDivisor(slot, 1);
        }
    }
    glBindVertexArray(0);

    constexpr int kDot = 32;
    std::vector<std::uint8_t> pixels(kDot * kDot * 4);
    for (int y = 0; y < kDot; ++y)
        for (int x = 0; x < kDot; ++x) {
            // Pixel centres mapped to -1..1: x = 0 gives 0.5 / 32 * 2 - 1 = -0.96875 and x = 31
            // gives 0.96875, so the spot is symmetric.
            float dx = (static_cast<float>(x) + 0.5f) / kDot * 2.0f - 1.0f;
            float dy = (static_cast<float>(y) + 0.5f) / kDot * 2.0f - 1.0f;
            // 1 at the centre and 0 at the rim; the corners lie farther than 1 from the centre and
            // would go negative without the clamp.
            float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            std::uint8_t* p = &pixels[static_cast<std::size_t>((y * kDot + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            // The square root widens the bright middle: halfway to the rim a is 0.5, and the alpha
            // is 255 * 0.7071, rounded to 180 instead of 128.
            p[3] = static_cast<std::uint8_t>(std::lround(255.0f * std::sqrt(a)));
        }
    glGenTextures(1, &dot);
    glBindTexture(GL_TEXTURE_2D, dot);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kDot, kDot, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    // The default minifying filter expects mipmaps. This texture has a single level and would be
    // incomplete without this setting.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    built = true;
}

void Renderer::Impl::DeleteGpuObjects() {
    // After ForgetGpuObjects this returns at once, so names from a lost context are not deleted in
    // a newer one.
    if (!built) return;
    for (GpuMesh& m : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
        m = {};
    }
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteTextures(1, &dot);
    glDeleteProgram(program);
    built = false;
}

// Culls a mesh by its bounding sphere, finds its texture and queues it as opaque or transparent.
void Renderer::Impl::AddMesh(const MeshRenderer& r, const glm::mat4& model, const Camera& camera,
                             const std::array<glm::vec4, 6>& planes) {
    int mesh = static_cast<int>(r.mesh);
    // Also turns away kQuadMesh, whose index equals kCount, so the lookup below stays within the
    // primitives.
    if (mesh < 0 || mesh >= PrimitiveMeshes::kCount) return;
    // Column 3 is the translation. The sphere sits on the object's origin, so the bounding radius
    // has to be measured from there.
    glm::vec3 centre(model[3]);
    float radius = meshes[static_cast<std::size_t>(mesh)].radius * MaxScale(model);
    if (Outside(planes, centre, radius)) {
        ++stats.culled;
        return;
    }
    // Shapes without a texture, or whose texture is not found, keep this one, so that a single
    // shader serves both kinds.
    GLuint texture = textures.White();
    const std::string& name = r.ShownTexture();
    if (!name.empty()) {
        if (const TextureCache::Texture* t = textures.Get(name))
            texture = t->id;
        else if (missingTextures.insert(name).second && log)
            log->Warning("MeshRenderer on " + r.gameObject().Path() + ": no texture \"" + name +
                         "\" (assets/textures/" + name + ".png)");
    }
    const Transform& eye = camera.transform();
    const glm::vec4 colour = r.ShownColor();
    // Depth is measured along the view direction and not as a distance: a shape 3 ahead and 4 to
    // the side has depth 3, not 5. Only the alpha of the colour picks the list, so a texture's own
    // alpha does not make a shape transparent.
    Item item{mesh, texture, glm::dot(centre - eye.position(), eye.forward()), 0,
              MakeInstance(model, colour)};
    (colour.w < 1.0f ? transparent : opaque).push_back(item);
    ++stats.meshes;
}

void Renderer::Impl::AddSprite(const SpriteRenderer& s, const glm::mat4& model,
                               const Camera& camera) {
    GLuint texture = textures.White();
    if (!s.sprite.empty())
        if (const TextureCache::Texture* t = textures.Get(s.sprite.name)) texture = t->id;
    // The size is applied before the model matrix, so it is in the object's local units and the
    // object's scale multiplies it.
    glm::mat4 sized = model * glm::scale(glm::mat4(1.0f), glm::vec3(s.size, 1.0f));
    const Transform& eye = camera.transform();
    // Sprites go to the flat list without a culling test, so stats.sprites counts those off screen
    // too.
    flat.push_back({kQuadMesh, texture,
                    glm::dot(glm::vec3(model[3]) - eye.position(), eye.forward()), s.sortingOrder,
                    MakeInstance(sized, s.color)});
    ++stats.sprites;
}

void Renderer::Impl::AddText(const TextMesh& t, const glm::mat4& model, const Camera& camera) {
    // Rendered large enough to stay sharp when the text fills a good part of the screen.
    constexpr int kPixelSize = 64;
    const FontCache::TextTexture* tex = fonts.Get(t.text, kPixelSize);
    // Without a texture there is nothing to draw, and a zero height would be a divisor in the
    // width below.
    if (!tex || tex->height <= 0) return;
    // characterSize is the height given to 64 pixels. At 0.5, a texture 256 wide and 128 high
    // becomes 0.5 * 128 / 64 = 1 high and 1 * 256 / 128 = 2 wide.
    float height = t.characterSize * static_cast<float>(tex->height) / kPixelSize;
    float width = height * static_cast<float>(tex->width) / static_cast<float>(tex->height);
    int anchor = static_cast<int>(t.anchor);
    // Offsets of the quad's centre from the anchor point, in units of its size.
    float column = static_cast<float>(anchor % 3), row = static_cast<float>(anchor / 3);
    // Anchor 0 is column 0, row 0: the centre moves by (+width / 2, -height / 2), so the anchor
    // point is the top left corner. Anchor 4 gives no shift, and anchor 8 gives (-width / 2,
    // +height / 2), the bottom right corner.
    glm::vec3 shift{(0.5f - column * 0.5f) * width, (row * 0.5f - 0.5f) * height, 0.0f};
    glm::mat4 placed = model * glm::translate(glm::mat4(1.0f), shift) *
                       glm::scale(glm::mat4(1.0f), glm::vec3(width, height, 1.0f));
    const Transform& eye = camera.transform();
    flat.push_back({kQuadMesh, tex->id,
                    glm::dot(glm::vec3(model[3]) - eye.position(), eye.forward()), 0,
                    MakeInstance(placed, t.color)});
    ++stats.texts;
}

// Keeps no particles between frames. Particle i is born at i / emissionRate, and its place, size
// and fade are worked out from the play time, so the same time gives the same picture.
void Renderer::Impl::AddParticles(const ParticleSystem& p, const glm::mat4& model,
                                  const Camera& camera) {
    // Written as a negated comparison so that a NaN rate is rejected along with zero and negative
    // ones.
    if (!p.isPlaying() || !(p.emissionRate > 0.0f)) return;
    // Each particle lives a second (or the whole effect, when shorter), rising and spreading
    // from the object and fading out; drawn as soft spots facing the camera.
    constexpr int kMaxParticles = 256;
    // The floor of 0.05 keeps life above zero, since the age is divided by it.
    float life = std::min(1.0f, std::max(p.duration, 0.05f));
    double now = p.playTime();
    double firstTime = std::max(0.0, now - life);
    // The numbers of the particles still alive. With a rate of 10, a play time of 2.55 and a life
    // of 1, first is ceil(15.5) = 16 and last is floor(25.5) = 25, so ten are drawn.
    auto first = static_cast<std::int64_t>(std::ceil(firstTime * p.emissionRate));
    auto last = static_cast<std::int64_t>(std::floor(now * p.emissionRate));
    // An effect that does not loop gets no particles born after its duration; those already born
    // finish their life.
    if (!p.loop) last = std::min(last, static_cast<std::int64_t>(p.duration * p.emissionRate));
    // Keeps the newest 256 when more are alive: at a rate of 1000 with a life of 1, the older ones
    // are dropped.
    first = std::max(first, last - kMaxParticles + 1);
    glm::vec3 origin(model[3]);
    glm::mat3 facing = glm::toMat3(camera.transform().rotation());
    const Transform& eye = camera.transform();
    float scale = MaxScale(model);
    for (std::int64_t i = std::max<std::int64_t>(first, 0); i <= last; ++i) {
        float age = static_cast<float>(now - static_cast<double>(i) / p.emissionRate);
        if (age < 0.0f || age > life) continue;
        // Three consecutive hash inputs per particle, one for each axis, so that neighbours do not
        // share a value.
        auto seed = static_cast<std::uint32_t>(i * 3);
        // x and z lie in -1 to 1 and y in 0.6 to 1.6, so particles rise along the world's up axis
        // whatever the object's rotation.
        glm::vec3 dir{Hash(seed) * 2.0f - 1.0f, 0.6f + Hash(seed + 1),
                      Hash(seed + 2) * 2.0f - 1.0f};
        glm::vec3 at = origin + dir * (age * 0.8f * std::max(scale, 0.1f));
        float t = age / life;
        // Goes from 0 at birth to 1 at the end of life. At 0.5 the alpha is halved and the size is
        // at 75 percent; at 1 the alpha is 0 and the size is at half.
        glm::vec4 colour = p.startColor;
        colour.w *= 1.0f - t;
        float size = p.startSize * scale * (1.0f - 0.5f * t);
        // The columns are the camera's axes times the size, which makes the quad parallel to the
        // screen. The translation is filled in afterwards.
        glm::mat4 m(facing * size);
        m[3] = glm::vec4(at, 1.0f);
        flat.push_back({kQuadMesh, dot, glm::dot(at - eye.position(), eye.forward()), 0,
                        MakeInstance(m, colour)});
    }
}

// Walks the tree depth first, passing the parent's world matrix down, and queues what each enabled
// component shows. It also picks the scene's light: light stays null until the first one is found.
void Renderer::Impl::Collect(GameObject& go, const glm::mat4& parent, const Camera& camera,
                             const std::array<glm::vec4, 6>& planes, const Lighting*& light,
                             Lighting& found) {
    // Returning here skips the children too, so an inactive object hides its whole subtree.
    if (!go.activeSelf() || go.destroyMarked()) return;
    glm::mat4 model = parent * LocalMatrix(go.transform());
    for (auto& c : go.components()) {
        Component* comp = c.get();
        if (!comp->isActiveAndEnabled()) continue;
        // A component is handled by the first type that matches. Components of other types fall
        // through without effect.
        if (auto* mesh = dynamic_cast<MeshRenderer*>(comp))
            AddMesh(*mesh, model, camera, planes);
        else if (auto* sprite = dynamic_cast<SpriteRenderer*>(comp))
            AddSprite(*sprite, model, camera);
        else if (auto* text = dynamic_cast<TextMesh*>(comp))
            AddText(*text, model, camera);
        else if (auto* fx = dynamic_cast<ParticleSystem*>(comp))
            AddParticles(*fx, model, camera);
        else if (auto* l = dynamic_cast<Light*>(comp); l && !light) {
            // The w of 0 leaves the translation out, and normalising removes the scale. A light
            // shines along its local +z, so the direction towards it is the opposite one.
            glm::vec3 forward = glm::normalize(glm::vec3(model * glm::vec4(0, 0, 1, 0)));
            found = {-forward, glm::vec3(l->color) * l->intensity, glm::vec3(l->ambientColor)};
            // Setting the pointer is what makes later lights be ignored; found belongs to
            // DrawScene and outlives the walk.
            light = &found;
        }
    }
    for (auto& child : go.children())
        Collect(*child, model, camera, planes, light, found);
}

// Appends the items in their given order and extends the last batch whenever it can. Only
// neighbours merge, so sorting has to come first: textures A, A, B, A give three batches of 2, 1
// and 1.
void Renderer::Impl::MakeBatches(std::vector<Item>& items, Pass pass) {
    for (const Item& item : items) {
        if (!batches.empty()) {
            Batch& b = batches.back();
            // The last test makes sure that the batch ends where the next instance goes, since one
            // call draws a contiguous range.
            if (b.pass == pass && b.mesh == item.mesh && b.texture == item.texture &&
                b.first + b.count == instances.size()) {
                ++b.count;
                instances.push_back(item.instance);
                continue;
            }
        }
        batches.push_back({item.mesh, item.texture, pass, instances.size(), 1});
        instances.push_back(item.instance);
    }
}

// Turns the world into batches, uploads all their instances at once and draws them. It expects the
// viewport and scissor to be set and the depth buffer cleared, as Draw does.
void Renderer::Impl::DrawScene(World& world, const Camera& camera) {
    glm::mat4 viewProjection = CameraMath::ViewProjection(camera, viewport);
    std::array<glm::vec4, 6> planes = FrustumPlanes(viewProjection);
    opaque.clear();
    transparent.clear();
    flat.clear();
    instances.clear();
    batches.clear();

    const Lighting* light = nullptr;
    Lighting found{};
    // The active scene goes first, so its light wins over one in the persistent scene.
    for (Scene* scene : {&world.activeScene(), &world.persistentScene()})
        for (auto& root : scene->roots())
            Collect(*root, glm::mat4(1.0f), camera, planes, light, found);
    // Without a Light: from above, a little behind the viewer's left shoulder.
    static const Lighting kDefault{glm::normalize(glm::vec3(0.32f, 0.77f, -0.55f)),
                                   glm::vec3(0.85f, 0.82f, 0.78f), glm::vec3(0.42f, 0.45f, 0.52f)};
    if (!light) light = &kDefault;

    // Solid shapes grouped by mesh and texture, one draw call per group. See-through ones far
    // to near, so that what is behind shows through; equal neighbours still share a call.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        // Depth plays no part here: the depth test sorts out solid shapes whatever their order, so
        // the order is free to serve batching.
        return a.mesh != b.mesh ? a.mesh < b.mesh : a.texture < b.texture;
    });
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
    std::stable_sort(flat.begin(), flat.end(), [](const Item& a, const Item& b) {
        // The sorting order decides first; within one order the farther item is drawn first. Texts
        // and particles have order 0, and the stable sort keeps full ties in tree order.
        return a.order != b.order ? a.order < b.order : a.depth > b.depth;
    });
    // The order of these calls is the order of drawing. Solid shapes must fill the depth buffer
    // before the blended passes are tested against it.
    MakeBatches(opaque, Pass::Opaque);
    MakeBatches(transparent, Pass::Transparent);
    MakeBatches(flat, Pass::Flat);
    if (batches.empty()) return;

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    std::size_t bytes = instances.size() * sizeof(Instance);
    // The store is sized for the largest frame so far, while only this frame's bytes are copied.
    // After a frame of 50 instances, one of 20 still allocates 5000 bytes and uploads 2000.
    instanceCapacity = std::max(bytes, instanceCapacity);
    // A fresh store each frame, so the driver need not wait for last frame's draws to end.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());

    glUseProgram(program);
    glUniformMatrix4fv(uViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    // The sampler reads texture unit 0, the unit made active below for the binds in the loop.
    glUniform1i(uTexture, 0);
    glUniform3fv(uToLight, 1, glm::value_ptr(light->toLight));
    glUniform3fv(uLightColour, 1, glm::value_ptr(light->colour));
    glUniform3fv(uAmbient, 1, glm::value_ptr(light->ambient));
    glm::vec3 eye = camera.transform().position();
    glUniform3fv(uCameraPosition, 1, glm::value_ptr(eye));
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Pass current = Pass::Flat;
    // Forces the state to be set for the first batch, even if its pass equals the starting value
    // of current.
    bool first = true;
    GLuint boundTexture = 0;
    for (const Batch& b : batches) {
        if (first || b.pass != current) {
            current = b.pass;
            first = false;
            bool solid = current == Pass::Opaque;
            // Blended shapes are still tested against depth but do not write it, or a near one
            // could hide a blended one drawn after it.
            glDepthMask(solid ? GL_TRUE : GL_FALSE);
            if (solid)
                glDisable(GL_BLEND);
            else
                glEnable(GL_BLEND);
            // Sprites, texts and particles are seen from both sides and are not shaded.
            if (current == Pass::Flat)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            glUniform1i(uLit, current == Pass::Flat ? 0 : 1);
        }
        const GpuMesh& m = meshes[static_cast<std::size_t>(b.mesh)];
        glBindVertexArray(m.vao);
        // Byte offset of the batch's first instance: with first = 10 it is 1000. Pointing the
        // attributes there takes the place of a base instance.
        std::size_t base = b.first * sizeof(Instance);
        auto at = [base](std::size_t field) { return reinterpret_cast<const void*>(base + field); };
        // These calls take their data from the buffer bound to GL_ARRAY_BUFFER. Binding a vertex
        // array does not change that binding, so instanceBuffer must stay bound throughout the
        // loop.
        for (GLuint i = 0; i < 3; ++i) {
            glVertexAttribPointer(kModelRow0 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  at(offsetof(Instance, rows) + i * sizeof(glm::vec4)));
            glVertexAttribPointer(kNormalRow0 + i, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  at(offsetof(Instance, normalRows) + i * sizeof(glm::vec3)));
        }
        glVertexAttribPointer(kColour, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              at(offsetof(Instance, colour)));
        // Neighbouring batches can share a texture while differing in mesh or pass, and then the
        // bind is skipped.
        if (b.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, b.texture);
            boundTexture = b.texture;
        }
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
    // The last batch may have left depth writes off, and glClear would then not clear depth.
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

// Impl's shader, meshes and buffers are not made here but by the first Draw.
Renderer::Renderer(const AssetFiles& assets) : impl_(std::make_unique<Impl>(assets)) {}

Renderer::~Renderer() {
    // Runs while Impl's members are still alive, and needs the context current if anything was
    // built.
    impl_->DeleteGpuObjects();
}

const Viewport& Renderer::viewport() const {
    return impl_->viewport;
}
const RenderStats& Renderer::stats() const {
    return impl_->stats;
}

TextureCache& Renderer::textures() {
    return impl_->textures;
}

Viewport Renderer::Letterbox(int width, int height, float aspect) {
    return Screen::Letterbox(width, height, aspect);
}

float Renderer::GameAspect(const World& world) {
    return Screen::GameAspect(world);
}

// Draws one frame into the bound framebuffer. The order matters: the bars are cleared first, then
// the game area, then come scene, overlay and UI, each over the one before.
void Renderer::Draw(World& world, int width, int height) {
    Impl& d = *impl_;
    // Taken from the world on each call, before Build, so that a shader failure reaches this
    // world's log.
    d.log = &world.log();
    d.textures.SetLog(&world.log());
    if (!d.built) d.Build();
    d.stats = {};
    d.viewport = Letterbox(width, height, GameAspect(world));

    // glClear obeys the scissor box and the depth mask, so both are opened up first; otherwise the
    // bars or old depth values could survive.
    glDisable(GL_SCISSOR_TEST);
    // Negative sizes are raised to 0 because glViewport rejects them.
    glViewport(0, 0, std::max(width, 0), std::max(height, 0));
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // With no game area the frame ends as plain black, and the statistics stay at zero.
    if (d.viewport.width <= 0 || d.viewport.height <= 0) return;

    const Viewport& v = d.viewport;
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.x, v.y, v.width, v.height);
    glViewport(v.x, v.y, v.width, v.height);
    Camera* camera = CameraMath::ActiveCamera(world);
    // Without a camera there is no scene to see; a dark backdrop keeps the UI readable and
    // the game's area apart from the bars.
    glm::vec4 background = camera ? camera->backgroundColor : glm::vec4(0.10f, 0.11f, 0.14f, 1.0f);
    glClearColor(background.x, background.y, background.z, 1.0f);
    // The scissor box limits this to the game area, which leaves the bars black. Depth was cleared
    // for the whole target above.
    glClear(GL_COLOR_BUFFER_BIT);
    if (camera) d.DrawScene(world, *camera);
    // Uses the same view and projection as the scene, and the depth the scene left behind, so
    // walls hide the overlay. DrawScene turned the depth test off; the painter turns it on again
    // itself.
    if (camera && d.showNavMesh) d.navMesh.Draw(world, CameraMath::ViewProjection(*camera, v));

    // The UI gets the letterboxed viewport, scissored to it, no depth test, straight-alpha
    // blending and no culling.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    d.stats.uiDrawCalls = d.ui.Draw(world, v);
    // DrawScene has counted its own calls by now, so drawCalls becomes the sum of scene and UI.
    d.stats.drawCalls += d.stats.uiDrawCalls;
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    d.fonts.EndFrame();
}

// Reads from the lower left corner of whichever framebuffer is bound, which is why OffscreenTarget
// binds its own first. A size of zero or less gives an empty vector.
std::vector<std::uint8_t> Renderer::ReadPixels(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height));
    // Rows are packed without padding, as the row arithmetic below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL counts rows from the bottom; images and tests from the top.
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from the outside in. With a height of 5, rows 0 and 4 and rows 1 and 3 change
    // places, and the middle row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::copy(a, a + row, swap.data());
        std::copy(b, b + row, a);
        std::copy(swap.data(), swap.data() + row, b);
    }
    return pixels;
}

// For a context that is already gone: names are dropped without any delete call here, and the
// caches and painters are told to do the same. With built false the next Draw makes everything
// again, and the destructor has none of Impl's own objects to delete.
void Renderer::ForgetGpuObjects() {
    Impl& d = *impl_;
    d.built = false;
    d.meshes = {};
    d.program = 0;
    d.instanceBuffer = 0;
    d.instanceCapacity = 0;
    d.dot = 0;
    d.textures.ForgetGpuObjects();
    d.fonts.ForgetGpuObjects();
    d.ui.ForgetGpuObjects();
    d.navMesh.ForgetGpuObjects();
}

void Renderer::setShowNavMesh(bool on) {
    // Takes effect at the next Draw, and shows only when the world has an active camera.
    impl_->showNavMesh = on;
}

}  // namespace engine
