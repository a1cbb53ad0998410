#include "windows/clipboard_x11.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace velmora {

namespace {

using Status = X11Clipboard::Status;

// xcb allocates replies and events with malloc, so they must go back through free, not delete.
struct FreeDeleter {
    void operator()(void *pointer) const { std::free(pointer); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

constexpr qint64 kTargetsLimit = 1 << 20; // far more types than any program offers

} // namespace

// One request of the clipboard over a connection of its own, from a hidden window of its own that
// receives the answers in one of its properties (ICCCM 2.4): first the owner's types, then, when
// types were asked for, the data of the first of them offered. It is driven by the events of its
// connection, handed to it as they come, and never waits on the owner itself; only on the X server,
// for replies to the requests it makes there. The connection goes with it.
class SelectionRequest
{
public:
    // xcb_connect returns an object even when it fails, with the error recorded in it. That is why
    // open() tests for an error and the destructor can disconnect unconditionally.
    SelectionRequest() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~SelectionRequest() { xcb_disconnect(m_connection); }
    // A copy would disconnect the same connection twice.
    SelectionRequest(const SelectionRequest &) = delete;
    SelectionRequest &operator=(const SelectionRequest &) = delete;

    // Connects and finds the owner; when there is one to ask, another program, asks it for its
    // types, and then for the first of types it offers (none: its types are the answer). False
    // when the answer is known already.
    bool begin(xcb_connection_t *program, const QList<QByteArray> &types, qint64 byteLimit)
    {
        m_answer.status = open(program, &m_answer.detail);
        if (m_answer.status != Status::Read)
            return false;
        m_types = types;
        m_byteLimit = byteLimit;
        ask(m_targets, kTargetsLimit);
        return true;
    }

    int descriptor() const { return xcb_get_file_descriptor(m_connection); }

    // Takes every event that has come on the connection; true once the answer is complete.
    bool handleEvents()
    {
        while (!m_done) {
            const Reply<xcb_generic_event_t> event(xcb_poll_for_event(m_connection));
            if (!event)
                break;
            handle(event.get());
        }
        if (!m_done && xcb_connection_has_error(m_connection))
            broken();
        return m_done;
    }

    // At the deadline: the answer says how far the owner got.
    void timeOut()
    {
        if (!m_done)
            end(m_inParts ? Status::TooSlow : Status::NoAnswer);
    }

    const X11Clipboard &answer() const { return m_answer; }

private:
    Status open(xcb_connection_t *program, QString *detail)
    {
        if (xcb_connection_has_error(m_connection)) {
            const QByteArray display = qgetenv("DISPLAY");
            *detail =
                QCoreApplication::translate("velmora::Clipboard", "there is no connection to the X display \"%1\"")
                    .arg(QString::fromLocal8Bit(display));
            return Status::Failed;
        }
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_clipboard = atom("CLIPBOARD");
        m_targets = atom("TARGETS");
        m_incr = atom("INCR");
        m_property = atom("VELMORA_CLIPBOARD");
        m_window = xcb_generate_id(m_connection);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        const Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_clipboard), nullptr));
        if (!owner) {
            *detail = brokenText();
            return Status::Failed;
        }
        if (owner->owner == XCB_NONE)
            return Status::NoOwner;
        // A window of the program's own connection: its ids share that connection's base.
        if (program) {
            const xcb_setup_t *setup = xcb_get_setup(program);
            if ((owner->owner & ~setup->resource_id_mask) == setup->resource_id_base)
                return Status::OwnedHere;
        }
        return Status::Read;
    }

    // The 0 has the server create a name it does not know yet, so a type nobody uses still gets an
    // atom, one the owner's list will not contain.
    xcb_atom_t atom(const QByteArray &name)
    {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.constData()), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // The name in the reply has no terminating null, so its length is passed along. An atom the
    // server does not know gives an empty name.
    QByteArray atomName(xcb_atom_t atom)
    {
        const Reply<xcb_get_atom_name_reply_t> reply(
            xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr));
        if (!reply)
            return {};
        return QByteArray(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
    }

    // Asks the owner for the selection as target, to be put into the window's property.
    void ask(xcb_atom_t target, qint64 limit)
    {
        m_asked = target;
        m_limit = limit;
        m_inParts = false;
        m_bytes.clear();
        xcb_delete_property(m_connection, m_window, m_property);
        xcb_convert_selection(m_connection, m_window, m_clipboard, target, m_property, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }

    // The owner's answer to what was asked comes as a SelectionNotify; a large one in parts
    // (INCR), each as a new value of the property, after the one before was deleted. Other events
    // are dropped.
    void handle(const xcb_generic_event_t *event)
    {
        const int type = event->response_type & 0x7f;
        if (!m_inParts && type == XCB_SELECTION_NOTIFY) {
            const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event);
            if (notify->requestor == m_window && notify->selection == m_clipboard && notify->target == m_asked)
                answered(notify->property != XCB_NONE);
        } else if (m_inParts && type == XCB_PROPERTY_NOTIFY) {
            const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (property->window == m_window && property->atom == m_property &&
                property->state == XCB_PROPERTY_NEW_VALUE)
                nextPart();
        }
    }

    void answered(bool given)
    {
        if (!given) {
            // An owner that cannot list its types offers none of those asked for.
            end(m_asked == m_targets && !m_types.isEmpty() ? Status::NotOffered : Status::Refused);
            return;
        }
        xcb_atom_t type = XCB_NONE;
        QByteArray bytes;
        if (const Status status = readProperty(m_limit, &bytes, &type); status != Status::Read) {
            end(status);
            return;
        }
        if (type != m_incr) {
            received(bytes);
            return;
        }
        // The first property holds a lower bound of the size; deleting it asks for the first part.
        // An empty part ends the transfer.
        if (bytes.size() >= 4) {
            quint32 announced = 0;
            std::memcpy(&announced, bytes.constData(), sizeof(announced));
            if (qint64(announced) > m_limit) {
                end(Status::TooLarge);
                return;
            }
        }
        m_inParts = true;
        xcb_delete_property(m_connection, m_window, m_property);
        xcb_flush(m_connection);
    }

    void nextPart()
    {
        xcb_atom_t type = XCB_NONE;
        QByteArray part;
        if (const Status status = readProperty(m_limit - m_bytes.size(), &part, &type); status != Status::Read) {
            end(status);
            return;
        }
        if (part.isEmpty()) {
            received(m_bytes);
            return;
        }
        m_bytes.append(part);
        xcb_delete_property(m_connection, m_window, m_property);
        xcb_flush(m_connection);
    }

    // The whole of what was asked for has come.
    void received(const QByteArray &bytes)
    {
        if (m_asked != m_targets) {
            m_answer.bytes = bytes;
            end(Status::Read);
            return;
        }
        QList<xcb_atom_t> offered;
        for (qsizetype at = 0; at + qsizetype(sizeof(xcb_atom_t)) <= bytes.size(); at += sizeof(xcb_atom_t)) {
            xcb_atom_t target = 0;
            std::memcpy(&target, bytes.constData() + at, sizeof(target));
            offered.append(target);
        }
        if (m_types.isEmpty()) {
            for (xcb_atom_t target : offered)
                m_answer.targets.append(atomName(target));
            end(Status::Offers);
            return;
        }
        for (const QByteArray &type : m_types) {
            const xcb_atom_t target = atom(type);
            if (target == XCB_ATOM_NONE || !offered.contains(target))
                continue;
            m_answer.type = type;
            ask(target, m_byteLimit);
            return;
        }
        end(Status::NotOffered);
    }

    // The whole value of the window's property, read in pieces of a megabyte.
    Status readProperty(qint64 limit, QByteArray *bytes, xcb_atom_t *type)
    {
        constexpr uint32_t kPieceWords = 1 << 18;
        bytes->clear();
        for (uint32_t offsetWords = 0;;) {
            const Reply<xcb_get_property_reply_t> reply(
                xcb_get_property_reply(m_connection,
                                       xcb_get_property(m_connection, 0, m_window, m_property,
                                                        XCB_GET_PROPERTY_TYPE_ANY, offsetWords, kPieceWords),
                                       nullptr));
            if (!reply) {
                m_answer.detail = brokenText();
                return Status::Failed;
            }
            *type = reply->type;
            const int length = xcb_get_property_value_length(reply.get());
            if (bytes->size() + qint64(length) + qint64(reply->bytes_after) > limit)
                return Status::TooLarge;
            bytes->append(static_cast<const char *>(xcb_get_property_value(reply.get())), length);
            if (reply->bytes_after == 0 || length == 0)
                return Status::Read;
            offsetWords += uint32_t(length / 4);
        }
    }

    void end(Status status)
    {
        m_answer.status = status;
        if (status != Status::Read)
            m_answer.bytes.clear();
        m_bytes.clear();
        m_done = true;
    }

    void broken()
    {
        m_answer.detail = brokenText();
        end(Status::Failed);
    }

    static QString brokenText()
    {
        return QCoreApplication::translate("velmora::Clipboard", "the connection to the X display broke off");
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_window = XCB_NONE;
    xcb_atom_t m_clipboard = XCB_NONE, m_targets = XCB_NONE, m_incr = XCB_NONE, m_property = XCB_NONE;
    QList<QByteArray> m_types;
    qint64 m_byteLimit = 0;
    xcb_atom_t m_asked = XCB_NONE; // what the owner was last asked for
    qint64 m_limit = 0;            // and how much of it may come
    bool m_inParts = false;        // it comes in parts, which m_bytes gathers
    QByteArray m_bytes;
    bool m_done = false;
    X11Clipboard m_answer;
};

X11Clipboard x11ClipboardTargets(xcb_connection_t *program, int deadlineMs)
{
    const QDeadlineTimer deadline(deadlineMs);
    SelectionRequest request;
    if (!request.begin(program, {}, 0))
        return request.answer();
    while (!request.handleEvents()) {
        if (deadline.hasExpired()) {
            request.timeOut();
            break;
        }
        pollfd wait = {request.descriptor(), POLLIN, 0};
        ::poll(&wait, 1, int(qMax<qint64>(deadline.remainingTime(), 0)));
    }
    return request.answer();
}

X11ClipboardRead::X11ClipboardRead(xcb_connection_t *program, const QList<QByteArray> &types, int deadlineMs,
                                   qint64 byteLimit, QObject *parent)
    : QObject(parent), m_request(std::make_unique<SelectionRequest>())
{
    if (m_request->begin(program, types, byteLimit)) {
        m_readable = new QSocketNotifier(qintptr(m_request->descriptor()), QSocketNotifier::Read, this);
        connect(m_readable, &QSocketNotifier::activated, this, &X11ClipboardRead::handleEvents);
        m_deadline = new QTimer(this);
        m_deadline->setSingleShot(true);
        m_deadline->setTimerType(Qt::PreciseTimer);
        connect(m_deadline, &QTimer::timeout, this, [this] {
            m_request->timeOut();
            finish();
        });
        m_deadline->start(deadlineMs);
    }
    // Events the replies to the first requests brought along are in the connection's queue
    // already, where the notifier does not see them.
    QMetaObject::invokeMethod(this, &X11ClipboardRead::handleEvents, Qt::QueuedConnection);
}

X11ClipboardRead::~X11ClipboardRead()
{
    // Before the request and its connection go: the notifier watches the connection's descriptor.
    delete m_readable;
}

void X11ClipboardRead::handleEvents()
{
    if (!m_finished && (!m_readable || m_request->handleEvents()))
        finish();
}

void X11ClipboardRead::finish()
{
    if (std::exchange(m_finished, true))
        return;
    if (m_readable)
        m_readable->setEnabled(false);
    if (m_deadline)
        m_deadline->stop();
    emit finished(m_request->answer());
}

} // namespace velmora
