/*
 * Reads the stored level once at start and turns its range into three indices for Show.
 */
#include "flow/changehouse.h"

#include "engine/core/IndexError.h"
#include "frontend/levelmanager.h"

namespace flow {

void changehouse::Start() {
    const int level = frontend::levelmanager::GetLevel(world());
    if (level >= 1 && level <= 4)
        Show(0, 1, 2);
    else if (level >= 5 && level <= 8)
        Show(1, 0, 2);
    else if (level >= 9 && level <= 12)
        Show(2, 1, 0);
}

// The three indices must differ: hiding comes after showing, so a house named twice would end up
// hidden.
void changehouse::Show(int shown, int hiddenFirst, int hiddenSecond) {
    engine::At(houses, shown)->SetActive(true);
    engine::At(houses, hiddenFirst)->SetActive(false);
    engine::At(houses, hiddenSecond)->SetActive(false);
}

}  // namespace flow
