// `homeday schema`: a JSON Schema of scene and template files, made from the class
// descriptions, so that editors can check and complete scene files as they are written.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/reflect/Registry.h"

namespace runner {

class SchemaWriter {
  public:
    static nlohmann::json Make(const engine::Registry& registry);
};

}  // namespace runner
