#include "windows/clipboard_x11.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace velmora {

namespace {

using Status = X11Clipboard::Status;

struct FreeDeleter {
    void operator()(void *pointer) const { std::free(pointer); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// One request of the clipboard's data over a connection of its own, from a hidden window of its
// own that receives the data in one of its properties (ICCCM 2.4). The connection goes with it.
class SelectionRequest
{
public:
    SelectionRequest() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~SelectionRequest() { xcb_disconnect(m_connection); }
    SelectionRequest(const SelectionRequest &) = delete;
    SelectionRequest &operator=(const SelectionRequest &) = delete;

    // Connects and finds the owner: Status::Read when there is one to ask, another program.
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
        if (!owner)
            return broken(detail);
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

    xcb_atom_t atom(const QByteArray &name)
    {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.constData()), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QByteArray atomName(xcb_atom_t atom)
    {
        const Reply<xcb_get_atom_name_reply_t> reply(
            xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr));
        if (!reply)
            return {};
        return QByteArray(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
    }

    // The owner's types, by their atoms.
    Status targets(const QDeadlineTimer &deadline, QList<xcb_atom_t> *atoms, QString *detail)
    {
        constexpr qint64 kTargetsLimit = 1 << 20; // far more types than any program offers
        QByteArray bytes;
        const Status status =
            convert(m_targets, deadline, int(qMax<qint64>(deadline.remainingTime(), 0)), kTargetsLimit, &bytes, detail);
        if (status == Status::Read)
            for (qsizetype at = 0; at + qsizetype(sizeof(xcb_atom_t)) <= bytes.size(); at += sizeof(xcb_atom_t)) {
                xcb_atom_t target = 0;
                std::memcpy(&target, bytes.constData() + at, sizeof(target));
                atoms->append(target);
            }
        return status;
    }

    // Asks the owner for the selection as target, and takes what it puts in the window's
    // property before the deadline; in parts (INCR) when it is large, each within stepMs of the
    // one before.
    Status convert(xcb_atom_t target, const QDeadlineTimer &deadline, int stepMs, qint64 limit, QByteArray *bytes,
                   QString *detail)
    {
        xcb_delete_property(m_connection, m_window, m_property);
        xcb_convert_selection(m_connection, m_window, m_clipboard, target, m_property, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        const Reply<xcb_generic_event_t> notify(waitFor(deadline, [&](const xcb_generic_event_t *event) {
            if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                return false;
            const auto *selection = reinterpret_cast<const xcb_selection_notify_event_t *>(event);
            return selection->requestor == m_window && selection->selection == m_clipboard &&
                   selection->target == target;
        }));
        if (!notify)
            return xcb_connection_has_error(m_connection) ? broken(detail) : Status::NoAnswer;
        if (reinterpret_cast<const xcb_selection_notify_event_t *>(notify.get())->property == XCB_NONE)
            return Status::Refused;

        xcb_atom_t type = XCB_NONE;
        const Status first = readProperty(limit, bytes, &type, detail);
        if (first != Status::Read || type != m_incr)
            return first;
        // The first property holds a lower bound of the size; deleting it asks for the first part.
        // Each part comes as a new value of the property, and an empty one ends the transfer.
        if (bytes->size() >= 4) {
            quint32 announced = 0;
            std::memcpy(&announced, bytes->constData(), sizeof(announced));
            if (qint64(announced) > limit)
                return Status::TooLarge;
        }
        bytes->clear();
        for (;;) {
            xcb_delete_property(m_connection, m_window, m_property);
            xcb_flush(m_connection);
            const Reply<xcb_generic_event_t> part(
                waitFor(QDeadlineTimer(stepMs), [&](const xcb_generic_event_t *event) {
                    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                        return false;
                    const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
                    return property->window == m_window && property->atom == m_property &&
                           property->state == XCB_PROPERTY_NEW_VALUE;
                }));
            if (!part)
                return xcb_connection_has_error(m_connection) ? broken(detail) : Status::NoAnswer;
            QByteArray chunk;
            const Status status = readProperty(limit - bytes->size(), &chunk, &type, detail);
            if (status != Status::Read)
                return status;
            if (chunk.isEmpty())
                return Status::Read;
            bytes->append(chunk);
        }
    }

private:
    // The whole value of the window's property, read in pieces of a megabyte.
    Status readProperty(qint64 limit, QByteArray *bytes, xcb_atom_t *type, QString *detail)
    {
        constexpr uint32_t kPieceWords = 1 << 18;
        bytes->clear();
        for (uint32_t offsetWords = 0;;) {
            const Reply<xcb_get_property_reply_t> reply(
                xcb_get_property_reply(m_connection,
                                       xcb_get_property(m_connection, 0, m_window, m_property,
                                                        XCB_GET_PROPERTY_TYPE_ANY, offsetWords, kPieceWords),
                                       nullptr));
            if (!reply)
                return broken(detail);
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

    // The first event that matches, read before the deadline; the others are dropped. Null at the
    // deadline or when the connection breaks.
    template <class Matches>
    xcb_generic_event_t *waitFor(const QDeadlineTimer &deadline, const Matches &matches)
    {
        for (;;) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                if (matches(event))
                    return event;
                std::free(event);
            }
            if (xcb_connection_has_error(m_connection) || deadline.hasExpired())
                return nullptr;
            pollfd wait = {xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&wait, 1, int(qMax<qint64>(deadline.remainingTime(), 0)));
        }
    }

    Status broken(QString *detail)
    {
        *detail = QCoreApplication::translate("velmora::Clipboard", "the connection to the X display broke off");
        return Status::Failed;
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_window = XCB_NONE;
    xcb_atom_t m_clipboard = XCB_NONE, m_targets = XCB_NONE, m_incr = XCB_NONE, m_property = XCB_NONE;
};

} // namespace

X11Clipboard x11ClipboardTargets(xcb_connection_t *program, int deadlineMs)
{
    X11Clipboard answer;
    SelectionRequest request;
    answer.status = request.open(program, &answer.detail);
    if (answer.status != Status::Read)
        return answer;
    QList<xcb_atom_t> atoms;
    answer.status = request.targets(QDeadlineTimer(deadlineMs), &atoms, &answer.detail);
    if (answer.status != Status::Read)
        return answer;
    answer.status = Status::Offers;
    for (xcb_atom_t atom : atoms)
        answer.targets.append(request.atomName(atom));
    return answer;
}

X11Clipboard readX11Clipboard(xcb_connection_t *program, const QList<QByteArray> &types, int deadlineMs,
                              qint64 byteLimit)
{
    X11Clipboard answer;
    SelectionRequest request;
    answer.status = request.open(program, &answer.detail);
    if (answer.status != Status::Read)
        return answer;
    const QDeadlineTimer deadline(deadlineMs);
    QList<xcb_atom_t> offered;
    answer.status = request.targets(deadline, &offered, &answer.detail);
    if (answer.status == Status::Refused)
        answer.status = Status::NotOffered; // an owner that cannot list its types offers none of them
    if (answer.status != Status::Read)
        return answer;
    for (const QByteArray &type : types) {
        const xcb_atom_t atom = request.atom(type);
        if (atom == XCB_ATOM_NONE || !offered.contains(atom))
            continue;
        answer.type = type;
        answer.status = request.convert(atom, deadline, deadlineMs, byteLimit, &answer.bytes, &answer.detail);
        if (answer.status != Status::Read)
            answer.bytes.clear();
        return answer;
    }
    answer.status = Status::NotOffered;
    return answer;
}

} // namespace velmora
