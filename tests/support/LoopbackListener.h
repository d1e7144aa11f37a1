#pragma once

// What the loopback servers share: their TLS context and their listening
// socket. Included only by the servers' sources, which already pay for Asio.

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "support/TestCertificate.h"

namespace test::loopback {

// A server context with a fresh self-signed certificate, whose PEM is handed
// back so that a client can be told to trust it.
inline std::unique_ptr<boost::asio::ssl::context> ServerTls(std::string& certificatePem) {
    namespace ssl = boost::asio::ssl;
    const auto cert = TestCertificate::SelfSigned();
    certificatePem = cert.certificatePem;
    auto tls = std::make_unique<ssl::context>(ssl::context::tls_server);
    tls->use_certificate_chain(boost::asio::buffer(cert.certificatePem));
    tls->use_private_key(boost::asio::buffer(cert.privateKeyPem), ssl::context::pem);
    return tls;
}

// Listens on 127.0.0.1 at a port the system picks, and returns that port.
inline int Listen(boost::asio::ip::tcp::acceptor& acceptor) {
    const boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), 0);
    acceptor.open(endpoint.protocol());
    acceptor.bind(endpoint);
    acceptor.listen();
    return acceptor.local_endpoint().port();
}

// Both servers keep the same running state (options, ioc, work guard, acceptor,
// I/O thread, stop flag under a mutex); these start and stop it the same way.
template <class State>
void Start(State& state) {
    if (state.options.tls) state.tls = ServerTls(state.certificatePem);
    state.port = Listen(state.acceptor);
    state.Accept();
    state.thread = std::thread([&state] { state.ioc.run(); });
}

// Stops accepting, runs `closeConnections` on the I/O thread, lets the loop
// run dry and joins it. A second call does nothing.
template <class State, class CloseConnections>
void Stop(State& state, CloseConnections closeConnections) {
    {
        std::lock_guard lock(state.mutex);
        if (state.stopped) return;
        state.stopped = true;
    }
    boost::asio::post(state.ioc, [&state, closeConnections] {
        boost::system::error_code ignored;
        state.acceptor.close(ignored);
        closeConnections();
        state.work.reset();
    });
    state.thread.join();
}

}  // namespace test::loopback
