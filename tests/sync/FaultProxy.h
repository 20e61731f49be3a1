#pragma once

#include "tests/carddav/ScriptedServer.h"

#include <QByteArray>
#include <QUrl>
#include <functional>

// A proxy on loopback in front of a real server: every request goes on to the server and
// its answer comes back, except the one request a fault is set for. Like the scripted
// server it runs on the test's own thread, served by the client's waiting event loop.
class FaultProxy {
public:
    using Answer = ScriptedServer::Answer;
    // What the faulty request gets. `server` passes the request on and returns the server's
    // answer; a fault that never calls it keeps the request from the server.
    using Fault = std::function<Answer(const ScriptedServer::Request &request, const std::function<Answer()> &server)>;

    explicit FaultProxy(const QUrl &server);

    // Which requests meet a fault: of those the server acts on (with the login, not the
    // first try that only draws its challenge), with the method and a body that holds
    // `marker`, the nth (from 1) and the `times` - 1 after it.
    struct Target {
        QByteArray method;
        QByteArray marker;
        int nth = 1;
        int times = 1;
    };
    void FailOn(const Target &target, Fault fault);
    // Every request goes through from now on.
    void Heal();
    // The server's address as reached through the proxy.
    QUrl Url(const QUrl &onServer) const;

private:
    Answer take(const ScriptedServer::Request &request);
    Answer forward(const ScriptedServer::Request &request) const;

    ScriptedServer m_proxy;
    QUrl m_server;
    Target m_target;
    int m_seen = 0;
    Fault m_fault;
};
