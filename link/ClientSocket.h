#pragma once

class CKTVCommand;

// The mirror socket of the main view. Nothing creates its socket, so it never receives and
// never blocks; the view gives it the reply parser and closes it with the network link.
class CClientSocket {
public:
    CClientSocket() = default;

    void SetParser(CKTVCommand* parser) { m_pParser = parser; }
    CKTVCommand* Parser() const { return m_pParser; }
    // Without a socket there is nothing to close.
    void Close() {}

private:
    CKTVCommand* m_pParser = nullptr; // not owned
};
