#include "quiz/QuizClasses.h"

#include "engine/reflect/Registry.h"
#include "quiz/ZorvGameController.h"

namespace quiz {

void RegisterQuizClasses(engine::Registry& registry) {
    (void)registry;
}

}  // namespace quiz
