// A picture played onto a whole-page bitmap: the bitmap's pixels go into a surface that holds
// the page upright, the picture is drawn there at the page's scale, and the pixels go back.
#include "QVRasterDC/render_on_page.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <exception>
#include <vector>

#include "QVGenDC/device_modes.h"
#include "QVGenDC/metafile_player.h"
#include "QVRasterDC/cairo_library.h"
#include "QVRasterDC/raster_device.h"
#include "QVRasterDC/render_metafile.h"
#include "qvplatform/bitmap_handles.h"

namespace vellora {
namespace {

// A surface pixel of the page upright from a bitmap pixel of the page as shown, turned
// clockwise by quarterTurns.
struct ViewMapping {
  // shownWidth and shownHeight are the bitmap's size; quarterTurns is kept in 0..3 by the caller,
  // and any other value falls to the identity case of ToUpright.
  int shownWidth, shownHeight;
  int quarterTurns;
  // An odd number of quarter turns swaps the sides, so a 3×2 shown bitmap turned once is 2 wide
  // and 3 high upright.
  int UprightWidth() const { return quarterTurns % 2 ? shownHeight : shownWidth; }
  int UprightHeight() const { return quarterTurns % 2 ? shownWidth : shownHeight; }
  // With one turn, shown 3×2 and upright 2×3, shown (0,0) maps to upright (0,2) and shown (2,1)
  // maps to upright (1,0).
  void ToUpright(int x, int y, int& ux, int& uy) const {
    switch (quarterTurns) {
      case 1:
        ux = y, uy = UprightHeight() - 1 - x;
        break;
      case 2:
        ux = UprightWidth() - 1 - x, uy = UprightHeight() - 1 - y;
        break;
      case 3:
        ux = UprightWidth() - 1 - y, uy = x;
        break;
      default:
        ux = x, uy = y;
    }
  }
};

// x and y must lie inside the surface. Each RGB24 pixel is 4 bytes, but rows are a stride apart,
// and the stride can exceed width×4.
std::uint32_t* PixelAt(cairo_surface_t* surface, int x, int y) {
  unsigned char* data = Cairo().cairo_image_surface_get_data(surface);
  const auto stride = static_cast<std::size_t>(Cairo().cairo_image_surface_get_stride(surface));
  return reinterpret_cast<std::uint32_t*>(data + stride * static_cast<std::size_t>(y) +
                                          static_cast<std::size_t>(x) * 4);
}

// The bitmap's pixels, upright, in a new RGB24 surface (null when they cannot be read).
cairo_surface_t* UprightSurface(const qvplatform::TBitmap& bitmap, const ViewMapping& view) {
  const int width = view.shownWidth, height = view.shownHeight;
  // Rows of 24-bit pixels are padded to 4 bytes. A width of 5 gives 15 bytes, rounded up to 16.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(height));
  qvplatform::BITMAPINFOHEADER header;
  header.biSize = sizeof header;
  header.biWidth = width;
  // A negative height asks for rows top-down, so rows row y is shown row y.
  header.biHeight = -height;  // top-down
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = qvplatform::BI_RGB;
  const qvplatform::RGBQUAD mono[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  // Fails unless every row was read.
  if (qvplatform::GetDIBits(0, bitmap.Handle(), 0, static_cast<qvplatform::UINT>(height),
                            rows.data(), rows.size(), &header, mono, 2,
                            qvplatform::DIB_RGB_COLORS) != height)
    return nullptr;
  cairo_surface_t* surface = Cairo().cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, view.UprightWidth(), view.UprightHeight());
  // On failure cairo returns an error surface rather than null, and that surface still has to be
  // destroyed.
  if (Cairo().cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    Cairo().cairo_surface_destroy(surface);
    return nullptr;
  }
  // Flush before writing pixel memory directly, and mark the surface dirty afterwards, so cairo
  // sees the writes.
  Cairo().cairo_surface_flush(surface);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rows.data() + stride * static_cast<std::size_t>(y);
    for (int x = 0; x < width; ++x) {
      int ux = 0, uy = 0;
      view.ToUpright(x, y, ux, uy);
      const std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
      *PixelAt(surface, ux, uy) = std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
    }
  }
  Cairo().cairo_surface_mark_dirty(surface);
  return surface;
}

// The upright surface's pixels back into the bitmap, turned as the bitmap shows the page.
bool CopyBack(cairo_surface_t* upright, const ViewMapping& view, qvplatform::TBitmap& bitmap) {
  // Without a turn the upright surface is already in shown orientation.
  if (view.quarterTurns == 0) return CopySurfaceToBitmap(upright, bitmap);
  // Each shown pixel is read from the upright position of the same mapping that UprightSurface
  // wrote, so the round trip puts every pixel back where it came from.
  cairo_surface_t* shown =
      Cairo().cairo_image_surface_create(CAIRO_FORMAT_RGB24, view.shownWidth, view.shownHeight);
  bool copied = false;
  if (Cairo().cairo_surface_status(shown) == CAIRO_STATUS_SUCCESS) {
    Cairo().cairo_surface_flush(shown);
    for (int y = 0; y < view.shownHeight; ++y)
      for (int x = 0; x < view.shownWidth; ++x) {
        int ux = 0, uy = 0;
        view.ToUpright(x, y, ux, uy);
        *PixelAt(shown, x, y) = *PixelAt(upright, ux, uy);
      }
    Cairo().cairo_surface_mark_dirty(shown);
    copied = CopySurfaceToBitmap(shown, bitmap);
  }
  // Destroyed on both paths, including an error surface.
  Cairo().cairo_surface_destroy(shown);
  return copied;
}

}  // namespace

bool RenderMetafileOnPage(const std::uint8_t* bits, std::size_t size, const TQVPagePicture& picture,
                          const TQVPageView& page, qvplatform::TBitmap& bitmap) {
  // The mask keeps the turn in 0..3. -1 becomes 3, so three clockwise turns stand for one
  // counter-clockwise turn.
  const ViewMapping view{bitmap.Width(), bitmap.Height(), page.quarterTurns & 3};
  // The !(x > 0) form also rejects NaN, and isfinite rejects infinities.
  if (bits == nullptr || LoadCairo() == nullptr || view.shownWidth <= 0 || view.shownHeight <= 0 ||
      !(page.widthPoints > 0) || !(page.heightPoints > 0) || !std::isfinite(page.widthPoints) ||
      !std::isfinite(page.heightPoints))
    return false;
  cairo_surface_t* surface = UprightSurface(bitmap, view);
  if (surface == nullptr) return false;

  // Upright pixels per point. 850 pixels over 612 points gives about 1.389.
  const double kx = view.UprightWidth() / page.widthPoints;
  const double ky = view.UprightHeight() / page.heightPoints;
  // The page's device flips y at the page height rounded to whole points; the picture's
  // points start that far from the top.
  const double top = ky * (page.heightPoints - std::round(page.heightPoints));
  bool drawn = true;
  {
    // The device lives only in this block, so it is gone before the surface is flushed, copied
    // back and destroyed.
    TQVRasterDevice device(surface, 0, top, view.UprightWidth(), view.UprightHeight());
    TQVDevModes modes = picture.modes;
    // Only the copy of the picture's modes gains clipping support.
    modes.Include(qvClipRectSupport);
    device.SetModes(modes);
    device.playerOptions.metafileIsSized = picture.metafileIsSized;
    device.xResolution = picture.deviceXResolution;
    device.yResolution = picture.deviceYResolution;
    device.FixPageScale(kx, ky);
    // An EQVMetafileError leaves the bitmap untouched and returns false. Any other std::exception
    // keeps the partial drawing and still copies it back.
    try {
      device.PlayMetafile(bits, size, picture.xOffset, picture.yOffset, picture.targetWidth,
                          picture.targetHeight, false, picture.xResolution, picture.yResolution);
    } catch (const EQVMetafileError&) {
      drawn = false;
    } catch (const std::exception&) {
      // The records drawn so far stay.
    }
  }
  Cairo().cairo_surface_flush(surface);
  // When drawing failed, CopyBack is skipped and the bitmap keeps its old pixels.
  const bool copied = drawn && CopyBack(surface, view, bitmap);
  Cairo().cairo_surface_destroy(surface);
  return copied;
}

bool ChangeBitmapDepth(qvplatform::TBitmap& bitmap, bool monochrome) {
  // Same depth: nothing to do.
  if (bitmap.Monochrome() == monochrome) return true;
  const ViewMapping view{bitmap.Width(), bitmap.Height(), 0};
  // With no handle or no pixels there is nothing to keep, so only the depth changes.
  if (bitmap.Handle() == 0 || view.shownWidth <= 0 || view.shownHeight <= 0)
    return bitmap.SetMonochrome(monochrome);
  if (LoadCairo() == nullptr) return false;
  cairo_surface_t* surface = UprightSurface(bitmap, view);
  if (surface == nullptr) return false;
  // Pixels are read before the depth changes and written back after. If SetMonochrome fails,
  // nothing is copied.
  const bool copied = bitmap.SetMonochrome(monochrome) && CopySurfaceToBitmap(surface, bitmap);
  Cairo().cairo_surface_destroy(surface);
  return copied;
}

}  // namespace vellora
