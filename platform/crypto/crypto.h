#pragma once
// Cryptographic primitives over OpenSSL 3 libcrypto: AES-CBC as a streaming
// context, HMAC, PBKDF2, digests, secure random bytes and secret wiping.
// Failures are Error values in kCryptoErrorDomain whose code is a CryptoStatus.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/error.h"

namespace mugzap {

inline constexpr const char* kCryptoErrorDomain = "com.mugzap.crypto";

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// The status of a cryptographic operation. The numbers are the customary
// ones of platform crypto libraries, so callers can pass them on as codes.
enum class CryptoStatus : int {
    success = 0,
    paramError = -4300,  // an argument the operation does not accept
    bufferTooSmall = -4301,
    memoryFailure = -4302,
    alignmentError = -4303,    // input is not a whole number of cipher blocks
    decodeError = -4304,       // bad padding after decryption: wrong key or damaged data
    unimplemented = -4305,     // an algorithm or mode we do not offer
    rngFailure = -4307,        // the secure random source failed
    unspecifiedError = -4308,  // the crypto library failed for a reason of its own
    keySizeError = -4310,      // a cipher key of a length the cipher does not take
};

const char* describe(CryptoStatus status);
Error cryptoError(CryptoStatus status);

// Overwrites memory in a way the compiler may not optimise away.
void wipe(void* bytes, std::size_t length);

// An allocator that wipes memory before giving it back, for buffers that hold
// keys and passwords (including the old buffers a vector leaves when it grows).
template <typename T>
struct WipingAllocator {
    using value_type = T;
    WipingAllocator() = default;
    template <typename U>
    WipingAllocator(const WipingAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return std::allocator<T>{}.allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept {
        wipe(p, n * sizeof(T));
        std::allocator<T>{}.deallocate(p, n);
    }
    template <typename U>
    friend bool operator==(const WipingAllocator&, const WipingAllocator<U>&) noexcept {
        return true;
    }
};

using SecretBytes = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;

inline SecretBytes secretBytes(ByteView bytes) { return SecretBytes(bytes.begin(), bytes.end()); }
inline SecretBytes secretBytes(std::string_view text) { return SecretBytes(text.begin(), text.end()); }
inline ByteView view(const SecretBytes& bytes) { return {bytes.data(), bytes.size()}; }

enum class DigestAlgorithm { md5, sha1, sha224, sha256, sha384, sha512 };

std::size_t digestLength(DigestAlgorithm algorithm);
Result<Bytes> digest(DigestAlgorithm algorithm, ByteView data);
inline Result<Bytes> md5(ByteView data) { return digest(DigestAlgorithm::md5, data); }
inline Result<Bytes> sha1(ByteView data) { return digest(DigestAlgorithm::sha1, data); }

// Comparison whose time does not depend on where the inputs differ.
bool constantTimeEquals(ByteView a, ByteView b);

Result<Bytes> randomBytes(std::size_t length);

// PBKDF2 with HMAC over the given digest.
Result<SecretBytes> pbkdf2(DigestAlgorithm prf, ByteView password, ByteView salt, unsigned rounds,
                           std::size_t keyLength);

enum class CipherOperation { encrypt = 0, decrypt = 1 };

inline constexpr std::size_t kAesBlockSize = 16;

// A running AES-CBC encryption or decryption. The key length chooses AES-128,
// -192 or -256; the first 16 bytes of the IV are used. Output accumulates in a
// buffer that is reused from call to call until the caller clears it.
class AesCbcContext {
public:
    static Result<AesCbcContext> create(CipherOperation operation, ByteView key, ByteView iv, bool pkcs7Padding);

    AesCbcContext(AesCbcContext&&) noexcept;
    AesCbcContext& operator=(AesCbcContext&&) noexcept;
    ~AesCbcContext();

    // The output length an update of this many bytes and the final step can produce at most.
    std::size_t outputSizeFor(std::size_t inputLength) const { return inputLength + kAesBlockSize; }

    // Runs the cipher over input; the output joins pendingOutput().
    Result<std::size_t> update(ByteView input);
    // Pads or unpads the last block; its output joins pendingOutput().
    Result<std::size_t> finish();

    ByteView pendingOutput() const { return {buffer_.data(), pendingLength_}; }
    void clearPendingOutput() { pendingLength_ = 0; }
    // Hands over the buffer pendingOutput() lies in (views of it stay good)
    // and goes on in spare, with nothing pending: the caller keeps the output
    // while the cipher continues. A spare that was handed over before is
    // reused as it is, without being zero filled again.
    Bytes exchangeBuffer(Bytes spare) {
        pendingLength_ = 0;
        return std::exchange(buffer_, std::move(spare));
    }

private:
    struct State;
    explicit AesCbcContext(std::unique_ptr<State> state);
    std::uint8_t* reserveOutput(std::size_t length);

    std::unique_ptr<State> state_;
    Bytes buffer_;
    std::size_t pendingLength_ = 0;
};

// A running HMAC.
class HmacContext {
public:
    static Result<HmacContext> create(DigestAlgorithm algorithm, ByteView key);

    HmacContext(HmacContext&&) noexcept;
    HmacContext& operator=(HmacContext&&) noexcept;
    ~HmacContext();

    std::size_t length() const;
    std::optional<Error> update(ByteView data);
    Result<Bytes> finish();

private:
    struct State;
    explicit HmacContext(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

Result<Bytes> hmac(DigestAlgorithm algorithm, ByteView key, ByteView data);

// Base64 with the RFC 4648 alphabet ("+", "/") and "=" padding. A non-zero
// lineLength puts CR LF between lines of that many characters (none at the end).
std::string base64Encode(ByteView data, std::size_t lineLength = 0);

}  // namespace mugzap
