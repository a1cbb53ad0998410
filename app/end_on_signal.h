#pragma once

namespace velmora {

// SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl+C) end the program through its
// event loop, as a quit does, instead of killing it where it stands: what is queued for the
// journal is written before it goes, and the journal stays for the next start to offer. Call once,
// after the application object is made.
void endOnSignals();

// After the event loop and the windows are gone: when a signal ended the program, ends it by that
// signal, so that whoever started it (a shell, the session) sees it end as it asked.
void endAsSignalled();

} // namespace velmora
