#pragma once

class QImage;
class QPainter;

namespace velmora {

// The image a widget's painter paints straight into, when Qt's raster engine paints the widget
// into one (the window's backing store, or an image the widget is rendered into); null otherwise
// (a printer, a pixmap of another kind). The painter's deviceTransform() maps the widget onto its
// pixels. What is written there within the painter's clip shows as painted, as if the painter had
// drawn it; outside the clip it would overwrite other widgets.
QImage *paintedImage(QPainter &painter);

} // namespace velmora
