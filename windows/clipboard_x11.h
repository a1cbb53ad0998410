#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct xcb_connection_t;

namespace velmora {

// The X CLIPBOARD selection, read on an X connection of its own (to the display DISPLAY names)
// rather than through Qt, whose X11 clipboard waits 5 seconds for each request and asks for an
// image once in every format it reads. Every wait on the program holding the clipboard has a
// deadline, and the waiting is a poll on the connection alone: no event of this program's is
// handled meanwhile.
struct X11Clipboard {
    enum class Status {
        Read,       // bytes holds what was asked for; type says which
        Offers,     // targets holds what the owner offers
        NoOwner,    // nobody holds the clipboard
        OwnedHere,  // this program holds it: its own data are in process, never asked over X
        NoAnswer,   // the owner did not answer before the deadline
        NotOffered, // the owner offers none of the types asked for
        Refused,    // the owner answered that it cannot give what was asked for
        TooLarge,   // the owner's data are larger than the limit; nothing of them is kept
        Failed,     // no connection to the display, or it broke; detail says how
    };
    Status status = Status::Failed;
    QList<QByteArray> targets;
    QByteArray type;
    QByteArray bytes;
    QString detail;
};

// What the owner of the clipboard offers (its TARGETS), asked once with deadlineMs to answer.
// program is the program's own connection, by which a clipboard held here is told apart.
X11Clipboard x11ClipboardTargets(xcb_connection_t *program, int deadlineMs);

// The data of the first of types the owner offers, asked once: the owner has deadlineMs to list
// its types and hand over the data, or, for a large transfer in parts, each next part. A transfer
// beyond byteLimit is given up.
X11Clipboard readX11Clipboard(xcb_connection_t *program, const QList<QByteArray> &types, int deadlineMs,
                              qint64 byteLimit);

} // namespace velmora
