/*
 * Implements the declared crypto primitives on OpenSSL 3's EVP interface. Each operation fetches
 * its algorithm by name, runs it, and turns any failure into an Error through cryptoError with a
 * matching CryptoStatus. Inputs longer than OpenSSL's int lengths go through in 1 GiB slices. The
 * AES-CBC context does its own block-alignment checks before the final step and collects output in
 * a buffer that only grows. HMAC contexts are copied from per-digest prototypes that are built
 * once.
 */
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <climits>

#include "platform/crypto/crypto.h"

namespace mugzap {

namespace {

// One deleter with an overload per OpenSSL object type, so OpenSslPtr<T> calls the right free
// function for its pointer type.
struct CipherDeleter {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
    void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
    void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
    void operator()(EVP_MD* md) const { EVP_MD_free(md); }
};
template <typename T>
using OpenSslPtr = std::unique_ptr<T, CipherDeleter>;

// OpenSSL counts lengths in int; longer inputs go through in slices of this size.
constexpr std::size_t kMaxSlice = std::size_t{1} << 30;

// These names serve both for EVP_MD_fetch and as the HMAC digest parameter.
const char* digestName(DigestAlgorithm algorithm) {
    switch (algorithm) {
        case DigestAlgorithm::md5: return "MD5";
        case DigestAlgorithm::sha1: return "SHA1";
        case DigestAlgorithm::sha224: return "SHA224";
        case DigestAlgorithm::sha256: return "SHA256";
        case DigestAlgorithm::sha384: return "SHA384";
        case DigestAlgorithm::sha512: return "SHA512";
    }
    // Reached only for values outside the enumerators.
    return "SHA256";
}

OpenSslPtr<EVP_MD> fetchDigest(DigestAlgorithm algorithm) {
    // Fetches from the default library context; a null result means the provider does not offer
    // the digest, and callers report that as unimplemented.
    return OpenSslPtr<EVP_MD>(EVP_MD_fetch(nullptr, digestName(algorithm), nullptr));
}

// The key length in bytes picks the AES variant; any other length gives null, which create reports
// as keySizeError.
const char* aesCbcName(std::size_t keyLength) {
    switch (keyLength) {
        case 16: return "AES-128-CBC";
        case 24: return "AES-192-CBC";
        case 32: return "AES-256-CBC";
        default: return nullptr;
    }
}

}  // namespace

const char* describe(CryptoStatus status) {
    switch (status) {
        case CryptoStatus::success: return "Success";
        case CryptoStatus::paramError: return "Invalid parameter";
        case CryptoStatus::bufferTooSmall: return "Buffer too small";
        case CryptoStatus::memoryFailure: return "Out of memory";
        case CryptoStatus::alignmentError: return "Input is not a whole number of blocks";
        case CryptoStatus::decodeError: return "Bad padding: wrong key or damaged data";
        case CryptoStatus::unimplemented: return "Algorithm or mode not available";
        case CryptoStatus::rngFailure: return "Secure random source failed";
        case CryptoStatus::unspecifiedError: return "Cryptography library failure";
        case CryptoStatus::keySizeError: return "Invalid key size";
    }
    return "Unknown cryptography status";
}

Error cryptoError(CryptoStatus status) { return Error{kCryptoErrorDomain, static_cast<int>(status), describe(status)}; }

void wipe(void* bytes, std::size_t length) {
    // OPENSSL_cleanse overwrites in a way the compiler will not drop; null or empty ranges are
    // skipped.
    if (bytes != nullptr && length > 0) OPENSSL_cleanse(bytes, length);
}

// These lengths size the output buffers of digest and HMAC, so they must equal what OpenSSL writes
// for each algorithm.
std::size_t digestLength(DigestAlgorithm algorithm) {
    switch (algorithm) {
        case DigestAlgorithm::md5: return 16;
        case DigestAlgorithm::sha1: return 20;
        case DigestAlgorithm::sha224: return 28;
        case DigestAlgorithm::sha256: return 32;
        case DigestAlgorithm::sha384: return 48;
        case DigestAlgorithm::sha512: return 64;
    }
    return 0;
}

Result<Bytes> digest(DigestAlgorithm algorithm, ByteView data) {
    auto md = fetchDigest(algorithm);
    if (!md) return cryptoError(CryptoStatus::unimplemented);
    Bytes out(digestLength(algorithm));
    unsigned int length = 0;
    // EVP_Digest takes a size_t length, so unlike RAND_bytes no slicing is needed.
    if (EVP_Digest(data.data(), data.size(), out.data(), &length, md.get(), nullptr) != 1)
        return cryptoError(CryptoStatus::unspecifiedError);
    // Trims to the length OpenSSL reports.
    out.resize(length);
    return out;
}

bool constantTimeEquals(ByteView a, ByteView b) {
    // Inputs of different lengths return false at once, so only where equal-length inputs differ
    // is kept out of the timing.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

Result<Bytes> randomBytes(std::size_t length) {
    Bytes out(length);
    for (std::size_t done = 0; done < length;) {
        // RAND_bytes takes an int length; a 3 GiB request is filled in three slices of 1 GiB.
        std::size_t slice = std::min(length - done, kMaxSlice);
        if (RAND_bytes(out.data() + done, static_cast<int>(slice)) != 1) return cryptoError(CryptoStatus::rngFailure);
        done += slice;
    }
    return out;
}

Result<SecretBytes> pbkdf2(DigestAlgorithm prf, ByteView password, ByteView salt, unsigned rounds,
                           std::size_t keyLength) {
    // Every length below is cast to int, so values past INT_MAX are refused, as are zero rounds
    // and a zero key length.
    if (rounds == 0 || rounds > INT_MAX || keyLength == 0 || keyLength > INT_MAX || password.size() > INT_MAX ||
        salt.size() > INT_MAX)
        return cryptoError(CryptoStatus::paramError);
    auto md = fetchDigest(prf);
    if (!md) return cryptoError(CryptoStatus::unimplemented);
    static const char kEmpty = 0;
    // An empty password is passed as a pointer to a zero byte instead of the span's data(), which
    // may be null.
    const char* pass = password.empty() ? &kEmpty : reinterpret_cast<const char*>(password.data());
    // The derived key lives in SecretBytes so its memory is wiped when freed.
    SecretBytes key(keyLength);
    if (PKCS5_PBKDF2_HMAC(pass, static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                          static_cast<int>(rounds), md.get(), static_cast<int>(keyLength), key.data()) != 1)
        return cryptoError(CryptoStatus::unspecifiedError);
    return key;
}

// ---- AES-CBC ----

struct AesCbcContext::State {
    OpenSslPtr<EVP_CIPHER_CTX> context;
    CipherOperation operation;
    bool padding;
    std::size_t partialBlock = 0;  // input bytes past the last whole block
    // Whether update ever saw a non-empty input; padded decryption needs at least one block.
    bool anyInput = false;
};

AesCbcContext::AesCbcContext(std::unique_ptr<State> state) : state_(std::move(state)) {}
AesCbcContext::AesCbcContext(AesCbcContext&&) noexcept = default;
AesCbcContext& AesCbcContext::operator=(AesCbcContext&&) noexcept = default;
AesCbcContext::~AesCbcContext() = default;

Result<AesCbcContext> AesCbcContext::create(CipherOperation operation, ByteView key, ByteView iv, bool pkcs7Padding) {
    // The key length is checked first, so a bad key is reported as keySizeError before the IV is
    // looked at.
    const char* name = aesCbcName(key.size());
    if (name == nullptr) return cryptoError(CryptoStatus::keySizeError);
    // Only the first 16 IV bytes are used; shorter IVs are refused.
    if (iv.size() < kAesBlockSize) return cryptoError(CryptoStatus::paramError);
    OpenSslPtr<EVP_CIPHER> cipher(EVP_CIPHER_fetch(nullptr, name, nullptr));
    if (!cipher) return cryptoError(CryptoStatus::unimplemented);
    OpenSslPtr<EVP_CIPHER_CTX> context(EVP_CIPHER_CTX_new());
    if (!context) return cryptoError(CryptoStatus::memoryFailure);
    int encrypt = operation == CipherOperation::encrypt ? 1 : 0;
    if (EVP_CipherInit_ex2(context.get(), cipher.get(), key.data(), iv.data(), encrypt, nullptr) != 1)
        return cryptoError(CryptoStatus::unspecifiedError);
    // With padding off, EVP_CipherFinal_ex fails on a partial block; finish checks that case
    // itself to report alignmentError.
    EVP_CIPHER_CTX_set_padding(context.get(), pkcs7Padding ? 1 : 0);
    auto state = std::make_unique<State>();
    state->context = std::move(context);
    state->operation = operation;
    state->padding = pkcs7Padding;
    return AesCbcContext(std::move(state));
}

// Returns a pointer just past the pending output with room for length bytes; the pointer is good
// only until the buffer is next resized or exchanged.
std::uint8_t* AesCbcContext::reserveOutput(std::size_t length) {
    std::size_t needed = pendingLength_ + length;
    // Grows only: a buffer that keeps its size is never filled with zeros again.
    if (buffer_.size() < needed) buffer_.resize(std::max(needed, buffer_.size() * 2));
    return buffer_.data() + pendingLength_;
}

Result<std::size_t> AesCbcContext::update(ByteView input) {
    std::size_t produced = 0;
    for (std::size_t done = 0; done < input.size();) {
        std::size_t slice = std::min(input.size() - done, kMaxSlice);
        // Reserves one block more than the slice, since CBC can release bytes held back from
        // earlier calls along with this slice.
        std::uint8_t* out = reserveOutput(outputSizeFor(slice));
        int written = 0;
        if (EVP_CipherUpdate(state_->context.get(), out, &written, input.data() + done, static_cast<int>(slice)) != 1)
            return cryptoError(CryptoStatus::unspecifiedError);
        pendingLength_ += static_cast<std::size_t>(written);
        produced += static_cast<std::size_t>(written);
        done += slice;
    }
    // Tracks input past the last block boundary across calls: updates of 10 and 10 bytes leave 20
    // % 16 = 4.
    state_->partialBlock = (state_->partialBlock + input.size()) % kAesBlockSize;
    state_->anyInput = state_->anyInput || !input.empty();
    return produced;
}

Result<std::size_t> AesCbcContext::finish() {
    bool decrypting = state_->operation == CipherOperation::decrypt;
    // Ciphertext is whole blocks, at least one when padded; plaintext without padding must be too.
    if (state_->partialBlock != 0 && (decrypting || !state_->padding)) return cryptoError(CryptoStatus::alignmentError);
    // Padded ciphertext needs at least one block, so an empty input is refused here.
    if (decrypting && state_->padding && !state_->anyInput) return cryptoError(CryptoStatus::alignmentError);
    // The final step writes at most one block.
    std::uint8_t* out = reserveOutput(kAesBlockSize);
    int written = 0;
    if (EVP_CipherFinal_ex(state_->context.get(), out, &written) != 1)
        return cryptoError(decrypting ? CryptoStatus::decodeError : CryptoStatus::unspecifiedError);
    pendingLength_ += static_cast<std::size_t>(written);
    return static_cast<std::size_t>(written);
}

// ---- HMAC ----

struct HmacContext::State {
    OpenSslPtr<EVP_MAC_CTX> context;
    // The digest length, used to size the output in finish.
    std::size_t length;
};

HmacContext::HmacContext(std::unique_ptr<State> state) : state_(std::move(state)) {}
HmacContext::HmacContext(HmacContext&&) noexcept = default;
HmacContext& HmacContext::operator=(HmacContext&&) noexcept = default;
HmacContext::~HmacContext() = default;

namespace {

// An HMAC context per digest with the digest already chosen, made once: fetching
// the algorithms by name takes locks and costs more than a short HMAC itself.
// Each operation works on a copy, so the prototypes are only ever read.
const EVP_MAC_CTX* hmacPrototype(DigestAlgorithm algorithm) {
    // A function-local static is built once even when first reached from several threads. Entry i
    // belongs to the DigestAlgorithm with value i, which needs the enum's six values to run from 0
    // in this order.
    static const auto prototypes = [] {
        std::array<OpenSslPtr<EVP_MAC_CTX>, 6> made;
        OpenSslPtr<EVP_MAC> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
        // Without the HMAC algorithm every entry stays null, and create reports unimplemented for
        // every digest.
        if (!mac) return made;
        for (std::size_t i = 0; i < made.size(); ++i) {
            OpenSslPtr<EVP_MAC_CTX> context(EVP_MAC_CTX_new(mac.get()));
            const char* name = digestName(static_cast<DigestAlgorithm>(i));
            // A size of 0 lets OpenSSL take the string's length itself.
            OSSL_PARAM params[] = {
                OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>(name), 0),
                OSSL_PARAM_construct_end(),
            };
            // A digest that cannot be set leaves its entry null, so only that digest is
            // unavailable.
            if (context && EVP_MAC_CTX_set_params(context.get(), params) == 1) made[i] = std::move(context);
        }
        return made;
    }();
    return prototypes[static_cast<std::size_t>(algorithm)].get();
}

}  // namespace

Result<HmacContext> HmacContext::create(DigestAlgorithm algorithm, ByteView key) {
    const EVP_MAC_CTX* prototype = hmacPrototype(algorithm);
    if (!prototype) return cryptoError(CryptoStatus::unimplemented);
    // Works on a duplicate so the shared prototype is never changed.
    OpenSslPtr<EVP_MAC_CTX> context(EVP_MAC_CTX_dup(prototype));
    if (!context) return cryptoError(CryptoStatus::memoryFailure);
    // No parameters are passed; the digest was set on the prototype.
    const OSSL_PARAM* params = nullptr;
    // An empty key is a valid HMAC key; OpenSSL only needs a non-null pointer for it.
    static const std::uint8_t kEmpty = 0;
    if (EVP_MAC_init(context.get(), key.empty() ? &kEmpty : key.data(), key.size(), params) != 1)
        return cryptoError(CryptoStatus::unspecifiedError);
    auto state = std::make_unique<State>();
    state->context = std::move(context);
    state->length = digestLength(algorithm);
    return HmacContext(std::move(state));
}

std::size_t HmacContext::length() const { return state_->length; }

std::optional<Error> HmacContext::update(ByteView data) {
    // Empty input is a no-op and never reaches OpenSSL.
    if (data.empty()) return std::nullopt;
    if (EVP_MAC_update(state_->context.get(), data.data(), data.size()) != 1)
        return cryptoError(CryptoStatus::unspecifiedError);
    return std::nullopt;
}

Result<Bytes> HmacContext::finish() {
    Bytes out(state_->length);
    std::size_t written = 0;
    // OpenSSL is told the buffer's size and reports how much it wrote, which the resize keeps.
    if (EVP_MAC_final(state_->context.get(), out.data(), &written, out.size()) != 1)
        return cryptoError(CryptoStatus::unspecifiedError);
    out.resize(written);
    return out;
}

Result<Bytes> hmac(DigestAlgorithm algorithm, ByteView key, ByteView data) {
    auto context = HmacContext::create(algorithm, key);
    // Errors from create or update come back unchanged; the context is dropped at return.
    if (!context) return context.error();
    if (auto error = context.value().update(data)) return *error;
    return context.value().finish();
}

// ---- Base64 ----

std::string base64Encode(ByteView data, std::size_t lineLength) {
    // Four characters per started group of three bytes: 5 bytes give 8 characters.
    std::string flat(4 * ((data.size() + 2) / 3), '\0');
    // EVP_EncodeBlock writes a terminating NUL after the text.
    flat.push_back('\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(flat.data()), data.data(), static_cast<int>(data.size()));
    // Drops the terminating NUL and any unused room; written counts only the text.
    flat.resize(static_cast<std::size_t>(written));
    // Text that fits on one line gets no line breaks.
    if (lineLength == 0 || flat.size() <= lineLength) return flat;
    std::string lines;
    // Room for one CR LF per line boundary.
    lines.reserve(flat.size() + 2 * (flat.size() / lineLength));
    // The last line may be short: 10 characters with a line length of 4 give "abcd", "efgh" and
    // "ij" joined by CR LF.
    for (std::size_t at = 0; at < flat.size(); at += lineLength) {
        if (at > 0) lines += "\r\n";
        lines.append(flat, at, lineLength);
    }
    return lines;
}

}  // namespace mugzap
