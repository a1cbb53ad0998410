#include "app/command_line.h"
#include "app/end_on_signal.h"
#include "core/draw_settings.h"
#include "core/journal_writer.h"
#include "surface/picture_file.h"
#include "windows/start_window.h"
#include "windows/translations.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The command line is read before anything needs a display: --help and --version answer
    // anywhere, and a refused option opens no window.
    const velmora::CommandLine line = velmora::readCommandLine(argc, argv);
    if (line.exitCode)
        return *line.exitCode;

    velmora::keepRunningAtFileSizeLimit();
    int status = 0;
    {
        QApplication app(argc, argv);
        app.setApplicationName(QStringLiteral("VELMORA"));
        velmora::installTranslations();
        velmora::endOnSignals();
        velmora::StartWindow start(velmora::programSettings());
        // A picture named on the command line, as a file manager's "Open With" passes it, opens on OK.
        if (!line.picture.isEmpty())
            start.openOnStart(line.picture);
        start.keepJournalsIn(velmora::journalFolder());
        start.show();
        status = app.exec();
    }
    velmora::endAsSignalled();
    return status;
}
