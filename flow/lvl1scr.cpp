/*
 * Walks the materials, so each one needs a texture name; surplus names go unused.
 */
#include "flow/lvl1scr.h"

#include "engine/core/IndexError.h"

namespace flow {

void lvl1scr::Start() {
    for (std::size_t i = 0; i < chmats.size(); ++i)
        chmats[i]->mainTexture = engine::At(chtexts, static_cast<long long>(i));
}

}  // namespace flow
