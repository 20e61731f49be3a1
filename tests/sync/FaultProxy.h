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

    // The nth request (from 1) with this method and the `times` - 1 after it meet the fault;
    // the others go through.
    void FailOn(const QByteArray &method, int nth, Fault fault, int times = 1);
    // Every request goes through from now on.
    void Heal();
    // The server's address as reached through the proxy.
    QUrl Url(const QUrl &onServer) const;

private:
    Answer take(const ScriptedServer::Request &request);
    Answer forward(const ScriptedServer::Request &request) const;

    ScriptedServer m_proxy;
    QUrl m_server;
    QByteArray m_method;
    int m_nth = 0;
    int m_times = 0;
    int m_seen = 0;
    Fault m_fault;
};
