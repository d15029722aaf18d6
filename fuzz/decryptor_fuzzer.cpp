// Random containers for the decryptors: whatever the bytes, a decryption
// must end exactly once, with an error or with output, and never crash or hang.
// The first input byte picks the reader and the way the input is cut.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <semaphore>

#include "crypto/decryptor.h"
#include "crypto/openssl_decryptor.h"

namespace {

using namespace mugzap;

// PBKDF2 at full strength would make every input cost 10 ms; the reader
// derives version-2 keys at its fixed settings, so the fuzzer mostly drives
// the key-based and OpenSSL routes, where every byte is parsed the same way.
const Bytes kKey(32, 0x4b);
const Bytes kHMACKey(32, 0x48);
const Bytes kIV(16, 0x49);

std::shared_ptr<CWCryptor> makeDecryptor(std::uint8_t choice) {
    switch (choice % 4) {
        case 0: return CWDecryptor::create(kKey, kHMACKey, nullptr);
        case 1: return CWDecryptor::create(kKey, Bytes{}, nullptr);
        case 2: return CWOpenSSLDecryptor::create(kCWCryptorAES256Settings, "password", nullptr);
        default: return CWOpenSSLDecryptor::create(kCWCryptorAES256Settings, kKey, kIV, nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::uint8_t choice = data[0];
    ByteView input(data + 1, size - 1);
    // Password-based version-2 headers cost two full derivations; let only some through.
    if (choice % 4 == 0 && input.size() >= 2 && (input[1] & 1) != 0 && (choice & 0x80) == 0) return 0;

    auto decryptor = makeDecryptor(choice);
    int endings = 0;
    std::binary_semaphore ended{0};
    decryptor->setHandler([&](CWCryptor& cryptor, ByteView) {
        if (!cryptor.isFinished()) return;
        ++endings;
        ended.release();
    });
    std::size_t piece = 1 + (choice >> 2) % 40;
    for (std::size_t at = 0; at < input.size(); at += piece)
        decryptor->addData(input.subspan(at, std::min(piece, input.size() - at)));
    decryptor->finish();
    ended.acquire();
    decryptor->queue()->sync([] {});
    if (endings != 1) std::abort();
    // Nothing unauthenticated passes: a key-based container with HMAC that
    // decrypts must carry the right HMAC, as computed here on its own.
    if (choice % 4 == 0 && !decryptor->error() && (input.size() < 2 || (input[1] & 1) == 0)) {
        if (input.size() < 32) std::abort();
        auto mac = hmac(DigestAlgorithm::sha256, kHMACKey, input.first(input.size() - 32));
        if (!mac || !constantTimeEquals(mac.value(), input.last(32))) std::abort();
    }
    return 0;
}
