// Shows one of the three house variants by the selected level: the first for levels 1 to
// 4, the second for 5 to 8, the third for 9 to 12. Any other level leaves them as the
// scene has them.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"

namespace flow {

class changehouse : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::GameObject>> houses;

    void Start() override;

    static void Describe(engine::ClassBuilder<changehouse>& c) {
        c.field("houses", &changehouse::houses);
    }

  private:
    void Show(int shown, int hiddenFirst, int hiddenSecond);
};

}  // namespace flow
