#include "app/command_line.h"
#include "app/end_on_signal.h"
#include "core/draw_settings.h"
#include "core/journal_writer.h"
#include "surface/picture_file.h"
#include "windows/start_window.h"
#include "windows/translations.h"

#include <QApplication>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char *argv[])
{
    // The command line is read before anything needs a display: --help and --version answer
    // anywhere, and a refused option opens no window.
    const velmora::CommandLine line = velmora::readCommandLine(argc, argv);
    if (line.exitCode)
        return *line.exitCode;

    velmora::keepRunningAtFileSizeLimit();
#if defined(__GLIBC__)
    // Blocks of 128 KiB and more (an image of the drawing is 713 KiB) are mapped each for itself
    // and go back to the system when freed. Left to itself, glibc raises that bound to the largest
    // block freed so far: after the first image went, the next ones and the journal's buffers would
    // come from the heap and stay there once freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    int status = 0;
    {
        QApplication app(argc, argv);
        // The class of every window on X11 (WM_CLASS "velmora", "VELMORA"), as the desktop entry's
        // StartupWMClass names it; the app id on Wayland is the desktop entry's own name.
        app.setApplicationName(QStringLiteral("VELMORA"));
        QGuiApplication::setDesktopFileName(QStringLiteral("org.velmora.velmora"));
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
