/*
 * Parses and applies the device's network address, and wraps a TcpSocket as the link's client of
 * the WiFi module. ParseDeviceAddress checks the text, and ApplyDeviceAddressOverride and
 * ResetDeviceAddress write the shared address and port. Connect, the subnet probe and Ping read
 * that address and port again on each call. Connect refuses unless the reachable flag is set and a
 * ping answers now; it then sets the time-outs and connects. Both receive forms write into
 * g_bySockBuf.
 */
#include "Net_Socket.h"

#include "LinkBuffers.h"
#include "NetProbe.h"

#include <QtGlobal>
#include <span>

std::atomic<int> g_nDevicePort{kDefaultDevicePort};

namespace {
constexpr std::size_t kSmallReceive = 16;

bool IsDottedIpv4(const QString& text) {
    // Exactly four decimal octets: inet_pton's rule, without the shorthand forms QHostAddress
    // also accepts ("10.1" or a plain number).
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int octet = part.toInt(&ok, 10);
        if (!ok || part.isEmpty() || part.size() > 3 || octet < 0 || octet > 255 ||
            part.startsWith(QLatin1Char('+')) || part.startsWith(QLatin1Char('-')))
            return false;
    }
    return true;
}
} // namespace

std::optional<DeviceEndpoint> ParseDeviceAddress(const QString& text) {
    const QString trimmed = text.trimmed();
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    DeviceEndpoint endpoint{colon < 0 ? trimmed : trimmed.left(colon), kDefaultDevicePort};
    if (!IsDottedIpv4(endpoint.host)) return std::nullopt;
    if (colon >= 0) {
        const QString portText = trimmed.mid(colon + 1);
        bool ok = false;
        endpoint.port = portText.toInt(&ok, 10);
        // "+80" is refused even though toInt parses it, and "0" or "70000" fall outside 1..65535.
        if (!ok || portText.startsWith(QLatin1Char('+')) || endpoint.port < 1 ||
            endpoint.port > 65535)
            return std::nullopt;
    }
    return endpoint;
}

bool ApplyDeviceAddressOverride() {
    // An unset variable is not an error: the current address and port are kept.
    if (!qEnvironmentVariableIsSet(kDeviceAddressVariable)) return true;
    const auto endpoint = ParseDeviceAddress(qEnvironmentVariable(kDeviceAddressVariable));
    if (!endpoint) {
        qWarning("%s must be an IPv4 address with an optional port (host:port); ignored",
                 kDeviceAddressVariable);
        return false;
    }
    // Written only after the whole text has parsed, so a malformed variable changes neither value.
    g_strDeviceIp.Set(endpoint->host);
    g_nDevicePort = endpoint->port;
    return true;
}

void ResetDeviceAddress() {
    g_strDeviceIp.Set(QString(kDefaultDeviceAddress));
    g_nDevicePort = kDefaultDevicePort;
    // The result is dropped: a malformed variable leaves the factory values in place.
    ApplyDeviceAddressOverride();
}

CNet_Socket::CNet_Socket(const LinkTimings& timings)
    : m_timings(timings), m_probes{&::IsAdapterOnDeviceSubnet, &PingHost} {}

void CNet_Socket::SetProbes(Probes probes) {
    // An empty probe falls back to the real subnet check or ping, so a test may replace just one
    // of them.
    if (!probes.onDeviceSubnet) probes.onDeviceSubnet = &::IsAdapterOnDeviceSubnet;
    if (!probes.ping) probes.ping = &PingHost;
    m_probes = std::move(probes);
}

bool CNet_Socket::Connect(const CEvent* cancel) {
    // The cached reachable flag is tested first, so a device already known unreachable costs no
    // ping.
    if (!m_bReachable || !Ping(cancel)) return false;
    m_socket.SetSendTimeout(m_timings.netSendTimeout);
    m_socket.SetReceiveTimeout(m_timings.netReceiveTimeout);
    m_socket.SetBufferSizes(0, 0); // the smallest the system grants
    // Read once and range-checked before the narrowing cast, which would otherwise wrap an
    // out-of-range value into a wrong port.
    const int port = g_nDevicePort;
    if (port < 1 || port > 65535) return false;
    return m_socket.Connect(g_strDeviceIp.Get(), static_cast<std::uint16_t>(port),
                            m_timings.netConnectTimeout, cancel) == TcpSocket::Status::Ok;
}

void CNet_Socket::Close() {
    m_socket.Close();
}

bool CNet_Socket::Send(const uint8_t* data, int length) {
    // Null or empty input returns false without touching the socket.
    if (data == nullptr || length <= 0) return false;
    return m_socket.Send({data, static_cast<std::size_t>(length)}).status == TcpSocket::Status::Ok;
}

// Each receive writes from the start of g_bySockBuf, so it overwrites the bytes of the previous
// one; size is at most kSockBufSize.
TcpSocket::Transfer CNet_Socket::ReceiveInto(std::size_t size) {
    return m_socket.Receive(std::span<uint8_t>(g_bySockBuf, size));
}

TcpSocket::Transfer CNet_Socket::Receive() {
    return ReceiveInto(kSockBufSize);
}

TcpSocket::Transfer CNet_Socket::ReceiveSmall() {
    return ReceiveInto(kSmallReceive);
}

bool CNet_Socket::SetReceiveTimeout(std::chrono::milliseconds timeout) {
    // A refused time-out closes the socket, so the caller sees a closed link rather than reading
    // with the old time-out.
    if (m_socket.SetReceiveTimeout(timeout)) return true;
    m_socket.Close();
    return false;
}

// Both checks read the address at call time, so a changed address takes effect on the next check.
bool CNet_Socket::IsAdapterOnDeviceSubnet() const {
    return m_probes.onDeviceSubnet(g_strDeviceIp.Get());
}

bool CNet_Socket::Ping(const CEvent* cancel) const {
    return m_probes.ping(g_strDeviceIp.Get(), m_timings.pingTimeout, cancel);
}
