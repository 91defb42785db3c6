/*
 * Registers each quiz component under its full class name; ZorvGameController finds the question
 * source by comparing that name, so the strings must stay in step.
 */
#include "quiz/QuizClasses.h"

#include "engine/reflect/Registry.h"
#include "quiz/CategoryMath.h"
#include "quiz/ZorvAnimateUI.h"
#include "quiz/ZorvDynamicXML.h"
#include "quiz/ZorvGameController.h"

namespace quiz {

void RegisterQuizClasses(engine::Registry& registry) {
    registry.Add<CategoryMath>("quiz::CategoryMath");
    registry.Add<ZorvDynamicXML>("quiz::ZorvDynamicXML");
    registry.Add<ZorvGameController>("quiz::ZorvGameController");
    registry.Add<ZorvAnimateUI>("quiz::ZorvAnimateUI");
}

}  // namespace quiz
