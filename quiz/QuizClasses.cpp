#include "quiz/QuizClasses.h"

#include "engine/reflect/Registry.h"
#include "quiz/ZorvDynamicXML.h"
#include "quiz/ZorvGameController.h"

namespace quiz {

void RegisterQuizClasses(engine::Registry& registry) {
    registry.Add<ZorvDynamicXML>("quiz::ZorvDynamicXML");
}

}  // namespace quiz
