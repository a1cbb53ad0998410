#include "windows/copy_point_dialog.h"

#include "core/number_text.h"

#include <QLineEdit>
#include <QPushButton>

namespace velmora {

CopyPointDialog::CopyPointDialog(QWidget *parent)
    : FormDialog("Form5", QStringLiteral("COPY POINT"), {4212, 6204}, {3108, 1956}, parent)
{
    addLabel("Label3", {240, 120, 1452, 372}, QStringLiteral("ＣＯＰＹ先を指定してください"));
    addLabel("Label1", {360, 720, 972, 252}, QStringLiteral("X"), LabelKind::AxisHead);
    addLabel("Label2", {360, 1080, 972, 252}, QStringLiteral("Y"), LabelKind::AxisHead);
    m_x = addBox("Text1", {1560, 720, 972, 264}, QStringLiteral("0"), tr("copy destination X"));
    m_y = addBox("Text2", {1560, 1080, 972, 264}, QStringLiteral("0"), tr("copy destination Y"));
    QPushButton *ok = addButton("Command1", {1560, 1440, 1092, 372}, QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &CopyPointDialog::takeDestination);

    setTabOrder(m_x, m_y);
    setTabOrder(m_y, ok);
    m_x->setFocus();
}

void CopyPointDialog::takeDestination()
{
    // Both boxes are checked before either value is given.
    const std::optional<int32_t> x = readWholeNumber<int32_t>(m_x);
    // readWholeNumber has already shown the warning and put the focus back in the box, so m_answer
    // just stays as it was.
    if (!x)
        return;
    const std::optional<int32_t> y = readWholeNumber<int32_t>(m_y);
    if (!y)
        return;
    // Stored before accept(), which emits finished: the main window's handler reads answer() right
    // then.
    m_answer = {DestinationAnswer::Typed, *x, *y};
    accept();
}

} // namespace velmora
