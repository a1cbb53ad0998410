#include "windows/main_window.h"

#include "core/preview.h"
#include "core/swatch.h"
#include "windows/accessible_roles.h"
#include "windows/copy_point_dialog.h"
#include "windows/display_box.h"
#include "windows/display_box_keys.h"
#include "windows/drawing_area.h"
#include "windows/look.h"
#include "windows/magnifier.h"
#include "windows/main_window_parts.h"
#include "windows/message.h"
#include "windows/numeric_entry_dialog.h"
#include "windows/painted_once.h"
#include "windows/snapping.h"
#include "windows/spin_button.h"
#include "windows/swatch_frame.h"
#include "windows/tool_bar.h"
#include "windows/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenuBar>
#include <QToolButton>

#include <memory>
#include <optional>
#include <utility>

namespace velmora {

namespace {

constexpr QSize kToolButtonSize(53, 35);

struct LabelRow {
    const char *name;
    QRect twips; // left, top, width, height
    const char *caption;
};

constexpr LabelRow kLabels[] = {
    {"Label1", {120, 480, 612, 252}, "POINT"},
    {"Label2", {1560, 480, 492, 252}, "LINE"},
    {"Label3", {3240, 480, 972, 252}, "COMMAND"},
};

// Controls on the drawing keep their mouse events: a click on a label does not draw.
template <class W>
W *control(W *widget, const char *name, const QRect &geometry)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    widget->setAttribute(Qt::WA_NoMousePropagation);
    return widget;
}

// Written into the command box for each typed value beyond its limits; the value is used all the same.
const QString kOverValue = QStringLiteral("OVER VALUE!!");

} // namespace

MainWindow::MainWindow(DrawSettings &settings, QWidget *parent)
    : QMainWindow(parent), m_settings(settings), m_document(settings), m_screen(m_document.surface()),
      m_previewBands(kSurfaceHeight)
{
    setObjectName(QStringLiteral("Form2"));
    showFileName();
    // The icon of the window it was opened from, when that has one (the start window's): its
    // pictures are read whole, a third of a MiB of them, and need not be read twice.
    const QIcon opener = parent ? parent->window()->windowIcon() : QIcon();
    setWindowIcon(opener.isNull() ? programIcon() : opener);
    // A fixed single border: a title and a close box, no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    giveAccessibleRoles();
    m_area = new DrawingArea(m_document.surface(), m_screen, this);
    // The controls on the drawing; the menu bar keeps the desktop's font, as the menus do.
    useLayoutFont(m_area);
    m_area->setAccessibleName(tr("Drawing"));
    m_area->setAccessibleDescription(tr("The drawing, 492 by 371 pixels: press a mouse button at one point and "
                                        "release it at another to draw with the current tool"));
    setCentralWidget(m_area);
    connect(m_area, &DrawingArea::pressed, this, &MainWindow::press);
    connect(m_area, &DrawingArea::moved, this, &MainWindow::move);
    connect(m_area, &DrawingArea::released, this, &MainWindow::release);
    connect(m_area, &DrawingArea::fileDropped, this, &MainWindow::openFile);
    connect(m_area, &DrawingArea::left, this, [this] {
        if (QGuiApplication::mouseButtons() == Qt::NoButton) {
            showPreview({});
            m_snapMarked = false;
            m_lastMove.reset();
        }
    });

    buildToolBar();
    buildControlRow();
    buildMenu();
    buildToolsMenu();
    buildHelpMenu();
    setTabOrder(m_toolBar, m_pointBox);
    setTabOrder(m_pointBox, m_commandBox);
    setTabOrder(m_commandBox, m_spin);

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    placeWindow(this, {2652, 4152});
    load();
}

MainWindow::~MainWindow()
{
    // The drawing area and the controls on it show the surface, the magnifier the screen picture:
    // they go before them.
    delete m_magnifier;
    delete m_area;
}

void MainWindow::buildToolBar()
{
    auto *toolBar = control(new ToolBar(m_area), "Toolbar1", twipsRect(0, 0, 5904, 468));
    toolBar->setAccessibleName(tr("Tools"));
    toolBar->setAccessibleDescription(tr("The drawing tools; the arrow keys go from one to the next"));
    int left = 0;
    for (const ToolRow &row : kTools) {
        auto *button = new QToolButton(toolBar);
        const QString word = QLatin1String(row.word);
        button->setObjectName(word);
        button->setText(word);
        button->setToolTip(QLatin1String(row.toolTip));
        button->setAccessibleDescription(tr("Chooses the tool %1").arg(QLatin1String(row.toolTip)));
        button->setGeometry(QRect(QPoint(left, 0), kToolButtonSize));
        button->setAutoRaise(false);
        connect(button, &QToolButton::clicked, this, [this, word] { selectTool(word); });
        toolBar->addButton(button);
        left += kToolButtonSize.width();
    }
    m_toolBar = toolBar;
}

void MainWindow::buildControlRow()
{
    for (const LabelRow &row : kLabels) {
        auto *label = control(new CaptionLabel(m_area), row.name, twipsRect(row.twips));
        label->setTextFormat(Qt::PlainText);
        label->setText(QLatin1String(row.caption));
        // A white caption box has black text in every theme: a dark theme's light text would
        // hardly show on it.
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        fitCaption(label);
    }
    // The point box and the command box are written by the program and never read.
    m_pointBox = control(new DisplayBox(m_area), "Text1", twipsRect(720, 480, 732, 264));
    m_commandBox = control(new DisplayBox(m_area), "Text2", twipsRect(4200, 480, 1452, 276));
    m_pointBox->setAccessibleName(tr("Pointer position"));
    m_pointBox->setAccessibleDescription(tr("Where the pointer is on the drawing, as x,y in pixels"));
    // It shows only numbers, which look the same unshaped; shaping them would cost each move two
    // passes of HarfBuzz (its text laid out, then measured to be painted).
    QFont numbers = m_pointBox->font();
    numbers.setStyleStrategy(QFont::PreferNoShaping);
    m_pointBox->setFont(numbers);
    m_commandBox->setAccessibleName(tr("Command"));
    m_commandBox->setAccessibleDescription(tr("The tool chosen last, or a warning about a typed value"));
    // Their text changes as the pointer moves; their frames never do.
    auto *panelOnce = new PanelOnceStyle;
    panelOnce->setParent(this);
    for (DisplayBox *box : {m_pointBox, m_commandBox}) {
        box->setPaintUnder([this, box](QPainter &painter, const QRegion &region) {
            m_area->paintPicture(painter, region.translated(box->pos()), -box->pos());
        });
        box->setStyle(panelOnce);
        box->setReadOnly(true);
        box->installEventFilter(new DisplayBoxKeys(box));
    }
    auto *swatch = new SwatchFrame(m_area);
    swatch->setGeometry(twipsRect(kSwatchFrameTwips));
    swatch->setAccessibleName(tr("Pen swatch"));
    swatch->setAccessibleDescription(tr("Shows the pen: its thickness, style and colour"));

    m_spin = control(new SpinButton(m_area), "SpinButton1", twipsRect(2880, 480, 252, 252));
    m_spin->setAccessibleName(tr("Pen"));
    m_spin->setAccessibleDescription(tr("Up steps the pen's thickness, Down its style and colour"));
    m_spin->upArrow()->setAccessibleName(tr("Pen thickness"));
    m_spin->upArrow()->setAccessibleDescription(tr("Steps the pen to the next of its five thicknesses"));
    m_spin->downArrow()->setAccessibleName(tr("Pen style"));
    m_spin->downArrow()->setAccessibleDescription(tr("Steps the pen to the next of its five styles and colours"));
    connect(m_spin, &SpinButton::spinUp, this, [this] { perform(PenStep{PenStep::Strokes}); });
    connect(m_spin, &SpinButton::spinDown, this, [this] { perform(PenStep{PenStep::Style}); });

    // The copy buffer: hidden, shown over the captured block while a copy asks for its destination.
    m_copyBuffer = control(new QLabel(m_area), "Picture1", twipsRect(240, 3120, 2652, 1452));
    m_copyBuffer->setTextFormat(Qt::PlainText);
    m_copyBuffer->setAccessibleName(tr("Block to copy"));
    m_copyBuffer->setAccessibleDescription(tr("The block taken, shown over its place until its destination is given"));
    m_copyBuffer->setAutoFillBackground(true);
    m_copyBuffer->setBackgroundRole(QPalette::Base);
    m_copyBuffer->hide();
}

void MainWindow::buildMenu()
{
    menuBar()->setAccessibleName(tr("Menus"));
    buildFileMenu();
    buildEditMenu();
    buildViewMenu();
}

void MainWindow::load()
{
    m_tools.ToolMode = Tool::Line;
    checkCurrentTool();
    writeCommand(toolWord(Tool::Line));
    connect(&m_document, &Document::drawn, this, &MainWindow::showDrawn);
    connect(&m_document, &Document::changed, this, &MainWindow::showChange);
    connect(&m_document, &Document::warned, this, [this] { writeCommand(kOverValue); });
    connect(&m_document, &Document::fileChanged, this, &MainWindow::showFileName);
    connect(&m_document, &Document::journalFailed, this, &MainWindow::warnOfJournal);
}

void MainWindow::showDrawn(const TouchedRows &touched)
{
    m_screen.showChanges(touched);
}

void MainWindow::showChange(const QString &name, const QRect &rect)
{
    m_area->showChanged(rect);
    m_magnifier->showChanged(rect);
    emit drawingChanged(name, rect);
}

void MainWindow::writeCommand(const QString &text)
{
    m_commandBox->setText(text);
}

void MainWindow::press(Qt::MouseButtons button, Qt::KeyboardModifiers modifiers, QPointF pointer)
{
    const QPointF at = m_snapping->place(pointer);
    Press(m_tools, button, modifiers, float(at.x()), float(at.y()));
}

void MainWindow::move(Qt::MouseButtons button, Qt::KeyboardModifiers modifiers, QPointF pointer)
{
    m_lastMove = PointerMove{button, modifiers, pointer};
    const QPointF at = m_snapping->place(pointer);
    showPointer(Move(button, modifiers, float(at.x()), float(at.y())));
    m_magnifier->follow(button, modifiers, at); // where a press would take the pointer to, as POINT says
    // The point a press or a release here would snap to shows, with a button held or not.
    const std::optional<QPoint> marked = m_snapping->pointTaken(pointer);
    const auto mark = [&] {
        if (marked)
            PreviewSnapPoint(m_screen.preview(), *marked);
    };
    // While a button is held, the coming stroke follows the pointer.
    if (button != Qt::NoButton)
        showPreview([&] {
            PreviewRelease(m_tools, m_settings, m_screen.preview(), float(at.x()), float(at.y()));
            mark();
        });
    else if (marked)
        showPreview(mark);
    else if (m_snapMarked)
        showPreview({});
    m_snapMarked = marked.has_value();
}

void MainWindow::showPointer(const QString &place)
{
    if (place == m_pointBox->text())
        return;
    m_pointBox->setText(place); // it paints the drawing under its corners itself
}

void MainWindow::showPreview(const std::function<void()> &draw)
{
    // Only the rows the preview held and now holds: the rectangle around a stroke can cover
    // controls the stroke runs nowhere near, and each control it covers would be painted again.
    // The bands of what it held were taken when it was drawn.
    RowBands changed = m_previewBands;
    m_screen.clearPreview();
    m_previewBands.clear();
    if (draw) {
        draw();
        m_previewBands.add(m_screen.preview().rows());
        changed.add(m_previewBands);
    }
    if (const QRegion region = changed.region(); !region.isEmpty()) {
        m_area->showChanged(region);
        m_magnifier->showChanged(region.boundingRect());
    }
}

void MainWindow::release(Qt::MouseButtons button, Qt::KeyboardModifiers modifiers, QPointF pointer)
{
    const QPointF at = m_snapping->place(pointer);
    showPreview({}); // the real change lands instead
    m_snapMarked = false;
    m_lastMove = PointerMove{Qt::NoButton, modifiers, pointer};
    const ToolRelease released{m_tools.ToolMode, button,        modifiers,    m_tools.PressX,
                               m_tools.PressY,   float(at.x()), float(at.y())};
    const Change change = perform(released);
    if (change.captured)
        askCopyDestination(*change.captured, BlockMerge{released.pressX,
                                                        released.pressY,
                                                        float(released.pressX) - released.x,
                                                        float(released.pressY) - released.y,
                                                        {}});
}

// No dialog waits inside a change: each is shown with open(), and its answer, when it comes,
// performs the change. The dialogs are children of the window, so that one still open goes with
// its window, and its answer with it.

void MainWindow::showNumericEntry()
{
    auto *dialog = new NumericEntryDialog(this);
    // The values show on the drawing as they are typed, and go with the dialog.
    const auto preview = [this, dialog] {
        showPreview([&] { PreviewTyped(m_settings, m_screen.preview(), dialog->lineSoFar(), dialog->ringsSoFar()); });
    };
    connect(dialog, &NumericEntryDialog::edited, this, preview);
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        takeKeyboardBack();
        showPreview({});
        const NumericEntryDialog::Entry entry = dialog->entry();
        dialog->deleteLater();
        if (const auto *line = std::get_if<TypedLine>(&entry))
            perform(*line);
        else if (const auto *rings = std::get_if<TypedRings>(&entry))
            perform(*rings);
    });
    preview();
    dialog->open();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A picture still on its way from the clipboard is not waited for: it would land while the
    // close question is open, after the user was asked about the drawing as it was.
    delete m_paste;
    // Closed with nothing unsaved, the drawing needs no recovery.
    const auto closeForGood = [this, event] {
        m_document.forgetJournal();
        event->accept();
        if (std::exchange(m_quitting, false))
            emit quitRequested();
    };
    if (m_document.isSaved()) {
        closeForGood();
        return;
    }
    enum { Save, Discard, Cancel };
    const int answer =
        askQuestion(this, kProgramName, tr("Save the drawing before closing?"),
                    {tr("&Save"), tr("&Discard"), tr("&Cancel")}, Cancel, QStringLiteral("CloseQuestion"));
    if (answer == Discard) {
        closeForGood();
        return;
    }
    event->ignore();
    // Save closes only once the drawing is saved: the window is closed again from the dialog's
    // answer, and then closes without asking. A quit goes on only as far as the window closes.
    if (answer == Save)
        showFileDialog([this](FileAction done) {
            if (done == FileAction::Saved)
                close();
            else
                m_quitting = false;
        });
    else
        m_quitting = false;
}

void MainWindow::showFileName()
{
    const QString path = m_document.fileName();
    if (path.isEmpty()) {
        setWindowModified(false);
        setWindowTitle(kProgramName);
        return;
    }
    // "[*]" in a name is the caption's own mark; doubled, it shows as written.
    QString name = QFileInfo(path).fileName();
    name.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(name + QStringLiteral("[*] — ") + kProgramName);
    showModified();
}

void MainWindow::showModified()
{
    // Without a file the caption is the program's name alone, with no place for the mark.
    setWindowModified(!m_document.fileName().isEmpty() && !m_document.isSaved());
}

void MainWindow::keepJournal(const QString &folder)
{
    const QStringList unreadable =
        m_document.keepJournal(folder, [this](const JournalOffer &offer) { return askAboutJournal(offer); });
    if (!unreadable.isEmpty())
        showWarning(this, kProgramName,
                    (unreadable.size() == 1 ? tr("A journal of a drawing left unsaved is not offered back: this "
                                                 "program cannot read it. It is left where it is.")
                                            : tr("%1 journals of drawings left unsaved are not offered back: this "
                                                 "program cannot read them. They are left where they are.")
                                                  .arg(unreadable.size())) +
                        QStringLiteral("\n\n") + unreadable.join(QStringLiteral("\n\n")),
                    QStringLiteral("JournalUnreadableMessage"));
}

JournalAnswer MainWindow::askAboutJournal(const JournalOffer &offer)
{
    const QString name = QFileInfo(offer.savePath).fileName();
    const int undoable = offer.undoable;
    QString text;
    if (offer.savePath.isEmpty())
        text = undoable == 0 ? tr("The drawing that was never saved has changes, none of them to undo. Restore them?")
               : undoable == 1
                   ? tr("The drawing that was never saved has 1 change to undo. Restore it?")
                   : tr("The drawing that was never saved has %1 changes to undo. Restore them?").arg(undoable);
    else
        text = undoable == 0
                   ? tr("The drawing saved as %1 has changes that were not saved, none of them to undo. Restore them?")
                         .arg(name)
               : undoable == 1 ? tr("The drawing saved as %1 has 1 change to undo. Restore it?").arg(name)
                               : tr("The drawing saved as %1 has %2 changes to undo. Restore them?")
                                     .arg(name, QString::number(undoable));
    const QString when = QLocale().toString(offer.lastChanged, QLocale::LongFormat);
    text += QStringLiteral("\n\n") + tr("It was last changed on %1.").arg(when);
    if (!offer.problem.isEmpty())
        text += QStringLiteral("\n\n") + offer.problem;
    // Closed, or Escape: not now, for this journal and the rest; they stay for a later start.
    enum { Restore, Discard, Later };
    // Nor is one asked for before the question: it would land in the drawing the answer replaces.
    delete m_paste;
    const int answer = askQuestion(this, kProgramName, text, {tr("&Restore"), tr("&Discard")}, Later,
                                   QStringLiteral("RestoreQuestion"));
    return answer == Restore   ? JournalAnswer::Restore
           : answer == Discard ? JournalAnswer::Discard
                               : JournalAnswer::NotNow;
}

void MainWindow::warnOfJournal(const QString &why)
{
    if (std::exchange(m_journalWarned, true))
        return;
    showWarning(this, kProgramName,
                tr("Changes are not being kept for recovery: %1. The drawing itself is as it was; saving it "
                   "tries again.")
                    .arg(why),
                QStringLiteral("JournalMessage"));
}

void MainWindow::showBlock(const QImage &block, QPoint at)
{
    m_copyBuffer->setGeometry(QRect(at, block.size()));
    m_copyBuffer->setPixmap(QPixmap::fromImage(block));
    m_copyBuffer->show();
    m_copyBuffer->raise();
}

void MainWindow::askCopyDestination(const CapturedBlock &captured, const BlockMerge &merge)
{
    showBlock(captured.block.pixels, captured.from);
    auto *dialog = new CopyPointDialog(this);
    connect(dialog, &QDialog::finished, this, [this, dialog, merge] {
        takeKeyboardBack();
        BlockMerge answered = merge;
        answered.answer = dialog->answer();
        dialog->deleteLater();
        perform(answered);
        hideBlock();
    });
    dialog->open();
}

void MainWindow::takeKeyboardBack()
{
    // Once the window that closed is gone, and only while no other window of the program has
    // shown since to take the keyboard itself (a dialog opened again at once).
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QWidget *modal = QApplication::activeModalWidget();
            const QWidget *active = QApplication::activeWindow();
            if (isVisible() && (!modal || modal == this) && (!active || active == this || !active->isVisible()))
                activateWindow();
        },
        Qt::QueuedConnection);
}

void MainWindow::hideBlock()
{
    m_copyBuffer->hide();
    m_copyBuffer->clear();
}

} // namespace velmora
