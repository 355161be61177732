#pragma once

#include "LinkTimings.h"
#include "TcpSocket.h"
#include "Texts.h"

#include <QString>
#include <atomic>
#include <functional>
#include <optional>

// The device's network address: the WiFi module's dotted IPv4 address (the model's shared
// DeviceAddress value, which starts as the module's factory address) and its TCP port.
inline SharedValue<QString>& g_strDeviceIp = DeviceAddress;
inline constexpr int kDefaultDevicePort = 8899;
extern std::atomic<int> g_nDevicePort;

// The environment variable that points the link at another device address, "host:port" or
// "host" (the port then stays 8899); the host is a dotted IPv4 address.
inline constexpr char kDeviceAddressVariable[] = "DSP_DEVICE_ADDRESS";

struct DeviceEndpoint {
    QString host;
    int port = kDefaultDevicePort;
};

// Reads "host[:port]"; nothing for text that is not a dotted IPv4 address with a port 1..65535.
std::optional<DeviceEndpoint> ParseDeviceAddress(const QString& text);

// Applies DSP_DEVICE_ADDRESS to g_strDeviceIp and g_nDevicePort; the application calls it at
// start. Returns false, changing nothing, when the variable is set but malformed; true when it
// was applied or is not set.
bool ApplyDeviceAddressOverride();

// Sets the address and port back to the factory address and 8899, then applies the environment
// override again (so a run pointed at another address stays there).
void ResetDeviceAddress();

// The TCP client of the device's WiFi module: connect, send, receive into the link's socket
// buffer, close. The communication thread uses it while it runs; the user-interface thread
// connects and closes it while that thread is stopped. Shutdown may come from any thread.
class CNet_Socket {
public:
    // The network checks Connect and the link steps make; tests replace them.
    struct Probes {
        std::function<bool(const QString& deviceAddress)> onDeviceSubnet;
        std::function<bool(const QString& deviceAddress, std::chrono::milliseconds,
                           const CEvent* cancel)>
            ping;
    };

    explicit CNet_Socket(const LinkTimings& timings = {});
    CNet_Socket(const CNet_Socket&) = delete;
    CNet_Socket& operator=(const CNet_Socket&) = delete;

    void SetProbes(Probes probes);

    // Connects to g_strDeviceIp:g_nDevicePort with the send and receive time-outs set. Refused
    // (false) unless the device is known reachable and answers a ping now. A set `cancel` event
    // (may be null) ends the ping and the connection wait early with false.
    bool Connect(const CEvent* cancel = nullptr);
    // Closes the socket when it is open.
    void Close();
    bool IsOpen() const { return m_socket.IsOpen(); }
    // The connection's send and receive buffer sizes as the system granted them ({0, 0} closed).
    std::pair<int, int> GetBufferSizes() const { return m_socket.GetBufferSizes(); }
    // Wakes a Send or Receive blocked in another thread; the connection is then unusable.
    void Shutdown() { m_socket.Shutdown(); }

    // Sends the whole buffer; false when the connection failed.
    bool Send(const uint8_t* data, int length);
    // One receive of at most 400 bytes (Receive) or 16 bytes (ReceiveSmall) into g_bySockBuf.
    TcpSocket::Transfer Receive();
    TcpSocket::Transfer ReceiveSmall();
    // A new receive time-out; when the open socket refuses it, the socket is closed and false
    // returned.
    bool SetReceiveTimeout(std::chrono::milliseconds timeout);

    // Is one of the PC's adapters on the device's subnet; does the device answer a ping.
    bool IsAdapterOnDeviceSubnet() const;
    bool Ping(const CEvent* cancel = nullptr) const;

    // Set by the reachability watch: the device answered a ping from an adapter on its subnet.
    int IsReachable() const { return m_bReachable; }
    void SetReachable(int reachable) { m_bReachable = reachable; }

private:
    TcpSocket::Transfer ReceiveInto(std::size_t size);

    TcpSocket m_socket;
    LinkTimings m_timings;
    Probes m_probes;
    std::atomic<int> m_bReachable{0};
};
