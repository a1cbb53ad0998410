#include "windows/file_dialog.h"

#include "surface/picture_file.h"
#include "windows/recent_files.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <utility>

namespace velmora {

FileDialog::FileDialog(Action open, Action save, QWidget *parent)
    : FormDialog("Form3", QStringLiteral("FILE"), {4272, 4560}, {4728, 1872}, parent), m_open(std::move(open)),
      m_save(std::move(save))
{
    addLabel("Label1", {240, 120, 1332, 252}, QStringLiteral("save or open file name"));
    m_path = addBox("Text1", {120, 480, 4452, 372}, QString(), tr("the file name"),
                    tr("The path of the picture to open, or of the bitmap file to save"));
    QPushButton *openButton = addButton("Command3", {360, 960, 1212, 372}, QStringLiteral("open"),
                                        tr("Opens the picture at the path as the drawing"));
    QPushButton *saveButton = addButton("Command1", {1680, 960, 1332, 372}, QStringLiteral("save"),
                                        tr("Saves the drawing to the path as a bitmap file"));
    QPushButton *cancel =
        addButton("Command2", {3120, 960, 1452, 372}, QStringLiteral("Cancel"), tr("Closes without opening or saving"));
    // Below the three buttons, under Cancel.
    QPushButton *choose = addButton("Command4", {3120, 1440, 1452, 372}, tr("&Browse…"),
                                    tr("Chooses the path in a file chooser; neither opens nor saves"));
    choose->setToolTip(tr("Choose the file"));
    connect(choose, &QPushButton::clicked, this, &FileDialog::choosePath);
    connect(openButton, &QPushButton::clicked, this, [this] { run(m_open); });
    connect(saveButton, &QPushButton::clicked, this, [this] { run(m_save); });
    connect(cancel, &QPushButton::clicked, this, &FileDialog::reject);

    setTabOrder(m_path, saveButton);
    setTabOrder(saveButton, cancel);
    setTabOrder(cancel, openButton);
    setTabOrder(openButton, choose);
    m_path->setFocus();
}

void FileDialog::choosePath()
{
    // One chooser for both buttons: pictures first, any path for a new file; an existing file is
    // not asked about here, as save replaces it only when pressed. It starts at the path typed, or
    // else in the last folder used, in this run or one before.
    const QString start = !m_path->text().isEmpty() ? m_path->text() : RecentFiles().lastFolder();
    const QPointer<FileDialog> alive(this);
    const QPointer<QFileDialog> chooser =
        new QFileDialog(this, tr("Choose a picture file"), start, pictureNameFilter() + tr(";;All files (*)"));
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    chooser->setOption(QFileDialog::DontConfirmOverwrite);
    // It only fills the path: neither open nor save happens yet.
    chooser->setLabelText(QFileDialog::Accept, tr("Choose"));
    const bool chose = chooser->exec() == QDialog::Accepted;
    if (!alive || !chooser)
        return;
    const QStringList chosen = chooser->selectedFiles();
    delete chooser;
    if (!chose || chosen.isEmpty())
        return;
    rememberFolder(chosen.first());
    m_path->setText(chosen.first());
}

void FileDialog::rememberFolder(const QString &path)
{
    // A settings file that cannot keep it is left as it is: the window says so once it cannot keep
    // the recent pictures, at the first open or save.
    RecentFiles().setLastFolder(path);
}

void FileDialog::run(const Action &action)
{
    const QPointer<FileDialog> alive(this);
    const QString error = action(m_path->text());
    if (!alive)
        return;
    if (!error.isEmpty()) {
        refuse(error, nullptr, QStringLiteral("FileMessage"));
        return;
    }
    rememberFolder(m_path->text());
    accept();
}

} // namespace velmora
