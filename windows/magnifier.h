#pragma once

#include "surface/screen_picture.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace velmora {

class MagnifiedView;
class PlaceText;

// View ▸ Magnifier: a tool window of the drawing window that shows the screen picture (the drawing,
// the grid when it is on, the preview over them) around the pointer enlarged, each pixel a square
// of 2, 4, 8 or 16 screen pixels a side (8 at first; + and − step it), with a pixel grid from 4
// up and a cross on the pointer's pixel, and the pointer's place as the POINT box shows it. It
// follows the pointer over the drawing and stays where it last was when the pointer leaves; it
// only reads the picture. Closed, it is hidden, and shows again as it was: place, size and factor.
class Magnifier : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFactors[] = {2, 4, 8, 16};

    // screen: the picture to show, which outlives the window.
    Magnifier(const ScreenPicture &screen, QWidget *parent);

    int factor() const { return m_factor; }
    // The pixel shown in the middle.
    QPoint centre() const { return m_centre; }
    // The enlarged picture.
    QWidget *view() const;
    // The pointer's place it shows, as the POINT box shows it.
    QString place() const;

    // A pointer move over the drawing (the drawing area's moved signal).
    void follow(Qt::MouseButtons button, Qt::KeyboardModifiers modifiers, QPointF at);
    // The screen picture changed within rect: repainted if it shows any of it.
    void showChanged(const QRect &rect);

signals:
    // The window's close box closed it.
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void stepFactor(int steps);
    // Writes the place of the pointer's last move.
    void showPlace();

    const ScreenPicture &m_screen;
    int m_factor = 8;
    QPoint m_centre;
    struct Pointer {
        Qt::MouseButtons button;
        Qt::KeyboardModifiers modifiers;
        QPointF at;
    };
    std::optional<Pointer> m_pointer; // the last move over the drawing, if any
    MagnifiedView *m_view = nullptr;
    PlaceText *m_place = nullptr;
    QLabel *m_factorLabel = nullptr;
};

} // namespace velmora
