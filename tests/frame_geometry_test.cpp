// Where the frame sits in a window of any size, and the frame pixel under a
// point of the window: the display draws and the mouse is read with it.
#include "platform/frame_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameGeometryTest, TheFrameKeepsItsShapeCentredBetweenBars) {
  struct Case {
    int32_t w, h;
    FrameRect want;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 960, {0, 0, 1280, 960}},
      {1920, 1080, {240, 0, 1440, 1080}},
      {1024, 1024, {0, 128, 1024, 768}},
      {800, 480, {80, 0, 640, 480}},
      {3, 1, {1, 0, 1, 1}},
      {0, 0, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    FrameRect r = FrameGeometry_Fit(c.w, c.h);
    EXPECT_EQ(r.x, c.want.x);
    EXPECT_EQ(r.y, c.want.y);
    EXPECT_EQ(r.w, c.want.w);
    EXPECT_EQ(r.h, c.want.h);
  }
}

TEST(FrameGeometryTest, EveryFramePixelIsReachedAndBarsGoToTheNearestEdge) {
  // On a wide screen at a scale of 2.25 every frame column has a window
  // pixel over it, in order, and the bars give the edge columns.
  FrameRect r = FrameGeometry_Fit(1920, 1080);
  int32_t last = -1;
  for (int32_t x = 0; x < 1920; x++) {
    int32_t fx, fy;
    FrameGeometry_ToFrame(r, x, 540, &fx, &fy);
    if (x < r.x) {
      EXPECT_EQ(fx, 0);
    } else if (x >= r.x + r.w) {
      EXPECT_EQ(fx, 639);
    } else {
      EXPECT_TRUE(fx == last || fx == last + 1) << x;
      last = fx;
    }
    EXPECT_EQ(fy, 240);
  }
  EXPECT_EQ(last, 639);
  int32_t fx, fy;
  FrameGeometry_ToFrame(r, -50, -50, &fx, &fy);
  EXPECT_EQ(fx, 0);
  EXPECT_EQ(fy, 0);
  FrameGeometry_ToFrame(r, 5000, 5000, &fx, &fy);
  EXPECT_EQ(fx, 639);
  EXPECT_EQ(fy, 479);
}

TEST(FrameGeometryTest, AtAWholeScaleEachFramePixelIsABlockOfWindowPixels) {
  FrameRect r = FrameGeometry_Fit(1280, 960);
  int32_t fx, fy;
  FrameGeometry_ToFrame(r, 401, 300, &fx, &fy);
  EXPECT_EQ(fx, 200);
  EXPECT_EQ(fy, 150);
  FrameGeometry_ToFrame(r, 1279, 959, &fx, &fy);
  EXPECT_EQ(fx, 639);
  EXPECT_EQ(fy, 479);
}

}  // namespace
