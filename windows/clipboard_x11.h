#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

struct xcb_connection_t;
class QSocketNotifier;
class QTimer;

namespace velmora {

// The X CLIPBOARD selection, read on an X connection of its own (to the display DISPLAY names)
// rather than through Qt, whose X11 clipboard waits 5 seconds for each request and asks for an
// image once in every format it reads. Every wait on the program holding the clipboard has a
// deadline, which covers the whole of a request: the list of types, the data and every part of a
// large transfer.
struct X11Clipboard {
    enum class Status {
        Read,       // bytes holds what was asked for; type says which
        Offers,     // targets holds what the owner offers
        NoOwner,    // nobody holds the clipboard
        OwnedHere,  // this program holds it: its own data are in process, never asked over X
        NoAnswer,   // the owner did not answer before the deadline
        TooSlow,    // the owner began a transfer in parts and had not ended it at the deadline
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

class SelectionRequest;

// What the owner of the clipboard offers (its TARGETS), asked once with deadlineMs to answer.
// program is the program's own connection, by which a clipboard held here is told apart. The
// waiting is a poll on the connection alone: no event of this program's is handled meanwhile, so
// the deadline is short (the Edit menu's).
X11Clipboard x11ClipboardTargets(xcb_connection_t *program, int deadlineMs);

// The data of the first of types the owner offers, asked once, without blocking the event loop:
// the connection is watched by it, and the program goes on handling its events meanwhile. The
// owner has deadlineMs from the request to list its types and hand over the whole of the data; a
// transfer beyond byteLimit is given up. finished comes once, always from the event loop, never
// from the constructor; the request and its connection go with the object.
class X11ClipboardRead : public QObject
{
    Q_OBJECT

public:
    X11ClipboardRead(xcb_connection_t *program, const QList<QByteArray> &types, int deadlineMs, qint64 byteLimit,
                     QObject *parent = nullptr);
    ~X11ClipboardRead() override;

signals:
    void finished(const velmora::X11Clipboard &answer);

private:
    void handleEvents();
    void finish();

    std::unique_ptr<SelectionRequest> m_request;
    QSocketNotifier *m_readable = nullptr;
    QTimer *m_deadline = nullptr;
    bool m_finished = false;
};

} // namespace velmora
