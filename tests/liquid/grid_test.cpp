// The grid builder and the sine table.
#include <climits>
#include <cmath>

#include "simulation_fixture.h"

namespace {

using GridTest = SimulationTest;

TEST_F(GridTest, ClampsSizesIntoTheSupportedRange) {
  const struct {
    int32_t columns, rows, wantN, wantM;
  } cases[] = {
      {1, 0, 2, 2},          {100, 75, 100, 75}, {641, 481, 640, 480},
      {-5, INT_MAX, 2, 480}, {INT_MIN, 3, 2, 3},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(BuildLiquidGrid(state_.grid, c.columns, c.rows)) << c.columns << " x " << c.rows;
    EXPECT_EQ(state_.grid.N, c.wantN);
    EXPECT_EQ(state_.grid.M, c.wantM);
    EXPECT_EQ(state_.grid.vertexCount, c.wantN * c.wantM);
  }
}

TEST_F(GridTest, SmallestGridIsOneCellOfTwoTriangles) {
  ASSERT_TRUE(BuildLiquidGrid(state_.grid, 1, 1));
  // Vertices 0 1 along the lower row, 2 3 along the upper one.
  const uint32_t want[] = {2, 0, 1, 3, 2, 1};
  ASSERT_EQ(state_.grid.triangleIndexCount, 6);
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(state_.grid.triangleIndices[k], want[k]) << k;
  EXPECT_FLOAT_EQ(state_.grid.positions[3].x, 1024.0f);
  EXPECT_FLOAT_EQ(state_.grid.positions[3].y, 768.0f);
}

TEST_F(GridTest, DefaultGridLayout) {
  ASSERT_TRUE(BuildLiquidGrid(state_.grid, 100, 75));
  const LiquidGrid& g = state_.grid;
  ASSERT_EQ(g.vertexCount, 7500);
  const Vec3 corner = g.positions[99 + 100 * 74];
  EXPECT_NEAR(corner.x, 1024.0f, 1e-3f);
  EXPECT_NEAR(corner.y, 768.0f, 1e-3f);
  EXPECT_EQ(corner.z, 0.0f);
  const Vec3 uv = g.texCoords[99 + 100 * 74];
  EXPECT_NEAR(uv.x, 1.0f, 1e-6f);
  EXPECT_NEAR(uv.y, 1.0f, 1e-6f);
  EXPECT_EQ(uv.z, 0.0f);
  // 74 rows of 99 cells, in bands of 64 columns (the last of 35), each band row by row; each cell
  // split along its upper-left to lower-right diagonal, both triangles counter-clockwise seen
  // from +z.
  ASSERT_EQ(g.triangleIndexCount, 6 * 99 * 74);
  const uint32_t* cell = g.triangleIndices;
  for (uint32_t band = 0; band < 99; band += 64) {
    for (uint32_t r = 0; r < 74; ++r) {
      for (uint32_t c = band; c < band + 64 && c < 99; ++c, cell += 6) {
        const uint32_t upperLeft = (r + 1) * 100 + c;
        const uint32_t lowerLeft = r * 100 + c;
        const uint32_t want[] = {upperLeft,     lowerLeft, lowerLeft + 1,
                                 upperLeft + 1, upperLeft, lowerLeft + 1};
        for (int k = 0; k < 6; ++k)
          ASSERT_EQ(cell[k], want[k]) << r << "," << c << " #" << k;
      }
    }
  }
  for (int32_t t = 0; t < g.triangleIndexCount; t += 3) {
    const Vec3& a = g.positions[g.triangleIndices[t]];
    const Vec3& b = g.positions[g.triangleIndices[t + 1]];
    const Vec3& c = g.positions[g.triangleIndices[t + 2]];
    ASSERT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f) << t;
  }
  for (int32_t v = 0; v < g.vertexCount; ++v) {
    ASSERT_EQ(g.colors[v].x + g.colors[v].y + g.colors[v].z, 3.0f) << v;
    ASSERT_EQ(g.faceNormals[v].z, 1.0f) << v;
    ASSERT_EQ(g.vertexNormals[v].z, 1.0f) << v;
  }
  // The column alone sets x, the row alone y.
  EXPECT_EQ(g.positions[7 + 100 * 3].x, g.positions[7].x);
  EXPECT_EQ(g.positions[7 + 100 * 3].y, g.positions[100 * 3].y);
}

TEST_F(GridTest, FreeLeavesAnEmptyGridAndCanRepeat) {
  ASSERT_TRUE(BuildLiquidGrid(state_.grid, 10, 10));
  FreeLiquidGrid(state_.grid);
  FreeLiquidGrid(state_.grid);
  EXPECT_EQ(state_.grid.positions, nullptr);
  EXPECT_EQ(state_.grid.triangleIndices, nullptr);
  EXPECT_EQ(state_.grid.triangleIndexCount, 0);
  EXPECT_EQ(state_.grid.vertexCount, 0);
  Step(state_, 0.1f); // no grid: nothing to rebuild, no crash
}

TEST_F(GridTest, SineTableSpansThreeHundredSixtyRadians) {
  for (int32_t k : {0, 1, 50, 58, 1000, 2879})
    EXPECT_FLOAT_EQ(sineTable.values[k], static_cast<float>(std::sin(k / 8.0))) << k;
}

TEST(SineIndexTest, WholeNumberPhasesWrapIntoTheTable) {
  const struct {
    int32_t k, want;
  } cases[] = {{0, 0},     {2879, 2879},  {2880, 0},   {5759, 2879},      {-1, 2879},
               {-2880, 0}, {-2881, 2879}, {-50, 2830}, {INT32_MIN, 2752}, {INT32_MAX, 127}};
  for (const auto& c : cases)
    EXPECT_EQ(SineTableIndex(c.k), c.want) << c.k;
}

} // namespace
