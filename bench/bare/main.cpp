// The least a Qt program of VELMORA's shape does: a start window with an OK button that opens a
// window with a menu bar, a six-button tool bar and a 492 × 371 image. Nothing else — unless it is
// given --start-text, when its start window also shows the three labels of VELMORA's, Japanese text
// and all, to tell their cost apart.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QToolBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget start;
    start.setWindowTitle(QStringLiteral("bare start"));
    start.resize(358, 256);
    if (app.arguments().contains(QStringLiteral("--start-text"))) {
        auto *title = new QLabel(QStringLiteral("VELMORA Ｖｅｒ．ａ"), &start);
        title->move(100, 20);
        title->adjustSize();
        (new QLabel(QStringLiteral("© the VELMORA developers"), &start))->setGeometry(70, 50, 191, 31);
        auto *about = new QLabel(QStringLiteral("簡単にＣＡＤに近い操作性で技術的な挿し絵が作れる。そのままＷＯＲＤに"
                                                "貼り付けができる。RUDIVezuです。ぜひ一度試して見てください。"),
                                 &start);
        about->setGeometry(50, 110, 243, 61);
        about->setWordWrap(true);
    }
    auto *ok = new QPushButton(QStringLiteral("OK"), &start);
    ok->setGeometry(100, 190, 151, 41);
    QObject::connect(ok, &QPushButton::clicked, [&start] {
        auto *main = new QMainWindow(&start, Qt::Window);
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->setWindowTitle(QStringLiteral("bare main"));
        main->setWindowModality(Qt::ApplicationModal);
        main->menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Open"));
        QToolBar *tools = main->addToolBar(QStringLiteral("tools"));
        for (const char *word : {"LINE", "HV-LINE", "CIRCLE", "ERASE", "COPY", "INPUT"})
            tools->addAction(QLatin1String(word));
        QImage image(492, 371, QImage::Format_RGB32);
        image.fill(Qt::white);
        auto *view = new QLabel;
        view->setPixmap(QPixmap::fromImage(image));
        main->setCentralWidget(view);
        main->show();
    });
    start.show();
    return app.exec();
}
