#pragma once

// What the loopback servers share: their TLS context and their listening
// socket. Included only by the servers' sources, which already pay for Asio.

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

#include <memory>
#include <string>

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

}  // namespace test::loopback
