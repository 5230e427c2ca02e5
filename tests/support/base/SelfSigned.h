// A key and a certificate for 127.0.0.1 that nobody vouches for.
#pragma once

#include <openssl/x509.h>

#include <memory>
#include <string>

namespace support {

struct SelfSigned {
    SelfSigned();
    std::string pem() const;

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key;
    std::unique_ptr<X509, decltype(&X509_free)> certificate;
};

}  // namespace support
