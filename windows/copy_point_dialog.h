#pragma once

#include "core/block_copy.h"
#include "windows/form_dialog.h"

class QLineEdit;

namespace velmora {

// "COPY POINT" (Form5): asks where a captured block goes. OK checks both boxes and closes with the
// destination; the close box gives none, so the block goes to the last destination. Text that is
// not a whole number in the Long range is refused with a message naming the box, and the dialog
// stays.
class CopyPointDialog : public FormDialog
{
    Q_OBJECT

public:
    explicit CopyPointDialog(QWidget *parent);

    // The destination typed, once OK went through; Closed until then.
    DestinationAnswer answer() const { return m_answer; }

private:
    void takeDestination();

    QLineEdit *m_x = nullptr; // Text1
    QLineEdit *m_y = nullptr; // Text2
    DestinationAnswer m_answer;
};

} // namespace velmora
