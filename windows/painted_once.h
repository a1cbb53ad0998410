#pragma once

#include <QLabel>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOptionFrame>

#include <cstddef>
#include <memory>
#include <vector>

namespace velmora {

// A caption over the drawing that is drawn once and copied after: a stroke that runs under it, or
// a control beside it that changes, asks for it to be painted again, and laying out its text each
// time would cost more than the stroke. Its picture is made again when its text, font, palette,
// style, size or the screen's pixel ratio changes.
class CaptionLabel : public QLabel
{
    Q_OBJECT

public:
    explicit CaptionLabel(QWidget *parent = nullptr);
    ~CaptionLabel() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // A label set up as this one, never shown, that draws the picture: a widget cannot be drawn
    // into a picture while it is being painted. Its object name is "CaptionPicture".
    std::unique_ptr<QLabel> m_model;
    QPixmap m_picture;
    QString m_pictured; // the text the picture shows
};

// The application's style, with the panel of a line edit drawn once for each size, state and
// palette and copied after: the boxes whose text changes with every pointer move would otherwise
// draw their rounded, smoothed frame each time.
class PanelOnceStyle : public QProxyStyle
{
    Q_OBJECT

public:
    PanelOnceStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

private:
    // A panel as drawn, with what it was drawn for. Looking one up costs a few comparisons, where
    // a key made of text would cost more than copying the panel.
    struct Panel {
        QSize size;
        QStyle::State state;
        qint64 palette;
        qreal ratio;
        int lineWidth;
        QStyleOptionFrame::FrameFeatures features;
        Qt::LayoutDirection direction;
        QPixmap picture;

        bool sameAs(const Panel &other) const
        {
            return size == other.size && state == other.state && palette == other.palette && ratio == other.ratio &&
                   lineWidth == other.lineWidth && features == other.features && direction == other.direction;
        }
    };
    // Each box has a few: with and without the focus, enabled or not.
    static constexpr std::size_t kPanels = 16;
    mutable std::vector<Panel> m_panels;
};

} // namespace velmora
