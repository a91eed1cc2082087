/*
 * Turns a design, or what a run changed, into the bytes of a PNG or SVG file. design_picture and
 * change_picture each gather legend rows and a draw callback. legend_over_drawing sizes the
 * picture from the drawing's bounds, reserves a band on top when there are rows, and fits the
 * drawing below that band. encode paints on a white ground into an SVG generator or an RGB32 image
 * and copies out the buffer. An empty vector means the image could not be allocated or PNG
 * encoding failed.
 */
#include "tools/render/picture.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "tools/render/design_painter.h"
#include "tools/render/legend.h"
#include "tools/render/view_frame.h"

namespace vornel::render {

namespace {

using Paint = std::function<void(QPainter&)>;
using Draw = std::function<void(QPainter&, const QTransform&)>;

std::vector<std::uint8_t> bytes_of(const QByteArray& data) { return {data.begin(), data.end()}; }

std::vector<std::uint8_t> encode(PictureFormat format, const QSize& size, const Paint& paint) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  // The SVG view box equals the size, so one unit is one pixel and the same transform serves both
  // formats. The SVG path paints its white ground as a filled rectangle, while the raster path
  // fills the image.
  if (format == PictureFormat::svg) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    QPainter painter(&svg);
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    paint(painter);
    painter.end();
    return bytes_of(data);
  }
  QImage image(size, QImage::Format_RGB32);
  // A null image means Qt could not allocate it, as can happen at the largest widths and heights,
  // and the caller then gets no bytes.
  if (image.isNull()) return {};
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  paint(painter);
  painter.end();
  if (!image.save(&buffer, "PNG")) return {};
  return bytes_of(data);
}

// The drawing fitted below a band that holds the legend's rows; no band
// when there are no rows.
std::vector<std::uint8_t> legend_over_drawing(const PictureRequest& request, const Bounds& bounds,
                                              const std::vector<LegendRow>& rows, const Draw& draw) {
  // The band holds the legend with a margin above and below it. The drawing's height comes from
  // its bounds alone, so the legend only adds to the picture's height.
  const double band = rows.empty() ? 0.0 : legend_height(rows.size()) + 2 * kPictureMargin;
  const int drawing_height = picture_height(bounds, request.width, kTallestDrawing);
  const QSize size(request.width, drawing_height + static_cast<int>(band));
  const QTransform to_picture =
      fit_to_rectangle(bounds, QRectF(0, band, request.width, drawing_height), kPictureMargin);
  return encode(request.format, size, [&](QPainter& painter) {
    draw(painter, to_picture);
    if (!rows.empty()) paint_legend(painter, rows, QPointF(kPictureMargin, kPictureMargin));
  });
}

}  // namespace

std::optional<PictureFormat> picture_format_of(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  // "maps/site.PNG" gives png and "a.tar.svg" gives svg, as only the text after the last dot
  // counts; "notes" and "file." give nothing.
  if (dot == std::string_view::npos) return std::nullopt;
  std::string suffix(path.substr(dot + 1));
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (suffix == "png") return PictureFormat::png;
  if (suffix == "svg") return PictureFormat::svg;
  return std::nullopt;
}

std::vector<std::uint8_t> design_picture(const Design& design, const PictureRequest& request, const FlagKey& flags) {
  const std::vector<LegendRow> rows = flag_kind_rows(design.elements, flags, request.levels, Swatch::flag);
  return legend_over_drawing(request, live_bounds(design), rows, [&](QPainter& painter, const QTransform& to_picture) {
    // false leaves flags without the halo that the Painting test draws with true.
    paint_design(painter, design, to_picture, request.levels, false, flags);
  });
}

std::vector<std::uint8_t> change_picture(const ChangeSet& changes, const PictureRequest& request,
                                         const FlagKey& flags) {
  const std::vector<LegendRow> rows = change_legend_rows(changes, flags, request.levels);
  return legend_over_drawing(request, changes.bounds(), rows, [&](QPainter& painter, const QTransform& to_picture) {
    paint_changes(painter, changes, to_picture, request.levels, flags);
  });
}

}  // namespace vornel::render
