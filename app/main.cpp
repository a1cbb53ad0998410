#include "core/draw_settings.h"
#include "surface/picture_file.h"
#include "windows/start_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    velmora::keepRunningAtFileSizeLimit();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("VELMORA"));
    velmora::StartWindow start(velmora::programSettings());
    start.show();
    return app.exec();
}
