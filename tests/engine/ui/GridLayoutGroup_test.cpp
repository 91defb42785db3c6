// The grid layout: cells from the top left, wrapping, hidden children take no cell.
#include "engine/ui/GridLayoutGroup.h"

#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiLayout.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(GridLayoutGroupTest, ShownChildrenFillCellsFromTheTopLeft) {
    testing_support::TestWorld w;
    engine::GameObject& canvas = w->CreateGameObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& strip = w->CreateGameObject("Strip", &canvas);
    auto* rt = strip.AddComponent<engine::RectTransform>();
    // With both anchors on the same corner the offsets act as plain coordinates: a box of 300 by
    // 200 from (100, 100) to (400, 300).
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->offsetMin = {100, 100};
    rt->offsetMax = {400, 300};
    auto* grid = strip.AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {50, 40};
    grid->spacing = {10, 5};
    grid->constraintCount = 2;
    // Created before the tabs on purpose: if a hidden child took a cell, Tab0 would start at x 160
    // instead of 100.
    engine::GameObject& hidden = w->CreateGameObject("Template", &strip);
    hidden.AddComponent<engine::Image>();
    hidden.SetActive(false);
    std::vector<engine::GameObject*> cells;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& g = w->CreateGameObject("Tab" + std::to_string(i), &strip);
        g.AddComponent<engine::Image>();
        g.transform().localPosition = {1, 1, 1};  // ignored under the grid
        cells.push_back(&g);
    }
    const auto layout = engine::UiLayout::Compute(w.world(), {1280, 720});
    struct Case {
        int index;
        glm::vec2 min;
    };
    // y grows upwards and the box's top is at 300, so the first row starts at 300 - 40 = 260. Cell
    // 1 is at x 100 + 50 + 10 = 160. With two cells to a row, cell 2 wraps back to x 100 and down
    // to y 260 - 5 - 40 = 215.
    for (const Case& c : {Case{0, {100, 260}}, Case{1, {160, 260}}, Case{2, {100, 215}}}) {
        const auto* node = layout.Find(*cells[static_cast<std::size_t>(c.index)]);
        ASSERT_NE(node, nullptr);
        EXPECT_NEAR(node->rect.min.x, c.min.x, 1e-3f) << c.index;
        EXPECT_NEAR(node->rect.min.y, c.min.y, 1e-3f) << c.index;
        EXPECT_NEAR(node->rect.size().x, 50, 1e-3f);
    }
}

TEST(GridLayoutGroupTest, WithoutAConstraintTheCellsMakeOneRow) {
    engine::GridLayoutGroup grid;
    grid.cellSize = {64, 44};
    const engine::RectTransform::Box box{{0, 0}, {100, 50}};
    // Index 5 is the sixth cell: x is 5 * 64 = 320, well past the box's width of 100, so running
    // out of width does not wrap the row. y is 50 - 44 = 6, measured down from the top.
    EXPECT_EQ(grid.Cell(box, 5).min, glm::vec2(320, 6));
}

}  // namespace
