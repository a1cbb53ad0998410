#pragma once

#include <QDialog>
#include <QLineEdit>

#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

#include "core/number_text.h"

class QLabel;
class QPushButton;

namespace velmora {

// The most a box holds. A paste or a typed character that would make its text longer is refused
// whole, with a message, rather than cut to fit.
inline constexpr int kBoxLengthLimit = 32767;

// What the program's small dialogs share: the ordinary frame with the usual title-bar buttons,
// controls laid out in twips, no default button and no Escape that cancels — only the dialog's own
// buttons and its close box act; Enter or Space on a button with the focus presses it, Enter in a
// box does nothing — and the refusal of a typed value. A dialog gathers and checks values; it does
// not change the drawing.
class FormDialog : public QDialog
{
    Q_OBJECT

public:
    FormDialog(const char *name, const QString &caption, QPoint twipsPosition, QSize twipsClient, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;

    // An X or Y above or beside the boxes it names is centred, in the Japanese label font.
    enum class LabelKind { Plain, AxisHead };
    QLabel *addLabel(const char *name, const QRect &twips, const QString &caption, LabelKind kind = LabelKind::Plain);
    // words: how a message and assistive technology name the box to the user ("start point X");
    // description: what it holds, or what the button does, for assistive technology.
    QLineEdit *addBox(const char *name, const QRect &twips, const QString &text, const QString &words,
                      const QString &description);
    QPushButton *addButton(const char *name, const QRect &twips, const QString &caption, const QString &description);

    // Shows a warning and waits for it to be answered; then the focus goes back to box, if one is
    // given, with its text as typed and selected for retyping.
    void refuse(const QString &message, QLineEdit *box = nullptr,
                const QString &messageName = QStringLiteral("Refusal"));

    // The box's text as a 16-bit Integer or a 32-bit Long; refused, naming the box and the range,
    // when it is not a whole number in that range.
    template <class T>
    std::optional<T> readWholeNumber(QLineEdit *box)
    {
        static_assert(std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t>);
        std::optional<T> value;
        if constexpr (std::is_same_v<T, int16_t>)
            value = textToInteger(box->text());
        else
            value = textToLong(box->text());
        if (!value)
            refuseNumber(box, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
        return value;
    }

private:
    void refuseNumber(QLineEdit *box, qint64 low, qint64 high);
};

} // namespace velmora
