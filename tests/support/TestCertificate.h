#pragma once

#include <string>

namespace test {

// A throw-away self-signed certificate for 127.0.0.1 (and "localhost"), made
// in memory for the loopback servers' TLS. A client trusts it only when told
// to (WebRequest::trustedCertificatesPem and its websocket counterpart).
struct TestCertificate {
    std::string certificatePem;
    std::string privateKeyPem;

    // Valid from a minute ago for one day. Throws std::runtime_error on failure.
    static TestCertificate SelfSigned();
};

}  // namespace test
