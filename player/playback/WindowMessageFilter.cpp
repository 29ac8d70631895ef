/*
 * Listens for X11 client messages of one interned atom and re-emits their window and three data
 * words as a signal. The constructor interns the atom on Qt's X11 connection and installs the
 * filter only when that succeeds. A zero atom therefore marks an inactive filter, and both the
 * destructor and the filter check for it.
 */
#include "player/playback/WindowMessageFilter.h"

#include <xcb/xcb.h>
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

#include <QtGui/qguiapplication_platform.h>

namespace tv {

namespace {

// The atom of the playback library's window messages.
constexpr char kAtomName[] = "TARNVIEW_WINDOW_MESSAGE";

}  // namespace

WindowMessageFilter::WindowMessageFilter(QObject* parent) : QObject(parent) {
    auto* application = qGuiApp;
    if (application == nullptr) {
        return;
    }
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    // Passing 0 for only_if_exists creates the atom if no client has done so yet.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(kAtomName)), kAtomName);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return;
    }
    atom_ = reply->atom;
    std::free(reply);  // NOLINT(cppcoreguidelines-no-malloc): xcb hands out malloc'ed replies
    application->installNativeEventFilter(this);
}

WindowMessageFilter::~WindowMessageFilter() {
    if (atom_ != 0 && qGuiApp != nullptr) {
        // Removed only when it was installed, which the non-zero atom shows.
        qGuiApp->removeNativeEventFilter(this);
    }
}

bool WindowMessageFilter::nativeEventFilter(const QByteArray& eventType, void* message,
                                            qintptr* /*result*/) {
    if (atom_ == 0 || eventType != "xcb_generic_event_t" || message == nullptr) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit of response_type marks events sent by another client, as posted client messages
    // are, so it is masked off.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
        return false;
    }
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    // Only 32-bit format messages carry their data as data32 words.
    if (client->type != atom_ || client->format != 32) {
        return false;
    }
    // The data words are the poster's longs cut to 32 bits on the wire.
    const auto word = [client](int i) {
        // Casting through int32_t sign-extends the value, so a posted -1 arrives as -1 rather than
        // 4294967295.
        return static_cast<qint64>(static_cast<int32_t>(client->data.data32[i]));
    };
    emit windowMessage(client->window, static_cast<quint32>(client->data.data32[0]), word(1),
                       word(2));
    // Returning true consumes the message, so Qt handles it no further.
    return true;
}

}  // namespace tv
