#include "app/end_on_signal.h"
#include "core/draw_settings.h"
#include "surface/picture_file.h"
#include "windows/start_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    velmora::keepRunningAtFileSizeLimit();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("VELMORA"));
    velmora::endOnSignals();
    velmora::StartWindow start(velmora::programSettings());
    // Qt has taken its own options out by now: what is left first is a picture to open on OK,
    // as a file manager's "Open With" passes it.
    if (const QStringList arguments = app.arguments(); arguments.size() > 1)
        start.openOnStart(arguments.at(1));
    start.show();
    return app.exec();
}
