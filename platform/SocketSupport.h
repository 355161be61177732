#pragma once

// Socket support for the program's network link: true when the system lets the program open an
// IPv4 stream socket (the socket is closed again at once).
bool AfxSocketInit();
