#include "windows/main_window.h"

#include "core/journal.h"
#include "core/preview.h"
#include "core/swatch.h"
#include "surface/picture_file.h"
#include "windows/accessible_roles.h"
#include "windows/clipboard_picture.h"
#include "windows/copy_point_dialog.h"
#include "windows/display_box.h"
#include "windows/display_box_keys.h"
#include "windows/drawing_area.h"
#include "windows/file_dialog.h"
#include "windows/look.h"
#include "windows/magnifier.h"
#include "windows/message.h"
#include "windows/numeric_entry_dialog.h"
#include "windows/painted_once.h"
#include "windows/snapping.h"
#include "windows/spin_button.h"
#include "windows/swatch_frame.h"
#include "windows/tool_bar.h"
#include "windows/twips.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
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

const QString kProgramName = QStringLiteral("VELMORA");

// Written into the command box for each typed value beyond its limits; the value is used all the same.
const QString kOverValue = QStringLiteral("OVER VALUE!!");

} // namespace

MainWindow::MainWindow(DrawSettings &settings, QWidget *parent)
    : QMainWindow(parent), m_settings(settings), m_screen(m_surface), m_previewBands(m_surface.image().height()),
      m_history(m_surface)
{
    setObjectName(QStringLiteral("Form2"));
    showFileName({});
    // The icon of the window it was opened from, when that has one (the start window's): its
    // pictures are read whole, a third of a MiB of them, and need not be read twice.
    const QIcon opener = parent ? parent->window()->windowIcon() : QIcon();
    setWindowIcon(opener.isNull() ? programIcon() : opener);
    // A fixed single border: a title and a close box, no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    giveAccessibleRoles();
    m_area = new DrawingArea(m_surface, m_screen, this);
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
    connect(m_spin, &SpinButton::spinUp, this, [this] {
        perform(
            QStringLiteral("pen strokes"), [this] { return stepPenStrokes(m_surface, m_settings); }, Recording::NoStep);
    });
    connect(m_spin, &SpinButton::spinDown, this, [this] {
        perform(
            QStringLiteral("pen style"), [this] { return stepPenStyle(m_surface, m_settings); }, Recording::NoStep);
    });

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
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File"));
    connect(file, &QMenu::aboutToShow, this, [this] {
        writeCommand(QStringLiteral("FILE"));
        listRecentFiles();
    });
    QAction *open = file->addAction(QStringLiteral("&Open"), this, [this] { showFileDialog(); });
    open->setObjectName(QStringLiteral("Open"));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_recentMenu = file->addMenu(tr("Open &Recent"));
    m_recentMenu->setObjectName(QStringLiteral("OpenRecent"));
    m_recentMenu->menuAction()->setObjectName(QStringLiteral("OpenRecentItem"));
    listRecentFiles();
    QAction *save = file->addAction(tr("&Save"), this, &MainWindow::saveAgain);
    save->setObjectName(QStringLiteral("Save"));
    save->setShortcut(QKeySequence::Save);
    QAction *saveAs = file->addAction(QStringLiteral("save &As"), this, [this] { showFileDialog(); });
    saveAs->setObjectName(QStringLiteral("Saveas"));
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    QAction *quit = file->addAction(tr("&Quit"), this, &MainWindow::quit);
    quit->setObjectName(QStringLiteral("Quit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The caption's "*" follows the history, so that undoing back to the saved state takes it away.
    connect(&m_history, &DrawingHistory::changed, this, &MainWindow::showModified);

    // Undo and Redo name the step they would take ("Undo LINE"), and are off when there is none.
    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("Edit"));
    QAction *undo = edit->addAction(tr("&Undo"), this, [this] { undoOrRedo(true); });
    undo->setObjectName(QStringLiteral("Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = edit->addAction(tr("&Redo"), this, [this] { undoOrRedo(false); });
    redo->setObjectName(QStringLiteral("Redo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    const auto named = [](const QString &prefix, const QString &step) {
        // The steps the program named itself; a tool's word and a button's caption show as they are.
        const QString shown = step == QLatin1String("INPUT CIRCLE") ? tr("INPUT CIRCLE")
                              : step == QLatin1String("paste")      ? tr("paste")
                                                                    : step;
        return step.isEmpty() ? prefix : prefix + QLatin1Char(' ') + shown;
    };
    const auto update = [=, this] {
        undo->setEnabled(m_history.canUndo());
        undo->setText(named(tr("&Undo"), m_history.undoText()));
        redo->setEnabled(m_history.canRedo());
        redo->setText(named(tr("&Redo"), m_history.redoText()));
    };
    connect(&m_history, &DrawingHistory::changed, this, update);
    update();

    // The clipboard: the whole drawing as a save would write it, and a picture pasted as open
    // makes it the drawing. Nothing asks the clipboard until the Edit menu shows or a paste: a
    // program holding it that never answers would keep the window waiting. Whether Paste has
    // something to take is decided as the menu shows; outside the menu it is on, so that Ctrl+V
    // always tries, and says why when there is nothing to paste.
    edit->addSeparator();
    QAction *copy = edit->addAction(tr("&Copy"), this, &MainWindow::copyToClipboard);
    copy->setObjectName(QStringLiteral("Copy"));
    copy->setShortcut(QKeySequence::Copy);
    QAction *paste = edit->addAction(tr("&Paste"), this, &MainWindow::pasteFromClipboard);
    paste->setObjectName(QStringLiteral("Paste"));
    paste->setShortcut(QKeySequence::Paste);
    connect(edit, &QMenu::aboutToShow, paste,
            [paste] { paste->setEnabled(clipboardHolds() != ClipboardHolds::NoPicture); });
    connect(edit, &QMenu::aboutToHide, paste, [paste] { paste->setEnabled(true); });

    QMenu *view = menuBar()->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("View"));
    QAction *grid = view->addAction(tr("&Grid"));
    grid->setObjectName(QStringLiteral("Grid"));
    grid->setCheckable(true);
    grid->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(grid, &QAction::toggled, m_area, &DrawingArea::setGridShown);
    m_snapping = new Snapping(m_history, view, this);
    connect(m_snapping, &Snapping::switched, this, [this] {
        if (m_lastMove)
            move(m_lastMove->buttons, m_lastMove->modifiers, m_lastMove->at);
    });
    QAction *magnifier = view->addAction(tr("&Magnifier"));
    magnifier->setObjectName(QStringLiteral("Magnifier"));
    magnifier->setCheckable(true);
    magnifier->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    m_magnifier = new Magnifier(m_screen, this);
    m_magnifier->addAction(magnifier); // its key closes it from the magnifier too
    connect(magnifier, &QAction::toggled, m_magnifier, &QWidget::setVisible);
    connect(magnifier, &QAction::toggled, this, [this](bool shown) {
        if (!shown)
            takeKeyboardBack();
    });
    connect(m_magnifier, &Magnifier::closed, magnifier, [magnifier] { magnifier->setChecked(false); });
    connect(grid, &QAction::toggled, m_magnifier, [this] { m_magnifier->showChanged(m_surface.rect()); });
}

// The keys of the tools, where a desktop shows shortcuts: one item for each tool, the current one
// checked. Opening the menu changes nothing, unlike File.
void MainWindow::buildToolsMenu()
{
    QMenu *tools = menuBar()->addMenu(tr("&Tools"));
    tools->setObjectName(QStringLiteral("Tools"));
    m_toolItems = new QActionGroup(this);
    m_toolItems->setExclusive(true);
    for (const ToolRow &row : kTools) {
        const QString word = QLatin1String(row.word);
        QAction *item = tools->addAction(word);
        item->setObjectName(word);
        item->setCheckable(true);
        item->setShortcut(QKeySequence(row.key));
        m_toolItems->addAction(item);
        // Triggered also when already checked: INPUT opens DETA INPUT every time, as its button does.
        connect(item, &QAction::triggered, this, [this, word] { selectTool(word); });
    }
}

// Help: a short guide to the tools, keys and mouse (F1), and what the program is.
void MainWindow::buildHelpMenu()
{
    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("Help"));
    QAction *guide = help->addAction(tr("&Keyboard and Mouse"), this, [this] {
        // Each item's first key, as its menu shows it.
        const auto keys = [this](const char *item) {
            return findChild<QAction *>(QLatin1String(item))->shortcut().toString(QKeySequence::NativeText);
        };
        QStringList tools;
        for (const ToolRow &row : kTools)
            tools << QStringLiteral("%1  %2").arg(QKeySequence(row.key).toString(QKeySequence::NativeText),
                                                  QLatin1String(row.word));
        showInformation(
            this, tr("Keyboard and Mouse"),
            tr("Tools, chosen on the tool bar, in the Tools menu or with their keys:\n%1\n\n"
               "Press a mouse button on the drawing and release it elsewhere: LINE draws a line, HV-LINE a "
               "horizontal or vertical one, CIRCLE rings about the press point through the release point, "
               "ERASE a white line as thick as the pen. COPY takes the block dragged and asks where it goes. "
               "INPUT asks for the points of a line or the centre and radius of rings.\n\n"
               "The spin button's upper arrow (or Up when it has the focus) steps the pen's thickness, its "
               "lower arrow (Down) the pen's style and colour.\n\n"
               "%2  open a picture\n%3  save\n%4  save as\n%5  quit\n"
               "%6  undo\n%7  redo\n%8  copy the drawing\n%9  paste a picture\n"
               "%10  show or hide the grid\n%11  snap to the grid\n%12  snap to the points of earlier strokes\n"
               "%13  show or hide the magnifier (+ and - in it change how much it enlarges)\n\n"
               "Tab moves between the tool bar, the POINT box, the COMMAND box and the spin button; Enter or "
               "Space presses the focused button.")
                .arg(tools.join(QLatin1Char('\n')), keys("Open"), keys("Save"), keys("Saveas"), keys("Quit"),
                     keys("Undo"), keys("Redo"), keys("Copy"), keys("Paste"))
                .arg(keys("Grid"), keys("SnapToGrid"), keys("SnapToPoints"), keys("Magnifier")),
            QStringLiteral("GuideMessage"));
    });
    guide->setObjectName(QStringLiteral("KeyboardAndMouse"));
    guide->setShortcut(QKeySequence(Qt::Key_F1));
    QAction *about = help->addAction(tr("&About VELMORA"), this, [this] {
        showInformation(
            this, tr("About VELMORA"),
            tr("VELMORA %1\n\nA small program for drawing simple technical illustrations with "
               "CAD-like operations, to paste into a document.\n\n"
               "Copyright © the VELMORA developers. Free software under the MIT License: you may use, "
               "copy, change and pass it on, as the licence says.\n\n"
               "Made with Qt %2 (running on Qt %3).")
                .arg(QStringLiteral(VELMORA_VERSION), QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion())),
            QStringLiteral("AboutMessage"));
    });
    about->setObjectName(QStringLiteral("About"));
}

void MainWindow::checkCurrentTool()
{
    m_toolItems->actions().at(qsizetype(m_tools.ToolMode))->setChecked(true);
}

void MainWindow::copyToClipboard()
{
    QGuiApplication::clipboard()->setMimeData(new ClipboardDrawing(pictureAsSaved(m_surface)));
}

void MainWindow::pasteFromClipboard()
{
    // One at a time: Ctrl+V again while the picture is on its way asks nothing more.
    if (!m_paste)
        m_paste = takeClipboardPicture(this, [this](const ClipboardPicture &picture) { pasteTaken(picture); });
}

void MainWindow::pasteTaken(const ClipboardPicture &picture)
{
    const Change change =
        picture.error.isEmpty()
            ? perform(QStringLiteral("paste"), [&] { return pastePicture(m_surface, picture.bytes, picture.origin); })
            : Change{.error = picture.error};
    if (!change.error.isEmpty())
        showWarning(this, kProgramName, change.error, QStringLiteral("PasteMessage"));
}

void MainWindow::undoOrRedo(bool undo)
{
    const QString name = undo ? m_history.undoText() : m_history.redoText();
    // Lets the rows it turned go once perform() has shown them. The operation holds two references,
    // which its std::function keeps without a heap block of its own.
    std::optional<Surface::Turn> turn;
    const auto begin = [this, undo] { return undo ? m_history.undo() : m_history.redo(); };
    perform((undo ? QStringLiteral("Undo ") : QStringLiteral("Redo ")) + name,
            [&] {
                turn.emplace(begin());
                return Change{};
            },
            Recording::Turn);
}

void MainWindow::load()
{
    ResetPen(m_settings);
    m_tools.ToolMode = Tool::Line;
    checkCurrentTool();
    writeCommand(toolWord(Tool::Line));
    // Drawn straight, not performed: the window is not shown yet, and this is no change of the
    // user's, nor a step to undo.
    FirstSwatchLine(m_surface, m_settings);
    m_screen.showChanges(m_surface.touchedRows());
    m_history.takeChangeAsNoStep();
}

Change MainWindow::perform(const QString &name, const std::function<Change()> &operation, Recording recording)
{
    const int indexBefore = m_history.index();
    const Change change = operation();
    // What the change touched, once: the screen shows it and the repaint covers it, then the
    // history takes it as the step's difference, and the journal keeps what the history kept.
    const TouchedRows &touched = m_surface.touchedRows();
    const QRect rect = touched.bounds();
    m_screen.showChanges(touched);
    QByteArray record;
    if (recording == Recording::Turn) {
        if (m_history.index() != indexBefore)
            record = turnRecord(m_history.index() < indexBefore);
    } else if (recording == Recording::Step && change.error.isEmpty()) {
        if (m_history.recordStep(name, change.points) && m_journal)
            record = stepRecord(name, m_history.undoDifference(), m_history.stepPoints(m_history.index() - 1));
    } else {
        if (!touched.isEmpty() && m_journal)
            record = noStepRecord(touched, m_surface.image());
        m_history.takeChangeAsNoStep();
    }
    if (!record.isEmpty())
        journalRecord(record);
    // A pen step, or a save setting the line width back: the pen comes back with the drawing.
    if (const JournalPen pen = penOf(m_settings, m_surface.pen()); m_journal && pen != m_journalPen) {
        m_journalPen = pen;
        journalRecord(penRecord(pen));
    }
    for (int i = 0; i < change.warnings; ++i)
        writeCommand(kOverValue);
    if (!rect.isEmpty()) {
        m_area->showChanged(rect);
        m_magnifier->showChanged(rect);
        emit drawingChanged(name, rect);
    }
    return change;
}

void MainWindow::writeCommand(const QString &text)
{
    m_commandBox->setText(text);
}

void MainWindow::selectTool(const QString &word)
{
    if (SelectTool(m_tools, word)) {
        writeCommand(word);
        checkCurrentTool();
    }
    if (m_tools.ToolMode == Tool::Input)
        showNumericEntry();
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
    std::optional<CapturedBlock> captured;
    perform(toolWord(m_tools.ToolMode), [&, this] {
        return releasePointer(m_tools, m_settings, m_surface, button, modifiers, float(at.x()), float(at.y()),
                              &captured);
    });
    if (captured)
        askCopyDestination(*captured);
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
            perform(QStringLiteral("INPUT LINE"), [&] { return drawTypedLine(m_surface, m_settings, *line); });
        else if (const auto *rings = std::get_if<TypedRings>(&entry))
            perform(QStringLiteral("INPUT CIRCLE"), [&] { return drawTypedRings(m_surface, m_settings, *rings); });
    });
    preview();
    dialog->open();
}

void MainWindow::showFileDialog(const std::function<void(FileAction)> &then)
{
    // The dialog's open and save buttons perform the change themselves; what they did is kept for
    // the one who asked.
    const auto done = std::make_shared<FileAction>(FileAction::None);
    const auto open = [this, done](const QString &path) {
        const QString error = openAt(path).error;
        if (error.isEmpty())
            *done = FileAction::Opened;
        return error;
    };
    const auto save = [this, done](const QString &path) {
        const QString error = saveTo(path).error;
        if (error.isEmpty())
            *done = FileAction::Saved;
        return error;
    };
    auto *dialog = new FileDialog(open, save, this);
    connect(dialog, &QDialog::finished, this, [this, dialog, done, then] {
        takeKeyboardBack();
        dialog->deleteLater();
        if (then)
            then(*done);
    });
    dialog->open();
}

void MainWindow::saveAgain()
{
    if (m_lastPath.isEmpty())
        showFileDialog();
    else
        warnOfFailure(saveTo(m_lastPath));
}

void MainWindow::openFile(const QString &path)
{
    warnOfFailure(openAt(path));
}

Change MainWindow::openAt(const QString &path)
{
    const Change change = perform(QStringLiteral("open"), [&] { return openPicture(m_surface, path); });
    if (change.error.isEmpty()) {
        m_openedFrom = change.savePath.isEmpty() ? QString() : QFileInfo(change.savePath).canonicalFilePath();
        markSaved(path, change.savePath);
    }
    return change;
}

Change MainWindow::saveTo(const QString &path)
{
    const QString file = QFileInfo(path).canonicalFilePath(); // empty: there is no file yet
    const OldFile old =
        !file.isEmpty() && (m_savedTo.contains(file) || file == m_openedFrom) ? OldFile::Replaced : OldFile::ToTrash;
    const Change change = perform(
        QStringLiteral("save"), [&] { return saveDrawing(m_surface, path, old); }, Recording::NoStep);
    if (change.error.isEmpty()) {
        m_savedTo.insert(QFileInfo(path).canonicalFilePath());
        markSaved(path, change.savePath);
    }
    return change;
}

void MainWindow::warnOfFailure(const Change &change)
{
    if (!change.error.isEmpty())
        showWarning(this, QStringLiteral("FILE"), change.error, QStringLiteral("FileMessage"));
}

void MainWindow::markSaved(const QString &file, const QString &path)
{
    showFileName(file);
    warnOfSettings(m_recent.add(file));
    listRecentFiles();
    m_lastPath = path;
    m_history.setSaved();
    if (!m_journal)
        return;
    // A journal that could not be written is tried again, whole, after each save.
    if (m_journal->isWriting())
        m_journal->append(savedRecord(path));
    else if (m_journal->path().isEmpty())
        m_journal->begin(m_journalFolder, journalStart());
    else
        m_journal->restart(journalStart());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A picture still on its way from the clipboard is not waited for: it would land while the
    // close question is open, after the user was asked about the drawing as it was.
    delete m_paste;
    // Closed with nothing unsaved, the drawing needs no recovery.
    const auto closeForGood = [this, event] {
        if (m_journal)
            m_journal->remove();
        event->accept();
        if (std::exchange(m_quitting, false))
            emit quitRequested();
    };
    if (m_history.isSaved()) {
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

void MainWindow::quit()
{
    m_quitting = true;
    close();
}

void MainWindow::showFileName(const QString &path)
{
    m_fileName = path;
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
    setWindowModified(!m_fileName.isEmpty() && !m_history.isSaved());
}

void MainWindow::listRecentFiles()
{
    m_recentMenu->clear();
    const QStringList paths = m_recent.paths();
    for (int i = 0; i < paths.size(); ++i) {
        const QFileInfo file(paths[i]);
        // An & in a name is an ampersand, not an Alt key.
        QString name = file.fileName();
        name.replace(QLatin1Char('&'), QLatin1String("&&"));
        QString folder = QDir::toNativeSeparators(file.path());
        folder.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction *item = m_recentMenu->addAction(QStringLiteral("&%1 %2  (%3)").arg(i + 1).arg(name, folder));
        item->setObjectName(QStringLiteral("Recent%1").arg(i + 1));
        item->setData(paths[i]);
        const QString path = paths[i];
        connect(item, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    m_recentMenu->addSeparator();
    QAction *clear = m_recentMenu->addAction(tr("&Clear"), this, [this] {
        warnOfSettings(m_recent.clear());
        listRecentFiles();
    });
    clear->setObjectName(QStringLiteral("ClearRecent"));
    clear->setEnabled(!paths.isEmpty());
    m_recentMenu->menuAction()->setEnabled(!paths.isEmpty());
}

void MainWindow::warnOfSettings(const QString &why)
{
    if (why.isEmpty() || std::exchange(m_settingsWarned, true))
        return;
    showWarning(this, kProgramName,
                tr("The recent pictures and the folder the file chooser starts in cannot be kept in %1: %2. The "
                   "file has been left as it is.")
                    .arg(QDir::toNativeSeparators(m_recent.path()), why),
                QStringLiteral("SettingsMessage"));
}

void MainWindow::openRecent(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        warnOfSettings(m_recent.remove(path));
        listRecentFiles();
        showWarning(this, kProgramName,
                    tr("%1 is no longer there, and has been taken off the recent pictures.").arg(path),
                    QStringLiteral("RecentMessage"));
        return;
    }
    openFile(path);
    listRecentFiles();
}

void MainWindow::keepJournal(const QString &folder)
{
    if (m_journal)
        return;
    m_journalFolder = folder;
    m_journal = std::make_unique<JournalWriter>();
    connect(m_journal.get(), &JournalWriter::failed, this, &MainWindow::warnOfJournal);
    std::vector<LeftJournal> left = leftJournals(folder);
    // A journal this program cannot read (of a newer version, say) stays where it is, for a
    // program that can, and is named once; an empty one was begun and never written, and goes.
    QStringList unreadable;
    std::vector<LeftJournal *> offered;
    for (LeftJournal &journal : left) {
        QFile file(journal.path);
        const QString path = QDir::toNativeSeparators(journal.path);
        if (!file.open(QIODevice::ReadOnly)) {
            unreadable << path + QLatin1Char('\n') + tr("It cannot be opened: %1.").arg(file.errorString());
        } else if (file.size() == 0) {
            file.remove();
            journal.lock.reset();
        } else if (const QString problem = journalHeaderProblem(file); !problem.isEmpty()) {
            unreadable << path + QLatin1Char('\n') + problem;
        } else {
            offered.push_back(&journal);
        }
    }
    bool restored = false;
    for (LeftJournal *journal : offered) {
        const Offer answer = offerLeftJournal(*journal);
        restored = answer == Offer::Restored;
        if (answer != Offer::Passed)
            break;
    }
    if (!unreadable.isEmpty())
        showWarning(this, kProgramName,
                    (unreadable.size() == 1 ? tr("A journal of a drawing left unsaved is not offered back: this "
                                                 "program cannot read it. It is left where it is.")
                                            : tr("%1 journals of drawings left unsaved are not offered back: this "
                                                 "program cannot read them. They are left where they are.")
                                                  .arg(unreadable.size())) +
                        QStringLiteral("\n\n") + unreadable.join(QStringLiteral("\n\n")),
                    QStringLiteral("JournalUnreadableMessage"));
    if (!restored)
        m_journal->begin(folder, journalStart());
}

namespace {

// Whether the file at path holds the drawing exactly as a save would write it now.
bool fileHoldsDrawing(const QString &path, const Surface &surface)
{
    if (path.isEmpty())
        return false;
    const PictureRead read = readPicture(path);
    return read.ok() && read.image.convertToFormat(QImage::Format_RGB32) ==
                            pictureAsSaved(surface).convertToFormat(QImage::Format_RGB32);
}

} // namespace

MainWindow::Offer MainWindow::offerLeftJournal(LeftJournal &left)
{
    // Read once to say what it holds, into a drawing of its own; once more into this one on Restore.
    QFile file(left.path);
    if (!file.open(QIODevice::ReadOnly))
        return Offer::Passed;
    JournalRead read;
    int undoable = 0;
    bool nothing = false; // no step, and nothing drawn but the swatch: a new drawing
    bool kept = false;    // the drawing is where it was saved, as it is
    {
        Surface surface;
        DrawingHistory history(surface);
        read = readJournal(file, surface, history);
        undoable = history.index();
        nothing = read.lost == 0 && history.count() == 0 && pictureAsSaved(surface) == pictureAsSaved(Surface());
        kept = read.problem.isEmpty() && history.isSaved() && fileHoldsDrawing(read.savePath, surface);
    }
    // A journal of no change holds nothing a new drawing lacks, one whose drawing was saved nothing
    // the file lacks: either goes without a question, as the window closed then would remove it.
    if (nothing || kept) {
        file.close();
        QFile::remove(left.path);
        left.lock.reset();
        return Offer::Passed;
    }
    const QString name = QFileInfo(read.savePath).fileName();
    QString text;
    if (read.savePath.isEmpty())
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
    const QString when = QLocale().toString(left.lastChanged, QLocale::LongFormat);
    text += QStringLiteral("\n\n") + tr("It was last changed on %1.").arg(when);
    if (!read.problem.isEmpty())
        text += QStringLiteral("\n\n") + read.problem;
    // Closed, or Escape: not now, for this journal and the rest; they stay for a later start.
    enum { Restore, Discard, Later };
    // Nor is one asked for before the question: it would land in the drawing the answer replaces.
    delete m_paste;
    const int answer = askQuestion(this, kProgramName, text, {tr("&Restore"), tr("&Discard")}, Later,
                                   QStringLiteral("RestoreQuestion"));
    if (answer == Discard) {
        file.close();
        QFile::remove(left.path);
        left.lock.reset();
        return Offer::Passed;
    }
    if (answer != Restore)
        return Offer::NotNow;
    file.seek(0);
    const JournalRead restored = readJournal(file, m_surface, m_history);
    file.close();
    if (restored.pen)
        setPen(*restored.pen, m_settings, m_surface.pen());
    // The whole drawing changed: the screen shows it again, and it counts as unsaved.
    TouchedRows everything(kSurfaceHeight);
    everything.addRect(m_surface.rect());
    m_screen.showChanges(everything);
    m_area->showChanged(m_area->rect());
    m_lastPath = restored.savePath;
    showFileName(restored.savePath);
    m_history.forgetSavedPoint();
    m_journal->adopt(left.path, std::move(left.lock), journalStart());
    return Offer::Restored;
}

QByteArray MainWindow::journalStart()
{
    m_journalPen = penOf(m_settings, m_surface.pen());
    return journalOfHistory(m_surface, m_history, m_lastPath, m_journalPen);
}

void MainWindow::journalRecord(const QByteArray &record)
{
    if (!m_journal || !m_journal->isWriting())
        return;
    m_journal->append(record);
    // Made compact again once it holds much more than the history and a few pictures: the steps
    // the history has dropped go, a fresh base in their place.
    constexpr qint64 kPictureBytes = qint64(kSurfaceWidth) * kSurfaceHeight * 4;
    if (m_journal->size() > qint64(m_history.bytes()) + 3 * kPictureBytes)
        m_journal->restart(journalStart());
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

void MainWindow::askCopyDestination(const CapturedBlock &captured)
{
    showBlock(captured.block.pixels, captured.from);
    auto *dialog = new CopyPointDialog(this);
    connect(dialog, &QDialog::finished, this, [this, dialog, captured] {
        takeKeyboardBack();
        const DestinationAnswer answer = dialog->answer();
        dialog->deleteLater();
        perform(toolWord(Tool::Copy), [&] { return mergeCopy(m_surface, m_settings, captured, answer); });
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
