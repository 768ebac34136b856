// Drawing primitives of the rasteriser, each drawn into a small picture (one logical unit per
// pixel) and checked at the pixels that show its meaning.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "QVRasterDC/render_metafile.h"
#include "emf_builder.h"
#include "raster_test_support.h"

namespace vellora_test {
namespace {

// The picture is 40 by 40 logical units at one unit per pixel, so every coordinate the cases check
// lies in 0..39.
constexpr int kSide = 40;
// Pen and brush style values as the records carry them; the null pen draws no outline, so a filled
// shape shows only its brush.
constexpr DWORD kGeometric = 0x10000, kFlatCap = 0x200, kDash = 1, kNullPen = 5;
constexpr DWORD kHatched = 2, kHorizontal = 0;
// A COLORREF holds red in its low byte (0x00BBGGRR) while rendered pixels read back as 0xRRGGBB,
// so red is 0x0000FF here but 0xFF0000 as a pixel.
constexpr COLORREF kBlack = 0, kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;
constexpr std::uint32_t kRedPixel = 0xFF0000, kGreenPixel = 0x00FF00, kBluePixel = 0x0000FF;

// A 40 x 40 picture whose records the case writes; handle 1 is a null pen, 2 a black brush.
Pixels Draw(const std::function<void(EmfBuilder&)>& records) {
  EmfBuilder b = PointPicture(kSide, kSide);
  b.SetHandles(8);
  b.CreatePen(1, kNullPen, 0, kBlack);
  b.CreateBrush(2, 0, kBlack);
  // The case runs after the null pen and black brush are created but before either is selected, so
  // a case that fills must select them itself, as FillAll does.
  records(b);
  b.Eof();
  return RenderEmf(b.Bytes());
}

// With the null pen and black brush the rectangle covers the whole picture with no outline, so
// only the clip decides which pixels turn dark.
void FillAll(EmfBuilder& b) { b.SelectObject(1).SelectObject(2).Rectangle({0, 0, kSide, kSide}); }

// A 2 x 2 bitmap: red, green on the top row, blue, white below.
TestDib Quadrants() {
  TestDib dib;
  // Rows run bottom-up with each pixel as blue, green, red, and each row is padded to four bytes:
  // 2 pixels of 3 bytes plus 2 padding bytes make 8 per row.
  dib.bits = {0xFF, 0, 0,    0xFF, 0xFF, 0xFF, 0, 0,   // bottom row: blue, white
              0,    0, 0xFF, 0,    0xFF, 0,    0, 0};  // top row: red, green
  return dib;
}

struct PixelCase {
  const char* name;
  std::function<void(EmfBuilder&)> records;
  std::vector<std::pair<int, int>> dark, light;
};

TEST(RasterPrimitives, PixelsShowEachPrimitivesMeaning) {
  const auto pentagram = [](EmfBuilder& b) {
    std::vector<POINTL> star;
    for (int k = 0; k < 5; ++k) {
      // Stepping 144 degrees from -90 visits every second vertex of a pentagon around (20,20) of
      // radius 18, starting at the top (20,2), so the edges cross and the inner pentagon is wound
      // twice.
      const double a = (-90 + 144 * k) * 3.14159265358979 / 180;
      star.push_back({static_cast<LONG>(std::lround(20 + 18 * std::cos(a))),
                      static_cast<LONG>(std::lround(20 + 18 * std::sin(a)))});
    }
    b.SelectObject(1).SelectObject(2).Polygon(star);
  };
  const PixelCase cases[] = {
      {"cosmetic line is one pixel wide",
       [](EmfBuilder& b) { b.MoveTo(2, 10).LineTo(38, 10); },
       {{20, 10}},
       {{20, 9}, {20, 11}}},
      {"geometric pen with flat caps",
       [](EmfBuilder& b) {
         // A width of 5 centred on y = 20 covers 18..22; flat caps stop at x = 10, so x = 11 is
         // dark and x = 8 is not.
         b.ExtCreatePen(3, kGeometric | kFlatCap, 5, kBlack).SelectObject(3);
         b.MoveTo(10, 20).LineTo(30, 20);
       },
       {{20, 18}, {20, 22}, {11, 20}},
       {{20, 16}, {20, 24}, {8, 20}}},
      {"geometric pen with round caps",
       [](EmfBuilder& b) {
         // Round caps reach half the width past each end, so x = 8 and 31 turn dark while x = 6
         // stays light.
         b.ExtCreatePen(3, kGeometric, 5, kBlack).SelectObject(3);
         b.MoveTo(10, 20).LineTo(30, 20);
       },
       {{8, 20}, {31, 20}},
       {{6, 20}, {20, 24}}},
      {"dashes of a cosmetic pen: 18 on, 6 off",
       [](EmfBuilder& b) {
         // With 18 on and 6 off, x = 10 falls in the first dash (0..17), 21 and 22 in the gap
         // (18..23), and 30 in the second dash.
         b.CreatePen(3, kDash, 0, kBlack).SelectObject(3);
         b.MoveTo(0, 20).LineTo(40, 20);
       },
       {{10, 20}, {30, 20}},
       {{21, 20}, {22, 20}}},
      {"winding fill covers the star's centre",
       [&](EmfBuilder& b) {
         // 2 selects winding fill; the next case's 1 selects alternate.
         b.Append(EMR_SETPOLYFILLMODE, {2});
         pentagram(b);
       },
       {{20, 20}, {20, 5}},
       {{2, 2}}},
      {"alternate fill leaves the star's centre out",
       [&](EmfBuilder& b) {
         b.Append(EMR_SETPOLYFILLMODE, {1});
         pentagram(b);
       },
       {{20, 5}},
       {{20, 21}}},
      {"clip rectangle",
       [](EmfBuilder& b) {
         b.IntersectClipRect({10, 10, 30, 30});
         FillAll(b);
       },
       {{20, 20}, {11, 11}},
       {{5, 5}, {35, 20}}},
      {"excluded rectangle",
       [](EmfBuilder& b) {
         // Mode 4 takes the rectangle out of the clip, so the fill shows everywhere but 15..25.
         b.ExtSelectClipRgn(4, {{15, 15, 25, 25}});
         FillAll(b);
       },
       {{12, 12}, {30, 30}},
       {{20, 20}}},
      {"rotated world transform",
       [](EmfBuilder& b) {
         // The transform maps (x, y) to (30 - y, x): the rectangle x 5..25, y 0..4 lands on x
         // 26..30, y 5..25, which puts (28,15) inside and (15,2) and (28,2) outside.
         b.SetWorldTransform({0, 1, -1, 0, 30, 0});
         b.SelectObject(1).SelectObject(2).Rectangle({5, 0, 25, 4});
       },
       {{28, 15}},
       {{15, 2}, {28, 2}}},
      {"counter-clockwise arc passes the top",
       [](EmfBuilder& b) {
         // Going counter-clockwise from the right-hand point (36,20) to the left-hand point (4,20)
         // passes the top at (20,4).
         b.Arc({4, 4, 36, 36}, {36, 20}, {4, 20});
       },
       {{20, 4}},
       {{20, 35}}},
      {"clockwise arc passes the bottom",
       [](EmfBuilder& b) {
         // 2 switches the arc direction to clockwise, so the same arc passes the bottom instead.
         b.Append(EMR_SETARCDIRECTION, {2});
         b.Arc({4, 4, 36, 36}, {36, 20}, {4, 20});
       },
       {{20, 35}},
       {{20, 4}}},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Pixels p = Draw(c.records);
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.width, kSide);
    for (const auto& [x, y] : c.dark) EXPECT_TRUE(p.Dark(x, y)) << x << "," << y;
    for (const auto& [x, y] : c.light) EXPECT_FALSE(p.Dark(x, y)) << x << "," << y;
    // Each case's picture is written out for inspection under its name.
    DumpPng(std::string("primitive-") + c.name, p.width, p.height, p.data);
  }
}

TEST(RasterPrimitives, HatchLinesOverTheBackgroundWhenOpaqueAndOverTheDrawingWhenNot) {
  for (const bool opaque : {true, false}) {
    const Pixels p = Draw([&](EmfBuilder& b) {
      b.CreateBrush(3, 0, kRed).SelectObject(1).SelectObject(3).Rectangle({0, 0, kSide, kSide});
      b.Append(EMR_SETBKCOLOR, {kGreen});
      // 2 is opaque and 1 transparent; the red rectangle drawn first is what a transparent hatch
      // lets through.
      b.Append(EMR_SETBKMODE, {opaque ? 2u : 1u});
      // Rows 4 and 12 lie on blue hatch lines, and row 6 between them shows the green background
      // when opaque or the red underneath when not.
      b.CreateBrush(4, kHatched, kBlue, kHorizontal).SelectObject(4);
      b.Rectangle({0, 0, kSide, kSide});
    });
    SCOPED_TRACE(opaque ? "opaque" : "transparent");
    EXPECT_EQ(p.At(10, 4), kBluePixel);
    EXPECT_EQ(p.At(10, 12), kBluePixel);
    EXPECT_EQ(p.At(10, 6), opaque ? kGreenPixel : kRedPixel);
  }
}

TEST(RasterPrimitives, TwoByTwoBitmapStretchedToTwentyKeepsSquarePixels) {
  // The destination spans 10..29 in both directions, so each source pixel becomes a 10 by 10
  // square with the bitmap's top row at the top.
  const Pixels p = Draw([](EmfBuilder& b) { b.StretchDIBits({10, 10, 20, 20}, Quadrants()); });
  EXPECT_EQ(p.At(11, 11), kRedPixel);
  EXPECT_EQ(p.At(28, 11), kGreenPixel);
  EXPECT_EQ(p.At(11, 28), kBluePixel);
  EXPECT_EQ(p.At(28, 28), 0xFFFFFFu);
  EXPECT_EQ(p.At(5, 5), 0xFFFFFFu);  // outside the destination
}

TEST(RasterPrimitives, SourceInvertTwiceRestoresThePixels) {
  const auto draw = [](int times) {
    return Draw([&](EmfBuilder& b) {
      // 0x336699 as a COLORREF reads back as the pixel 0x996633.
      b.CreateBrush(3, 0, 0x336699).SelectObject(1).SelectObject(3).Rectangle({0, 0, kSide, kSide});
      for (int i = 0; i < times; ++i) b.StretchDIBits({0, 0, kSide, kSide}, Quadrants(), SRCINVERT);
    });
  };
  const Pixels before = draw(0), once = draw(1), twice = draw(2);
  EXPECT_EQ(before.At(5, 5), 0x996633u);
  // (5,5) falls in the red top-left quadrant of the bitmap stretched over the whole picture.
  EXPECT_EQ(once.At(5, 5), 0x996633u ^ 0xFF0000u);  // xor with the red quadrant
  EXPECT_EQ(twice.data, before.data);
}

TEST(RasterPrimitives, OneBitBitmapTakesBlackWhereTheDrawingIsDark) {
  EmfBuilder b = PointPicture(kSide, kSide);
  b.SetHandles(4).CreatePen(1, kNullPen, 0, kBlack).CreateBrush(2, 0, kBlack);
  // Only the left half, x 0..19, is filled black.
  b.SelectObject(1).SelectObject(2).Rectangle({0, 0, 20, kSide}).Eof();
  const std::vector<BYTE> emf = b.Bytes();
  qvplatform::TBitmap bitmap;
  ASSERT_TRUE(bitmap.SetMonochrome(true));
  ASSERT_TRUE(
      vellora::RenderMetafileToBitmap(emf.data(), emf.size(), bitmap, {0, 0, 0, 0}, 0xFFFFFF, 72));
  EXPECT_EQ(bitmap.Width(), kSide);
  EXPECT_EQ(bitmap.Canvas().Pixel(5, 5), 0u);
  EXPECT_EQ(bitmap.Canvas().Pixel(30, 5), 0xFFFFFFu);
}

TEST(RasterPrimitives, DataThatIsNoMetafileIsRefusedAndDrawsNothing) {
  const std::vector<BYTE> junk(64, 0x5A);
  const Pixels p = RenderEmf(junk, 8, 8);
  EXPECT_FALSE(p.ok);
  // Refused data leaves every pixel at the white background.
  for (const std::uint32_t px : p.data) EXPECT_EQ(px, 0xFFFFFFu);
}

// Text and bitmaps beyond what cairo and FreeType can hold (an em past 0xFFFF pixels, an image
// wider than 32767) draw nothing, and what the picture draws after them still shows: cairo
// leaves its whole context in an error state once it refuses one.
TEST(RasterPrimitives, OutsizedTextAndBitmapsLeaveLaterDrawingIntact) {
  const struct {
    const char* name;
    std::function<void(EmfBuilder&)> outsized;
  } cases[] = {
      {"text of an 80000-pixel em",
       [](EmfBuilder& b) {
         // The negative height gives the em size rather than the cell height.
         b.CreateFont(3, EmfBuilder::Font(u"Arial", -80000)).SelectObject(3);
         b.ExtTextOutW(0, 20, u"A", {10});
       }},
      {"a bitmap 40000 pixels wide",
       [](EmfBuilder& b) {
         b.StretchDIBits({0, 0, kSide, kSide}, TestDib::Filled(40000, 1, 24, 0x80));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Pixels p = Draw([&](EmfBuilder& b) {
      // The outsized drawing comes first, so the fill after it shows whether the context still
      // draws.
      c.outsized(b);
      FillAll(b);
    });
    ASSERT_TRUE(p.ok);
    // Opposite corners of the fill both have to show.
    EXPECT_TRUE(p.Dark(5, 5));
    EXPECT_TRUE(p.Dark(35, 35));
  }
}

}  // namespace
}  // namespace vellora_test
