#pragma once

#include "core/changes.h"
#include "windows/form_dialog.h"

#include <optional>
#include <variant>

class QLineEdit;

namespace velmora {

// "DETA INPUT" (Form4): gathers a typed line or typed rings. INPUT LINE and CIRCLE check the boxes
// they read and close with the entry, which the main window then draws; each showing starts with
// all five boxes at "0". Text that is not a whole number in the Integer range is refused with a
// message naming the box; the dialog then stays open and nothing is entered.
class NumericEntryDialog : public FormDialog
{
    Q_OBJECT

public:
    using Entry = std::variant<std::monostate, TypedLine, TypedRings>;

    explicit NumericEntryDialog(QWidget *parent);

    // What was entered: nothing until INPUT LINE or CIRCLE went through.
    const Entry &entry() const { return m_entry; }

    // The values as they stand while typed, for a preview: the line when its four boxes hold
    // numbers it would take, the rings when their three do. Nothing is refused or stored.
    std::optional<TypedLine> lineSoFar() const;
    std::optional<TypedRings> ringsSoFar() const;

signals:
    // A box's text changed.
    void edited();

private:
    // Why the boxes hold no entry: box holds no Integer, or, when from is set too, the line's
    // difference from − box is no Integer.
    struct BoxProblem {
        QLineEdit *box = nullptr;
        QLineEdit *from = nullptr;
        int difference = 0;
    };
    template <class T>
    using Reading = std::variant<T, BoxProblem>;

    // The one reading of the boxes, for the preview and the answer alike, so that the two cannot
    // disagree: every box the entry reads is checked before anything is taken.
    Reading<TypedLine> readLine() const;
    Reading<TypedRings> readRings() const;

    void inputLine();
    void inputRings();
    void refuseProblem(const BoxProblem &problem);

    QLineEdit *m_boxes[5] = {}; // Text1 to Text5
    Entry m_entry;
};

} // namespace velmora
