// The rendering entry points: a device per call, the player's scaling into the destination,
// and the copy into a platform bitmap.
#include "QVRasterDC/render_metafile.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "QVGenDC/metafile_player.h"
#include "QVRasterDC/cairo_library.h"
#include "qvplatform/bitmap_handles.h"
#include "qvplatform/emf_reader.h"
#include "qvplatform/numbers.h"

namespace vellora {

namespace {

// Used whenever the caller's resolution is outside the range that UsableResolution accepts.
constexpr std::int32_t kDefaultResolution = 96;
// Largest side of a bitmap this makes on its own, in pixels.
constexpr std::int64_t kMaxSide = 20000;

// Accepts 1 to 100000 dots per inch; zero, negative or larger values fall back to 96.
std::int32_t UsableResolution(std::int32_t r) {
  return r > 0 && r <= 100000 ? r : kDefaultResolution;
}

// A rectangle with zero or negative width or height counts as empty, so callers can pass one to
// ask for the metafile's own size.
bool EmptyRect(const qvplatform::RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

// Returns false for null bits or a header that does not read cleanly, and writes width and height
// only on success.
bool MetafilePixelSize(const std::uint8_t* bits, std::size_t size, std::int32_t resolution,
                       std::int32_t& width, std::int32_t& height) {
  qvplatform::EmfHeader header;
  if (bits == nullptr ||
      qvplatform::ReadEmfHeader(bits, size, header) != qvplatform::EmfHeaderStatus::kOk)
    return false;
  const qvplatform::ENHMETAHEADER& h = header.fields;
  // The frame is converted through inches: a frame 0 to 5080 wide at 96 dpi is 2 inches, giving
  // 192 pixels.
  const double dpi = UsableResolution(resolution);
  // The frame in 0.01 mm; a picture without one by its bounds in the reference pixels.
  double w = (double(h.rclFrame.right) - h.rclFrame.left) / 2540.0 * dpi;
  double hh = (double(h.rclFrame.bottom) - h.rclFrame.top) / 2540.0 * dpi;
  // When either right edge is 0, the bounds are taken as a size already in pixels instead.
  if (h.rclFrame.right == 0 || h.rclBounds.right == 0) {
    w = double(h.rclBounds.right) - h.rclBounds.left;
    hh = double(h.rclBounds.bottom) - h.rclBounds.top;
  }
  // The absolute value lets an inverted frame still give a positive size; ceil then clamp keeps
  // each side between 1 and kMaxSide, so 95.2 becomes 96 and 0 becomes 1.
  width = static_cast<std::int32_t>(std::clamp<double>(std::ceil(std::fabs(w)), 1, kMaxSide));
  height = static_cast<std::int32_t>(std::clamp<double>(std::ceil(std::fabs(hh)), 1, kMaxSide));
  return true;
}

// An empty destination is replaced by the metafile's natural pixel size placed at the origin; an
// unreadable header fails before drawing.
bool RenderMetafile(const std::uint8_t* bits, std::size_t size, cairo_surface_t* surface,
                    const qvplatform::RECT& destination, std::int32_t resolution,
                    TQVRasterStats* stats) {
  qvplatform::RECT target = destination;
  if (EmptyRect(target)) {
    std::int32_t width = 0, height = 0;
    if (!MetafilePixelSize(bits, size, resolution, width, height)) return false;
    target = qvplatform::RECT{0, 0, width, height};
  }
  return RenderMetafile(
      bits, size, surface,
      cairo_rectangle_t{double(target.left), double(target.top), double(target.right) - target.left,
                        double(target.bottom) - target.top},
      stats);
}

bool RenderMetafile(const std::uint8_t* bits, std::size_t size, cairo_surface_t* surface,
                    const cairo_rectangle_t& destination, TQVRasterStats* stats) {
  // Cairo must load, and the target must be an image surface whose status is still success.
  if (bits == nullptr || surface == nullptr || LoadCairo() == nullptr ||
      Cairo().cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      Cairo().cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    return false;
  // Written as positive tests so that a NaN width or height also fails.
  if (!(destination.width > 0 && destination.height > 0) || !std::isfinite(destination.x) ||
      !std::isfinite(destination.y) || !std::isfinite(destination.width) ||
      !std::isfinite(destination.height))
    return false;
  TQVRasterDevice device(surface, destination.x, destination.y, destination.width,
                         destination.height);
  bool ok = true;
  // An EQVMetafileError makes the result false, while any other std::exception keeps the partial
  // drawing and still reports success.
  try {
    device.PlayMetafile(bits, size, 0, 0, 0, 0, false, 0, 0);
  } catch (const EQVMetafileError&) {
    ok = false;
  } catch (const std::exception&) {
    // The records drawn so far stay.
  }
  // Flushed so the pixel data is current for callers that read it directly; stats are copied even
  // when playback failed.
  Cairo().cairo_surface_flush(surface);
  if (stats) *stats = device.Stats();
  return ok;
}

bool CopySurfaceToBitmap(cairo_surface_t* surface, qvplatform::TBitmap& bitmap) {
  if (LoadCairo() == nullptr) return false;
  const int width = Cairo().cairo_image_surface_get_width(surface);
  const int height = Cairo().cairo_image_surface_get_height(surface);
  const int stride = Cairo().cairo_image_surface_get_stride(surface);
  const unsigned char* data = Cairo().cairo_image_surface_get_data(surface);
  // Reads one 32-bit pixel with memcpy, which works whatever the alignment of the row data.
  const auto pixel = [&](int x, int y) {
    std::uint32_t p;
    std::memcpy(&p, data + std::size_t(stride) * std::size_t(y) + std::size_t(x) * 4, 4);
    return p;
  };
  if (bitmap.Monochrome()) {
    // Device-dependent rows: top-down, an even number of bytes, 1 for white.
    const std::size_t rowBytes = (std::size_t(width) + 15) / 16 * 2;
    std::vector<std::uint8_t> rows(rowBytes * std::size_t(height), 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint32_t p = pixel(x, y);
        // Luminance with weights 299, 587 and 114 per thousand; 128 or more sets the bit, with the
        // leftmost pixel in the high bit of each byte.
        const std::uint32_t grey =
            (((p >> 16) & 0xFF) * 299 + ((p >> 8) & 0xFF) * 587 + (p & 0xFF) * 114) / 1000;
        if (grey >= 128)
          rows[rowBytes * std::size_t(y) + std::size_t(x) / 8] |=
              static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    const qvplatform::HBITMAP made =
        qvplatform::CreateBitmap(width, height, 1, 1, rows.data(), rows.size());
    // On failure the bitmap keeps its old handle; on success the new one replaces it.
    if (made == 0) return false;
    bitmap.SetHandle(made);
    return true;
  }
  qvplatform::DIBSECTION section;
  auto* out = static_cast<std::uint8_t*>(qvplatform::GetDibSectionBits(bitmap.Handle()));
  // Otherwise the bitmap must already be a 24-bit DIB section with exactly the surface's width and
  // height.
  if (out == nullptr ||
      qvplatform::GetObjectA(bitmap.Handle(), sizeof section, &section) !=
          qvplatform::kDibSectionObjectSize ||
      section.dsBm.bmBitsPixel != 24 || section.dsBm.bmWidth != width ||
      std::abs(section.dsBm.bmHeight) != height)
    return false;
  const std::size_t outStride = static_cast<std::size_t>(section.dsBm.bmWidthBytes);
  // A positive biHeight means bottom-up rows, so surface row y goes to row height - 1 - y.
  const bool topDown = section.dsBmih.biHeight < 0;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = out + outStride * std::size_t(topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixel(x, y);
      // The low three bytes of each pixel are written as blue, green, red; the top byte is
      // dropped.
      row[3 * x] = static_cast<std::uint8_t>(p);
      row[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(p >> 16);
    }
  }
  return true;
}

bool RenderMetafileToBitmap(const std::uint8_t* bits, std::size_t size, qvplatform::TBitmap& bitmap,
                            const qvplatform::RECT& destination, qvplatform::COLORREF background,
                            std::int32_t resolution) {
  std::int32_t width = 0, height = 0;
  if (LoadCairo() == nullptr || !MetafilePixelSize(bits, size, resolution, width, height))
    return false;
  // A bitmap without a size takes the destination's right and bottom edges, so {10, 10, 110, 60}
  // gives 110 x 60; with an empty destination it takes the metafile's natural size.
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) {
    if (!EmptyRect(destination)) {
      width = static_cast<std::int32_t>(std::clamp<std::int64_t>(destination.right, 1, kMaxSide));
      height = static_cast<std::int32_t>(std::clamp<std::int64_t>(destination.bottom, 1, kMaxSide));
    }
    if (!bitmap.SetSize(width, height)) return false;
  }
  cairo_surface_t* surface =
      Cairo().cairo_image_surface_create(CAIRO_FORMAT_RGB24, bitmap.Width(), bitmap.Height());
  if (Cairo().cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    Cairo().cairo_surface_destroy(surface);
    return false;
  }
  cairo_t* cr = Cairo().cairo_create(surface);
  // The whole surface is painted with the background first, since the metafile need not cover
  // every pixel; the COLORREF holds red in its low byte.
  Cairo().cairo_set_source_rgb(cr, (background & 0xFF) / 255.0, ((background >> 8) & 0xFF) / 255.0,
                               ((background >> 16) & 0xFF) / 255.0);
  Cairo().cairo_paint(cr);
  Cairo().cairo_destroy(cr);
  const bool drawn = RenderMetafile(bits, size, surface, destination, resolution);
  const bool copied = drawn && CopySurfaceToBitmap(surface, bitmap);
  Cairo().cairo_surface_destroy(surface);
  return copied;
}

// The bits are fetched with two calls, one for the size and one for the copy; a zero size or short
// copy fails.
bool RenderMetafileToBitmap(qvplatform::HENHMETAFILE metafile, qvplatform::TBitmap& bitmap,
                            const qvplatform::RECT& destination, qvplatform::COLORREF background,
                            std::int32_t resolution) {
  const qvplatform::UINT size = qvplatform::GetEnhMetaFileBits(metafile, 0, nullptr);
  if (size == 0) return false;
  std::vector<std::uint8_t> bytes(size);
  if (qvplatform::GetEnhMetaFileBits(metafile, size, bytes.data()) != size) return false;
  return RenderMetafileToBitmap(bytes.data(), bytes.size(), bitmap, destination, background,
                                resolution);
}

}  // namespace vellora
