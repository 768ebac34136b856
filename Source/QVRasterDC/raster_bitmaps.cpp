// Bitmaps and raster operations: DIBs through the platform's DIB reader and converter (every
// depth, RLE, bitfields, both row orders), stretched onto the logical destination; plain copies
// painted by cairo, alpha and transparent blits blended, and every other raster operation
// worked out bit by bit from the pattern (the brush), the source and the destination pixels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "QVGenDC/metafile_player.h"
#include "QVRasterDC/cairo_library.h"
#include "QVRasterDC/raster_device.h"
#include "qvplatform/dib_convert.h"
#include "qvplatform/emf_dib.h"

namespace vellora {

namespace {

// Each constant is a raster operation's code byte, the value Rop3Of takes from the third byte of a
// full raster operation.
constexpr std::uint8_t kRopSourceCopy = 0xCC, kRopBlackness = 0x00, kRopWhiteness = 0xFF;
constexpr std::uint8_t kRopPatternCopy = 0xF0, kRopDestination = 0xAA;
// The most pattern brushes DrawDIBits keeps; past this it stores no more and returns 0.
constexpr std::size_t kMaxPatterns = 1024;

// The raster operation's code: bit (p << 2 | s << 1 | d) is the result for those input bits.
std::uint8_t Rop3Of(std::uint32_t rop) { return static_cast<std::uint8_t>(rop >> 16); }

// An alpha blend travels as its blend function in the raster-operation place; a raster
// operation always has a non-zero low word.
bool IsBlendFunction(std::uint32_t rop) { return (rop & 0xFFFF) == 0; }

// Each set bit i of the code adds the minterm whose p, s and d are taken plain or inverted by bits
// 2, 1 and 0 of i. For 0xCC, bits 2, 3, 6 and 7 are set; their four minterms all hold s, and
// together they cover every case of p and d, so the result is s. Only the low 24 colour bits are
// kept.
std::uint32_t Rop3(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  std::uint32_t result = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!((code >> i) & 1)) continue;
    result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return result & 0xFFFFFF;
}

// 0x00BBGGRR to cairo's 0x00RRGGBB.
std::uint32_t PixelOf(qvplatform::COLORREF c) {
  // For example, 0x00112233 (blue 0x11, green 0x22, red 0x33) becomes 0x332211.
  return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace

// Reads the DIB, resolves palette colours, checks the size budget, converts it to 24-bit top-down
// rows and packs them into bgrx_, which the returned surface borrows. A caller must destroy or
// copy the surface before the next decode reuses bgrx_. Each failed step except the zero-size
// check counts a skipped bitmap.
cairo_surface_t* TQVRasterDevice::DecodeDib(Bytes info, Bytes bits, std::uint32_t usage,
                                            bool alpha) {
  qvplatform::EmfDib dib;
  if (qvplatform::ReadDibBytes(info.data(), info.size(), bits.data(), bits.size(), usage, dib) !=
      qvplatform::DibStatus::kOk) {
    ++stats_.skippedBitmaps;
    return nullptr;
  }
  // Palette colours are looked up in the selected palette.
  palette_.clear();
  // Each palette entry is split into four bytes, lowest byte first.
  if (const TQVDvPalette* p = objects.Palette(CurrentDCState().selectedPalette)) {
    for (const std::uint32_t e : p->entries)
      palette_.push_back({static_cast<std::uint8_t>(e), static_cast<std::uint8_t>(e >> 8),
                          static_cast<std::uint8_t>(e >> 16), static_cast<std::uint8_t>(e >> 24)});
  }
  qvplatform::DibColorTable table;
  qvplatform::DibView view;
  if (qvplatform::DibViewOf(dib, palette_.data(), static_cast<qvplatform::DWORD>(palette_.size()),
                            &table, &view) != qvplatform::DibError::kOk ||
      qvplatform::CheckDibBudget(view.format, view.bitsSize) != qvplatform::DibError::kOk) {
    ++stats_.skippedBitmaps;
    return nullptr;
  }
  qvplatform::DibTarget target;
  target.bitCount = 24;
  target.topDown = true;
  if (qvplatform::ConvertDib(view, target, &dibRows_).error != qvplatform::DibError::kOk) {
    ++stats_.skippedBitmaps;
    return nullptr;
  }
  const int width = static_cast<int>(dib.Width());
  const int height = static_cast<int>(dib.AbsHeight());
  if (width <= 0 || height <= 0) return nullptr;
  // Converted 24-bit rows are padded to four bytes: a width of 5 gives 15 + 3 = 18, rounded down
  // to 16? No: 18 & ~3 is 16, so rows of 15 bytes sit 16 apart.
  const std::size_t rowBytes = (std::size_t(width) * 3 + 3) & ~std::size_t{3};
  const cairo_format_t format = alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
  const int stride = Cairo().cairo_format_stride_for_width(format, width);
  if (stride <= 0) return nullptr;
  // Every pixel takes four bytes, so the stride from cairo is the row length in bgrx_.
  bgrx_.resize(std::size_t(stride) * std::size_t(height));
  // The per-pixel alpha of a 32-bit bitmap lies in the fourth byte of its own rows.
  const bool withAlpha = alpha && view.format.bitCount == 32 && view.format.compression == 0;
  const std::size_t sourceStride = std::size_t(width) * 4;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = dibRows_.data() + rowBytes * std::size_t(y);
    auto* out =
        reinterpret_cast<std::uint32_t*>(bgrx_.data() + std::size_t(stride) * std::size_t(y));
    const std::size_t sourceRow =
        view.format.height < 0 ? std::size_t(y) : std::size_t(height - 1 - y);
    // A source buffer too short for this row leaves the row opaque instead of reading past its
    // end.
    const std::uint8_t* alphaRow = withAlpha && (sourceRow + 1) * sourceStride <= view.bitsSize
                                       ? view.bits + sourceRow * sourceStride
                                       : nullptr;
    for (int x = 0; x < width; ++x) {
      std::uint32_t b = in[3 * x], g = in[3 * x + 1], r = in[3 * x + 2], a = 255;
      if (alphaRow) {
        // Premultiplied already, as AlphaBlend takes it; kept inside the alpha.
        a = alphaRow[4 * x + 3];
        // cairo's ARGB32 needs each colour component at most the alpha, so larger values are
        // clamped to it.
        r = std::min(r, a), g = std::min(g, a), b = std::min(b, a);
      }
      out[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  cairo_surface_t* surface =
      Cairo().cairo_image_surface_create_for_data(bgrx_.data(), format, width, height, stride);
  // cairo refuses images past its size limit (32767 pixels a side) with a surface in an error
  // state, and leaks the pattern it makes for such a surface when it is set as a source: a
  // bitmap cairo cannot hold draws nothing.
  if (Cairo().cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    Cairo().cairo_surface_destroy(surface);
    ++stats_.skippedBitmaps;
    return nullptr;
  }
  return surface;
}

std::int32_t TQVRasterDevice::DrawDIBits(bool hasColorTable, std::int32_t srcX, std::int32_t srcY,
                                         std::int32_t srcWidth, std::int32_t srcHeight, float dstX,
                                         float dstY, float dstWidth, float dstHeight, bool crop,
                                         Bytes bits, Bytes bitmapHeader, Bytes colorTable) {
  (void)hasColorTable, (void)srcX, (void)srcY, (void)srcWidth, (void)srcHeight;
  (void)dstX, (void)dstY, (void)crop;
  // Only the player's pattern brushes come here (no destination): the pattern is kept for the
  // brush the player creates next.
  if (dstWidth != 0 || dstHeight != 0 || patterns_.size() >= kMaxPatterns) return 0;
  infoBlock_.assign(bitmapHeader.begin(), bitmapHeader.end());
  infoBlock_.insert(infoBlock_.end(), colorTable.begin(), colorTable.end());
  // The header and colour table are joined into one info block, the form DecodeDib reads.
  cairo_surface_t* decoded = DecodeDib(infoBlock_, bits, qvplatform::DIB_RGB_COLORS, false);
  if (decoded == nullptr) return 0;
  PatternBrush pattern;
  // The serial is one above the object table's counter at this moment.
  pattern.serial = objects.SerialCounter() + 1;
  // The pixels are copied because bgrx_ is overwritten by the next decode; the pattern's surface
  // points into this copy.
  pattern.pixels = bgrx_;
  pattern.surface = Cairo().cairo_image_surface_create_for_data(
      pattern.pixels.data(), CAIRO_FORMAT_RGB24, Cairo().cairo_image_surface_get_width(decoded),
      Cairo().cairo_image_surface_get_height(decoded),
      Cairo().cairo_image_surface_get_stride(decoded));
  Cairo().cairo_surface_destroy(decoded);
  patterns_.push_back(std::move(pattern));
  // The result is the pattern's 1-based place in patterns_.
  return static_cast<std::int32_t>(patterns_.size());
}

void TQVRasterDevice::FillLogicalRect(double x, double y, double width, double height,
                                      COLORREF color) {
  // The rectangle is transformed as it is built, so resetting to identity before the fill leaves
  // it unchanged and returns cr_ to the pixel coordinates SetPixel and RasterOperation use.
  const cairo_matrix_t m = LogicalToPixel();
  Cairo().cairo_new_path(cr_);
  Cairo().cairo_set_matrix(cr_, &m);
  Cairo().cairo_rectangle(cr_, x, y, width, height);
  Cairo().cairo_identity_matrix(cr_);
  SetColor(color);
  Cairo().cairo_fill(cr_);
}

void TQVRasterDevice::FillSolidRect(std::int32_t x, std::int32_t y, std::int32_t width,
                                    std::int32_t height, COLORREF color) {
  FillLogicalRect(x, y, width, height, color);
}

void TQVRasterDevice::FillSolidRectF(COLORREF color, float x, float y, float width, float height) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height))
    return;
  FillLogicalRect(x, y, width, height, color);
}

void TQVRasterDevice::SetPixel(std::int32_t x, std::int32_t y, COLORREF color) {
  const cairo_matrix_t m = LogicalToPixel();
  double px, py;
  PixelPoint(m, x, y, px, py);
  // The negated test also rejects NaN; points this far out are dropped before they reach floor and
  // cairo.
  if (!(std::fabs(px) < 1e8 && std::fabs(py) < 1e8)) return;
  Cairo().cairo_new_path(cr_);
  Cairo().cairo_identity_matrix(cr_);
  // The pixel hit is the unit square containing the transformed point.
  Cairo().cairo_rectangle(cr_, std::floor(px), std::floor(py), 1, 1);
  SetColor(color);
  Cairo().cairo_fill(cr_);
}

void TQVRasterDevice::BitBlt(std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, std::uint32_t rop) {
  const std::uint8_t code = Rop3Of(rop);
  // COLORREF 0 is black.
  if (code == kRopBlackness) return FillLogicalRect(x, y, width, height, 0);
  if (code == kRopWhiteness) return FillLogicalRect(x, y, width, height, 0xFFFFFF);
  if (code == kRopDestination) return;
  if (code == kRopPatternCopy) {
    // The brush, hatch or pattern included, over the rectangle; the path being built stays.
    const cairo_matrix_t m = LogicalToPixel();
    // The swap parks the path under construction in blitPath_, so the rectangle is built and
    // filled alone; the second swap brings it back.
    path_.swap(blitPath_);
    path_.clear();
    PathMove(m, x, y);
    PathLine(m, double(x) + width, y);
    PathLine(m, double(x) + width, double(y) + height);
    PathLine(m, x, double(y) + height);
    PathClose();
    FillCurrentPath(true);
    path_.swap(blitPath_);
    return;
  }
  // The identity matrix is never applied, since no source is given.
  cairo_matrix_t none;
  Cairo().cairo_matrix_init_identity(&none);
  RasterOperation(nullptr, none, x, y, width, height, code);
}

std::int32_t TQVRasterDevice::StretchDIBits(std::int32_t dstX, std::int32_t dstY, std::uint32_t rop,
                                            std::uint32_t colorUsage, Bytes bitmapInfo, Bytes bits,
                                            std::int32_t srcX, std::int32_t srcY,
                                            std::int32_t srcWidth, std::int32_t srcHeight,
                                            std::int32_t dstWidth, std::int32_t dstHeight) {
  // Any zero size draws nothing; Blit also divides by the source sizes.
  if (srcWidth == 0 || srcHeight == 0 || dstWidth == 0 || dstHeight == 0) return 0;
  const std::uint32_t usage =
      colorUsage == kBlitColorUsage ? qvplatform::DIB_RGB_COLORS : colorUsage;
  // A transparent blit takes precedence over a blend. In a blend function the low bit of the top
  // byte asks for per-pixel alpha and the third byte is the constant alpha: 0x01FF0000 gives
  // per-pixel alpha with factor 255 / 255 = 1.
  const bool blend = !transparentBlit && IsBlendFunction(rop);
  const bool perPixelAlpha = blend && ((rop >> 24) & 1) != 0;
  cairo_surface_t* source = DecodeDib(bitmapInfo, bits, usage, perPixelAlpha);
  if (source == nullptr) return 0;
  if (transparentBlit) {
    // Pixels of the transparent colour are left out.
    const std::uint32_t key = PixelOf(transparentColor);
    const int w = Cairo().cairo_image_surface_get_width(source),
              h = Cairo().cairo_image_surface_get_height(source);
    const int stride = Cairo().cairo_image_surface_get_stride(source);
    // Destroying the surface leaves its pixels in bgrx_, which are rewritten in place: the key
    // colour becomes fully transparent, every other pixel opaque. RGB24 and ARGB32 both use four
    // bytes per pixel, so the same stride serves the new surface.
    Cairo().cairo_surface_destroy(source);
    for (int y = 0; y < h; ++y) {
      auto* row =
          reinterpret_cast<std::uint32_t*>(bgrx_.data() + std::size_t(stride) * std::size_t(y));
      for (int x = 0; x < w; ++x) row[x] = (row[x] & 0xFFFFFF) == key ? 0 : (row[x] | 0xFF000000u);
    }
    source = Cairo().cairo_image_surface_create_for_data(bgrx_.data(), CAIRO_FORMAT_ARGB32, w, h,
                                                         stride);
    // The code byte of 0x00CC0020 is kRopSourceCopy, so Blit paints with cairo instead of the
    // bit-by-bit path; the same holds for a blend below.
    rop = 0x00CC0020;
  }
  // Source rows count from the bottom of a bottom-up bitmap; the decoded rows are top-down.
  const int height = Cairo().cairo_image_surface_get_height(source);
  // The signed little-endian value at byte 8 of the header is read as the height; a negative one
  // marks a top-down bitmap.
  const bool topDown =
      bitmapInfo.size() >= 12 &&
      static_cast<std::int32_t>(std::uint32_t(bitmapInfo[8]) | std::uint32_t(bitmapInfo[9]) << 8 |
                                std::uint32_t(bitmapInfo[10]) << 16 |
                                std::uint32_t(bitmapInfo[11]) << 24) < 0;
  // For a bottom-up bitmap of height 100, srcY 10 and srcHeight 20 start at decoded row 100 - 10 -
  // 20 = 70. The sum is taken in 64 bits and clamped when passed on.
  const std::int64_t top = topDown ? srcY : std::int64_t{height} - srcY - srcHeight;
  const double alpha = blend ? ((rop >> 16) & 0xFF) / 255.0 : 1.0;
  if (blend) {
    // Blit reads blendAlpha_ when it paints; it is reset to 1 right after, so later blits stay
    // opaque.
    blendAlpha_ = alpha;
    rop = 0x00CC0020;
  }
  Blit(source, srcX, static_cast<std::int32_t>(std::clamp<std::int64_t>(top, INT32_MIN, INT32_MAX)),
       srcWidth, srcHeight, dstX, dstY, dstWidth, dstHeight, rop);
  blendAlpha_ = 1.0;
  Cairo().cairo_surface_destroy(source);
  return 0;
}

void TQVRasterDevice::Blit(cairo_surface_t* source, std::int32_t srcX, std::int32_t srcY,
                           std::int32_t srcWidth, std::int32_t srcHeight, double dstX, double dstY,
                           double dstWidth, double dstHeight, std::uint32_t rop) {
  // The matrix takes source pixels to device pixels: with srcX 5, srcWidth 10 and dstWidth 20,
  // source x 5 lands on dstX and x 15 on dstX + 20.
  cairo_matrix_t m = LogicalToPixel();
  Cairo().cairo_matrix_translate(&m, dstX, dstY);
  Cairo().cairo_matrix_scale(&m, dstWidth / srcWidth, dstHeight / srcHeight);
  Cairo().cairo_matrix_translate(&m, -double(srcX), -double(srcY));
  const double det = m.xx * m.yy - m.xy * m.yx;
  // A singular or non-finite mapping cannot place the source, so nothing is drawn.
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return;
  if (Rop3Of(rop) != kRopSourceCopy) {
    RasterOperation(source, m, dstX, dstY, dstWidth, dstHeight, Rop3Of(rop));
    return;
  }
  Cairo().cairo_new_path(cr_);
  Cairo().cairo_set_matrix(cr_, &m);
  Cairo().cairo_set_source_surface(cr_, source, 0, 0);
  // Shrunk bitmaps are smoothed, enlarged ones keep their pixels square.
  Cairo().cairo_pattern_set_filter(Cairo().cairo_get_source(cr_),
                                   std::fabs(det) < 1 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  // Padding repeats the edge pixels, so filtering near the edge does not fade it into
  // transparency.
  Cairo().cairo_pattern_set_extend(Cairo().cairo_get_source(cr_), CAIRO_EXTEND_PAD);
  // The rectangle is built in source coordinates; the save and restore around the clip leave cr_'s
  // earlier clip in force afterwards.
  Cairo().cairo_rectangle(cr_, srcX, srcY, srcWidth, srcHeight);
  Cairo().cairo_identity_matrix(cr_);
  Cairo().cairo_save(cr_);
  Cairo().cairo_clip(cr_);
  Cairo().cairo_paint_with_alpha(cr_, blendAlpha_);
  Cairo().cairo_restore(cr_);
}

void TQVRasterDevice::RasterOperation(cairo_surface_t* source, const cairo_matrix_t& sourceToPixel,
                                      double dstX, double dstY, double dstWidth, double dstHeight,
                                      std::uint8_t rop3) {
  // The destination rectangle's pixels, inside the surface and the clip.
  const cairo_matrix_t m = LogicalToPixel();
  double xs[4], ys[4];
  PixelPoint(m, dstX, dstY, xs[0], ys[0]);
  PixelPoint(m, dstX + dstWidth, dstY, xs[1], ys[1]);
  PixelPoint(m, dstX + dstWidth, dstY + dstHeight, xs[2], ys[2]);
  PixelPoint(m, dstX, dstY + dstHeight, xs[3], ys[3]);
  Cairo().cairo_identity_matrix(cr_);
  double cx1, cy1, cx2, cy2;
  Cairo().cairo_clip_extents(cr_, &cx1, &cy1, &cx2, &cy2);
  // The clip extents are in pixels because the matrix was just reset; the box is the transformed
  // corners' bounds, cut to the clip and the surface.
  const double left = std::max({std::min({xs[0], xs[1], xs[2], xs[3]}), cx1, 0.0});
  const double top = std::max({std::min({ys[0], ys[1], ys[2], ys[3]}), cy1, 0.0});
  const double right =
      std::min({std::max({xs[0], xs[1], xs[2], xs[3]}), cx2, double(surfaceWidth_)});
  const double bottom =
      std::min({std::max({ys[0], ys[1], ys[2], ys[3]}), cy2, double(surfaceHeight_)});
  if (!(right > left && bottom > top)) return;
  // For left 3.4 and right 7.2, bx is 3 and bw is 8 - 3 = 5: partly covered pixels are included.
  const int bx = static_cast<int>(std::floor(left)), by = static_cast<int>(std::floor(top));
  const int bw = static_cast<int>(std::ceil(right)) - bx,
            bh = static_cast<int>(std::ceil(bottom)) - by;
  if (bw <= 0 || bh <= 0) return;

  // The source (or the bare rectangle) drawn into the scratch pixels marks what is covered.
  const int stride = Cairo().cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, bw);
  scratch_.assign(std::size_t(stride) * std::size_t(bh), 0);
  cairo_surface_t* work = Cairo().cairo_image_surface_create_for_data(
      scratch_.data(), CAIRO_FORMAT_ARGB32, bw, bh, stride);
  cairo_t* w = Cairo().cairo_create(work);
  Cairo().cairo_translate(w, -bx, -by);
  if (source) {
    Cairo().cairo_transform(w, &sourceToPixel);
    Cairo().cairo_set_source_surface(w, source, 0, 0);
    Cairo().cairo_pattern_set_filter(Cairo().cairo_get_source(w), CAIRO_FILTER_NEAREST);
    Cairo().cairo_rectangle(w, 0, 0, Cairo().cairo_image_surface_get_width(source),
                            Cairo().cairo_image_surface_get_height(source));
  } else {
    Cairo().cairo_transform(w, &m);
    // Without a source, the covered pixels come from filling the destination rectangle itself.
    Cairo().cairo_set_source_rgb(w, 0, 0, 0);  // a missing source reads as black
    Cairo().cairo_rectangle(w, dstX, dstY, dstWidth, dstHeight);
  }
  Cairo().cairo_fill(w);
  Cairo().cairo_destroy(w);
  Cairo().cairo_surface_flush(work);

  // Pending drawing is flushed so the pixels read straight from surface_ are current.
  Cairo().cairo_surface_flush(surface_);
  const unsigned char* target = Cairo().cairo_image_surface_get_data(surface_);
  const int targetStride = Cairo().cairo_image_surface_get_stride(surface_);
  // The pattern input is the brush's solid colour.
  const std::uint32_t pattern = PixelOf(CurrentDCState().brushColor);
  for (int y = 0; y < bh; ++y) {
    auto* row =
        reinterpret_cast<std::uint32_t*>(scratch_.data() + std::size_t(stride) * std::size_t(y));
    const auto* dest = reinterpret_cast<const std::uint32_t*>(
        target + std::size_t(targetStride) * std::size_t(by + y) + std::size_t(bx) * 4);
    for (int x = 0; x < bw; ++x) {
      const std::uint32_t a = row[x] >> 24;
      // Pixels under half covered count as outside and stay fully transparent, so the final paint
      // leaves the destination there untouched.
      if (a < 128) {
        row[x] = 0;
        continue;
      }
      const std::uint32_t s = row[x] & 0xFFFFFF;
      // The destination's alpha byte is ignored; every result pixel is opaque.
      row[x] = 0xFF000000u | Rop3(rop3, pattern, s, dest[x] & 0xFFFFFF);
    }
  }
  // The scratch pixels were written directly, so cairo is told to reread them.
  Cairo().cairo_surface_mark_dirty(work);
  Cairo().cairo_new_path(cr_);
  Cairo().cairo_set_source_surface(cr_, work, bx, by);
  Cairo().cairo_paint(cr_);
  // Replacing the source drops cr_'s reference to the scratch surface before it is destroyed.
  Cairo().cairo_set_source_rgb(cr_, 0, 0, 0);
  Cairo().cairo_surface_destroy(work);
}

}  // namespace vellora
