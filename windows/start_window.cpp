#include "windows/start_window.h"

#include "windows/accessible_roles.h"
#include "windows/look.h"
#include "windows/main_window.h"
#include "windows/twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

#include <functional>

#include <utility>

namespace velmora {

namespace {

QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &geometry, Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    setJapaneseTextFont(label, text);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    return label;
}

// Calls then, queued, once window is first exposed: its expose draws it before the call runs.
// A window exposed already, or one the platform gives no native window, calls then at once.
class AfterExpose : public QObject
{
public:
    AfterExpose(QWindow *window, std::function<void()> then) : QObject(window), m_then(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            QMetaObject::invokeMethod(watched, std::move(m_then), Qt::QueuedConnection);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

void afterFirstExpose(QWidget *window, std::function<void()> then)
{
    QWindow *handle = window->windowHandle();
    if (!handle || handle->isExposed())
        QMetaObject::invokeMethod(window, std::move(then), Qt::QueuedConnection);
    else
        new AfterExpose(handle, std::move(then));
}

} // namespace

StartWindow::StartWindow(DrawSettings &settings, QWidget *parent) : QWidget(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("Form1"));
    giveAccessibleRoles();
    setWindowTitle(QStringLiteral("start for VELMORA"));
    setWindowIcon(programIcon());
    useLayoutFont(this);
    resize(twipsSize(4296, 3072));

    QLabel *title = label(this, "Label1", QStringLiteral("VELMORA Ｖｅｒ．ａ"), twipsRect(1200, 240, 1644, 180),
                          Qt::AlignHCenter | Qt::AlignTop);
    title->adjustSize(); // sizes itself to its text
    label(this, "Label2", tr("© the VELMORA developers"), twipsRect(840, 600, 2292, 372),
          Qt::AlignHCenter | Qt::AlignTop);
    QLabel *about =
        label(this, "Label3",
              QStringLiteral("簡単にＣＡＤに近い操作性で技術的な挿し絵が作れる。そのままＷＯＲＤに貼り付けができる。"
                             "RUDIVezuです。ぜひ一度試して見てください。"),
              twipsRect(600, 1320, 2916, 732), Qt::AlignLeft | Qt::AlignTop);
    about->setWordWrap(true);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setGeometry(twipsRect(1200, 2280, 1812, 492));
    ok->setAccessibleDescription(tr("Opens the drawing window"));
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &StartWindow::openMainWindow);
    placeWindow(this, {1584, 3900});
}

MainWindow *StartWindow::mainWindow() const
{
    return m_main;
}

void StartWindow::openOnStart(const QString &path)
{
    m_openOnStart = path;
}

void StartWindow::keepJournalsIn(const QString &folder)
{
    m_journalFolder = folder;
}

void StartWindow::openMainWindow()
{
    if (m_main)
        return;
    // Modal over the whole program: the start window takes no input until the main window is gone.
    // Each opening is a fresh window, with the start-up pen and tool and a white drawing.
    m_main = new MainWindow(m_settings, this);
    m_main->setAttribute(Qt::WA_DeleteOnClose);
    m_main->setWindowModality(Qt::ApplicationModal);
    // File ▸ Quit: once the main window is gone, the start window closes too, and the program ends.
    connect(m_main, &MainWindow::quitRequested, this,
            [this] { connect(m_main, &QObject::destroyed, this, &QWidget::close, Qt::QueuedConnection); });
    m_main->show();
    // Once the main window is drawn, so that it is up before a question or a failure's message box
    // runs its own loop, and so that neither looking for the drawings left unsaved nor compressing
    // the drawing into a new journal keeps it from showing. A drawing left unsaved is offered back
    // first; the picture named on the command line opens after the answer.
    if (m_openOnStart.isEmpty() && m_journalFolder.isEmpty())
        return;
    afterFirstExpose(m_main, [main = m_main.data(), folder = m_journalFolder, path = std::exchange(m_openOnStart, {})] {
        if (!folder.isEmpty())
            main->keepJournal(folder);
        if (!path.isEmpty())
            main->openFile(path);
    });
}

void StartWindow::keyPressEvent(QKeyEvent *event)
{
    if (!pressFocusedButton(event, focusWidget()))
        QWidget::keyPressEvent(event);
}

void StartWindow::closeEvent(QCloseEvent *event)
{
    if (m_main)
        event->ignore(); // the main window is modal over this one
    else
        event->accept();
}

} // namespace velmora
