// cairo, loaded the first time the rasteriser draws rather than with the engine: cairo and the
// X11 and xcb libraries behind it made up a third of the engine's load time, which every
// process pays, while only page thumbnails draw with it.
#pragma once

#include <cairo-ft.h>
#include <cairo.h>

namespace vellora {

// Every cairo function the rasteriser calls.
// clang-format off
#define QV_CAIRO_FUNCTIONS(X) \
  X(cairo_clip) \
  X(cairo_clip_extents) \
  X(cairo_close_path) \
  X(cairo_copy_path) \
  X(cairo_create) \
  X(cairo_curve_to) \
  X(cairo_destroy) \
  X(cairo_fill) \
  X(cairo_font_face_destroy) \
  X(cairo_font_face_set_user_data) \
  X(cairo_font_options_create) \
  X(cairo_font_options_destroy) \
  X(cairo_font_options_set_hint_metrics) \
  X(cairo_font_options_set_hint_style) \
  X(cairo_format_stride_for_width) \
  X(cairo_ft_font_face_create_for_ft_face) \
  X(cairo_ft_font_face_set_synthesize) \
  X(cairo_get_scaled_font) \
  X(cairo_get_source) \
  X(cairo_glyph_path) \
  X(cairo_identity_matrix) \
  X(cairo_image_surface_create) \
  X(cairo_image_surface_create_for_data) \
  X(cairo_image_surface_get_data) \
  X(cairo_image_surface_get_height) \
  X(cairo_image_surface_get_stride) \
  X(cairo_image_surface_get_width) \
  X(cairo_line_to) \
  X(cairo_mask) \
  X(cairo_matrix_init) \
  X(cairo_matrix_init_identity) \
  X(cairo_matrix_init_translate) \
  X(cairo_matrix_scale) \
  X(cairo_matrix_translate) \
  X(cairo_move_to) \
  X(cairo_new_path) \
  X(cairo_paint) \
  X(cairo_paint_with_alpha) \
  X(cairo_path_destroy) \
  X(cairo_path_extents) \
  X(cairo_pattern_create_for_surface) \
  X(cairo_pattern_destroy) \
  X(cairo_pattern_set_extend) \
  X(cairo_pattern_set_filter) \
  X(cairo_pattern_set_matrix) \
  X(cairo_rectangle) \
  X(cairo_region_copy) \
  X(cairo_region_create) \
  X(cairo_region_create_rectangle) \
  X(cairo_region_destroy) \
  X(cairo_region_get_rectangle) \
  X(cairo_region_intersect) \
  X(cairo_region_num_rectangles) \
  X(cairo_region_reference) \
  X(cairo_region_subtract) \
  X(cairo_region_union) \
  X(cairo_region_union_rectangle) \
  X(cairo_region_xor) \
  X(cairo_reset_clip) \
  X(cairo_restore) \
  X(cairo_save) \
  X(cairo_scaled_font_glyph_extents) \
  X(cairo_set_dash) \
  X(cairo_set_fill_rule) \
  X(cairo_set_font_face) \
  X(cairo_set_font_matrix) \
  X(cairo_set_font_options) \
  X(cairo_set_line_cap) \
  X(cairo_set_line_join) \
  X(cairo_set_line_width) \
  X(cairo_set_matrix) \
  X(cairo_set_miter_limit) \
  X(cairo_set_source_rgb) \
  X(cairo_set_source_surface) \
  X(cairo_show_glyphs) \
  X(cairo_stroke) \
  X(cairo_stroke_preserve) \
  X(cairo_surface_destroy) \
  X(cairo_surface_flush) \
  X(cairo_surface_get_type) \
  X(cairo_surface_mark_dirty) \
  X(cairo_surface_reference) \
  X(cairo_surface_status) \
  X(cairo_transform) \
  X(cairo_translate)
// clang-format on

struct TQVCairoFunctions {
#define QV_CAIRO_POINTER(name) decltype(&::name) name = nullptr;
  QV_CAIRO_FUNCTIONS(QV_CAIRO_POINTER)
#undef QV_CAIRO_POINTER
};

// Loads libcairo.so.2 once per process and keeps it loaded; null when it cannot be loaded or
// lacks one of the functions (the first failure is written to the debug sink).
const TQVCairoFunctions* LoadCairo();

// The loaded functions; raises std::runtime_error when cairo cannot be loaded. The rasteriser's
// entry points ask LoadCairo first and fail quietly instead.
const TQVCairoFunctions& Cairo();

}  // namespace vellora
