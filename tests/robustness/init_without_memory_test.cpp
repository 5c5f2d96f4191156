// Init when the grid of the stored size cannot be allocated: it fails, keeps nothing, and every
// slot the framework may still call afterwards is harmless.
#include <gtest/gtest.h>

#include <cstddef>

#include "allocation_watch.h"
#include "common/result.h"
#include "liquid/effect_settings.h"
#include "liquid/liquid_grid.h"
#include "liquid/liquid_saver.h"
#include "liquid/simulation.h"
#include "support/render_target.h"

namespace {

// Room for everything Init makes for the default grid and the built-in pictures, not for one
// array of the largest grid (640 x 480 vertices of 12 bytes).
constexpr size_t MEMORY_SHORT_OF_THE_LARGEST_GRID = 2 * 1024 * 1024;

class InitWithoutMemoryTest : public testing::Test {
protected:
  void TearDown() override { saver.Shutdown(target.Window(), target.DC()); }

  RenderTarget target{64, 48};
  LiquidSaver saver;
};

TEST_F(InitWithoutMemoryTest, TheDefaultGridFitsTheSameMemory) {
  ScopedAllocationLimit limit(MEMORY_SHORT_OF_THE_LARGEST_GRID);
  ASSERT_EQ(saver.Init(target.Window(), target.DC()), HR_OK);
  EXPECT_EQ(saver.state.grid.vertexCount, 100 * 75);
}

TEST_F(InitWithoutMemoryTest, AGridThatCannotBeMadeFailsInitAndLeavesTheSlotsSafe) {
  saver.state.settings.gridColumns = MAX_GRID_COLUMNS;
  saver.state.settings.gridRows = MAX_GRID_ROWS;
  HResult result;
  {
    ScopedAllocationLimit limit(MEMORY_SHORT_OF_THE_LARGEST_GRID);
    result = saver.Init(target.Window(), target.DC());
  }
  EXPECT_TRUE(Failed(result)) << result;
  EXPECT_EQ(saver.glContext, nullptr) << "the context is given back";
  EXPECT_EQ(saver.state.grid.positions, nullptr);
  EXPECT_EQ(saver.state.grid.vertexCount, 0);

  EXPECT_EQ(saver.Update(target.Window(), target.DC()), HR_OK);
  EXPECT_EQ(saver.Render(target.Window(), target.DC()), HR_OK);
  saver.Resize(target.Window());
  EXPECT_EQ(saver.state.drips.activeDripCount, 0);
}

} // namespace
