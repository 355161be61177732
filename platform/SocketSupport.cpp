/*
 * Checks that the system lets the program open an IPv4 stream socket, then closes it.
 */
#include "SocketSupport.h"

#include <sys/socket.h>
#include <unistd.h>

bool AfxSocketInit() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}
